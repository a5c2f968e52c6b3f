#include "core/Configuration.h"
#include "tests/packaging/InstalledFiles.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
};

Run RunTool(const QString& program, const QStringList& arguments, int finishWithinMs = 300000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(finishWithinMs) || process.exitStatus() != QProcess::NormalExit)
        return {-1, program + QStringLiteral(" did not finish: ") + QString::fromUtf8(process.readAll())};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

} // namespace

// The Debian package that `cmake --build build --target package` makes, made here into a
// folder of its own.
class TestPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void namedAfterPackageVersionAndArchitecture();
    void controlFields();
    void holdsTheInstalledFilesUnderUsr();
    void lintianFindsNothingToWarnAbout();
    void lintianFindsTheBuildHardened();
    void programsAndModulesHardened_data();
    void programsAndModulesHardened();

private:
    QString field(const char* name) const;

    QTemporaryDir m_output;
    QString m_package;
    QTemporaryDir m_unpacked;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_output.isValid());
    const Run cpack = RunTool(
        QStringLiteral(CPACK_COMMAND),
        {QStringLiteral("--config"), QStringLiteral(CPACK_CONFIG), QStringLiteral("-B"), m_output.path()});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.out));
    const QStringList packages = QDir(m_output.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(packages.size(), 1);
    m_package = m_output.filePath(packages.first());
    QVERIFY(m_unpacked.isValid());
    const Run unpack = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, m_unpacked.path()});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.out));
}

void TestPackage::namedAfterPackageVersionAndArchitecture()
{
    const Run architecture = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(architecture.exitCode, 0);
    QCOMPARE(QFileInfo(m_package).fileName(),
             QStringLiteral("corvella_" CORVELLA_VERSION "_%1.deb").arg(architecture.out.trimmed()));
}

void TestPackage::controlFields()
{
    QCOMPARE(field("Package"), QStringLiteral("corvella"));
    QCOMPARE(field("Version"), QStringLiteral(CORVELLA_VERSION));
    // Links need an opener, a Wayland session Qt's plugin, fcitx5 users its Qt 6 frontend.
    QCOMPARE(field("Recommends"),
             QStringLiteral("qt6-translations-l10n, xdg-utils, qt6-wayland, fcitx5-frontend-qt6"));
    const QStringList depends = field("Depends").split(QStringLiteral(", "));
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
    // The queries need libcurl 7.87, by the name of this release's package, the one that
    // holds the library.
    const QStringList curl = depends.filter(QRegularExpression(QStringLiteral("^libcurl4(t64)? \\(>= 7\\.87\\.0\\)$")));
    QVERIFY2(curl.size() == 1, qPrintable(depends.join(QLatin1Char('\n'))));
    const Run files = RunTool(QStringLiteral("dpkg-query"), {QStringLiteral("-L"), curl.first().section(QLatin1Char(' '), 0, 0)});
    QVERIFY2(files.exitCode == 0 && files.out.contains(QLatin1String("/libcurl.so.4")), qPrintable(files.out));
}

void TestPackage::holdsTheInstalledFilesUnderUsr()
{
    QProcess tar;
    tar.start(QStringLiteral("sh"),
              {QStringLiteral("-c"), QStringLiteral("dpkg-deb --fsys-tarfile \"$0\" | tar -t"), m_package});
    QVERIFY(tar.waitForFinished(60000));
    QCOMPARE(tar.exitCode(), 0);
    QStringList files;
    for (const QString& line : QString::fromUtf8(tar.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.endsWith(QLatin1Char('/')))
            continue;
        QVERIFY2(line.startsWith(QLatin1String("./usr/")), qPrintable(line));
        files << line.mid(6);
    }
    files.sort();
    QCOMPARE(files, InstalledFiles());
}

// Warnings HACKING.md lists are overridden in the package, with the reason beside them.
void TestPackage::lintianFindsNothingToWarnAbout()
{
    const Run lintian = RunTool(QStringLiteral("lintian"),
                                {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), m_package});
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.out));
}

// The flags a Debian package is built with, as lintian reads them from the binaries.
void TestPackage::lintianFindsTheBuildHardened()
{
    if (!CORVELLA_SHIPPED_BUILD)
        QSKIP("only Release and RelWithDebInfo builds are hardened");
    const Run lintian = RunTool(
        QStringLiteral("lintian"),
        {QStringLiteral("--display-info"), QStringLiteral("--tags"),
         QStringLiteral("hardening-no-fortify-functions,hardening-no-relro,hardening-no-bindnow,hardening-no-pie"),
         m_package});
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.out));
    QVERIFY2(!lintian.out.contains(QLatin1String("hardening-")), qPrintable(lintian.out));
}

void TestPackage::programsAndModulesHardened_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fortified");

    QTest::newRow("corvella-code") << QStringLiteral(CORVELLA_INSTALL_BINDIR "/corvella-code") << true;
    // These call fortifiable functions only where the compiler either bounds the length itself
    // (the skin's read) or cannot see the buffer's size (memcpy, memmove): no checked variant
    // is called, and that is what the check looks for. The build test sees their flags.
    QTest::newRow("corvella") << QStringLiteral(CORVELLA_INSTALL_BINDIR "/corvella") << false;
    QTest::newRow("preview module") << QStringLiteral(CORVELLA_INSTALL_MODULEDIR "/" CORVELLA_PREVIEW_MODULE) << false;
}

void TestPackage::programsAndModulesHardened()
{
    QFETCH(QString, file);
    QFETCH(bool, fortified);
    if (!CORVELLA_SHIPPED_BUILD)
        QSKIP("only Release and RelWithDebInfo builds are hardened");
    // Control-flow protection (x86) and branch protection (AArch64, asked of every binary by
    // Debian 13's hardening-check) where the build's flags have them, as Debian 13's do;
    // Debian 12's have neither, and its C start files carry no control-flow marking.
    QStringList notRequired;
    if (!CORVELLA_CF_PROTECTION)
        notRequired << QStringLiteral("--nocfprotection");
    if (!CORVELLA_BRANCH_PROTECTION
        && RunTool(QStringLiteral("hardening-check"), {QStringLiteral("--help")})
               .out.contains(QLatin1String("--nobranchprotection")))
        notRequired << QStringLiteral("--nobranchprotection");
    if (!fortified)
        notRequired << QStringLiteral("--nofortify");
    const QString installed = m_unpacked.filePath(QStringLiteral("usr/") + file);
    QVERIFY2(QFileInfo::exists(installed), qPrintable(installed));
    const Run check = RunTool(QStringLiteral("hardening-check"), notRequired + QStringList{installed});
    QVERIFY2(check.exitCode == 0, qPrintable(check.out));
}

QString TestPackage::field(const char* name) const
{
    const Run run = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package, QLatin1String(name)});
    return run.exitCode == 0 ? run.out.trimmed() : QString();
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
