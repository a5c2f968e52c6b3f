#include "cli/CommandLine.h"
#include "cli/OutputBuffer.h"
#include "cli/WatchMode.h"
#include "presence/loaded_curl/LoadedCurlApi.h"
#include "tests/cli/ArgumentVector.h"
#include "tests/cli/MemoryFile.h"
#include "tests/support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

// The watch's time, which moves only when the watch waits: at once over a wait with no
// request open, as the real time passes over a wait for an answer. Steps of the test run
// when that time reaches them, and end the wait they fall into, as a signal would.
class DrivenClock final : public WatchClock {
public:
    void at(double seconds, std::function<void()> step)
    {
        m_steps.emplace(std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(seconds)),
                        std::move(step));
    }
    double seconds() const
    {
        return Seconds(m_elapsed).count();
    }

    std::chrono::steady_clock::time_point now() override
    {
        return std::chrono::steady_clock::time_point(std::chrono::hours(1000)) + m_elapsed;
    }
    // 2026-12-18T01:30:00Z at the start.
    std::chrono::system_clock::time_point wallNow() override
    {
        return std::chrono::system_clock::from_time_t(1797557400)
            + std::chrono::duration_cast<std::chrono::system_clock::duration>(m_elapsed);
    }
    void wait(std::span<pollfd> sockets, std::chrono::milliseconds timeout) override
    {
        // The server's requests are noted at the time they come in.
        QCoreApplication::processEvents();
        if (!sockets.empty()) {
            const auto before = std::chrono::steady_clock::now();
            poll(sockets.data(), sockets.size(), int(timeout.count()));
            m_elapsed += std::chrono::steady_clock::now() - before;
            while (!m_steps.empty() && m_steps.begin()->first <= m_elapsed)
                runFirstStep();
            return;
        }
        const auto until = m_elapsed + timeout;
        if (!m_steps.empty() && m_steps.begin()->first <= until) {
            m_elapsed = std::max(m_elapsed, m_steps.begin()->first);
            runFirstStep();
            return;
        }
        m_elapsed = until;
    }

private:
    void runFirstStep()
    {
        const auto step = m_steps.begin()->second;
        m_steps.erase(m_steps.begin());
        step();
    }

    std::chrono::steady_clock::duration m_elapsed{0};
    std::multimap<std::chrono::steady_clock::duration, std::function<void()>> m_steps;
};

class TestSignals final : public WatchSignals {
public:
    bool stop = false;
    bool reread = false;

    bool stopRequested() override
    {
        return stop;
    }
    bool takeReread() override
    {
        return std::exchange(reread, false);
    }
};

