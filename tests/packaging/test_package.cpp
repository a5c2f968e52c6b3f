#include "core/Configuration.h"
#include "tests/packaging/InstalledFiles.h"
#include "tests/support/ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A packaging tool's run, its messages in its output.
ProcessRun RunTool(const QString& program, const QStringList& arguments)
{
    return RunProcess(program, arguments, ProcessSetup().withErrorInOutput().finishingWithin(300000));
}

// The queries need libcurl 7.87, by the name of this release's package, the one that holds
// the library.
void VerifyCurlRelation(const QStringList& depends)
{
    const QStringList curl = depends.filter(QRegularExpression(QStringLiteral("^libcurl4(t64)? \\(>= 7\\.87\\.0\\)$")));
    QVERIFY2(curl.size() == 1, qPrintable(depends.join(QLatin1Char('\n'))));
    const ProcessRun files = RunTool(QStringLiteral("dpkg-query"),
                                     {QStringLiteral("-L"), curl.first().section(QLatin1Char(' '), 0, 0)});
    QVERIFY2(files.exitCode == 0 && files.out.contains("/libcurl.so.4"), files.out.constData());
}

} // namespace

// The Debian packages that `cmake --build build --target package` makes, made here into a
// folder of their own: corvella (the window) and corvella-code (the command line).
class TestPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void namedAfterPackageVersionAndArchitecture();
    void windowControlFields();
    void commandLineControlFields();
    void holdsItsFilesUnderUsr_data();
    void holdsItsFilesUnderUsr();
    void upgradesTheSinglePackage();
    void lintianFindsNothingToWarnAbout();
    void lintianFindsTheBuildHardened();
    void programsAndModulesHardened_data();
    void programsAndModulesHardened();

private:
    QString field(const QString& package, const char* name) const;
    QString architecture() const;

    QTemporaryDir m_output;
    QMap<QString, QString> m_packages;
    QTemporaryDir m_unpacked;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_output.isValid());
    const ProcessRun cpack = RunTool(
        QStringLiteral(CPACK_COMMAND),
        {QStringLiteral("--config"), QStringLiteral(CPACK_CONFIG), QStringLiteral("-B"), m_output.path()});
    QVERIFY2(cpack.exitCode == 0, cpack.out.constData());
    QVERIFY(m_unpacked.isValid());
    for (const QString& file : QDir(m_output.path()).entryList({QStringLiteral("*.deb")}, QDir::Files)) {
        const QString package = m_output.filePath(file);
        const ProcessRun name = RunTool(QStringLiteral("dpkg-deb"),
                                        {QStringLiteral("--field"), package, QStringLiteral("Package")});
        QVERIFY2(name.exitCode == 0, name.out.constData());
        m_packages.insert(QString::fromUtf8(name.out.trimmed()), package);
    }
    QCOMPARE(m_packages.keys(), (QStringList{QStringLiteral("corvella"), QStringLiteral("corvella-code")}));
    // Both in one tree, as they are installed.
    for (const QString& package : m_packages) {
        const ProcessRun unpack = RunTool(QStringLiteral("dpkg-deb"),
                                          {QStringLiteral("-x"), package, m_unpacked.path()});
        QVERIFY2(unpack.exitCode == 0, unpack.out.constData());
    }
}

void TestPackage::namedAfterPackageVersionAndArchitecture()
{
    for (auto package = m_packages.cbegin(); package != m_packages.cend(); ++package)
        QCOMPARE(QFileInfo(package.value()).fileName(),
                 QStringLiteral("%1_" CORVELLA_VERSION "_%2.deb").arg(package.key(), architecture()));
}

