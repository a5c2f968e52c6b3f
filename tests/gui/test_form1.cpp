/*
 * Checks the main window Form1 as a user meets it: layout, start state, tab order, option groups,
 * code generation, pasting, skins and key handling. Before each test, and before each row of a
 * data-driven one, init builds a new form and cleanup deletes it, so option choices and box
 * contents do not carry over. The application's style sheet and the clipboard do outlive a form,
 * so the tests that depend on them set them first. Tests act through simulated clicks and keys or
 * by setting widgets directly, then read the results back from the named controls. Where an action
 * opens a modal message box, the closing timer has to be queued before the action, because the
 * action does not return until the box is gone.
 */
#include "application/Application.h"
#include "core/Configuration.h"
#include "generation/ContactCode.h"
#include "main_window/CodeBox.h"
#include "main_window/Form1.h"
#include "platform/AnimatedPicture.h"
#include "platform/ProgramIcon.h"
#include "platform/StatusBar.h"
#include "presence/qt/StatusBrowser.h"
#include "tests/gui_support/ControlLookup.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The layout tables are in twips, 15 to a pixel. Each of the four numbers is rounded on its own,
// so a box's right edge is its rounded left plus its rounded width. Text4 with 2280, 460, 2775,
// 270 gives 152, 31, 185, 18, where the top is 30.67 rounded up.
QRect FromTwips(int left, int top, int width, int height)
{
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0));
}

// Handed to each form as its service address and also used to spell the expected code, so the
// expectations follow the configured address instead of repeating it.
const QString Base = QString::fromUtf16(PresenceBaseUrl.data(), qsizetype(PresenceBaseUrl.size()));

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row. Helpers therefore sit outside the private slots section, or they would be run as tests
// too.
class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlGeometry_data();
    void controlGeometry();
    void labelsSizeToCaptionAndNameTheirBox();
    void windowSettings();
    void startState();
    void stackingWhereControlsOverlap();
    void tabChain();
    void optionGroupsAreIndependent();
    void generate_data();
    void generate();
    void generateUsesTheNameAtOnceAndKeepsTheStatus();
    void codeBoxIsReadOnlyButSelectableAndCopyable();
    void statusMessageTouchesOnlyPanelTwosText();
    void skinBesideTheProgramIsApplied();
    void missingSkinIsNoError();
    void installedSkinIsTheFallback_data();
    void installedSkinIsTheFallback();
    void queryBoxChangesOnlyItsOwnName();
    void pastedOrDroppedTextLosesItsLineBreaks_data();
    void pastedOrDroppedTextLosesItsLineBreaks();
    void tabReachesTheCheckedOptionOfEachGroup_data();
    void tabReachesTheCheckedOptionOfEachGroup();
    void enterGeneratesFromTheNameAndHoverBoxes_data();
    void enterGeneratesFromTheNameAndHoverBoxes();
    void helpButtonIsAnnouncedAsHelp();
    void arrowKeysChooseTheOtherOptionOfTheGroup_data();
    void arrowKeysChooseTheOtherOptionOfTheGroup();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();

private:
    template <typename T> T* control(const char* name) const
    {
        // Looks in whichever form m_form holds at the moment. The pointer belongs to that form, so
        // it must not be kept past cleanup.
        return Control<T>(m_form, name);
    }
    QString statusMessage() const
    {
        return control<StatusBar>("S1")->messageText();
    }
    // Must be called before the click or key that opens the box. The string behind text is written
    // later, from the timer, so it has to live until that action returns.
    void closeNextMessageBox(QString* text);
    void showActive();

    // One folder serves as the program folder for the whole run. No test here puts a skin in it;
    // the skin tests make folders of their own.
    QTemporaryDir m_folder;
    Form1* m_form = nullptr;
};

void TestForm1::init()
{
    // The style sheet belongs to the application, not to the form, so a skin applied by an earlier
    // test would still be in force here and could change sizes.
    qApp->setStyleSheet(QString());
    m_form = new Form1(m_folder.path(), Base);
}