// Names answer as the test sets them, and may change at any time.
class SeatService {
public:
    SeatService()
    {
        for (const QByteArray path : {"/badge/77-19.gif", "/badge/77-18.gif"})
            server.setRoute(path, ScriptedResponse::ok("image/gif", "GIF89a"));
    }
    void online(const QByteArray& name)
    {
        server.setRoute(target(name), ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    }
    void offline(const QByteArray& name)
    {
        server.setRoute(target(name), ScriptedResponse::redirect(302, "/badge/77-18.gif"));
    }
    void failing(const QByteArray& name, int status = 503)
    {
        server.setRoute(target(name), ScriptedResponse::status(status));
    }
    static QByteArray target(const QByteArray& name)
    {
        return "/online.ww?v=2&uid=" + name + "&s=1";
    }
    QByteArray reason404(const QByteArray& name) const
    {
        return "服务回答 HTTP 状态 404 (" + server.url().toUtf8() + target(name) + ")";
    }

    LoopbackHttpServer server;
};

struct WatchRun {
    QByteArray out;
    QStringList notes;
    std::optional<WatchOutcome> outcome;
    // The names asked for, each with the watch's time in seconds.
    QList<QPair<double, QByteArray>> asked;
};

// Runs --watch with arguments against service until the clock's steps stop it.
WatchRun Watch(SeatService& service, DrivenClock& clock, TestSignals& told, const QStringList& arguments,
               int descriptor = -1)
{
    WatchRun run;
    ArgumentVector argv(QStringList{"--watch", "--base", service.server.url()} + arguments);
    auto parsed = ParseCommandLine(argv.argc(), argv.argv());
    auto* line = std::get_if<CommandLine>(&parsed);
    if (!line)
        return run;
    if (line->namesFile) {
        auto read = NameList::read(*line->namesFile);
        if (!std::holds_alternative<NameList>(read))
            return run;
        line->names = std::get<NameList>(std::move(read));
    }
    const QMetaObject::Connection noting = QObject::connect(
        &service.server, &LoopbackHttpServer::requestReceived, [&](const RecordedRequest& request) {
            if (request.target.startsWith("/online.ww?"))
                run.asked.append({clock.seconds(), request.target.mid(19).chopped(4)});
        });
    MemoryFile file;
    OutputBuffer out(descriptor >= 0 ? descriptor : file.descriptor());
    run.outcome = RunWatch(*line, out, LoadCurlApi(), clock, told,
                           [&](std::string_view message) { run.notes.append(QString::fromUtf8(message)); });
    // Requests the server took just before the end are noted still.
    QCoreApplication::processEvents();
    QObject::disconnect(noting);
    run.out = file.contents();
    return run;
}

// A plain line at the watch's second seconds.
QByteArray Line(int seconds, const QByteArray& name, const QByteArray& text, const QByteArray& reason = {})
{
    const QDateTime at
        = QDateTime(QDate(2026, 12, 18), QTime(9, 30), QTimeZone(8 * 3600)).addSecs(seconds);
    return at.toString(Qt::ISODate).toUtf8() + "\t" + name + "\t" + text + (reason.isEmpty() ? "" : "\t" + reason)
        + "\n";
}

QByteArray Stamp(int seconds)
{
    return QDateTime(QDate(2026, 12, 18), QTime(9, 30), QTimeZone(8 * 3600))
        .addSecs(seconds)
        .toString(Qt::ISODate)
        .toUtf8();
}

// A plain line of the service: its name field is empty.
QByteArray ServiceLine(int seconds, bool down, const QByteArray& reason = {})
{
    return Stamp(seconds) + "\t\t" + (down ? "服务没有回答\t" + reason : QByteArray("服务恢复回答")) + "\n";
}

QByteArray ServiceJson(int seconds, bool down, const QByteArray& reason = {})
{
    return "{\"time\":\"" + Stamp(seconds) + "\",\"service\":\""
        + (down ? "down\",\"reason\":\"" + reason + "\"}\n" : QByteArray("up\"}\n"));
}

const QByteArray Online = "当前在线";
const QByteArray Offline = "当前离线或隐身";
const QByteArray Unknown = "未查询";

QList<double> TimesOf(const WatchRun& run, const QByteArray& name)
{
    QList<double> times;
    for (const auto& [seconds, asked] : run.asked) {
        if (asked == name)
            times.append(seconds);
    }
    return times;
}

// Each time within half a second after its expected second: the answers take real time.
bool AskedAt(const QList<double>& times, const QList<double>& expected)
{
    if (times.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < times.size(); ++i) {
        if (times[i] < expected[i] || times[i] > expected[i] + 0.5)
            return false;
    }
    return true;
}

QByteArray Shown(const QList<double>& times)
{
    QStringList shown;
    for (const double time : times)
        shown.append(QString::number(time, 'f', 3));
    return shown.join(", ").toUtf8();
}

} // namespace

class TestSeatWatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStatesThenChanges_data();
    void firstStatesThenChanges();
    void firstLinesInInputOrder();
    void requestsSpreadOverTheInterval_data();
    void requestsSpreadOverTheInterval();
    void longRoundIsFollowedAtOnce();
    void failedQueryIsAskedAgainFirst();
    void serviceDownBacksOffTheWholeList_data();
    void serviceDownBacksOffTheWholeList();
    void serviceDownFromTheStart();
    void labelsAfterTheName_data();
    void labelsAfterTheName();
    void rereadingTheNames_data();
    void rereadingTheNames();
    void outputFailure_data();
    void outputFailure();
};

