#include "Application.h"
#include "CodeBox.h"
#include "ContactCode.h"
#include "Form1.h"
#include "ControlLookup.h"
#include "StatusBar.h"
#include "StatusBrowser.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

namespace {

QRect FromTwips(int left, int top, int width, int height)
{
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0), qRound(height / 15.0));
}

const QString Base = QString::fromUtf16(PresenceBaseUrl.data(), qsizetype(PresenceBaseUrl.size()));

} // namespace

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
    void queryBoxChangesOnlyItsOwnName();

private:
    template <typename T>
    T* control(const char* name) const
    {
        return Control<T>(M_Form, name);
    }
    QString statusMessage() const { return control<StatusBar>("S1")->messageText(); }
    void closeNextMessageBox(QString* text);

    QTemporaryDir M_Folder;
    Form1* M_Form = nullptr;
};

void TestForm1::init()
{
    qApp->setStyleSheet(QString());
    M_Form = new Form1(M_Folder.path(), Base);
}

void TestForm1::cleanup()
{
    delete M_Form;
    M_Form = nullptr;
}

void TestForm1::closeNextMessageBox(QString* text)
{
    QTimer::singleShot(0, this, [text] {
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        *text = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::Ok)->click();
    });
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
    const Row rows[] = {
        {"Frame1", "Form1", 240, 240, 5295, 5295},
        {"Option1", "Frame1", 2760, 480, 1575, 375},
        {"AniGIF1", "Frame1", 3120, 500, 1155, 285},
        {"Option2", "Frame1", 4440, 480, 615, 375},
        {"AniGIF2", "Frame1", 4800, 530, 240, 240},
        {"Text1", "Frame1", 2760, 1065, 2295, 270},
        {"Text2", "Frame1", 2760, 1560, 2295, 270},
        {"Option3", "Form1", 3000, 2280, 1095, 255},
        {"Option4", "Form1", 4320, 2280, 975, 255},
        {"Command1", "Frame1", 240, 2520, 4815, 495},
        {"Frame2", "Frame1", 240, 3240, 4815, 1815},
        {"Text3", "Frame2", 120, 240, 4575, 1455},
        {"Command3", "Form1", 4920, 120, 495, 375},
        {"Frame3", "Form1", 5640, 240, 5295, 2775},
        {"Text4", "Frame3", 2280, 460, 2775, 270},
        {"Image1", "Frame3", 2280, 1080, 1155, 270},
        {"Command2", "Frame3", 240, 1680, 4815, 735},
        {"Frame4", "Form1", 5640, 3120, 5295, 2415},
        {"Command4", "Frame4", 240, 360, 2295, 735},
        {"Command5", "Frame4", 2760, 360, 2295, 735},
        {"Command6", "Frame4", 240, 1320, 2295, 735},
        {"Command7", "Frame4", 2760, 1320, 2295, 735},
        {"S1", "Form1", 0, 5835, 11205, 615},
        {"Image2", "Form1", 13080, 1080, 1155, 270},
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

    auto* widget = M_Form->findChild<QWidget*>(name);
    QVERIFY(widget);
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
    const Row rows[] = {
        {"Label2", "Frame1", 240, 600, "请选择阿里旺旺图标风格:", "Option1"},
        {"Label1", "Frame1", 240, 1080, "请输入您的阿里旺旺用户名:", "Text1"},
        {"Label3", "Frame1", 240, 1560, "请输入图片悬浮文字提示:", "Text2"},
        {"Label6", "Frame1", 240, 2040, "请选择生成的代码:", "Option3"},
        {"Label4", "Frame3", 240, 480, "请输入旺旺用户名:", "Text4"},
        {"Label5", "Frame3", 240, 1160, "该用户当前状态:", nullptr},
    };
    for (const Row& row : rows) {
        auto* label = control<QLabel>(row.name);
        QCOMPARE(label->parentWidget()->objectName(), QString::fromLatin1(row.container));
        QCOMPARE(label->pos(), FromTwips(row.left, row.top, 0, 0).topLeft());
        QCOMPARE(label->text(), QString::fromUtf8(row.caption));
        QCOMPARE(label->size(), label->sizeHint());
        if (row.buddy)
            QCOMPARE(label->buddy(), control<QWidget>(row.buddy));
    }
}

