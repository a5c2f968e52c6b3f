/*
 * Runs the program's board in a real terminal, a tmux pane, against a loopback HTTP server, and
 * reads the screen back as text. A test sets the server's routes, starts the pane with
 * BoardCommand, waits with waitFor until the screen shows what it expects, then examines that same
 * screen through last(). Keys and new window sizes go in through tmux as well. The shell in the
 * pane outlives the board, so the exit code and the terminal's modes can be read from the screen
 * afterwards. The refusal without a terminal runs the program directly instead.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const QByteArray Online = "/badge/77-19.gif";
const QByteArray Offline = "/badge/77-18.gif";

// A terminal of its own: a tmux server on a socket of the test's, one pane running command.
class TmuxPane {
public:
    TmuxPane(const QString& command, int width, int height)
        : m_socket(m_folder.filePath("tmux"))
    {
        // With -d the session starts detached, so the test needs no terminal of its own and the
        // pane's size comes from -x and -y.
        tmux({"new-session", "-d", "-x", QString::number(width), "-y", QString::number(height), command});
    }
    ~TmuxPane()
    {
        tmux({"kill-server"});
    }
    // The screen as text, or with its colours and attributes as escape sequences.
    QString screen(bool escapes = false) const
    {
        return QString::fromUtf8(
            tmux(escapes ? QStringList{"capture-pane", "-p", "-e"} : QStringList{"capture-pane", "-p"}));
    }
    void keys(const QStringList& keys) const
    {
        tmux(QStringList{"send-keys"} + keys);
    }
    void resize(int width, int height) const
    {
        tmux({"resize-window", "-x", QString::number(width), "-y", QString::number(height)});
    }
    // Within 20 s; the last screen stays for the message.
    bool waitFor(const std::function<bool(const QString&)>& shows)
    {
        // 200 looks, 100 ms apart, plus the time tmux itself takes. qWait keeps this process's
        // event loop running between them, which a plain sleep would not.
        for (int tries = 0; tries < 200; ++tries) {
            m_last = screen();
            if (shows(m_last))
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    bool waitFor(const QString& text)
    {
        return waitFor([&text](const QString& shown) { return shown.contains(text); });
    }
    QString last() const
    {
        return m_last;
    }

private:
    QByteArray tmux(const QStringList& arguments) const
    {
        // One tmux client for each call; the socket given with -S leads them all to the same
        // server. -f /dev/null keeps the user's own tmux settings out, and -u makes tmux write
        // UTF-8 whatever the locale says.
        QProcess process;
        process.start("tmux", QStringList{"-S", m_socket, "-u", "-f", "/dev/null"} + arguments);
        process.waitForFinished(10000);
        return process.readAllStandardOutput();
    }

    // Must stay declared before m_socket, whose initialiser takes its path from it. It is also
    // destroyed after the destructor's body, so kill-server still finds the socket.
    QTemporaryDir m_folder;
    QString m_socket;
    QString m_last;
};

QString Quoted(const QString& text)
{
    // Nothing is special to sh between single quotes but the quote itself, which is written by
    // closing, adding an escaped quote and opening again: it's becomes 'it'\''s'.
    return "'" + QString(text).replace("'", "'\\''") + "'";
}

// The pane's command: the board, then how it ended and the terminal's modes after it.
QString BoardCommand(const QStringList& arguments, const QString& environment = "env -u NO_COLOR")
{
    // Quoted twice in the end: each argument for the inner sh, then the whole script for the shell
    // in which tmux runs it. The script saves $? before stty can overwrite it, and sleeps so that
    // the pane stays open to be read. A signal trapped with a command is back at its default in
    // the board, whereas an ignored one would be inherited as ignored.
    QString command = environment + " LANG=C.UTF-8 " + Quoted(CORVELLA_CODE_PROGRAM) + " --watch --board";
    for (const QString& argument : arguments)
        command += " " + Quoted(argument);
    // The shell outlives a Ctrl-C that ends the board.
    return "sh -c " + Quoted("trap : INT; " + command + "; code=$?; stty -a; echo exit=$code; sleep 60");
}

QString RowOf(const QString& screen, const QString& name)
{
    // Takes the first line that holds the name anywhere, labels and key hints included, so the
    // name passed should stand in one place on the screen.
    for (const QString& line : screen.split('\n')) {
        if (line.contains(name))
            return line;
    }
    return {};
}

// The seconds a row says its seat has been in its state, or -1.
int SecondsOf(const QString& row)
{
    // Reads durations in bare seconds alone. A row that has reached a minute shows minutes and
    // gives -1, so rows can be compared by this within their first minute.
    const QRegularExpressionMatch match = QRegularExpression("(\\d+) 秒\\s*$").match(row);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The rows' names in the order shown.
QStringList NamesShown(const QString& screen, const QStringList& names)
{
    QStringList shown;
    for (const QString& line : screen.split('\n')) {
        for (const QString& name : names) {
            // The name must stand as a whole word, at the line's start or after a space and with a
            // space behind it. A filter of seat0 shown on the screen is thus not taken for seat01.
            if (line.contains(QRegularExpression("(^|\\s)" + QRegularExpression::escape(name) + "\\s")))
                shown.append(name);
        }
    }
    return shown;
}

bool TerminalRestored(const QString& screen)
{
    // stty -a writes a mode that is off with a minus sign, as in -icanon. Asking for a space or
    // the line's start before the word rules that form out.
    return screen.contains(QRegularExpression("(^|\\s)icanon\\s"))
        && screen.contains(QRegularExpression("(^|\\s)echo\\s"));
}

class SeatService {
public:
    SeatService()
    {
        for (const QByteArray& path : {Online, Offline})
            server.setRoute(path, ScriptedResponse::ok("image/gif", "GIF89a"));
    }
    void answer(const QByteArray& name, const QByteArray& badge)
    {
        // The route is the whole target with its query, so each seat has an answer of its own,
        // which can be replaced while the board runs.
        server.setRoute(target(name), ScriptedResponse::redirect(302, badge));
    }
    void set(const QByteArray& name, const ScriptedResponse& response)
    {
        server.setRoute(target(name), response);
    }
    static QByteArray target(const QByteArray& name)
    {
        // Has to match byte for byte what the board asks for, so the name's UTF-8 is
        // percent-encoded: 客服 becomes %E5%AE%A2%E6%9C%8D.
        return "/online.ww?v=2&uid=" + QUrl::toPercentEncoding(QString::fromUtf8(name)) + "&s=1";
    }

    LoopbackHttpServer server;
};

// Each character takes two columns, so the name and a state beside it cannot fit the 50 columns to
// which the pane is later narrowed.
const QString LongName = "客服小王的名字很长很长很长很长很长很长很长很长很长";

} // namespace

class TestBoard : public QObject {
    Q_OBJECT

private slots:
    void followsTheService();
    void endsAsTheStopSignal();
    void colours_data();
    void colours();
    void refusedWithoutATerminal();
    void refusedOnADumbTerminal();
    void tenThousandSeatsScroll();

private:
    QString namesFile(const QStringList& names);
    QTemporaryDir m_folder;
};

QString TestBoard::namesFile(const QStringList& names)
{
    const QString path = m_folder.filePath("seats.txt");
    // The local QFile closes when the function returns, so the list is written out before the
    // board starts. A second call in the same test would replace the first list.
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write((names.join('\n') + '\n').toUtf8());
    return path;
}

void TestBoard::followsTheService()
{
    SeatService service;
    service.answer("seat01", Online);
    service.answer("seat02", Online);
    // Two ways to end as not known: the 503 comes at once, while the hang lasts until the timeout
    // of one second and leaves time to see a row without an answer.
    service.set("seat03", ScriptedResponse::status(503));
    service.set("slow", ScriptedResponse::hang());
    service.answer(LongName.toUtf8(), Online);
    // A label after a tab; a comment and a blank line are no seats.
    const QStringList names{"# 早班", "seat01\t早班 张三", "seat02", "", "seat03", "slow", LongName};
    TmuxPane pane(BoardCommand({"--interval", "2", "--timeout", "1", "--base", service.server.url(), "--names",
                                namesFile(names)}),
                  100, 20);

    // A name not answered yet shows no duration.
    QVERIFY2(pane.waitFor([](const QString& screen) {
        return RowOf(screen, "slow").contains(QRegularExpression("未查询\\s+—$"));
    }),
             qPrintable(pane.last()));
    // Seven lines in the list make five seats: seat01, seat02 and the long name are online, seat03
    // and slow not known.
    QVERIFY2(pane.waitFor("在线 3    离线或隐身 0    未查询 2    共 5 个座席"), qPrintable(pane.last()));
    QVERIFY2(pane.last().contains(QRegularExpression("\\n早班 张三\\s+seat01\\s+在线")), qPrintable(pane.last()));
    QVERIFY2(pane.waitFor([](const QString& screen) {
        // A failed query counts as an answer too, so a duration has taken the place of the dash.
        return RowOf(screen, "seat03").contains(QRegularExpression("未查询\\s+\\d+ 秒"));
    }),
             qPrintable(pane.last()));
    QVERIFY(pane.last().contains("服务正常回答"));
    QVERIFY2(pane.waitFor([](const QString& screen) {
        return screen.contains(
            QRegularExpression("上一轮 \\d\\d:\\d\\d:\\d\\d 结束    下一轮 \\d\\d:\\d\\d:\\d\\d 开始"));
    }),
             qPrintable(pane.last()));

    // The running board learns of the new route when a later round asks for seat02 again.
    service.answer("seat02", Offline);
    QVERIFY2(pane.waitFor("在线 2    离线或隐身 1"), qPrintable(pane.last()));
    // One screen is kept, so that the two durations compared below were shown at the same moment.
    // The -1 of a row without seconds is refused there as well, since it would pass for the
    // smaller number.
    const QString changed = pane.last();
    QVERIFY(RowOf(changed, "seat02").contains("离线或隐身"));
    // Since its change, not since the start.
    QVERIFY2(SecondsOf(RowOf(changed, "seat02")) >= 0
                 && SecondsOf(RowOf(changed, "seat02")) < SecondsOf(RowOf(changed, "seat01")),
             qPrintable(changed));

    const QStringList ascii{"seat01", "seat02", "seat03", "slow"};
    // Each s moves one order further: by state and name, by the longest time in a state, then back
    // to the order of the list.
    pane.keys({"s"});
    QVERIFY2(pane.waitFor("排序 (s): 状态, 用户名"), qPrintable(pane.last()));
    QCOMPARE(NamesShown(pane.last(), ascii), (QStringList{"seat01", "seat02", "seat03", "slow"}));
    QVERIFY(RowOf(pane.last(), "seat03").contains("未查询"));
    pane.keys({"s"});
    QVERIFY2(pane.waitFor("排序 (s): 状态持续最久在前"), qPrintable(pane.last()));
    // seat02 changed last of those answered.
    const QStringList longest = NamesShown(pane.last(), ascii);
    QVERIFY2(longest.indexOf("seat01") < longest.indexOf("seat02"), qPrintable(longest.join(' ')));
    pane.keys({"s"});
    QVERIFY2(pane.waitFor("排序 (s): 名单顺序"), qPrintable(pane.last()));

    pane.keys({"/", "s", "e", "a", "t", "0", "Enter"});
    QVERIFY2(pane.waitFor([](const QString& screen) {
        return screen.contains("筛选 (/): seat0") && !screen.contains("客服小王") && !screen.contains("slow ");
    }),
             qPrintable(pane.last()));
    QCOMPARE(NamesShown(pane.last(), ascii), (QStringList{"seat01", "seat02", "seat03"}));
    QVERIFY(pane.last().contains("1-3 / 3"));
    pane.keys({"Escape"});
    QVERIFY2(
        pane.waitFor([](const QString& screen) { return !screen.contains("筛选 (/)") && screen.contains("客服小王"); }),
        qPrintable(pane.last()));

    // Too narrow for the long name: cut at its column, the state still beside it.
    pane.resize(50, 14);
    QVERIFY2(pane.waitFor([](const QString& screen) {
        return RowOf(screen, "客服小王").contains(QRegularExpression("…\\s+在线"));
    }),
             qPrintable(pane.last()));
    QVERIFY(!pane.last().contains(LongName));
    for (const QString& line : pane.last().split('\n')) {
        // Counts columns by a simple rule: two for a character from U+1100 up, one for the
        // ellipsis, the dash and everything below. A line of 25 Chinese characters just fills the
        // 50 columns.
        int columns = 0;
        for (const QChar c : line)
            columns += c.unicode() >= 0x1100 && c != QChar(0x2026) && c != QChar(0x2014) ? 2 : 1;
        QVERIFY2(columns <= 50, qPrintable(line));
    }

    pane.keys({"q"});
    QVERIFY2(pane.waitFor("exit=0"), qPrintable(pane.last()));
    // The line of counts must be gone: a board that has ended leaves nothing of its picture above
    // what the shell prints.
    QVERIFY(!pane.last().contains("个座席"));
    QVERIFY2(TerminalRestored(pane.last()), qPrintable(pane.last()));
}

void TestBoard::endsAsTheStopSignal()
{
    SeatService service;
    service.answer("seat01", Online);
    TmuxPane pane(BoardCommand({"--base", service.server.url(), "seat01"}), 80, 24);
    QVERIFY2(pane.waitFor("在线 1"), qPrintable(pane.last()));
    pane.keys({"C-c"});
    // 130 is 128 plus 2, the number of SIGINT, as the shell reports an end by that signal.
    QVERIFY2(pane.waitFor("exit=130"), qPrintable(pane.last()));
    QVERIFY2(TerminalRestored(pane.last()), qPrintable(pane.last()));
}

void TestBoard::colours_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<bool>("coloured");
    // env -u takes NO_COLOR out for the coloured row, so the environment of whoever runs the tests
    // does not decide the result.
    QTest::newRow("colours") << "env -u NO_COLOR" << true;
    QTest::newRow("NO_COLOR") << "env NO_COLOR=1" << false;
}

void TestBoard::colours()
{
    QFETCH(QString, environment);
    QFETCH(bool, coloured);
    SeatService service;
    service.answer("seat01", Online);
    service.answer("seat02", Offline);
    TmuxPane pane(BoardCommand({"--interval", "1", "--base", service.server.url(), "seat01", "seat02"}, environment),
                  80, 24);
    QVERIFY2(pane.waitFor("在线 1    离线或隐身 1"), qPrintable(pane.last()));
    // The words stay either way.
    QVERIFY(RowOf(pane.last(), "seat01").contains("在线"));
    QVERIFY(RowOf(pane.last(), "seat02").contains("离线或隐身"));
    const QString escaped = pane.screen(true);
    // 32 is a green foreground and 31 a red one. The digits and semicolons allowed before them let
    // other attributes share the sequence, as in ESC[1;32m. The last check below covers the whole
    // screen: without colours, none of the codes 30 to 37 may appear anywhere.
    const QRegularExpression green("\\x1b\\[[0-9;]*32m在线");
    const QRegularExpression red("\\x1b\\[[0-9;]*31m离线或隐身");
    QCOMPARE(RowOf(escaped, "seat01").contains(green), coloured);
    QCOMPARE(RowOf(escaped, "seat02").contains(red), coloured);
    QCOMPARE(escaped.contains(QRegularExpression("\\x1b\\[[0-9;]*3[0-7]m")), coloured);
}

void TestBoard::refusedWithoutATerminal()
{
    QProcess process;
    // Started by QProcess, the program has a pipe for its standard output, not a terminal, and
    // that is the ground for the refusal.
    process.start(CORVELLA_CODE_PROGRAM, {"--watch", "--board", "--base", "http://127.0.0.1:1", "seat01"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    const QByteArray message = process.readAllStandardError();
    QVERIFY2(message.startsWith("corvella-code: ") && message.count('\n') == 1 && message.endsWith('\n'), message);
    QVERIFY2(message.contains("--watch") && message.contains("标准输出不是终端"), message);
}

void TestBoard::refusedOnADumbTerminal()
{
    TmuxPane pane(BoardCommand({"--base", "http://127.0.0.1:1", "seat01"}, "env TERM=dumb"), 100, 40);
    QVERIFY2(pane.waitFor("exit=2"), qPrintable(pane.last()));
    QVERIFY2(pane.last().contains("TERM=dumb") && pane.last().contains("--watch"), qPrintable(pane.last()));
}

void TestBoard::tenThousandSeatsScroll()
{
    QStringList names;
    for (int i = 0; i < 10000; ++i)
        names.append(QString::asprintf("seat%05d", i));
    SeatService service;
    // Answers for the seats, which have no routes of their own. The hour between rounds below
    // means that no second round starts while the keys are tried.
    service.server.setDefaultRoute(ScriptedResponse::redirect(302, Online));
    // 13 rows of seats in 20 lines.
    TmuxPane pane(BoardCommand({"--interval", "3600", "--base", service.server.url(), "--names", namesFile(names)}), 80,
                  20);
    QVERIFY2(pane.waitFor("1-13 / 10000"), qPrintable(pane.last()));
    QCOMPARE(NamesShown(pane.last(), names).first(), "seat00000");
    // A page is the 13 rows in view: 1-13 becomes 14-26, and since the names count from 0, row 14
    // is seat00013. Down moves by one row. End shows the last 13, from 10000 - 13 + 1 = 9988, and
    // a page up from there begins at 9975.
    pane.keys({"NPage"});
    QVERIFY2(pane.waitFor("14-26 / 10000"), qPrintable(pane.last()));
    QCOMPARE(NamesShown(pane.last(), names).first(), "seat00013");
    pane.keys({"Down"});
    QVERIFY2(pane.waitFor("15-27 / 10000"), qPrintable(pane.last()));
    pane.keys({"End"});
    QVERIFY2(pane.waitFor("9988-10000 / 10000"), qPrintable(pane.last()));
    QCOMPARE(NamesShown(pane.last(), names).last(), "seat09999");
    pane.keys({"PPage"});
    QVERIFY2(pane.waitFor("9975-9987 / 10000"), qPrintable(pane.last()));
    pane.keys({"Home"});
    QVERIFY2(pane.waitFor("1-13 / 10000"), qPrintable(pane.last()));
    pane.keys({"q"});
    QVERIFY2(pane.waitFor("exit=0"), qPrintable(pane.last()));
}

QTEST_GUILESS_MAIN(TestBoard)
#include "test_board.moc"