void TestForm1::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TestForm1::closeNextMessageBox(QString* text)
{
    // The zero timer cannot fire until an event loop runs. The modal box starts one inside the
    // click that opened it, so the lambda runs while the caller is still blocked there. It waits
    // for the box, notes its title and text joined by a bar, and presses OK, which lets the caller
    // go on. If no box appears in time, the lambda stops at the check and the text stays as it
    // was.
    QTimer::singleShot(0, this, [text] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        *text = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

void TestForm1::showActive()
{
    m_form->show();
    m_form->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so tests that
    // read the focus or send keys to it wait for activation first.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TestForm1::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("geometry");

    struct Row {
        const char* name;
        const char* container;
        int left, top, width, height;
    };
    // Positions are relative to the container in the second column. Option3 and Option4 belong to
    // Form1 although they lie within Frame1's area, so their numbers count from the form's corner:
    // Option3 at 3000, 2280 is pixel 200, 152 of the form.
    const Row rows[] = {
        {"Frame1", "Form1", 240, 240, 5295, 5295},    {"Option1", "Frame1", 2760, 480, 1575, 375},
        {"AniGIF1", "Frame1", 3120, 500, 1155, 285},  {"Option2", "Frame1", 4440, 480, 615, 375},
        {"AniGIF2", "Frame1", 4800, 530, 240, 240},   {"Text1", "Frame1", 2760, 1065, 2295, 270},
        {"Text2", "Frame1", 2760, 1560, 2295, 270},   {"Option3", "Form1", 3000, 2280, 1095, 255},
        {"Option4", "Form1", 4320, 2280, 975, 255},   {"Command1", "Frame1", 240, 2520, 4815, 495},
        {"Frame2", "Frame1", 240, 3240, 4815, 1815},  {"Text3", "Frame2", 120, 240, 4575, 1455},
        {"Command3", "Form1", 4920, 120, 495, 375},   {"Frame3", "Form1", 5640, 240, 5295, 2775},
        {"Text4", "Frame3", 2280, 460, 2775, 270},    {"Image1", "Frame3", 2280, 1080, 1155, 270},
        {"Command2", "Frame3", 240, 1680, 4815, 735}, {"Frame4", "Form1", 5640, 3120, 5295, 2415},
        {"Command4", "Frame4", 240, 360, 2295, 735},  {"Command5", "Frame4", 2760, 360, 2295, 735},
        {"Command6", "Frame4", 240, 1320, 2295, 735}, {"Command7", "Frame4", 2760, 1320, 2295, 735},
        {"S1", "Form1", 0, 5835, 11205, 615},         {"Image2", "Form1", 13080, 1080, 1155, 270},
        {"Image3", "Form1", 13200, 1920, 1155, 285},
    };
    for (const Row& row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromLatin1(row.container)
                                << FromTwips(row.left, row.top, row.width, row.height);
}

void TestForm1::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, geometry);

    auto* widget = m_form->findChild<QWidget*>(name);
    QVERIFY(widget);
    // The geometry means something only together with the parent, because the same numbers under
    // another parent would put the control elsewhere on the window.
    QCOMPARE(widget->parentWidget()->objectName(), container);
    QCOMPARE(widget->geometry(), geometry);
}

void TestForm1::labelsSizeToCaptionAndNameTheirBox()
{
    struct Row {
        const char* name;
        const char* container;
        int left, top;
        const char* caption;
        const char* buddy;
    };
    // The rows give a position but no size, since the size must follow from the caption. Label6
    // and its buddy Option3 have different parents yet share a line: 2040 inside Frame1, which
    // starts at 240, is 2280 on the form, the top of Option3.
    const Row rows[] = {
        {"Label2", "Frame1", 240, 600, "请选择阿里旺旺图标风格:", "Option1"},
        {"Label1", "Frame1", 240, 1080, "请输入您的阿里旺旺用户名:", "Text1"},
        {"Label3", "Frame1", 240, 1560, "请输入图片悬浮文字提示:", "Text2"},
        {"Label6", "Frame1", 240, 2040, "请选择生成的代码:", "Option3"},
        {"Label4", "Frame3", 240, 480, "请输入旺旺用户名:", "Text4"},
        {"Label5", "Frame3", 240, 1160, "该用户当前状态:", "Image1"},
    };
    for (const Row& row : rows) {
        auto* label = control<QLabel>(row.name);
        QCOMPARE(label->parentWidget()->objectName(), QString::fromLatin1(row.container));
        QCOMPARE(label->pos(), FromTwips(row.left, row.top, 0, 0).topLeft());
        QCOMPARE(label->text(), QString::fromUtf8(row.caption));
        // Equality with the size hint is the check for sizing to the caption: a fixed size, too
        // wide or too narrow for the text and font, would differ from it.
        QCOMPARE(label->size(), label->sizeHint());
        if (row.buddy)
            QCOMPARE(label->buddy(), control<QWidget>(row.buddy));
    }
}

void TestForm1::windowSettings()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Corvella"));
    // The same size follows from the status bar in the geometry table: 11205 twips wide is 747
    // pixels, and its bottom at 5835 + 615 = 6450 twips is 430.
    QCOMPARE(m_form->size(), QSize(747, 430));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_form->windowIcon().isNull());
    QList<QSize> sizes;
    for (const int size : ProgramIconSizes())
        sizes << QSize(size, size);
    // Lists compare element by element, so the icon must hold exactly the sizes of
    // ProgramIconSizes() and report them in the same order.
    QCOMPARE(m_form->windowIcon().availableSizes(), sizes);
}

