/*
 * Configures the project's sources with CMake in temporary folders and checks what each set of
 * switches leads to, without building the targets. One test looks at the exit code, the output, a
 * cache value and the folders that appear. The other puts a file API query into the folder before
 * CMake runs, reads the reply afterwards into one TargetFlags per target, and holds each target
 * against lists of flags that must or must not be there. Both go through Configure, which controls
 * the compiler and linker flags that CMake sees in the environment.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The value a configured build folder keeps for a cache variable.
QString CacheValue(const QString& buildFolder, const QString& variable)
{
    QFile cache(buildFolder + QStringLiteral("/CMakeCache.txt"));
    // The marker shows up as the actual value in a failed comparison, which tells a missing cache
    // from a missing variable.
    if (!cache.open(QIODevice::ReadOnly))
        return QStringLiteral("<no cache>");
    // A cache line reads NAME:TYPE=value, so CORVELLA_BENCHMARKS:BOOL=ON gives "ON". The multiline
    // option lets ^ and $ match at each line. A variable that is not in the cache gives an empty
    // string, which equals neither ON nor OFF.
    const QRegularExpression entry(QStringLiteral("^%1:[A-Z]+=(.*)$").arg(QRegularExpression::escape(variable)),
                                   QRegularExpression::MultilineOption);
    return entry.match(QString::fromUtf8(cache.readAll())).captured(1);
}

// The outcome of one CMake run. The exit code means something only when finished is true, so
// callers check that first.
struct Configured {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Configures the sources afresh into buildFolder, with the build flags of the environment
// that are given and no others.
Configured Configure(const QString& buildFolder, const QStringList& options, const QStringList& flags = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CMake takes its initial flags from such variables; those set in the shell that runs the
    // tests would otherwise mix with the flags a row expects.
    for (const char* variable : {"CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS"})
        environment.remove(QLatin1String(variable));
    // Each entry is NAME=value, cut at the first equals sign only: "CXXFLAGS=-D_FORTIFY_SOURCE=3"
    // sets CXXFLAGS to "-D_FORTIFY_SOURCE=3". Names other than the four above work as well and
    // replace an inherited value.
    for (const QString& flag : flags)
        environment.insert(flag.section(QLatin1Char('='), 0, 0), flag.section(QLatin1Char('='), 1));
    QProcess cmake;
    cmake.setProcessEnvironment(environment);
    // CMake writes its errors to stderr; merging the channels lets a refusal be searched for in
    // the one output.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(CMAKE_COMMAND),
                QStringList{QStringLiteral("-S"), QStringLiteral(CORVELLA_SOURCE_FOLDER), QStringLiteral("-B"),
                            buildFolder, QStringLiteral("-G"), QStringLiteral(CMAKE_GENERATOR)}
                    + options);
    // False when CMake could not be started as well as when it takes longer than two minutes. In
    // the latter case the QProcess destructor kills it.
    const bool finished = cmake.waitForFinished(120000);
    return {finished, cmake.exitCode(), QString::fromUtf8(cmake.readAll())};
}

// A file that cannot be read or parsed gives an empty object. Lookups on it give empty values in
// turn, so TargetsOf ends with an empty list for its caller to notice.
QJsonObject ReadJson(const QString& file)
{
    QFile json(file);
    if (!json.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(json.readAll()).object();
}

// What CMake's file API says of one target: how its sources compile and how it links.
struct TargetFlags {
    QString name;
    QString type;
    QStringList compile; // every option and definition, one an item
    QStringList link;    // empty for a static library
};

// One fragment can hold several flags: "-Wformat -Wall" becomes two items. The split follows
// command-line quoting, and the tests can then compare whole flags instead of searching in text.
QStringList Options(const QJsonArray& fragments)
{
    QStringList options;
    for (const QJsonValue& fragment : fragments)
        options += QProcess::splitCommand(fragment.toObject().value(QLatin1String("fragment")).toString());
    return options;
}

// Asks the file API for the code model; it answers at the next configure.
void AskForCodeModel(const QString& buildFolder)
{
    // The file API goes by the name of the query file, so an empty file is enough. The folder has
    // to be made first, as a fresh build folder has none.
    const QString query = buildFolder + QStringLiteral("/.cmake/api/v1/query");
    QDir().mkpath(query);
    QFile(query + QStringLiteral("/codemodel-v2")).open(QIODevice::WriteOnly);
}

QList<TargetFlags> TargetsOf(const QString& buildFolder)
{
    const QString reply = buildFolder + QStringLiteral("/.cmake/api/v1/reply/");
    // Index names sort by age, so with sorting by name the last one is the current reply.
    const QStringList indexes = QDir(reply).entryList({QStringLiteral("index-*.json")}, QDir::Files, QDir::Name);
    if (indexes.isEmpty())
        return {};
    QString codeModel;
    // The index names one reply file for each kind of object, relative to the reply folder; only
    // the code model is of use here.
    for (const QJsonValue& object : ReadJson(reply + indexes.last()).value(QLatin1String("objects")).toArray()) {
        if (object.toObject().value(QLatin1String("kind")).toString() == QLatin1String("codemodel"))
            codeModel = object.toObject().value(QLatin1String("jsonFile")).toString();
    }
    QList<TargetFlags> targets;
    const QJsonArray configurations = ReadJson(reply + codeModel).value(QLatin1String("configurations")).toArray();
    // Only the first configuration is read. A generator with a single configuration has just this
    // one, that of CMAKE_BUILD_TYPE. With no configuration at all, first() is an undefined value
    // and the loop does not run.
    for (const QJsonValue& entry : configurations.first().toObject().value(QLatin1String("targets")).toArray()) {
        const QJsonObject target = ReadJson(reply + entry.toObject().value(QLatin1String("jsonFile")).toString());
        TargetFlags flags{
            target.value(QLatin1String("name")).toString(), target.value(QLatin1String("type")).toString(), {}, {}};
        // A group holds sources that compile alike. All groups of a target go into one list, so a
        // flag counts as present as soon as one group has it.
        for (const QJsonValue& group : target.value(QLatin1String("compileGroups")).toArray()) {
            flags.compile += Options(group.toObject().value(QLatin1String("compileCommandFragments")).toArray());
            // The file API lists definitions apart from the other flags and without -D. Putting it
            // back lets a row name "-D_FORTIFY_SOURCE=2" however CMake reports it.
            for (const QJsonValue& define : group.toObject().value(QLatin1String("defines")).toArray())
                flags.compile += QStringLiteral("-D") + define.toObject().value(QLatin1String("define")).toString();
        }
        const QJsonObject link = target.value(QLatin1String("link")).toObject();
        for (const QJsonValue& fragment : link.value(QLatin1String("commandFragments")).toArray()) {
            // Other roles stand for libraries and search paths, which the rows do not check.
            if (fragment.toObject().value(QLatin1String("role")).toString() == QLatin1String("flags"))
                flags.link += QProcess::splitCommand(fragment.toObject().value(QLatin1String("fragment")).toString());
        }
        targets += flags;
    }
    return targets;
}

} // namespace

// The switches a packager sets when configuring: each row configures the sources afresh.
class TestBuildSwitches : public QObject {
    Q_OBJECT

private slots:
    void configure_data();
    void configure();
    void hardening_data();
    void hardening();
};

void TestBuildSwitches::configure_data()
{
    // An empty refusal means that configuring must succeed, and the last two columns then say
    // which parts the build folder must have. With a refusal those two are not looked at.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("needsGoogleBenchmark");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("tests");
    QTest::addColumn<bool>("benchmarks");

    // Qt Test made unfindable: a build without tests must not ask for it.
    QTest::newRow("no tests, no Qt Test")
        << QStringList{"-DBUILD_TESTING=OFF", "-DCORVELLA_BENCHMARKS=OFF", "-DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON"}
        << false << QString() << false << false;
    // The disabling variable makes find_package act as if the library were not installed. Here
    // nobody asked for benchmarks, so they are dropped quietly; the row below that sets
    // CORVELLA_BENCHMARKS=ON under the same condition must be refused.
    QTest::newRow("benchmarks off without Google Benchmark")
        << QStringList{"-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"} << false << QString() << true << false;
    QTest::newRow("benchmarks on with Google Benchmark") << QStringList() << true << QString() << true << true;
    QTest::newRow("benchmarks without the tests")
        << QStringList{"-DBUILD_TESTING=OFF"} << true << QString() << false << true;
    QTest::newRow("benchmarks asked for without Google Benchmark")
        << QStringList{"-DCORVELLA_BENCHMARKS=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"} << false
        << QStringLiteral("CORVELLA_BENCHMARKS needs Google Benchmark") << false << false;
    // The fuzzing build's tests are its harnesses alone; libFuzzer comes with clang only.
    QTest::newRow("fuzzing with clang") << QStringList{"-DCORVELLA_FUZZ=ON", "-DCMAKE_CXX_COMPILER=clang++"} << false
                                        << QString() << false << false;
    QTest::newRow("fuzzing with g++") << QStringList{"-DCORVELLA_FUZZ=ON", "-DCMAKE_CXX_COMPILER=g++"} << false
                                      << QStringLiteral("CORVELLA_FUZZ needs clang++") << false << false;
}

void TestBuildSwitches::configure()
{
    QFETCH(QStringList, options);
    QFETCH(bool, needsGoogleBenchmark);
    QFETCH(QString, refusal);
    QFETCH(bool, tests);
    QFETCH(bool, benchmarks);
    // The two rows that expect benchmarks without forcing the outcome can only hold where the
    // library is installed.
    if (needsGoogleBenchmark && !CORVELLA_GOOGLE_BENCHMARK_FOUND)
        QSKIP("Google Benchmark is not installed here");

    // A new folder for each row, since a cache left by another row would keep its switches.
    QTemporaryDir build;
    QVERIFY(build.isValid());
    const Configured cmake = Configure(build.path(), options);
    QVERIFY(cmake.finished);
    if (!refusal.isEmpty()) {
        // Both checks are needed: the exit code alone would also accept a failure for some
        // unrelated reason.
        QVERIFY2(cmake.exitCode != 0, qPrintable(cmake.output));
        QVERIFY2(cmake.output.contains(refusal), qPrintable(cmake.output));
        return;
    }
    QVERIFY2(cmake.exitCode == 0, qPrintable(cmake.output));
    // The cache must hold the outcome and not just the request: without Google Benchmark and with
    // no switch given it has to read OFF.
    QCOMPARE(CacheValue(build.path(), QStringLiteral("CORVELLA_BENCHMARKS")),
             benchmarks ? QStringLiteral("ON") : QStringLiteral("OFF"));
    // CMake makes the folder of an added subdirectory while configuring, so its existence tells
    // whether that part was taken in, with nothing built.
    QCOMPARE(QDir(build.filePath(QStringLiteral("tests/generation"))).exists(), tests);
    QCOMPARE(QDir(build.filePath(QStringLiteral("bench"))).exists(), benchmarks);
}

// Debian's hardening flags reach every target of a Release or RelWithDebInfo build, those of
// the release at hand where dpkg-buildflags tells them, and give way to a choice the
// packager's CXXFLAGS and LDFLAGS make themselves.
void TestBuildSwitches::hardening_data()
{
    // The environment column holds NAME=value entries for Configure. Flags in the four lists are
    // compared as whole items, so "-fcf-protection=none" does not count as "-fcf-protection".
    QTest::addColumn<QString>("buildType");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("needsProgram");
    QTest::addColumn<QStringList>("compiledWith");
    QTest::addColumn<QStringList>("compiledWithout");
    QTest::addColumn<QStringList>("linkedWith");
    QTest::addColumn<QStringList>("linkedWithout");

    const QStringList compileFlags{"-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-Wformat",
                                   "-Werror=format-security"};
    const QStringList linkFlags{"-Wl,-z,relro", "-Wl,-z,now"};
    // What a newer release adds, asked of dpkg-buildflags as a packager would.
    const QStringList releaseAdds{"DEB_CXXFLAGS_MAINT_APPEND=-fstack-clash-protection -fcf-protection",
                                  "DEB_LDFLAGS_MAINT_APPEND=-Wl,--as-needed"};
    const QStringList releaseCompileFlags{"-fstack-clash-protection", "-fcf-protection"};
    const QStringList noDpkgBuildflags{"-DCORVELLA_DPKG_BUILDFLAGS=OFF"};
    QTest::newRow("Release") << "Release" << QStringList() << QStringList() << QString() << compileFlags
                             << QStringList() << linkFlags << QStringList();
    QTest::newRow("RelWithDebInfo") << "RelWithDebInfo" << QStringList() << QStringList() << QString() << compileFlags
                                    << QStringList() << linkFlags << QStringList();
    // The additions for dpkg-buildflags are set here too, so their absence shows that a Debug
    // build does not take its flags. The same goes for -Wdate-time, which the tool gives by
    // itself.
    QTest::newRow("Debug") << "Debug" << QStringList() << releaseAdds << QString() << QStringList{"-Wall"}
                           << compileFlags + releaseCompileFlags + QStringList{"-Wdate-time"} << QStringList()
                           << linkFlags + QStringList{"-Wl,--as-needed"};
    QTest::newRow("the release's own flags")
        << "Release" << QStringList() << releaseAdds << QStringLiteral("dpkg-buildflags")
        << releaseCompileFlags + compileFlags << QStringList() << QStringList{"-Wl,--as-needed"} + linkFlags
        << QStringList();
    // The same environment as the row above, with the switch off: the project's own flags stay and
    // those from the tool must be gone.
    QTest::newRow("without dpkg-buildflags")
        << "Release" << noDpkgBuildflags << releaseAdds << QString() << compileFlags
        << releaseCompileFlags + QStringList{"-Wdate-time"} << linkFlags << QStringList{"-Wl,--as-needed"};
    // Each choice displaces what it contradicts: -fstack-protector-all stands instead of
    // -fstack-protector-strong, and level 3 instead of 2. Turning off the format-security error
    // also takes -Wformat away. Only the compile entry of the release's additions is passed, to
    // show that -fcf-protection gives way as well.
    QTest::newRow("the environment's own choice")
        << "Release" << QStringList()
        << QStringList{"CXXFLAGS=-fstack-protector-all -D_FORTIFY_SOURCE=3 -Wno-error=format-security "
                       "-fcf-protection=none",
                       "LDFLAGS=-Wl,-z,norelro -Wl,-z,lazy", releaseAdds.first()}
        << QString() << QStringList{"-fstack-protector-all", "-D_FORTIFY_SOURCE=3", "-Wno-error=format-security"}
        << compileFlags + QStringList{"-fcf-protection"} << QStringList{"-Wl,-z,norelro", "-Wl,-z,lazy"} << linkFlags;
    // These flags contradict none of the project's, so both sets must be present.
    QTest::newRow("the environment adds to ours")
        << "Release" << QStringList() << QStringList{"CXXFLAGS=-fstack-clash-protection", "LDFLAGS=-Wl,--as-needed"}
        << QString() << QStringList{"-fstack-clash-protection"} + compileFlags << QStringList()
        << QStringList{"-Wl,--as-needed"} + linkFlags << QStringList();
    // The builds of what runs without a display have targets of their own (the harnesses and
    // their support), instrumented like the rest.
    const QStringList sanitizers{"-fsanitize=address,undefined", "-fno-sanitize-recover=undefined", "-Wall"};
    QTest::newRow("sanitizers") << "Debug" << QStringList{"-DCORVELLA_SANITIZE=ON"} << QStringList() << QString()
                                << sanitizers << compileFlags << QStringList{"-fsanitize=address,undefined"}
                                << linkFlags;
    QTest::newRow("fuzzing") << "Debug" << QStringList{"-DCORVELLA_FUZZ=ON", "-DCMAKE_CXX_COMPILER=clang++"}
                             << QStringList() << QStringLiteral("clang++")
                             << QStringList{"-fsanitize=address,undefined,fuzzer-no-link", "-Wall"} << compileFlags
                             << QStringList{"-fsanitize=address,undefined"} << linkFlags;
}

void TestBuildSwitches::hardening()
{
    QFETCH(QString, buildType);
    QFETCH(QStringList, options);
    QFETCH(QStringList, environment);
    QFETCH(QString, needsProgram);
    QFETCH(QStringList, compiledWith);
    QFETCH(QStringList, compiledWithout);
    QFETCH(QStringList, linkedWith);
    QFETCH(QStringList, linkedWithout);

    if (!needsProgram.isEmpty() && QStandardPaths::findExecutable(needsProgram).isEmpty())
        QSKIP(qPrintable(needsProgram + QStringLiteral(" is not installed here")));

    QTemporaryDir build;
    QVERIFY(build.isValid());
    // This must come before Configure: CMake looks for queries while it runs, and without one
    // there would be no reply to read.
    AskForCodeModel(build.path());
    const Configured cmake
        = Configure(build.path(), QStringList{QStringLiteral("-DCMAKE_BUILD_TYPE=") + buildType} + options, environment);
    QVERIFY(cmake.finished);
    QVERIFY2(cmake.exitCode == 0, qPrintable(cmake.output));

    const QList<TargetFlags> targets = TargetsOf(build.path());
    // An empty list means the reply was absent or unreadable; stopping here names that cause,
    // where the loop below would just find nothing to check.
    QVERIFY(!targets.isEmpty());
    // A shipped build names neither folder, so that it gives the same bytes from any folder.
    const QStringList folderMaps{QStringLiteral("-ffile-prefix-map=" CORVELLA_SOURCE_FOLDER "=."),
                                 QStringLiteral("-ffile-prefix-map=%1=build").arg(build.path())};
    // One of the maps contains the temporary build path, known only now, so they join the lists
    // here and not in the data rows. Release and RelWithDebInfo need both, Debug neither.
    if (buildType == QLatin1String("Debug"))
        compiledWithout += folderMaps;
    else
        compiledWith += folderMaps;
    int programs = 0;
    for (const TargetFlags& target : targets) {
        if (target.compile.isEmpty())
            continue; // a target that only runs commands
        for (const QString& flag : compiledWith)
            QVERIFY2(target.compile.contains(flag), qPrintable(target.name + QLatin1Char(' ') + flag));
        for (const QString& flag : compiledWithout)
            QVERIFY2(!target.compile.contains(flag), qPrintable(target.name + QLatin1Char(' ') + flag));
        // These libraries are archived or passed on as objects, not linked, so they have no link
        // flags to compare.
        if (target.type == QLatin1String("STATIC_LIBRARY") || target.type == QLatin1String("OBJECT_LIBRARY"))
            continue;
        for (const QString& flag : linkedWith)
            QVERIFY2(target.link.contains(flag), qPrintable(target.name + QLatin1Char(' ') + flag));
        for (const QString& flag : linkedWithout)
            QVERIFY2(!target.link.contains(flag), qPrintable(target.name + QLatin1Char(' ') + flag));
        // A position-independent program needs both halves, -fPIE when compiling and -pie when
        // linking. Shared libraries and modules are built differently, so this is asked of
        // executables alone.
        if (target.type == QLatin1String("EXECUTABLE")) {
            QVERIFY2(target.compile.contains(QLatin1String("-fPIE")), qPrintable(target.name));
            QVERIFY2(target.link.contains(QLatin1String("-pie")), qPrintable(target.name));
            ++programs;
        }
    }
    // Guards the loop itself: had the code model listed no executables, the checks on them would
    // have passed without running.
    QVERIFY(programs >= 2);
}

QTEST_GUILESS_MAIN(TestBuildSwitches)
#include "test_build_switches.moc"
