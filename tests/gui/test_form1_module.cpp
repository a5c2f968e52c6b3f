// A preview module that is missing or cannot be loaded is reported, and the main window goes
// on working. The program is copied into a folder of its own, where the module is looked for.
#include "generation/ContactCode.h"
#include "tests/support/ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestForm1Module : public QObject {
    Q_OBJECT

private slots:
    void brokenModuleIsReportedAndTheWindowGoesOn_data();
    void brokenModuleIsReportedAndTheWindowGoesOn();
};

void TestForm1Module::brokenModuleIsReportedAndTheWindowGoesOn_data()
{
    QTest::addColumn<QString>("module");
    QTest::newRow("deleted") << "deleted";
    QTest::newRow("not a library") << "garbage";
    QTest::newRow("unreadable") << "unreadable";
}

void TestForm1Module::brokenModuleIsReportedAndTheWindowGoesOn()
{
    QFETCH(QString, module);
    if (module == QLatin1String("unreadable") && geteuid() == 0)
        QSKIP("permissions do not stop root; the other rows cover a module that cannot be loaded");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("corvella"));
    QVERIFY(QFile::copy(QStringLiteral(PREVIEW_MODULE_CHILD), program));
    const QString modulePath = folder.filePath(QStringLiteral(PREVIEW_MODULE_NAME));
    if (module == QLatin1String("garbage")) {
        QFile file(modulePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a shared library");
    } else if (module == QLatin1String("unreadable")) {
        QVERIFY(QFile::copy(QStringLiteral(PREVIEW_MODULE), modulePath));
        QVERIFY(QFile::setPermissions(modulePath, {}));
    }

    const ProcessRun child = RunProcess(program, {}, ProcessSetup().finishingWithin(60000));
    QVERIFY(child.exitedNormally);
    QCOMPARE(child.exitCode, 0);
    const QStringList lines = QString::fromUtf8(child.out).split(QLatin1Char('\n'));

    // Each preview reports the module in the program's message box and opens no window.
    const QStringList previews = lines.filter(QRegularExpression(QStringLiteral("^preview: ")));
    QCOMPARE(previews.size(), 2);
    for (const QString& preview : previews) {
        QVERIFY2(preview.startsWith(QStringLiteral("preview: Orvane系列软件|无法打开预览窗口:")), qPrintable(preview));
        QVERIFY2(preview.contains(QStringLiteral(PREVIEW_MODULE_NAME)), qPrintable(preview));
    }
    QVERIFY(lines.contains(QStringLiteral("status: 代码已复制到剪贴板")));
    // The child's window names a presence service on loopback.
    const std::u16string code = BuildContactCode(u"http://127.0.0.1:9", u"b", 1, CodeKind::Html, u"");
    QVERIFY(lines.contains(QStringLiteral("clipboard: ") + QString::fromStdU16String(code)));
    QVERIFY(lines.contains(QStringLiteral("visible: yes")));
}

QTEST_GUILESS_MAIN(TestForm1Module)
#include "test_form1_module.moc"