void TestForm1::windowSettings()
{
    QCOMPARE(M_Form->windowTitle(), QStringLiteral("Corvella"));
    QCOMPARE(M_Form->size(), QSize(747, 430));
    QCOMPARE(M_Form->minimumSize(), M_Form->maximumSize());
    const Qt::WindowFlags flags = M_Form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!M_Form->windowIcon().isNull());
    QCOMPARE(M_Form->windowIcon().availableSizes().value(0), QSize(32, 32));
}

void TestForm1::startState()
{
    M_Form->show();
    M_Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(M_Form));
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

    auto* image1 = control<QLabel>("Image1");
    QCOMPARE(image1->pixmap().size(), QSize(77, 18));
    QCOMPARE(image1->toolTip(), QStringLiteral("未查询"));
    QCOMPARE(control<QLabel>("Image2")->pixmap().size(), QSize(77, 18));
    QCOMPARE(control<QLabel>("Image3")->pixmap().size(), QSize(77, 19));

    auto* bar = control<StatusBar>("S1");
    QCOMPARE(bar->panel(1)->text(), QStringLiteral("提示："));
    QCOMPARE(bar->panel(2)->text(), QStringLiteral("欢迎使用Velnora旗下Orvane系列软件.."));
    QVERIFY(!bar->panel(3)->text().isEmpty());

    QVERIFY(control<StatusBrowser>("W1")->Silent());
    QVERIFY(control<StatusBrowser>("W1")->LocationURL().isEmpty());
    // The picture stores lie wholly beyond the right edge, so they never show.
    for (const char* hidden : {"Image2", "Image3"})
        QVERIFY(!M_Form->rect().intersects(control<QWidget>(hidden)->geometry()));

    for (const char* pointer : {"Option1", "Option2", "AniGIF1", "AniGIF2"})
        QCOMPARE(control<QWidget>(pointer)->cursor().hotSpot(), QPoint(5, 0));
}

void TestForm1::stackingWhereControlsOverlap()
{
    auto upper = [this](QWidget* container, const char* name) {
        auto* widget = control<QWidget>(name);
        QWidget* hit = container->childAt(widget->geometry().center());
        return hit == widget || widget->isAncestorOf(hit);
    };
    QVERIFY(upper(M_Form, "Option3"));
    QVERIFY(upper(M_Form, "Option4"));
    QVERIFY(upper(M_Form, "Command3"));
    QVERIFY(upper(control<QWidget>("Frame1"), "AniGIF1"));
    QVERIFY(upper(control<QWidget>("Frame1"), "AniGIF2"));
    // The option's own mark stays uncovered left of the sample.
    auto* option1 = control<QWidget>("Option1");
    QCOMPARE(control<QWidget>("Frame1")->childAt(option1->geometry().topLeft() + QPoint(6, 12)), option1);
}

void TestForm1::tabChain()
{
    const char* const order[] = {"Text1",   "Option1", "Option2",  "Text2",    "Text3",
                                 "Command1", "Text4",  "Command2", "Command3", "Option3",
                                 "Option4", "Command4", "Command5", "Command6", "Command7"};
    QWidget* current = control<QWidget>(order[0]);
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget* next = current->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), QString::fromLatin1(order[i]));
        current = next;
    }
}

