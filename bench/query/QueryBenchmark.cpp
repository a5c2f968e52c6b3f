// From the Click of Command2 to the result applied in the main window (Image1's tooltip
// set, the handler returned), beside a bare QNetworkAccessManager GET of the same status
// address that follows the same 302 to the badge; and the memory and open sockets after
// 1000 queries in a row against after the first few; and, after a query flooded with header
// lines without end, the time from the next Click to its result. The service is bench_query_server, a
// child process; the answers alternate between online and offline so that every result
// changes Image1. Needs a display (xvfb-run -a).
#include "application/Application.h"
#include "bench/ProcessMemory.h"
#include "bench/query/TooltipWatch.h"
#include "generation/ContactCode.h"
#include "generation/Utf8UrlEncoding.h"
#include "main_window/Form1.h"
#include "platform/utf16_view/Utf16View.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

constexpr int WaitLimitMs = 10000;
constexpr int FirstFewQueries = 5;
constexpr int QueriesInARow = 1000;

const QString Name = QStringLiteral("旺旺用户");
QProcess* Service = nullptr;
QString Base;

QString StatusAddress()
{
    const std::u16string address = StatusImageAddress(Utf16View(Base), UTF8_URLEncoding(Utf16View(Name)), 1);
    return QString::fromUtf16(address.data(), qsizetype(address.size()));
}

// Outside the timed part: the service confirms before the query starts.
bool SetService(const char* command)
{
    Service->write(command);
    return Service->waitForBytesWritten(WaitLimitMs) && Service->waitForReadyRead(WaitLimitMs)
        && Service->readLine() == "ok\n";
}

bool SetAnswer(bool online)
{
    return SetService(online ? "online\n" : "offline\n");
}

// What a click finds: the repaint of the last result handed to the window system, then
// idleMs of an idle event loop in which the window system's answers to it are handled.
// With idleMs 0 a query starts while the last one's repaint is still settling.
void Idle(int idleMs)
{
    QCoreApplication::processEvents();
    if (idleMs == 0)
        return;
    QEventLoop idle;
    QTimer::singleShot(idleMs, Qt::PreciseTimer, &idle, &QEventLoop::quit);
    idle.exec();
}

// Nanoseconds from start() to the end of the waiting loop; -1 when the limit came first.
qint64 Timed(QEventLoop& waiting, int idleMs, const std::function<void()>& start)
{
    Idle(idleMs);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &waiting, [&waiting] { waiting.exit(1); });
    limit.start(WaitLimitMs);
    QElapsedTimer clock;
    clock.start();
    start();
    const int failed = waiting.exec();
    const qint64 elapsed = clock.nsecsElapsed();
    return failed ? -1 : elapsed;
}

qint64 TimedQuery(QPushButton& command2, TooltipWatch& watch, QEventLoop& waiting, bool online, int idleMs = 0)
{
    if (!SetAnswer(online))
        return -1;
    watch.expect(online ? QStringLiteral("当前在线") : QStringLiteral("当前离线或隐身"));
    return Timed(waiting, idleMs, [&command2] { command2.click(); });
}

long OpenSockets()
{
    long sockets = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        sockets += std::filesystem::read_symlink(entry.path(), gone).native().starts_with("socket:") ? 1 : 0;
    }
    return sockets;
}

// Deferred deletions from the last query count as released.
void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The bare request: the same address, Qt following the redirect itself.
qint64 TimedBareGet(QNetworkAccessManager& network, QEventLoop& waiting, const QUrl& address, bool online, int idleMs)
{
    if (!SetAnswer(online))
        return -1;
    QNetworkReply* reply = nullptr;
    const qint64 elapsed = Timed(waiting, idleMs, [&] {
        reply = network.get(QNetworkRequest(address));
        QObject::connect(reply, &QNetworkReply::finished, &waiting, &QEventLoop::quit);
    });
    const bool arrived = reply->error() == QNetworkReply::NoError
        && reply->url().path().endsWith(online ? QLatin1String("77-19.gif") : QLatin1String("77-18.gif"));
    delete reply;
    return arrived ? elapsed : -1;
}

// The window as a user leaves it before querying: shown, the name typed.
QPushButton& ReadyToQuery(Form1& form)
{
    form.show();
    form.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(Name);
    return *form.findChild<QPushButton*>(QStringLiteral("Command2"));
}

QLabel& Image1Of(Form1& form)
{
    return *form.findChild<QLabel*>(QStringLiteral("Image1"));
}

// The window ready to query, and a watch that ends its waiting loop with the result.
struct QueryWindow {
    Form1 form{QStringLiteral(CORVELLA_PROGRAM_FOLDER), Base};
    QPushButton& command2 = ReadyToQuery(form);
    QEventLoop waiting;
    TooltipWatch watch{Image1Of(form), waiting};
};

