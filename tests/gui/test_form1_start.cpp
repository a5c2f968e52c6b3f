// What the main window brings into a fresh process by the time it is first shown, started as
// the program starts it, with the skin beside the program. A process of its own, so nothing
// an earlier test did is mapped already.
#include "FontConfigurationPreload.h"
#include "Form1.h"
#include "QtTranslation.h"
#include "WebEngineSandbox.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

class TestForm1Start : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingBeyondTheWindowsNeedsIsLoaded_data();
    void nothingBeyondTheWindowsNeedsIsLoaded();
    void theBadgeReaderIsLoaded();
    void qtsOwnTextsAreChinese();

private:
    static QByteArray MappedFiles();

    Form1* M_Form = nullptr;
};

QByteArray TestForm1Start::MappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

void TestForm1Start::initTestCase()
{
    M_Form = new Form1;
    M_Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(M_Form));
}

void TestForm1Start::nothingBeyondTheWindowsNeedsIsLoaded_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::newRow("web engine") << QByteArray("libQt6WebEngine");
    // Readers of formats the window has no picture in: a reader asked without a format
    // loads them all.
    QTest::newRow("jpeg reader") << QByteArray("imageformats/libqjpeg.so");
    QTest::newRow("tiff reader") << QByteArray("imageformats/libqtiff.so");
    QTest::newRow("webp reader") << QByteArray("imageformats/libqwebp.so");
    QTest::newRow("icon reader") << QByteArray("imageformats/libqico.so");
}

void TestForm1Start::nothingBeyondTheWindowsNeedsIsLoaded()
{
    QFETCH(QByteArray, library);
    const QByteArray mapped = MappedFiles();
    QVERIFY(!mapped.isEmpty());
    QVERIFY2(!mapped.contains(library), library.constData());
}

void TestForm1Start::theBadgeReaderIsLoaded()
{
    QVERIFY(MappedFiles().contains("imageformats/libqgif.so"));
}

// The text boxes' context menu and the message boxes' button come from Qt itself.
void TestForm1Start::qtsOwnTextsAreChinese()
{
    auto* text1 = M_Form->findChild<QLineEdit*>(QStringLiteral("Text1"));
    QVERIFY(text1);
    const std::unique_ptr<QMenu> menu(text1->createStandardContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            entries << action->text().section(QLatin1Char('\t'), 0, 0).section(QLatin1Char('('), 0, 0);
    // Qt's translation writes undo as 撤消.
    QCOMPARE(entries, QStringList({"撤消", "重做", "剪切", "复制", "粘贴", "删除", "全选"}));

    QString button;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        button = box->button(QMessageBox::Ok)->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(M_Form->findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
    QCOMPARE(button, QStringLiteral("确定"));
}

int main(int argc, char* argv[])
{
    PrepareWebEngine();
    FontConfigurationPreload fonts;
    QApplication application(argc, argv);
    LoadQtTranslation();
    fonts.wait();
    TestForm1Start test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1_start.moc"