void TestSeatWatch::initTestCase()
{
    // The lines' local time, without needing the time-zone files.
    qputenv("TZ", "CST-8");
    std::signal(SIGPIPE, SIG_IGN);
    QVERIFY(std::holds_alternative<CurlApi>(LoadCurlApi()));
}

void TestSeatWatch::firstStatesThenChanges_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("plain") << false;
    QTest::newRow("json") << true;
}

// a goes offline at 100 s, c (never known) comes online at 170 s; b stays offline. The first
// lines come in input order though c's answer is known last; after them only changes show,
// each at the round that first sees it.
void TestSeatWatch::firstStatesThenChanges()
{
    QFETCH(bool, json);
    SeatService service;
    service.online("a");
    service.offline("b");
    service.failing("c", 404);
    DrivenClock clock;
    TestSignals told;
    clock.at(100, [&] { service.offline("a"); });
    clock.at(170, [&] { service.online("c"); });
    clock.at(250, [&] { told.stop = true; });
    QStringList arguments{"--interval", "60", "--jobs", "1", "a", "b", "c"};
    if (json)
        arguments.prepend("--json");
    const WatchRun run = Watch(service, clock, told, arguments);

    QCOMPARE(run.outcome, std::optional(WatchOutcome::Stopped));
    QCOMPARE(run.notes, QStringList());
    // c at 40 s, asked again at 41 s and 43 s.
    QByteArray expected;
    if (json) {
        const auto object = [](int seconds, const char* rest) {
            return "{\"time\":\"" + Stamp(seconds) + "\"," + QByteArray(rest) + "}\n";
        };
        expected = object(0, "\"name\":\"a\",\"state\":\"online\",\"text\":\"当前在线\"")
            + object(20, "\"name\":\"b\",\"state\":\"offline\",\"text\":\"当前离线或隐身\"")
            + object(43, "\"name\":\"c\",\"state\":\"unknown\",\"text\":\"未查询\",\"reason\":\"" + service.reason404("c")
                             + "\"")
            + object(120, "\"name\":\"a\",\"state\":\"offline\",\"previous\":\"online\",\"text\":\"当前离线或隐身\"")
            + object(220, "\"name\":\"c\",\"state\":\"online\",\"previous\":\"unknown\",\"text\":\"当前在线\"");
    } else {
        expected = Line(0, "a", Online) + Line(20, "b", Offline) + Line(43, "c", Unknown, service.reason404("c"))
            + Line(120, "a", Offline) + Line(220, "c", Online);
    }
    QCOMPARE(run.out, expected);
    QVERIFY2(AskedAt(TimesOf(run, "c"), {40, 41, 43, 100, 101, 103, 160, 161, 163, 220}),
             Shown(TimesOf(run, "c")));
}

// c is asked first but known last, after its retries: a and b, known before, wait for it.
void TestSeatWatch::firstLinesInInputOrder()
{
    SeatService service;
    service.failing("c", 404);
    service.online("a");
    service.offline("b");
    DrivenClock clock;
    TestSignals told;
    clock.at(4, [&] { told.stop = true; });
    const WatchRun run = Watch(service, clock, told, {"--interval", "3", "c", "a", "b"});

    QCOMPARE(run.out, Line(3, "c", Unknown, service.reason404("c")) + Line(3, "a", Online) + Line(3, "b", Offline));
    QVERIFY2(AskedAt(TimesOf(run, "b"), {2}), Shown(TimesOf(run, "b")));
}

void TestSeatWatch::requestsSpreadOverTheInterval_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<double>>("firstNameAsked");
    QTest::addColumn<QList<double>>("lastNameAsked");

    QTest::newRow("four names a minute") << QStringList{"--interval", "60", "n1", "n2", "n3", "n4"}
                                         << QList<double>{0, 60, 120} << QList<double>{45, 105, 165};
    QTest::newRow("default interval") << QStringList{"n1", "n2", "n3"} << QList<double>{0, 60, 120}
                                      << QList<double>{40, 100, 160};
    QTest::newRow("one job, three names in 9 s")
        << QStringList{"--jobs", "1", "--interval", "9", "n1", "n2", "n3"}
        << QList<double>{0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 108, 117, 126, 135, 144, 153, 162, 171}
        << QList<double>{6, 15, 24, 33, 42, 51, 60, 69, 78, 87, 96, 105, 114, 123, 132, 141, 150, 159, 168, 177};
    QTest::newRow("one name") << QStringList{"--interval", "50", "n1"} << QList<double>{0, 50, 100, 150}
                              << QList<double>{0, 50, 100, 150};
}