void TestForm1::optionGroupsAreIndependent()
{
    M_Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(M_Form));
    auto* option1 = control<QRadioButton>("Option1");
    auto* option2 = control<QRadioButton>("Option2");
    auto* option3 = control<QRadioButton>("Option3");
    auto* option4 = control<QRadioButton>("Option4");

    QTest::mouseClick(option2, Qt::LeftButton, {}, QPoint(6, option2->height() / 2));
    QVERIFY(option2->isChecked());
    QVERIFY(!option1->isChecked());
    QVERIFY(option3->isChecked());

    QString notice;
    closeNextMessageBox(&notice);
    QTest::mouseClick(option4, Qt::LeftButton);
    QVERIFY(option4->isChecked());
    QVERIFY(!option3->isChecked());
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
    QTest::newRow("space, HTML 1") << " " << "Option1" << "Option3" << "看我"
        << "<a target=\"_blank\" href=\"" + b + "/msg.ww?v=2&uid= &s=1\"><img border=\"0\" src=\"" + b
               + "/online.ww?v=2&uid= &s=1\" alt=\"看我\" title=\"看我\" /></a>";
    QTest::newRow("Chinese, HTML 2") << "中文" << "Option2" << "Option3" << ""
        << "<a target=\"_blank\" href=\"" + b + "/msg.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2\"><img border=\"0\" src=\""
               + b + "/online.ww?v=2&uid=%E4%B8%AD%E6%96%87&s=2\" alt=\"\" title=\"\"/></a>";
    QTest::newRow("&#, UBB 1") << "a&#b" << "Option1" << "Option4" << "ignored"
        << "[url=" + b + "/msg.ww?v=2&uid=a&#b&s=1]\r\n[img]" + b + "/online.ww?v=2&uid=a&#b&s=1[/img][/url]";
    QTest::newRow("Chinese, UBB 2") << "中文" << "Option2" << "Option4" << "ignored"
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
    control<QRadioButton>(kindOption.toLatin1())->setChecked(true);
    const QString statusBefore = statusMessage();

    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);

    QCOMPARE(control<CodeBox>("Text3")->text(), expected);
    QCOMPARE(statusMessage(), statusBefore);
}

void TestForm1::generateUsesTheNameAtOnceAndKeepsTheStatus()
{
    auto* text1 = control<QLineEdit>("Text1");
    auto* text3 = control<CodeBox>("Text3");
    auto* generate = control<QPushButton>("Command1");

    QTest::mouseClick(generate, Qt::LeftButton);
    QCOMPARE(statusMessage(), QStringLiteral("请输入用户名"));
    QVERIFY(text3->text().isEmpty());

    text1->setText(QStringLiteral("é"));
    QTest::mouseClick(generate, Qt::LeftButton);
    QVERIFY(text3->text().contains(QStringLiteral("uid=%C3%A9&s=1")));
    QCOMPARE(statusMessage(), QStringLiteral("请输入用户名"));

    const QString first = text3->text();
    text1->clear();
    QTest::mouseClick(generate, Qt::LeftButton);
    QCOMPARE(text3->text(), first);

    QTest::keyClicks(text1, QStringLiteral("x"));
    QTest::mouseClick(generate, Qt::LeftButton);
    QVERIFY(text3->text().contains(QStringLiteral("uid=x&s=1")));
    QVERIFY(!text3->text().contains(QStringLiteral("%C3%A9")));
}

void TestForm1::codeBoxIsReadOnlyButSelectableAndCopyable()
{
    M_Form->show();
    M_Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(M_Form));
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
    QCOMPARE(text3->toPlainText(), QString(code).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(text3, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text3, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), code);
}

void TestForm1::statusMessageTouchesOnlyPanelTwosText()
{
    auto* bar = control<StatusBar>("S1");
    const QString time = bar->panel(3)->text();
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(bar->panel(2)->text(), QStringLiteral("请输入用户名"));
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
    skin.close();

    Form1 skinned(folder.path(), Base);
    QCOMPARE(qApp->styleSheet(), QString::fromLatin1(sheet));
    QCOMPARE(skinned.findChild<QPushButton*>(QStringLiteral("Command1"))->geometry(), FromTwips(240, 2520, 4815, 495));
}

void TestForm1::missingSkinIsNoError()
{
    qApp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    QTemporaryDir empty;
    Form1 plain(empty.path(), Base);
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
    QVERIFY(plain.findChild<StatusBrowser*>(QStringLiteral("W1"))->Silent());
}

void TestForm1::queryBoxChangesOnlyItsOwnName()
{
    control<QLineEdit>("Text1")->setText(QStringLiteral("a"));
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    const QString code = control<CodeBox>("Text3")->text();
    QTest::keyClicks(control<QLineEdit>("Text4"), QStringLiteral("b"));
    QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton);
    QCOMPARE(control<CodeBox>("Text3")->text(), code);
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_form1.moc"