void TestForm1::startState()
{
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // Typing can begin at once because the name box has the focus. This needs the active window
    // waited for above.
    QCOMPARE(QApplication::focusWidget(), control<QWidget>("Text1"));

    for (const char* box : {"Text1", "Text2", "Text4"})
        QVERIFY(control<QLineEdit>(box)->text().isEmpty());
    QVERIFY(control<CodeBox>("Text3")->text().isEmpty());
    QVERIFY(control<QRadioButton>("Option1")->isChecked());
    QVERIFY(!control<QRadioButton>("Option2")->isChecked());
    QVERIFY(control<QRadioButton>("Option3")->isChecked());
    QVERIFY(!control<QRadioButton>("Option4")->isChecked());
    QCOMPARE(control<QRadioButton>("Option3")->text(), QStringLiteral("HTML代码"));
    QCOMPARE(control<QRadioButton>("Option4")->text(), QStringLiteral("UBB代码"));
    QVERIFY(control<QRadioButton>("Option1")->text().isEmpty());

    // The pictures' pixel sizes match their boxes in the geometry table: 1155 by 270 twips is 77
    // by 18, and Image3's 285 twips of height make 19.
    auto* image1 = control<QLabel>("Image1");
    QCOMPARE(image1->pixmap().size(), QSize(77, 18));
    QCOMPARE(image1->toolTip(), QStringLiteral("未查询"));
    QCOMPARE(control<QLabel>("Image2")->pixmap().size(), QSize(77, 18));
    QCOMPARE(control<QLabel>("Image3")->pixmap().size(), QSize(77, 19));

    auto* bar = control<StatusBar>("S1");
    QCOMPARE(bar->panel(1)->text(), QStringLiteral("提示："));
    QCOMPARE(bar->panel(2)->text(), QStringLiteral("欢迎使用Velnora旗下Orvane系列软件.."));
    // The text of panel 3 is not fixed, so the check goes no further than that there is one.
    QVERIFY(!bar->panel(3)->text().isEmpty());

    QVERIFY(control<StatusBrowser>("W1")->LocationURL().isEmpty());
    // The picture stores lie wholly beyond the right edge, so they never show.
    for (const char* hidden : {"Image2", "Image3"})
        QVERIFY(!m_form->rect().intersects(control<QWidget>(hidden)->geometry()));

    for (const char* pointer : {"Option1", "Option2", "AniGIF1", "AniGIF2"})
        QCOMPARE(control<QWidget>(pointer)->cursor().hotSpot(), QPoint(5, 0));
}

void TestForm1::stackingWhereControlsOverlap()
{
    // Compares the widget found at the centre of the named control with the control itself. The
    // geometry is in the parent's coordinates, so container has to be the control's direct parent.
    // childAt goes down to the innermost child, which is why a hit on something inside the control
    // also counts.
    auto upper = [this](QWidget* container, const char* name) {
        auto* widget = control<QWidget>(name);
        QWidget* hit = container->childAt(widget->geometry().center());
        return hit == widget || widget->isAncestorOf(hit);
    };
    QVERIFY(upper(m_form, "Option3"));
    QVERIFY(upper(m_form, "Option4"));
    QVERIFY(upper(m_form, "Command3"));
    QVERIFY(upper(control<QWidget>("Frame1"), "AniGIF1"));
    QVERIFY(upper(control<QWidget>("Frame1"), "AniGIF2"));
    // The option's own mark stays uncovered left of the sample.
    auto* option1 = control<QWidget>("Option1");
    // Option1 starts at pixel 184 of Frame1 and its sample at 208, so a point 6 pixels in, at 190,
    // must still belong to the option. The clicks at x = 6 in other tests rely on this strip.
    QCOMPARE(control<QWidget>("Frame1")->childAt(option1->geometry().topLeft() + QPoint(6, 12)), option1);
}

void TestForm1::tabChain()
{
    // The whole focus order, with both options of each pair. It does not follow the containers:
    // Option3 and Option4 come after Command3, far from the Frame1 controls they lie among.
    const char* const order[] = {"Text1",    "Option1",  "Option2",  "Text2",    "Text3",
                                 "Command1", "Text4",    "Command2", "Command3", "Option3",
                                 "Option4",  "Command4", "Command5", "Command6", "Command7"};
    QWidget* current = control<QWidget>(order[0]);
    for (size_t i = 1; i < std::size(order); ++i) {
        // The focus chain also holds labels, frames and other widgets that take no Tab, so the
        // walk steps over them until it meets a stop or a radio button.
        QWidget* next = current->nextInFocusChain();
        // An unchecked option is in the order but no stop for Tab.
        while (!(next->focusPolicy() & Qt::TabFocus) && !qobject_cast<QRadioButton*>(next))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), QString::fromLatin1(order[i]));
        current = next;
    }
}