void TestPackage::windowControlFields()
{
    const QString window = QStringLiteral("corvella");
    QCOMPARE(field(window, "Version"), QStringLiteral(CORVELLA_VERSION));
    // Links need an opener, a Wayland session Qt's plugin, fcitx5 users its Qt 6 frontend.
    QCOMPARE(field(window, "Recommends"),
             QStringLiteral("qt6-translations-l10n, xdg-utils, qt6-wayland, fcitx5-frontend-qt6"));
    // The window runs without the command line.
    QCOMPARE(field(window, "Suggests"), QStringLiteral("corvella-code"));
    const QStringList depends = field(window, "Depends").split(QStringLiteral(", "));
    // Also installed without the recommended packages, so that the captions are never boxes.
    const QString fonts = QStringLiteral("fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei");
    QVERIFY2(depends.contains(fonts), qPrintable(depends.join(QLatin1Char('\n'))));
    // Every other relation names the version the build needs.
    for (const QString& relation : depends) {
        if (relation != fonts)
            QVERIFY2(relation.contains(QRegularExpression(QStringLiteral("^[a-z0-9.+-]+ \\(>= [0-9]"))),
                     qPrintable(relation));
    }
    // Worked out from the programs and modules by dpkg-shlibdeps. Debian 13 renamed some
    // libraries for its 64-bit time_t ("t64"), the same library by another package name.
    for (const char* library : {"libqt6widgets6", "libqt6webenginewidgets6", "libfontconfig1"}) {
        const QRegularExpression relation(QStringLiteral("^%1(t64)? \\(>= ").arg(QLatin1String(library)));
        QVERIFY2(!depends.filter(relation).isEmpty(), qPrintable(depends.join(QLatin1Char('\n'))));
    }
    QVERIFY2(!depends.contains(QStringLiteral("corvella-code")), qPrintable(depends.join(QLatin1Char('\n'))));
    VerifyCurlRelation(depends);
}

// A server's program: what dpkg-shlibdeps finds and libcurl, nothing of a desktop.
void TestPackage::commandLineControlFields()
{
    const QString code = QStringLiteral("corvella-code");
    QCOMPARE(field(code, "Version"), QStringLiteral(CORVELLA_VERSION));
    QCOMPARE(field(code, "Recommends"), QString());
    const QStringList depends = field(code, "Depends").split(QStringLiteral(", "));
    for (const char* library : {"libc6", "libstdc++6"}) {
        const QRegularExpression relation(
            QStringLiteral("^%1 \\(>= ").arg(QRegularExpression::escape(QLatin1String(library))));
        QVERIFY2(!depends.filter(relation).isEmpty(), qPrintable(depends.join(QLatin1Char('\n'))));
    }
    const QRegularExpression desktop(QStringLiteral("qt|font|gl|mesa|x11|xcb|wayland|corvella"));
    QVERIFY2(depends.filter(desktop).isEmpty(), qPrintable(depends.join(QLatin1Char('\n'))));
    VerifyCurlRelation(depends);
    // Its files were the single package's up to 1.0.
    QCOMPARE(field(code, "Breaks"), QStringLiteral("corvella (<< 1.1~)"));
    QCOMPARE(field(code, "Replaces"), QStringLiteral("corvella (<< 1.1~)"));
}

void TestPackage::holdsItsFilesUnderUsr_data()
{
    QTest::addColumn<QString>("package");

    QTest::newRow("corvella") << QStringLiteral("corvella");
    QTest::newRow("corvella-code") << QStringLiteral("corvella-code");
}

void TestPackage::holdsItsFilesUnderUsr()
{
    QFETCH(QString, package);
    const ProcessRun tar = RunProcess(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("dpkg-deb --fsys-tarfile \"$0\" | tar -t"), m_packages.value(package)},
        ProcessSetup().finishingWithin(60000));
    QCOMPARE(tar.exitCode, 0);
    QStringList files;
    for (const QString& line : QString::fromUtf8(tar.out).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.endsWith(QLatin1Char('/')))
            continue;
        QVERIFY2(line.startsWith(QLatin1String("./usr/")), qPrintable(line));
        files << line.mid(6);
    }
    files.sort();
    QCOMPARE(files, PackageFiles(package));
}

