#include "core/Configuration.h"
#include "tests/packaging/InstalledFiles.h"
#include "tests/support/ProcessRun.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A packaging tool's run, its messages in its output.
ProcessRun RunTool(const QString& program, const QStringList& arguments)
{
    return RunProcess(program, arguments, ProcessSetup().withErrorInOutput().finishingWithin(300000));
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
    const ProcessRun cpack = RunTool(
        QStringLiteral(CPACK_COMMAND),
        {QStringLiteral("--config"), QStringLiteral(CPACK_CONFIG), QStringLiteral("-B"), m_output.path()});
    QVERIFY2(cpack.exitCode == 0, cpack.out.constData());
    const QStringList packages = QDir(m_output.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(packages.size(), 1);
    m_package = m_output.filePath(packages.first());
    QVERIFY(m_unpacked.isValid());
    const ProcessRun unpack = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, m_unpacked.path()});
    QVERIFY2(unpack.exitCode == 0, unpack.out.constData());
}

void TestPackage::namedAfterPackageVersionAndArchitecture()
{
    const ProcessRun architecture = RunTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(architecture.exitCode, 0);
    QCOMPARE(QFileInfo(m_package).fileName(),
             QStringLiteral("corvella_" CORVELLA_VERSION "_%1.deb").arg(QString::fromUtf8(architecture.out.trimmed())));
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
    const ProcessRun files = RunTool(QStringLiteral("dpkg-query"),
                                     {QStringLiteral("-L"), curl.first().section(QLatin1Char(' '), 0, 0)});
    QVERIFY2(files.exitCode == 0 && files.out.contains("/libcurl.so.4"), files.out.constData());
}

void TestPackage::holdsTheInstalledFilesUnderUsr()
{
    const ProcessRun tar = RunProcess(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("dpkg-deb --fsys-tarfile \"$0\" | tar -t"), m_package},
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
    QCOMPARE(files, InstalledFiles());
}

// Warnings HACKING.md lists are overridden in the package, with the reason beside them.
void TestPackage::lintianFindsNothingToWarnAbout()
{
    const ProcessRun lintian = RunTool(QStringLiteral("lintian"),
                                       {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), m_package});
    QVERIFY2(lintian.exitCode == 0, lintian.out.constData());
}

// The flags a Debian package is built with, as lintian reads them from the binaries.
void TestPackage::lintianFindsTheBuildHardened()
{
    if (!CORVELLA_SHIPPED_BUILD)
        QSKIP("only Release and RelWithDebInfo builds are hardened");
    const ProcessRun lintian = RunTool(
        QStringLiteral("lintian"),
        {QStringLiteral("--display-info"), QStringLiteral("--tags"),
         QStringLiteral("hardening-no-fortify-functions,hardening-no-relro,hardening-no-bindnow,hardening-no-pie"),
         m_package});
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
            if (!QString::fromUtf8(notes.out).contains(QRegularExpression(QStringLiteral("^\\s+Properties: x86 feature: IBT, SHSTK"),
                                                       QRegularExpression::MultilineOption)))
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

QString TestPackage::field(const char* name) const
{
    const ProcessRun run = RunTool(QStringLiteral("dpkg-deb"),
                                   {QStringLiteral("--field"), m_package, QLatin1String(name)});
    return run.exitCode == 0 ? QString::fromUtf8(run.out.trimmed()) : QString();
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