void TestForm1::optionGroupsAreIndependent()
{
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    auto* option1 = control<QRadioButton>("Option1");
    auto* option2 = control<QRadioButton>("Option2");
    auto* option3 = control<QRadioButton>("Option3");
    auto* option4 = control<QRadioButton>("Option4");

    // Clicks 6 pixels from the left edge, on the option's mark. The middle of Option2 is covered
    // by its sample, which starts 24 pixels in.
    QTest::mouseClick(option2, Qt::LeftButton, {}, QPoint(6, option2->height() / 2));
    QVERIFY(option2->isChecked());
    QVERIFY(!option1->isChecked());
    QVERIFY(option3->isChecked());

    QString notice;
    // Queued before the click because choosing UBB opens a modal notice. Without it the click
    // would not return and the test would hang.
    closeNextMessageBox(&notice);
    QTest::mouseClick(option4, Qt::LeftButton);
    QVERIFY(option4->isChecked());
    QVERIFY(!option3->isChecked());
    // The style chosen above has to survive a choice in the other pair, or a user picking UBB
    // would lose the picture style.
    QVERIFY(option2->isChecked());
    QCOMPARE(notice, QStringLiteral("Orvane系列软件|UBB代码不支持显示悬浮文字以及代码预览"));
}

void TestForm1::generate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("styleOption");
    QTest::addColumn<QString>("kindOption");
    QTest::addColumn<QString>("hover");
    QTest::addColumn<QString>("expected");

    const QString b = Base;
    // Each row gives name, style, kind, hover text and the exact code. A lone space counts as a
    // name and comes out as %20. Style 1 writes s=1 in both addresses and closes the image tag
    // with a space before the slash.
    QTest::newRow("space, HTML 1") << " "
                                   << "Option1"
                                   << "Option3"
                                   << "看我"
                                   << "<a target=\"_blank\" href=\"" + b
            + "/msg.ww?v=2&uid=%20&s=1\"><img border=\"0\" src=\"" + b
            + "/online.ww?v=2&uid=%20&s=1\" alt=\"看我\" title=\"看我\" /></a>";
    // Style 2 closes the image tag without that space. An empty hover text still leaves alt and
    // title in place, both empty. The two characters take three UTF-8 bytes each, hence six
    // escapes.
    QTest::newRow("Chinese, HTML 2") << "中文"
                                     << "Option2"
                                     << "Option3"
                                     << ""
                                     << "<a target=\"_blank\" href=\"" + b
            + "/msg.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2\"><img border=\"0\" src=\"" + b
            + "/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2\" alt=\"\" title=\"\"/></a>";
    // The hover text is filled in for the UBB rows to show that none of it reaches the code. In
    // the name, & and # become %26 and %23; left bare they would start a new parameter or a
    // fragment and cut the name short. The two UBB lines are parted by CRLF.
    QTest::newRow("&#, UBB 1") << "a&#b"
                               << "Option1"
                               << "Option4"
                               << "ignored"
                               << "[url=" + b + "/msg.ww?v=2&uid=a%26%23b&s=1]\r\n[img]" + b
            + "/online.ww?v=2&uid=a%26%23b&s=1[/img][/url]";
    // A box holds UTF-16, where a surrogate may stand alone: it has no UTF-8 form.
    const QString emoji = QStringLiteral("客服😀") + QChar(0xD83D);
    // The emoji is a valid surrogate pair and encodes as four bytes, F0 9F 98 80. The single half
    // after it is replaced by U+FFFD, which gives %EF%BF%BD. The apostrophe in the hover text is
    // passed through unchanged.
    QTest::newRow("emoji and a lone surrogate, HTML 1") << emoji << "Option1"
                                                        << "Option3"
                                                        << "it's"
                                                        << "<a target=\"_blank\" href=\"" + b
            + "/msg.ww?v=2&uid=%E5%AE%A2%E6%9C%8D%F0%9F%98%80%EF%BF%BD&s=1\"><img border=\"0\" src=\"" + b
            + "/online.ww?v=2&uid=%E5%AE%A2%E6%9C%8D%F0%9F%98%80%EF%BF%BD&s=1\" alt=\"it's\" title=\"it's\" /></a>";
    // In the name, unlike in the hover text, the apostrophe is escaped, as %27. The plus becomes
    // %2B, since a bare plus in a query is often read as a space.
    QTest::newRow("apostrophe and plus, UBB 2") << "it's a+b"
                                                << "Option2"
                                                << "Option4"
                                                << "ignored"
                                                << "[url=" + b + "/msg.ww?v=2&uid=it%27s%20a%2Bb&s=2]\r\n[img]" + b
            + "/online.ww?v=2&uid=it%27s%20a%2Bb&s=2[/img][/url]";
    QTest::newRow("Chinese, UBB 2") << "中文"
                                    << "Option2"
                                    << "Option4"
                                    << "ignored"
                                    << "[url=" + b + "/msg.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2]\r\n[img]" + b
            + "/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2[/img][/url]";
}