// Up to 1.0 one package, corvella, held every file. dpkg, as apt drives it, unpacks the two
// new packages over it: corvella-code takes its files over, nothing conflicts, nothing is lost.
void TestPackage::upgradesTheSinglePackage()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QDir root(work.filePath(QStringLiteral("root")));
    const QString admin = work.filePath(QStringLiteral("dpkg"));
    // The single package as 1.0 was: the same files, but for corvella-code's documents.
    const QDir old(work.filePath(QStringLiteral("old")));
    for (const QString& file : InstalledFiles()) {
        if (file.contains(QLatin1String("/doc/corvella-code/")))
            continue;
        QVERIFY(old.mkpath(QFileInfo(old.filePath(QStringLiteral("usr/") + file)).path()));
        QFile content(old.filePath(QStringLiteral("usr/") + file));
        QVERIFY(content.open(QIODevice::WriteOnly) && content.write("1.0\n") == 4);
    }
    QVERIFY(old.mkpath(QStringLiteral("DEBIAN")));
    QFile control(old.filePath(QStringLiteral("DEBIAN/control")));
    QVERIFY(control.open(QIODevice::WriteOnly));
    control.write(QStringLiteral("Package: corvella\nVersion: 1.0\nArchitecture: %1\nMaintainer: The Corvella "
                                 "developers <corvella@velnora.example>\nDescription: the single package of 1.0\n")
                      .arg(architecture())
                      .toUtf8());
    control.close();
    const QString oldPackage = work.filePath(QStringLiteral("corvella_1.0.deb"));
    const ProcessRun build = RunTool(
        QStringLiteral("dpkg-deb"),
        {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), old.path(), oldPackage});
    QVERIFY2(build.exitCode == 0, build.out.constData());
    for (const QString& folder : {QStringLiteral("updates"), QStringLiteral("info"), QStringLiteral("triggers")})
        QVERIFY(QDir(admin).mkpath(folder));
    for (const QString& file : {QStringLiteral("status"), QStringLiteral("available")})
        QVERIFY(QFile(QDir(admin).filePath(file)).open(QIODevice::WriteOnly));
    QVERIFY(root.mkpath(QStringLiteral(".")));
    // Into a root of its own, without the packages' dependencies or scripts.
    const QStringList dpkg{QStringLiteral("--admindir=") + admin, QStringLiteral("--instdir=") + root.path(),
                           QStringLiteral("--force-not-root"),    QStringLiteral("--force-script-chrootless"),
                           QStringLiteral("--force-depends"),     QStringLiteral("--auto-deconfigure")};
    const ProcessRun first = RunTool(QStringLiteral("dpkg"),
                                     dpkg + QStringList{QStringLiteral("--install"), oldPackage});
    QVERIFY2(first.exitCode == 0, first.out.constData());
    const ProcessRun upgrade = RunTool(QStringLiteral("dpkg"),
                                       dpkg
                                           + QStringList{QStringLiteral("--unpack"),
                                                         m_packages.value(QStringLiteral("corvella-code")),
                                                         m_packages.value(QStringLiteral("corvella"))});
    QVERIFY2(upgrade.exitCode == 0, upgrade.out.constData());
    for (const QString& package : m_packages.keys()) {
        const ProcessRun listed = RunTool(
            QStringLiteral("dpkg-query"),
            {QStringLiteral("--admindir=") + admin, QStringLiteral("--listfiles"), package});
        QVERIFY2(listed.exitCode == 0, listed.out.constData());
        for (const QString& file : PackageFiles(package)) {
            QVERIFY2(listed.out.contains(QStringLiteral("\n/usr/%1\n").arg(file).toUtf8()), qPrintable(file));
            QFile installed(root.filePath(QStringLiteral("usr/") + file));
            QVERIFY2(installed.open(QIODevice::ReadOnly) && installed.readAll() != "1.0\n", qPrintable(file));
        }
    }
}

void TestPackage::lintianFindsNothingToWarnAbout()
{
    const ProcessRun lintian = RunTool(QStringLiteral("lintian"),
                                       QStringList{QStringLiteral("--fail-on"), QStringLiteral("error,warning")}
                                           + m_packages.values());
    QVERIFY2(lintian.exitCode == 0, lintian.out.constData());
}

// The flags a Debian package is built with, as lintian reads them from the binaries.
void TestPackage::lintianFindsTheBuildHardened()
{
    if (!CORVELLA_SHIPPED_BUILD)
        QSKIP("only Release and RelWithDebInfo builds are hardened");
    const ProcessRun lintian = RunTool(
        QStringLiteral("lintian"),
        QStringList{
            QStringLiteral("--display-info"), QStringLiteral("--tags"),
            QStringLiteral("hardening-no-fortify-functions,hardening-no-relro,hardening-no-bindnow,hardening-no-pie")}
            + m_packages.values());
    QVERIFY2(lintian.exitCode == 0, lintian.out.constData());
    QVERIFY2(!lintian.out.contains("hardening-"), lintian.out.constData());
}

