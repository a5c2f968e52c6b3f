#include "tests/packaging/InstalledFiles.h"

#include <QDir>
#include <QProcess>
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

private:
    QString field(const char* name) const;

    QTemporaryDir m_output;
    QString m_package;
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
    QCOMPARE(field("Recommends"), QStringLiteral("fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n"));
    // Worked out from the programs and modules by dpkg-shlibdeps.
    const QString depends = field("Depends");
    for (const char* library : {"libqt6widgets6", "libqt6webenginewidgets6", "libcurl4", "libfontconfig1"})
        QVERIFY2(depends.contains(QLatin1String(library) + QLatin1String(" (>= ")), qPrintable(depends));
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

// Warnings the README lists are overridden in the package, with the reason beside them.
void TestPackage::lintianFindsNothingToWarnAbout()
{
    const Run lintian = RunTool(QStringLiteral("lintian"),
                                {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), m_package});
    QVERIFY2(lintian.exitCode == 0, qPrintable(lintian.out));
}

QString TestPackage::field(const char* name) const
{
    const Run run = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package, QLatin1String(name)});
    return run.exitCode == 0 ? run.out.trimmed() : QString();
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