void TestForm1::generate()
{
    QFETCH(QString, name);
    QFETCH(QString, styleOption);
    QFETCH(QString, kindOption);
    QFETCH(QString, hover);
    QFETCH(QString, expected);

    control<QLineEdit>("Text1")->setText(name);
    control<QLineEdit>("Text2")->setText(hover);
    control<QRadioButton>(styleOption.toLatin1())->setChecked(true);
    // Sets the option directly instead of clicking it. The UBB rows have no timer to close a
    // notice, so a click here would leave the test waiting in the modal box.
    control<QRadioButton>(kindOption.toLatin1())->setChecked(true);
    const QString statusBefore = statusMessage();

    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);

    QCOMPARE(control<CodeBox>("Text3")->text(), expected);
    // A successful run says nothing in the status bar; whatever message stood there stays.
    QCOMPARE(statusMessage(), statusBefore);
}

void TestForm1::generateUsesTheNameAtOnceAndKeepsTheStatus()
{
    auto* text1 = control<QLineEdit>("Text1");
    auto* text3 = control<CodeBox>("Text3");
    auto* generate = control<QPushButton>("Command1");

    // With no name the click leaves a message and makes no code.
    QTest::mouseClick(generate, Qt::LeftButton);
    QCOMPARE(statusMessage(), QStringLiteral("请输入用户名"));
    QVERIFY(text3->text().isEmpty());

    text1->setText(QStringLiteral("é"));
    QTest::mouseClick(generate, Qt::LeftButton);
    // The letter is U+00E9, in UTF-8 the bytes C3 A9. The code is made from the text in the box at
    // the moment of the click, with no need to leave the box first.
    QVERIFY(text3->text().contains(QStringLiteral("uid=%C3%A9&s=1")));
    // The old request for a name is still shown although a name has now been used: success does
    // not clear the message.
    QCOMPARE(statusMessage(), QStringLiteral("请输入用户名"));

    const QString first = text3->text();
    text1->clear();
    QTest::mouseClick(generate, Qt::LeftButton);
    // A refused run must leave the last good code in the box, not empty it.
    QCOMPARE(text3->text(), first);

    QTest::keyClicks(text1, QStringLiteral("x"));
    QTest::mouseClick(generate, Qt::LeftButton);
    QVERIFY(text3->text().contains(QStringLiteral("uid=x&s=1")));
    QVERIFY(!text3->text().contains(QStringLiteral("%C3%A9")));
}