// Each name at its own point of the round, the same in every round: never in one burst.
void TestSeatWatch::requestsSpreadOverTheInterval()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<double>, firstNameAsked);
    QFETCH(QList<double>, lastNameAsked);
    SeatService service;
    for (const QString& name : arguments)
        service.online(name.toUtf8());
    DrivenClock clock;
    TestSignals told;
    clock.at(179, [&] { told.stop = true; });
    const WatchRun run = Watch(service, clock, told, arguments);

    QCOMPARE(run.outcome, std::optional(WatchOutcome::Stopped));
    QVERIFY2(AskedAt(TimesOf(run, "n1"), firstNameAsked), Shown(TimesOf(run, "n1")));
    QVERIFY2(AskedAt(TimesOf(run, arguments.last().toUtf8()), lastNameAsked),
             Shown(TimesOf(run, arguments.last().toUtf8())));
    QCOMPARE(run.out.count('\n'), arguments.filter(QRegularExpression("^n")).size());
    QCOMPARE(run.notes, QStringList());
}

// bad fails every time, so its round takes 4 s of a 2 s interval: the next round starts when
// it ends, never beside it, and that is said once.
void TestSeatWatch::longRoundIsFollowedAtOnce()
{
    SeatService service;
    service.online("good");
    service.failing("bad");
    DrivenClock clock;
    TestSignals told;
    clock.at(11, [&] { told.stop = true; });
    const WatchRun run = Watch(service, clock, told, {"--interval", "2", "good", "bad"});

    QCOMPARE(run.outcome, std::optional(WatchOutcome::Stopped));
    QVERIFY2(AskedAt(TimesOf(run, "good"), {0, 4, 8}), Shown(TimesOf(run, "good")));
    QVERIFY2(AskedAt(TimesOf(run, "bad"), {1, 2, 4, 5, 6, 8, 9, 10}), Shown(TimesOf(run, "bad")));
    QCOMPARE(run.notes.size(), 1);
    QVERIFY2(run.notes[0].startsWith("corvella-code: ") && run.notes[0].contains("--interval"), qPrintable(run.notes[0]));
}

// One lost answer shows nothing; an answer lost three times in a row shows 未查询 once the
// retries are over and another name of the round has answered (b at 150 s), which tells it
// from an outage.
void TestSeatWatch::failedQueryIsAskedAgainFirst()
{
    SeatService service;
    service.online("a");
    service.online("b");
    DrivenClock clock;
    TestSignals told;
    clock.at(59.5, [&] { service.failing("a"); });
    clock.at(60.5, [&] { service.online("a"); });
    clock.at(119.5, [&] { service.failing("a"); });
    clock.at(170, [&] { told.stop = true; });
    const WatchRun run = Watch(service, clock, told, {"a", "b"});

    const QByteArray reason = "服务回答 HTTP 状态 503 (" + service.server.url().toUtf8() + SeatService::target("a") + ")";
    QCOMPARE(run.out, Line(0, "a", Online) + Line(30, "b", Online) + Line(150, "a", Unknown, reason));
    QVERIFY2(AskedAt(TimesOf(run, "a"), {0, 60, 61, 120, 121, 123}), Shown(TimesOf(run, "a")));
    QCOMPARE(run.notes, QStringList());
}

void TestSeatWatch::serviceDownBacksOffTheWholeList_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("plain") << false;
    QTest::newRow("json") << true;
}

