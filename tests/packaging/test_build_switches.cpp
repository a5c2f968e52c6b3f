#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The value a configured build folder keeps for a cache variable.
QString CacheValue(const QString& buildFolder, const QString& variable)
{
    QFile cache(buildFolder + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly))
        return QStringLiteral("<no cache>");
    const QRegularExpression entry(QStringLiteral("^%1:[A-Z]+=(.*)$").arg(QRegularExpression::escape(variable)),
                                   QRegularExpression::MultilineOption);
    return entry.match(QString::fromUtf8(cache.readAll())).captured(1);
}

} // namespace

// The switches a packager sets when configuring: each row configures the sources afresh.
class TestBuildSwitches : public QObject {
    Q_OBJECT

private slots:
    void configure_data();
    void configure();
};

void TestBuildSwitches::configure_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("needsGoogleBenchmark");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("tests");
    QTest::addColumn<bool>("benchmarks");

    // Qt Test made unfindable: a build without tests must not ask for it.
    QTest::newRow("no tests, no Qt Test")
        << QStringList{"-DBUILD_TESTING=OFF", "-DCORVELLA_BENCHMARKS=OFF", "-DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON"}
        << false << QString() << false << false;
    QTest::newRow("benchmarks off without Google Benchmark")
        << QStringList{"-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"} << false << QString() << true << false;
    QTest::newRow("benchmarks on with Google Benchmark") << QStringList() << true << QString() << true << true;
    QTest::newRow("benchmarks without the tests")
        << QStringList{"-DBUILD_TESTING=OFF"} << true << QString() << false << true;
    QTest::newRow("benchmarks asked for without Google Benchmark")
        << QStringList{"-DCORVELLA_BENCHMARKS=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"} << false
        << QStringLiteral("CORVELLA_BENCHMARKS needs Google Benchmark") << false << false;
}

void TestBuildSwitches::configure()
{
    QFETCH(QStringList, options);
    QFETCH(bool, needsGoogleBenchmark);
    QFETCH(QString, refusal);
    QFETCH(bool, tests);
    QFETCH(bool, benchmarks);
    if (needsGoogleBenchmark && !CORVELLA_GOOGLE_BENCHMARK_FOUND)
        QSKIP("Google Benchmark is not installed here");

    QTemporaryDir build;
    QVERIFY(build.isValid());
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(CMAKE_COMMAND),
                QStringList{QStringLiteral("-S"), QStringLiteral(CORVELLA_SOURCE_FOLDER), QStringLiteral("-B"),
                            build.path(), QStringLiteral("-G"), QStringLiteral(CMAKE_GENERATOR)}
                    + options);
    QVERIFY(cmake.waitForFinished(120000));
    const QString output = QString::fromUtf8(cmake.readAll());
    if (!refusal.isEmpty()) {
        QVERIFY2(cmake.exitCode() != 0, qPrintable(output));
        QVERIFY2(output.contains(refusal), qPrintable(output));
        return;
    }
    QVERIFY2(cmake.exitCode() == 0, qPrintable(output));
    QCOMPARE(CacheValue(build.path(), QStringLiteral("CORVELLA_BENCHMARKS")),
             benchmarks ? QStringLiteral("ON") : QStringLiteral("OFF"));
    QCOMPARE(QDir(build.filePath(QStringLiteral("tests/generation"))).exists(), tests);
    QCOMPARE(QDir(build.filePath(QStringLiteral("bench"))).exists(), benchmarks);
}

QTEST_GUILESS_MAIN(TestBuildSwitches)
#include "test_build_switches.moc"