void TestForm1::codeBoxIsReadOnlyButSelectableAndCopyable()
{
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // UBB is chosen because its code contains a CRLF, which the comparisons below need. HTML code
    // has no line break to lose.
    control<QRadioButton>("Option4")->setChecked(true);
    control<QLineEdit>("Text1")->setText(QStringLiteral("abc"));
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    auto* text3 = control<CodeBox>("Text3");
    const QString code = text3->text();

    text3->setFocus();
    QTest::keyClicks(text3, QStringLiteral("typed"));
    QTest::keyClick(text3, Qt::Key_Backspace);
    QTest::keyClick(text3, Qt::Key_Return);
    QCOMPARE(text3->text(), code);
    // The box keeps two forms of its content: text() has the CRLF that belongs to the code, while
    // the displayed plain text has a single line feed. A change that reads the plain form would
    // lose the carriage returns.
    QCOMPARE(text3->toPlainText(), QString(code).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Emptied first so that text left by an earlier test cannot pass for a successful copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(text3, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text3, Qt::Key_C, Qt::ControlModifier);
    // Copying by keyboard must give the CRLF form as well, although a plain text edit would put
    // bare line feeds on the clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text(), code);
}

void TestForm1::statusMessageTouchesOnlyPanelTwosText()
{
    auto* bar = control<StatusBar>("S1");
    const QString time = bar->panel(3)->text();
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(bar->panel(2)->text(), QStringLiteral("请输入用户名"));
    // The tooltip keeps the welcome text while the panel's text changes, so setting a message must
    // not touch both.
    QCOMPARE(bar->panel(2)->toolTip(), QStringLiteral("欢迎使用Velnora旗下Orvane系列软件.."));
    QCOMPARE(bar->panel(1)->text(), QStringLiteral("提示："));
    QCOMPARE(bar->panel(1)->toolTip(), QStringLiteral("提示："));
    QCOMPARE(bar->panel(3)->text(), time);
}

void TestForm1::skinBesideTheProgramIsApplied()
{
    QTemporaryDir folder;
    const QByteArray sheet = "QPushButton { color: #123456; }";
    QFile skin(folder.filePath(QStringLiteral("skinh.she")));
    QVERIFY(skin.open(QIODevice::WriteOnly));
    skin.write(sheet);
    // Closed before the form is built, since written data may sit in the buffer until then and the
    // form would find an incomplete skin.
    skin.close();

    Form1 skinned(folder.path(), Base);
    QCOMPARE(qApp->styleSheet(), QString::fromLatin1(sheet));
    // The skin may change colours but must not move the controls; the button keeps the place given
    // in the geometry table.
    QCOMPARE(skinned.findChild<QPushButton*>(QStringLiteral("Command1"))->geometry(), FromTwips(240, 2520, 4815, 495));
}

void TestForm1::missingSkinIsNoError()
{
    // A sheet is set beforehand to prove that a missing skin leaves the application's style as it
    // is. Starting from an empty sheet, a form that wrongly cleared it would go unnoticed.
    qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    QTemporaryDir empty;
    Form1 plain(empty.path(), Base);
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
    QVERIFY(plain.findChild<StatusBrowser*>(QStringLiteral("W1"))->LocationURL().isEmpty());
}

void TestForm1::installedSkinIsTheFallback_data()
{
    QTest::addColumn<QByteArray>("besideTheProgram");
    QTest::addColumn<QByteArray>("inTheDataFolder");
    QTest::addColumn<QByteArray>("applied");

    const QByteArray beside = "QPushButton { color: #123456; }";
    const QByteArray installed = "QPushButton { color: #654321; }";
    // An empty array means that no skin is put in that place. The two sheets differ in colour so
    // that the one applied can be told apart.
    QTest::newRow("installed only") << QByteArray() << installed << installed;
    QTest::newRow("the one beside the program first") << beside << installed << beside;
}

// A tree laid out as installed, bin/ with the data folder beside it; a skin where the row puts one.
void TestForm1::installedSkinIsTheFallback()
{
    QFETCH(QByteArray, besideTheProgram);
    QFETCH(QByteArray, inTheDataFolder);
    QFETCH(QByteArray, applied);
    QTemporaryDir tree;
    const QString bin = tree.filePath(QStringLiteral("bin"));
    // InstalledDataFolder is taken relative to the program folder. cleanPath resolves the joined
    // path so that the folder made here is the one a program in bin would look in.
    const QString data = QDir::cleanPath(bin + QLatin1Char('/') + QString::fromUtf8(InstalledDataFolder));
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(data));
    for (const auto& [folder, sheet] : {std::pair(bin, besideTheProgram), std::pair(data, inTheDataFolder)}) {
        if (sheet.isEmpty())
            continue;
        // The file object ends with each pass of the loop, which closes it and writes it out
        // before the form below looks for it.
        QFile skin(folder + QStringLiteral("/skinh.she"));
        QVERIFY(skin.open(QIODevice::WriteOnly));
        skin.write(sheet);
    }
    qApp->setStyleSheet(QString());
    Form1 skinned(bin, Base);
    QCOMPARE(qApp->styleSheet(), QString::fromLatin1(applied));
}

void TestForm1::queryBoxChangesOnlyItsOwnName()
{
    control<QLineEdit>("Text1")->setText(QStringLiteral("a"));
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    const QString code = control<CodeBox>("Text3")->text();
    // The query box holds a user name of its own. After typing b there, generating again must
    // still give the code for a.
    QTest::keyClicks(control<QLineEdit>("Text4"), QStringLiteral("b"));
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(control<CodeBox>("Text3")->text(), code);
}

void TestForm1::pastedOrDroppedTextLosesItsLineBreaks_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Three boxes, two ways in and two texts make twelve rows. In the second text a line feed, a
    // carriage return and a CRLF vanish without a space in their place, while the spaces at both
    // ends and the tab stay.
    for (const char* box : {"Text1", "Text2", "Text4"}) {
        for (const bool drop : {false, true}) {
            const QByteArray way = drop ? " dropped" : " pasted";
            QTest::newRow(box + way + ", trailing CRLF") << box << drop << "abc\r\n"
                                                         << "abc";
            QTest::newRow(box + way + ", breaks between, spaces kept") << box << drop << " 中 \n文\r\r\nx\ty "
                                                                       << " 中 文x\ty ";
        }
    }
}