// Every name fails from 85 s to 600 s. b fails in a round that a answered, at 93 s: that is
// b's own. The round from 120 s gets no answer: the service is down, said once instead of a
// line a seat, and each seat keeps its state. One name is tried after 120 s, 240 s and 480 s,
// not the whole list; the first answer says the service is back and brings full rounds back
// at once, where only b, whose answer differs from its last, has a line.
void TestSeatWatch::serviceDownBacksOffTheWholeList()
{
    QFETCH(bool, json);
    SeatService service;
    service.online("a");
    service.online("b");
    DrivenClock clock;
    TestSignals told;
    clock.at(85, [&] {
        service.failing("a");
        service.failing("b");
    });
    clock.at(600, [&] {
        service.online("a");
        service.offline("b");
    });
    clock.at(1100, [&] { told.stop = true; });
    const WatchRun run = Watch(service, clock, told, json ? QStringList{"--json", "a", "b"} : QStringList{"a", "b"});

    const auto reason = [&](const QByteArray& name) {
        return "服务回答 HTTP 状态 503 (" + service.server.url().toUtf8() + SeatService::target(name) + ")";
    };
    if (json) {
        const QList<QByteArray> lines = run.out.split('\n');
        QCOMPARE(lines.size(), 7);
        QVERIFY2(lines[2].contains("\"name\":\"b\",\"state\":\"unknown\",\"previous\":\"online\""), lines[2]);
        QCOMPARE(lines[3] + "\n", ServiceJson(153, true, reason("b")));
        QCOMPARE(lines[4] + "\n", ServiceJson(993, false));
        QVERIFY2(lines[5].contains("\"name\":\"b\",\"state\":\"offline\",\"previous\":\"unknown\""), lines[5]);
    } else {
        QCOMPARE(run.out,
                 Line(0, "a", Online) + Line(30, "b", Online) + Line(93, "b", Unknown, reason("b"))
                     + ServiceLine(153, true, reason("b")) + ServiceLine(993, false) + Line(1023, "b", Offline));
    }
    QVERIFY2(AskedAt(TimesOf(run, "a"), {0, 60, 120, 121, 123, 273, 993, 993, 1053}), Shown(TimesOf(run, "a")));
    QVERIFY2(AskedAt(TimesOf(run, "b"), {30, 90, 91, 93, 150, 151, 153, 513, 1023, 1083}), Shown(TimesOf(run, "b")));
    QCOMPARE(run.notes.size(), 2);
    QVERIFY2(run.notes[0].contains("暂停"), qPrintable(run.notes[0]));
    QVERIFY2(run.notes[1].contains("恢复"), qPrintable(run.notes[1]));
}

// A service that does not answer from the start shows no seat until it does; then each
// seat has its first line as it is seen.
void TestSeatWatch::serviceDownFromTheStart()
{
    SeatService service;
    service.failing("a");
    service.failing("b");
    DrivenClock clock;
    TestSignals told;
    clock.at(200, [&] {
        service.online("a");
        service.offline("b");
    });
    clock.at(430, [&] { told.stop = true; });
    const WatchRun run = Watch(service, clock, told, {"a", "b"});

    const QByteArray reason = "服务回答 HTTP 状态 503 (" + service.server.url().toUtf8() + SeatService::target("b")
        + ")";
    QCOMPARE(run.out,
             ServiceLine(33, true, reason) + ServiceLine(393, false) + Line(393, "b", Offline)
                 + Line(393, "a", Online));
}

// Seats carry the label their list gives them after a tab, in plain lines after the name.
void TestSeatWatch::labelsAfterTheName_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("plain") << false << Stamp(0) + "\tseat01\t早班 张三\t" + Online + "\n" + Line(30, "seat02", Offline);
    QTest::newRow("json") << true
                          << "{\"time\":\"" + Stamp(0)
            + "\",\"name\":\"seat01\",\"label\":\"早班 张三\",\"state\":\"online\",\"text\":\"当前在线\"}\n"
            + "{\"time\":\"" + Stamp(30)
            + "\",\"name\":\"seat02\",\"state\":\"offline\",\"text\":\"当前离线或隐身\"}\n";
}

void TestSeatWatch::labelsAfterTheName()
{
    QFETCH(bool, json);
    QFETCH(QByteArray, output);
    SeatService service;
    service.online("seat01");
    service.offline("seat02");
    QTemporaryDir folder;
    const QString path = folder.filePath("seats");
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("# 早班\nseat01\t早班 张三\n\nseat02\n");
    list.close();
    DrivenClock clock;
    TestSignals told;
    clock.at(50, [&] { told.stop = true; });
    QStringList arguments{"--names", path};
    if (json)
        arguments.prepend("--json");
    const WatchRun run = Watch(service, clock, told, arguments);

    QCOMPARE(run.out, output);
}

