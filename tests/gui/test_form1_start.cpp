// What the main window brings into a fresh process by the time it is first shown, started as
// the program starts it, with the skin beside the program; then what a user's use brings
// before and after he shows the intent to preview, and the intent to query. A process of its own, so nothing an
// earlier test did is mapped already. Alone on the display, too: a pointer that another
// test moves would come to rest on this window.
#include "application/Application.h"
#include "main_window/Form1.h"
#include "tests/gui_support/ControlLookup.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

class TestForm1Start : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void nothingBeyondTheWindowsNeedsIsLoaded_data();
    void nothingBeyondTheWindowsNeedsIsLoaded();
    void theBadgeReaderIsLoaded();
    void qtsOwnTextsAreChinese();
    void useWithoutIntentToPreviewLeavesTheEngineOut();
    void intentToPreviewBringsTheEngine_data();
    void intentToPreviewBringsTheEngine();
    void intentToQueryBringsLibcurl_data();
    void intentToQueryBringsLibcurl();

private:
    static QByteArray mappedFiles();
    static bool engineMapped();
    static bool libcurlMapped();

    Form1* m_form = nullptr;
};

QByteArray TestForm1Start::mappedFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

bool TestForm1Start::engineMapped()
{
    return mappedFiles().contains("libQt6WebEngine");
}

bool TestForm1Start::libcurlMapped()
{
    return mappedFiles().contains("/libcurl.so");
}

void TestForm1Start::initTestCase()
{
    // Off the window, wherever an earlier test left it.
    QCursor::setPos(0, 0);
    m_form = new Form1;
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestForm1Start::cleanupTestCase()
{
    // Away from where Preview stands in the centred main windows of the tests to come.
    QCursor::setPos(0, 0);
}

void TestForm1Start::nothingBeyondTheWindowsNeedsIsLoaded_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::newRow("web engine") << QByteArray("libQt6WebEngine");
    // With what it needs in turn: TLS, Kerberos, LDAP, SSH and more.
    QTest::newRow("libcurl") << QByteArray("/libcurl.so");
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
    const QByteArray mapped = mappedFiles();
    QVERIFY(!mapped.isEmpty());
    QVERIFY2(!mapped.contains(library), library.constData());
}

void TestForm1Start::theBadgeReaderIsLoaded()
{
    QVERIFY(mappedFiles().contains("imageformats/libqgif.so"));
}

// The text boxes' context menu and the message boxes' button come from Qt itself.
void TestForm1Start::qtsOwnTextsAreChinese()
{
    auto* text1 = m_form->findChild<QLineEdit*>(QStringLiteral("Text1"));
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
    QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
    QCOMPARE(button, QStringLiteral("确定"));
}

void TestForm1Start::useWithoutIntentToPreviewLeavesTheEngineOut()
{
    QTest::keyClicks(Control<QLineEdit>(m_form, "Text1"), QStringLiteral("abc"));
    // Tabbing through every control before Preview; the next Tab would reach it.
    auto* option3 = Control<QRadioButton>(m_form, "Option3");
    for (int step = 0; step < 15 && QApplication::focusWidget() != option3; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), option3);
    // UBB code cannot be previewed.
    Control<QRadioButton>(m_form, "Option4")->setChecked(true);
    QTest::mouseClick(Control<QPushButton>(m_form, "Command1"), Qt::LeftButton);
    // The pointer over Preview's neighbours, and Copy clicked.
    for (const char* neighbour : {"Command5", "Command6", "Command2"})
        QTest::mouseMove(Control<QPushButton>(m_form, neighbour));
    QTest::mouseClick(Control<QPushButton>(m_form, "Command5"), Qt::LeftButton);
    // Long enough for a load to have begun, had anything started one.
    QTest::qWait(500);
    QVERIFY(!engineMapped());
}

void TestForm1Start::intentToPreviewBringsTheEngine_data()
{
    QTest::addColumn<QString>("sign");
    QTest::newRow("pointer") << QStringLiteral("pointer");
    QTest::newRow("focus") << QStringLiteral("focus");
    QTest::newRow("html") << QStringLiteral("html");
}

void TestForm1Start::intentToPreviewBringsTheEngine()
{
    QFETCH(QString, sign);
    if (engineMapped())
        QSKIP("an earlier sign brought the engine; each sign also runs in a process of its own");
    auto* command4 = Control<QPushButton>(m_form, "Command4");
    if (sign == QLatin1String("pointer")) {
        QTest::mouseMove(command4);
    } else if (sign == QLatin1String("focus")) {
        Control<QRadioButton>(m_form, "Option4")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), command4);
    } else {
        Control<QLineEdit>(m_form, "Text1")->setText(QStringLiteral("abc"));
        Control<QRadioButton>(m_form, "Option3")->setChecked(true);
        QTest::mouseClick(Control<QPushButton>(m_form, "Command1"), Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(engineMapped(), 20000);
}

void TestForm1Start::intentToQueryBringsLibcurl_data()
{
    QTest::addColumn<QString>("sign");
    QTest::newRow("pointer") << QStringLiteral("pointer");
    QTest::newRow("focus") << QStringLiteral("focus");
    QTest::newRow("typing") << QStringLiteral("typing");
}

void TestForm1Start::intentToQueryBringsLibcurl()
{
    QFETCH(QString, sign);
    if (libcurlMapped())
        QSKIP("an earlier sign brought libcurl; each sign also runs in a process of its own");
    auto* text4 = Control<QLineEdit>(m_form, "Text4");
    if (sign == QLatin1String("pointer")) {
        QTest::mouseMove(Control<QPushButton>(m_form, "Command2"));
    } else if (sign == QLatin1String("focus")) {
        Control<QPushButton>(m_form, "Command1")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), text4);
    } else {
        QTest::keyClicks(text4, QStringLiteral("abc"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(libcurlMapped(), 20000);
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestForm1Start test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1_start.moc"