void TestForm1::pastedOrDroppedTextLosesItsLineBreaks()
{
    QFETCH(QString, box);
    QFETCH(bool, drop);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    auto* edit = control<QLineEdit>(box.toLatin1());
    edit->setFocus();
    // The two marks show where the text lands and that what was already in the box is kept.
    QTest::keyClicks(edit, QStringLiteral("<>"));

    // A paste goes in at the cursor, between the two; a drop at the right end goes after them.
    QString before = QStringLiteral("<");
    QString after = QStringLiteral(">");
    if (drop) {
        before += after;
        after.clear();
        QMimeData data;
        data.setText(text);
        // Two pixels from the right edge lies beyond the short text, so the drop position resolves
        // to its end.
        const QPoint end(edit->width() - 2, edit->height() / 2);
        // No real drag takes place; the enter, move and drop events are sent by hand in the order
        // a drag delivers them. The box must accept the first for a drop to follow.
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &move);
        QDropEvent dropped(QPointF(end), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &dropped);
        QVERIFY(dropped.isAccepted());
    } else {
        QGuiApplication::clipboard()->setText(text);
        edit->setCursorPosition(1);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    QCOMPARE(edit->text(), before + expected + after);
    // The cursor ends right after the inserted text, counted without the removed breaks. For abc
    // and CRLF a paste gives 1 + 3 = 4 and a drop 2 + 3 = 5.
    QCOMPARE(edit->cursorPosition(), int(before.size() + expected.size()));
    if (box == QLatin1String("Text1")) {
        QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
        // HTML is the kind chosen at the start, and its code has no line break of its own, so one
        // found here would have come from the name.
        QVERIFY(!control<CodeBox>("Text3")->text().contains(QLatin1Char('\n')));
    }
}

void TestForm1::tabReachesTheCheckedOptionOfEachGroup_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("kind");
    // The first column lists steps parted by spaces and carried out in order: the name of a
    // control to click, or Right for the arrow key. An empty string means no step. The other two
    // columns name the options that must then be checked and so be reached by Tab.
    QTest::newRow("as started") << ""
                                << "Option1"
                                << "Option3";
    QTest::newRow("style 2 by its sample") << "AniGIF2"
                                           << "Option2"
                                           << "Option3";
    QTest::newRow("style 2 by its sample, then style 1 by its") << "AniGIF2 AniGIF1"
                                                                << "Option1"
                                                                << "Option3";
    QTest::newRow("style 2 by a click") << "Option2"
                                        << "Option2"
                                        << "Option3";
    QTest::newRow("style 2 by the arrow key") << "Right"
                                              << "Option2"
                                              << "Option3";
    QTest::newRow("UBB by a click") << "Option4"
                                    << "Option1"
                                    << "Option4";
}

void TestForm1::tabReachesTheCheckedOptionOfEachGroup()
{
    QFETCH(QString, choice);
    QFETCH(QString, style);
    QFETCH(QString, kind);
    showActive();
    QString notice;
    for (const QString& step : choice.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("Right")) {
            control<QWidget>("Option1")->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        } else {
            // Choosing UBB opens the notice, so its closing has to be queued before this one step.
            // On other steps the timer would wait for a box that never comes.
            if (step == QLatin1String("Option4"))
                closeNextMessageBox(&notice);
            auto* target = control<QWidget>(step.toLatin1());
            // On the option's own mark, left of the sample lying over it.
            QTest::mouseClick(target, Qt::LeftButton, {},
                              qobject_cast<AnimatedPicture*>(target) ? target->rect().center()
                                                                     : QPoint(6, target->height() / 2));
        }
    }
    QVERIFY(control<QRadioButton>(style.toLatin1())->isChecked());
    QVERIFY(control<QRadioButton>(kind.toLatin1())->isChecked());

    control<QWidget>("Text1")->setFocus();
    // From Text1 there are twelve stops, with one option for each group: the checked one. The
    // partner is skipped even when it comes earlier in the chain, and this must hold however the
    // choice was made.
    const QStringList expected = {style,      "Text2", "Text3",    "Command1", "Text4",    "Command2",
                                  "Command3", kind,    "Command4", "Command5", "Command6", "Command7"};
    QStringList reached;
    for (qsizetype press = 0; press < expected.size(); ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, expected);
    // And back again.
    QStringList back;
    // The name is noted before the key is sent, so the list starts with the last stop reached,
    // Command7. Twelve presses back note all twelve stops and end on Text1, which is checked on
    // its own.
    for (qsizetype press = 0; press < expected.size(); ++press) {
        back.prepend(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
    QCOMPARE(back, expected);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text1"));
}

void TestForm1::enterGeneratesFromTheNameAndHoverBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in Text1") << "Text1" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter in Text1") << "Text1" << int(Qt::Key_Enter);
    QTest::newRow("Return in Text2") << "Text2" << int(Qt::Key_Return);
}