void TestSeatWatch::rereadingTheNames_data()
{
    QTest::addColumn<QByteArray>("newList");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("note");

    const QByteArray first = Line(0, "a", Online) + Line(30, "b", Offline);
    QTest::newRow("a seat added, one removed")
        << QByteArray("b\nc\n") << true << first + Line(150, "c", Online) << QString();
    QTest::newRow("a list that is refused keeps the old one")
        << QByteArray("b\n\tc\n") << true << first << QString("第 2 行的用户名是空的; 继续使用原来的名单");
    QTest::newRow("a FIFO in the list's place is refused without waiting")
        << QByteArray() << true << first << QString("不是普通文件; 继续使用原来的名单");
    QTest::newRow("names as arguments") << QByteArray() << false << first << QString("参数, 没有可以重新读取的名单");
}

// SIGHUP at 70 s: the list read then holds from the next round, at 120 s.
void TestSeatWatch::rereadingTheNames()
{
    QFETCH(QByteArray, newList);
    QFETCH(bool, fromFile);
    QFETCH(QByteArray, output);
    QFETCH(QString, note);
    SeatService service;
    service.online("a");
    service.offline("b");
    service.online("c");
    QTemporaryDir folder;
    const QString path = folder.filePath("seats");
    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly) && list.write("a\nb\n") == 4);
    list.close();
    DrivenClock clock;
    TestSignals told;
    clock.at(70, [&] {
        if (fromFile && newList.isEmpty()) {
            QFile::remove(path);
            mkfifo(path.toUtf8().constData(), 0600);
        } else if (list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            list.write(newList);
            list.close();
        }
        told.reread = true;
    });
    clock.at(200, [&] { told.stop = true; });
    const WatchRun run
        = Watch(service, clock, told, fromFile ? QStringList{"--names", path} : QStringList{"a", "b"});

    QCOMPARE(run.out, output);
    QCOMPARE(TimesOf(run, "a").size(), output.contains("\tc\t") ? 2 : 4);
    if (note.isEmpty()) {
        QCOMPARE(run.notes, QStringList());
        QVERIFY2(AskedAt(TimesOf(run, "c"), {150}), Shown(TimesOf(run, "c")));
    } else {
        QCOMPARE(run.notes.size(), 1);
        QVERIFY2(run.notes[0].startsWith("corvella-code: ") && run.notes[0].contains(note), qPrintable(run.notes[0]));
        QVERIFY(TimesOf(run, "c").isEmpty());
    }
}

void TestSeatWatch::outputFailure_data()
{
    QTest::addColumn<bool>("closedPipe");
    QTest::addColumn<QString>("note");
    QTest::newRow("reader gone") << true << QString();
    QTest::newRow("disk full") << false << QString("corvella-code: 无法写出结果: No space left on device");
}

// The first line that cannot be written ends the watch; only a full disk is worth a word.
void TestSeatWatch::outputFailure()
{
    QFETCH(bool, closedPipe);
    QFETCH(QString, note);
    int descriptor = -1;
    if (closedPipe) {
        int ends[2];
        QCOMPARE(pipe(ends), 0);
        close(ends[0]);
        descriptor = ends[1];
    } else {
        descriptor = open("/dev/full", O_WRONLY);
    }
    SeatService service;
    service.online("a");
    DrivenClock clock;
    TestSignals told;
    clock.at(300, [&] { told.stop = true; });
    const WatchRun run = Watch(service, clock, told, {"a", "b"}, descriptor);
    close(descriptor);

    QCOMPARE(run.outcome, std::optional(WatchOutcome::OutputFailed));
    QCOMPARE(run.notes, note.isEmpty() ? QStringList() : QStringList{note});
    QCOMPARE(run.asked.size(), 1);
}

QTEST_GUILESS_MAIN(TestSeatWatch)
#include "test_seat_watch.moc"
