// What reaches assistive technology as the window speaks: the status bar's name with each
// status message, and what is said unasked on the window's behalf (a polite announcement on
// Qt 6.8 and later, the window's notice shown before): each status message, the query's
// result, Generate's note and a message box's text. Read in process through an update handler,
// as the AT-SPI bridge receives them. Runs under a session bus of its own with the bridge kept on.
#include "application/Application.h"
#include "main_window/Form1.h"
#include "platform/StatusBar.h"
#include "tests/gui_support/ControlLookup.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

struct Heard {
    QObject* source;
    QString text;
};

// The bridge's handler stays in place: the test only listens beside it.
QAccessible::UpdateHandler BridgeHandler = nullptr;
QList<Heard> NamesChanged;
// By the window said for.
QList<Heard> Announced;
bool AllPolite = true;

void Listen(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::NameChanged) {
        if (QAccessibleInterface* changed = event->accessibleInterface())
            NamesChanged.append({event->object(), changed->text(QAccessible::Name)});
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        auto* announcement = static_cast<QAccessibleAnnouncementEvent*>(event);
        Announced.append({event->object(), announcement->message()});
        AllPolite = AllPolite && announcement->politeness() == QAccessible::AnnouncementPoliteness::Polite;
    }
#else
    QAccessibleInterface* shown = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && shown && shown->role() == QAccessible::Notification)
        Announced.append({static_cast<QWidget*>(event->object())->window(), shown->text(QAccessible::Name)});
#endif
    if (BridgeHandler)
        BridgeHandler(event);
}

bool HasAnnouncement(QObject* source, const QString& text)
{
    return std::any_of(Announced.begin(), Announced.end(),
                       [&](const Heard& heard) { return heard.source == source && heard.text == text; });
}

} // namespace

class TestForm1Announcements : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusMessageNamesTheStatusBar();
    void statusMessagesAndTheResultAreAnnounced_data();
    void statusMessagesAndTheResultAreAnnounced();
    void generateSaysItGenerated();
    void messageBoxTextIsAnnounced();

private:
    StatusBar* statusBar() const
    {
        return Control<StatusBar>(m_form, "S1");
    }

    QTemporaryDir m_folder;
    LoopbackHttpServer* m_server = nullptr;
    Form1* m_form = nullptr;
};

void TestForm1Announcements::initTestCase()
{
    // Events reach update handlers only while assistive technology listens: the bridge starts
    // with the first window shown and turns active once it has found the accessibility bus.
    QWidget first;
    first.show();
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
    BridgeHandler = QAccessible::installUpdateHandler(Listen);
}

void TestForm1Announcements::init()
{
    m_server = new LoopbackHttpServer;
    m_form = new Form1(m_folder.path(), m_server->url());
    m_form->show();
    NamesChanged.clear();
    Announced.clear();
    AllPolite = true;
}

void TestForm1Announcements::cleanup()
{
    delete m_form;
    delete m_server;
}

void TestForm1Announcements::statusMessageNamesTheStatusBar()
{
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(statusBar());
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("欢迎使用Velnora旗下Orvane系列软件.."));
    QTest::mouseClick(Control<QPushButton>(m_form, "Command2"), Qt::LeftButton);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("请输入用户名"));
    QVERIFY(std::any_of(NamesChanged.begin(), NamesChanged.end(), [this](const Heard& heard) {
        return heard.source == statusBar() && heard.text == QStringLiteral("请输入用户名");
    }));
    QCOMPARE(QAccessible::queryAccessibleInterface(m_form)->role(), QAccessible::Window);
}

void TestForm1Announcements::statusMessagesAndTheResultAreAnnounced_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("badge");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("online") << QStringLiteral("a") << QByteArray("/img/77-19.gif")
                            << QStringLiteral("当前查询的账号在线..") << QStringLiteral("当前查询的账号在线..");
    QTest::newRow("offline") << QStringLiteral("a") << QByteArray("/img/77-18.gif")
                             << QStringLiteral("当前查询的账号离线或隐身..")
                             << QStringLiteral("当前查询的账号离线或隐身..");
    // The address is shown, and left out of what is said.
    QTest::newRow("failed") << QStringLiteral("a") << QByteArray("/img/busy.png")
                            << QStringLiteral("查询失败: 回答的地址不是在线或离线的图片 (%1)")
                            << QStringLiteral("查询失败: 回答的地址不是在线或离线的图片");
}

void TestForm1Announcements::statusMessagesAndTheResultAreAnnounced()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, badge);
    QFETCH(QString, result);
    QFETCH(QString, spoken);
    if (result.contains(QLatin1String("%1")))
        result = result.arg(m_server->url(QString::fromLatin1(badge)));
    m_server->setRoute("/online.ww", ScriptedResponse::redirect(302, badge));
    m_server->setDefaultRoute(ScriptedResponse::ok("image/gif", "GIF89a"));
    QTest::mouseClick(Control<QPushButton>(m_form, "Command2"), Qt::LeftButton);
    QVERIFY(HasAnnouncement(m_form, QStringLiteral("请输入用户名")));

    Control<QLineEdit>(m_form, "Text4")->setText(name);
    QTest::mouseClick(Control<QPushButton>(m_form, "Command2"), Qt::LeftButton);
    QVERIFY(HasAnnouncement(m_form, QStringLiteral("正在查询..")));
    QTRY_COMPARE_WITH_TIMEOUT(statusBar()->messageText(), result, 20000);
    QVERIFY2(HasAnnouncement(m_form, spoken), qPrintable(Announced.last().text));
    QCOMPARE(QAccessible::queryAccessibleInterface(statusBar())->text(QAccessible::Name), result);
    QVERIFY(AllPolite);
}

void TestForm1Announcements::generateSaysItGenerated()
{
    Control<QLineEdit>(m_form, "Text1")->setText(QStringLiteral("someone"));
    const QString status = statusBar()->messageText();
    QTest::mouseClick(Control<QPushButton>(m_form, "Command1"), Qt::LeftButton);
    QVERIFY(HasAnnouncement(m_form, QStringLiteral("已生成代码")));
    // Heard, not seen.
    QCOMPARE(statusBar()->messageText(), status);
    // An empty name generates nothing, and says so instead.
    Announced.clear();
    Control<QLineEdit>(m_form, "Text1")->clear();
    QTest::mouseClick(Control<QPushButton>(m_form, "Command1"), Qt::LeftButton);
    QVERIFY(!HasAnnouncement(m_form, QStringLiteral("已生成代码")));
    QVERIFY(HasAnnouncement(m_form, QStringLiteral("请输入用户名")));
}

void TestForm1Announcements::messageBoxTextIsAnnounced()
{
    const QString help = QStringLiteral("本工具可帮助您快速简单生成阿里旺旺联系代码\n \n"
                                        "您可将本代码用于任何支持的地方,例如:博客,网站,论坛等");
    bool announced = false;
    // Closes the box once it has been shown and had its turn to speak.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        announced = HasAnnouncement(box, help);
        box->button(QMessageBox::Ok)->click();
    });
    closer.start(50);
    QTest::mouseClick(Control<QPushButton>(m_form, "Command3"), Qt::LeftButton);
    QVERIFY(announced);
    QVERIFY(AllPolite);
}

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    TestForm1Announcements test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_form1_announcements.moc"