void TestForm1::enterGeneratesFromTheNameAndHoverBoxes()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    showActive();
    auto* edit = control<QLineEdit>(box.toLatin1());
    edit->setFocus();
    // Both boxes are still empty, so the first press must give the request for a name and no code,
    // just as the Generate button does.
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(statusMessage(), QStringLiteral("请输入用户名"));
    QVERIFY(control<CodeBox>("Text3")->text().isEmpty());

    QTest::keyClicks(control<QLineEdit>("Text1"), QStringLiteral("a b"));
    QTest::keyClicks(control<QLineEdit>("Text2"), QStringLiteral("hi"));
    QTest::keyClick(edit, Qt::Key(key));
    // BuildContactCode expects the name already percent-encoded, hence a%20b for a typed "a b".
    // Style 1 and HTML are the choices a new form starts with.
    QCOMPARE(control<CodeBox>("Text3")->text(),
             QString::fromStdU16String(BuildContactCode(PresenceBaseUrl, u"a%20b", 1, CodeKind::Html, u"hi")));
    // The focus stays in the box, so the user can change the text and press the key again.
    QCOMPARE(QApplication::focusWidget(), edit);
}

void TestForm1::helpButtonIsAnnouncedAsHelp()
{
    auto* help = control<QPushButton>("Command3");
    QCOMPARE(help->text(), QStringLiteral("?"));
    // The visible text is a bare question mark, which tells a screen reader user little, so the
    // accessible name has to be set apart from it.
    QCOMPARE(QAccessible::queryAccessibleInterface(help)->text(QAccessible::Name), QStringLiteral("帮助"));
}

void TestForm1::arrowKeysChooseTheOtherOptionOfTheGroup_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("chosen");
    // Each group has two options, so a step in either direction ends on the other one; Up from the
    // first goes round to the last.
    QTest::newRow("style 1, Down") << "Option1" << int(Qt::Key_Down) << "Option2";
    QTest::newRow("style 1, Up, round the group") << "Option1" << int(Qt::Key_Up) << "Option2";
    QTest::newRow("style 1, Right") << "Option1" << int(Qt::Key_Right) << "Option2";
    QTest::newRow("style 2, Up") << "Option2" << int(Qt::Key_Up) << "Option1";
    QTest::newRow("style 2, Left") << "Option2" << int(Qt::Key_Left) << "Option1";
    QTest::newRow("HTML, Down") << "Option3" << int(Qt::Key_Down) << "Option4";
    QTest::newRow("UBB, Up") << "Option4" << int(Qt::Key_Up) << "Option3";
}

void TestForm1::arrowKeysChooseTheOtherOptionOfTheGroup()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, chosen);
    showActive();
    auto* start = control<QRadioButton>(from.toLatin1());
    start->setChecked(true);
    start->setFocus();
    QString notice;
    // Only the row that arrives at UBB opens the notice. The start option is set directly, so a
    // row that leaves UBB brings no box.
    if (chosen == QLatin1String("Option4"))
        closeNextMessageBox(&notice);
    QTest::keyClick(start, Qt::Key(key));
    auto* option = control<QRadioButton>(chosen.toLatin1());
    QVERIFY(option->isChecked());
    QCOMPARE(QApplication::focusWidget(), option);
    QVERIFY(!start->isChecked());
    // Chosen by a key as by a click: UBB brings its note.
    if (chosen == QLatin1String("Option4"))
        QCOMPARE(notice, QStringLiteral("Orvane系列软件|UBB代码不支持显示悬浮文字以及代码预览"));
}

void TestForm1::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("message");
    // With all boxes empty each button can only refuse, and the message it leaves shows that its
    // action ran. A button that ignored the key would leave the welcome text.
    QTest::newRow("Generate, Return") << "Command1" << int(Qt::Key_Return) << "请输入用户名";
    QTest::newRow("Query, keypad Enter") << "Command2" << int(Qt::Key_Enter) << "请输入用户名";
    QTest::newRow("Preview, Return") << "Command4" << int(Qt::Key_Return) << "没有可预览的代码..";
    QTest::newRow("Copy, Return") << "Command5" << int(Qt::Key_Return) << "没有可复制的内容..";
}

void TestForm1::returnPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, message);
    showActive();
    auto* pressed = control<QPushButton>(button.toLatin1());
    pressed->setFocus();
    QTest::keyClick(pressed, Qt::Key(key));
    QCOMPARE(statusMessage(), message);
    // A refusal must not move the focus away from the button that was pressed.
    QCOMPARE(QApplication::focusWidget(), pressed);
}

int main(int argc, char* argv[])
{
    // Widgets need an application object, so it is made before the test object and, being declared
    // first, is destroyed after it.
    Application application(argc, argv);
    TestForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1.moc"