void TestPackage::programsAndModulesHardened_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fortified");
    QTest::addColumn<QStringList>("startFiles");

    // The C library's and the compiler's start files the linker puts in beside our objects.
    const QStringList moduleStartFiles{QStringLiteral("crti.o"), QStringLiteral("crtbeginS.o"),
                                       QStringLiteral("crtendS.o"), QStringLiteral("crtn.o")};
    const QStringList programStartFiles = QStringList{QStringLiteral("Scrt1.o")} + moduleStartFiles;
    QTest::newRow("corvella-code") << QStringLiteral(CORVELLA_INSTALL_BINDIR "/corvella-code") << true
                                   << programStartFiles;
    // These call fortifiable functions only where the compiler either bounds the length itself
    // (the skin's read) or cannot see the buffer's size (memcpy, memmove): no checked variant
    // is called, and that is what the check looks for. The build test sees their flags.
    QTest::newRow("corvella") << QStringLiteral(CORVELLA_INSTALL_BINDIR "/corvella") << true << programStartFiles;
    QTest::newRow("preview module") << QStringLiteral(CORVELLA_INSTALL_MODULEDIR "/" CORVELLA_PREVIEW_MODULE) << false
                                    << moduleStartFiles;
}

void TestPackage::programsAndModulesHardened()
{
    QFETCH(QString, file);
    QFETCH(bool, fortified);
    QFETCH(QStringList, startFiles);
    if (!CORVELLA_SHIPPED_BUILD)
        QSKIP("only Release and RelWithDebInfo builds are hardened");
    // Control-flow protection (x86) and branch protection (AArch64, asked of every binary by
    // Debian 13's hardening-check) where the build's flags have them, as Debian 13's do;
    // Debian 12's have neither.
    QStringList notRequired;
    if (!CORVELLA_CF_PROTECTION)
        notRequired << QStringLiteral("--nocfprotection");
    else {
        // The linker marks a binary for control-flow protection only when every object in it
        // is marked: where a start file is not (glibc's Scrt1.o, crti.o and crtn.o on Debian
        // 13), no flag of ours can mark the binary.
        QStringList unmarked;
        for (const QString& name : startFiles) {
            const QString file = RunTool(QStringLiteral(CORVELLA_CXX_COMPILER),
                                         {QStringLiteral("-print-file-name=") + name})
                                     .out.trimmed();
            QVERIFY2(QFileInfo(file).isAbsolute() && QFileInfo::exists(file),
                     qPrintable(name + QLatin1String(": ") + file));
            const ProcessRun notes = RunTool(QStringLiteral("readelf"), {QStringLiteral("-n"), file});
            QVERIFY2(notes.succeeded(), notes.out.constData());
            if (!QString::fromUtf8(notes.out).contains(QRegularExpression(
                    QStringLiteral("^\\s+Properties: x86 feature: IBT, SHSTK"), QRegularExpression::MultilineOption)))
                unmarked << QFileInfo(file).canonicalFilePath();
        }
        if (!unmarked.isEmpty()) {
            qInfo("control-flow protection not asked: no IBT and SHSTK marking in %s",
                  qPrintable(unmarked.join(QLatin1String(", "))));
            notRequired << QStringLiteral("--nocfprotection");
        }
    }
    if (!CORVELLA_BRANCH_PROTECTION
        && RunTool(QStringLiteral("hardening-check"), {QStringLiteral("--help")}).out.contains("--nobranchprotection"))
        notRequired << QStringLiteral("--nobranchprotection");
    if (!fortified)
        notRequired << QStringLiteral("--nofortify");
    const QString installed = m_unpacked.filePath(QStringLiteral("usr/") + file);
    QVERIFY2(QFileInfo::exists(installed), qPrintable(installed));
    const ProcessRun check = RunTool(QStringLiteral("hardening-check"), notRequired + QStringList{installed});
    QVERIFY2(check.exitCode == 0, check.out.constData());
}

QString TestPackage::field(const QString& package, const char* name) const
{
    const ProcessRun run = RunTool(QStringLiteral("dpkg-deb"),
                                   {QStringLiteral("--field"), m_packages.value(package), QLatin1String(name)});
    return run.exitCode == 0 ? QString::fromUtf8(run.out.trimmed()) : QString();
}

QString TestPackage::architecture() const
{
    return QString::fromUtf8(RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