// The machine is shared, so the two are measured in pairs, in turn first: whatever else
// runs falls on both alike. The benchmark's time is the window's; bare_get_us and
// vs_bare_get set it beside the bare request.
void ClickToResultApplied(benchmark::State& state)
{
    const int idleMs = int(state.range(0));
    QueryWindow window;
    QPushButton& command2 = window.command2;
    QEventLoop& waitingForWindow = window.waiting;
    TooltipWatch& watch = window.watch;
    QNetworkAccessManager network;
    QEventLoop waitingForBare;
    const QUrl address(StatusAddress());
    bool online = true;
    for (int warm = 0; warm < FirstFewQueries; ++warm) {
        TimedQuery(command2, watch, waitingForWindow, online = !online);
        TimedBareGet(network, waitingForBare, address, online, 0);
    }
    qint64 windowNs = 0;
    qint64 bareNs = 0;
    bool bareFirst = false;
    for (auto _ : state) {
        online = !online;
        bareFirst = !bareFirst;
        const qint64 bareBefore = bareFirst ? TimedBareGet(network, waitingForBare, address, online, idleMs) : 0;
        const qint64 window = TimedQuery(command2, watch, waitingForWindow, online, idleMs);
        const qint64 bare = bareFirst ? bareBefore : TimedBareGet(network, waitingForBare, address, online, idleMs);
        if (window < 0 || bare < 0) {
            state.SkipWithError(window < 0 ? "the query's result was not applied"
                                           : "the bare request did not end at the badge");
            break;
        }
        state.SetIterationTime(double(window) / 1e9);
        windowNs += window;
        bareNs += bare;
    }
    state.counters["bare_get_us"] = benchmark::Counter(double(bareNs) / 1e3, benchmark::Counter::kAvgIterations);
    state.counters["vs_bare_get"] = bareNs > 0 ? double(windowNs) / double(bareNs) : 0.0;
}

void MemoryAndSocketsOverThousandQueries(benchmark::State& state)
{
    for (auto _ : state) {
        QueryWindow window;
        QPushButton& command2 = window.command2;
        QEventLoop& waiting = window.waiting;
        TooltipWatch& watch = window.watch;
        long rssAfterFew = 0;
        long socketsAfterFew = 0;
        for (int query = 1; query <= QueriesInARow; ++query) {
            if (TimedQuery(command2, watch, waiting, query % 2 == 1) < 0) {
                state.SkipWithError("the query's result was not applied");
                return;
            }
            if (query == FirstFewQueries) {
                Settle();
                rssAfterFew = RssKiB();
                socketsAfterFew = OpenSockets();
            }
        }
        Settle();
        const long rssAfterAll = RssKiB();
        const long socketsAfterAll = OpenSockets();
        state.counters["rss_after_5_KiB"] = double(rssAfterFew);
        state.counters["rss_after_1000_KiB"] = double(rssAfterAll);
        state.counters["rss_growth_KiB"] = double(rssAfterAll - rssAfterFew);
        state.counters["sockets_after_5"] = double(socketsAfterFew);
        state.counters["sockets_after_1000"] = double(socketsAfterAll);
    }
}

// The flooded query is left under way for floodMs before the next Click: the time is from
// that Click to its result applied.
void NextQueryAfterAFlood(benchmark::State& state)
{
    const int floodMs = int(state.range(0));
    QueryWindow window;
    qint64 slowestNs = 0;
    for (auto _ : state) {
        if (!SetService("flood\n")) {
            state.SkipWithError("the service did not take the flood");
            break;
        }
        window.command2.click();
        Idle(floodMs);
        const qint64 next = TimedQuery(window.command2, window.watch, window.waiting, true);
        if (next < 0) {
            state.SkipWithError("the next query's result did not come within the wait limit");
            break;
        }
        state.SetIterationTime(double(next) / 1e9);
        slowestNs = std::max(slowestNs, next);
    }
    state.counters["slowest_ms"] = double(slowestNs) / 1e6;
}

} // namespace

// Back to back, and after 5 ms idle as a user's click finds the window.
BENCHMARK(ClickToResultApplied)
    ->ArgName("idle_ms")
    ->Arg(0)
    ->Arg(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0)
    ->Repetitions(3);
BENCHMARK(MemoryAndSocketsOverThousandQueries)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(NextQueryAfterAFlood)
    ->ArgName("flood_ms")
    ->Arg(0)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    QProcess service;
    service.start(QStringLiteral(QUERY_SERVER_CHILD));
    if (!service.waitForReadyRead(WaitLimitMs)) {
        std::fprintf(stderr, "bench_query: the loopback service did not start\n");
        return 1;
    }
    Service = &service;
    Base = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(service.readLine().trimmed());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    service.closeWriteChannel();
    service.waitForFinished(WaitLimitMs);
    return 0;
}
