#include "presence/qt/StatusBrowser.h"

#include "presence/WebAddress.h"
#include "presence/loaded_curl/LoadedCurlApi.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// One navigation at a time.
constexpr std::size_t Navigation = 0;

// libcurl for every browser in the process, loaded once, on a thread that nothing waits for
// or joins: a load that does not end (a library's name on a hung file system) holds up
// neither a window nor the program's exit. A failed load is tried again at the next
// request: the files may have been mended meanwhile.
struct CurlLoading {
    std::mutex mutex;
    // Set once, never changed afterwards.
    std::optional<CurlApi> api;
    // Why the last load failed.
    std::string fault;
    bool running = false;
    std::condition_variable ended;
    // Each is told, by a count added, when the load under way ends.
    std::vector<std::shared_ptr<const FileDescriptor>> waiting;
};

// Never destroyed: a load may still run as the program ends.
CurlLoading& Loading()
{
    static CurlLoading* const loading = new CurlLoading;
    return *loading;
}

void Tell(const FileDescriptor& event)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(event.get(), &one, sizeof one);
}

// event is told when libcurl is loaded or its load failed; at once when it is loaded.
void RequestCurl(std::shared_ptr<const FileDescriptor> event)
{
    CurlLoading& loading = Loading();
    const std::lock_guard lock(loading.mutex);
    if (loading.api) {
        Tell(*event);
        return;
    }
    loading.waiting.push_back(std::move(event));
    if (loading.running)
        return;
    loading.running = true;
    std::thread([&loading] {
        auto loaded = LoadCurlApiLeavingSignals();
        std::vector<std::shared_ptr<const FileDescriptor>> told;
        {
            const std::lock_guard lock(loading.mutex);
            if (const auto* api = std::get_if<CurlApi>(&loaded))
                loading.api = *api;
            else
                loading.fault = std::get<std::string>(loaded);
            loading.running = false;
            told.swap(loading.waiting);
        }
        loading.ended.notify_all();
        for (const auto& event : told)
            Tell(*event);
    }).detach();
}

// A load still running while the program ends would map libraries whose set-up races the
// process's own teardown, and crash it: a window going away gives it a few seconds to end,
// but never waits for a load that hangs.
void AwaitRunningLoad()
{
    constexpr auto Patience = std::chrono::seconds(3);
    CurlLoading& loading = Loading();
    std::unique_lock lock(loading.mutex);
    loading.ended.wait_for(lock, Patience, [&loading] { return !loading.running; });
}

// The loaded libcurl, or none and why the last load failed.
std::pair<const CurlApi*, std::string> LoadedCurl()
{
    CurlLoading& loading = Loading();
    const std::lock_guard lock(loading.mutex);
    return {loading.api ? &*loading.api : nullptr, loading.fault};
}

} // namespace

StatusBrowser::StatusBrowser(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
    , m_timeout(timeout)
    , m_curlLoaded(std::make_shared<const FileDescriptor>(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)))
    , m_curlNotifier(m_curlLoaded->get(), QSocketNotifier::Read)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StatusBrowser::Timer_timeout);
    m_curlWait.setSingleShot(true);
    connect(&m_curlWait, &QTimer::timeout, this, &StatusBrowser::CurlWait_timeout);
    connect(&m_curlNotifier, &QSocketNotifier::activated, this, &StatusBrowser::CurlLoaded_activated);
}

StatusBrowser::~StatusBrowser()
{
    Stop();
    AwaitRunningLoad();
}

void StatusBrowser::Navigate(const QString& address)
{
    Stop();
    m_loading = true;
    m_location = address.toStdString();
    if (m_loads) {
        startNavigation(m_timeout);
        return;
    }
    m_waitingForCurl = true;
    m_navigationClock.start();
    m_curlWait.start(m_timeout);
    askForCurl();
}

void StatusBrowser::Stop()
{
    if (m_loads)
        m_loads->cancel(Navigation);
    m_curlWait.stop();
    m_waitingForCurl = false;
    m_loading = false;
}

void StatusBrowser::prefetch()
{
    if (!m_loads)
        askForCurl();
}

QString StatusBrowser::LocationURL() const
{
    return QString::fromStdString(m_loading && m_loads ? m_loads->location(Navigation) : m_location);
}

const StatusLoad& StatusBrowser::lastLoad() const
{
    return m_lastLoad;
}

void StatusBrowser::watchSocket(curl_socket_t socket, int what)
{
    Watch& watch = m_watches[socket];
    if (what == CURL_POLL_REMOVE) {
        forget(watch);
        m_watches.remove(socket);
        return;
    }
    const auto notifier = [this, socket](QSocketNotifier*& notifier, QSocketNotifier::Type type, int events) {
        if (!notifier) {
            notifier = new QSocketNotifier(socket, type, this);
            connect(notifier, &QSocketNotifier::activated, this,
                    [this, socket, events] { m_loads->socketReady(socket, events); });
        }
        return notifier;
    };
    notifier(watch.read, QSocketNotifier::Read, CURL_CSELECT_IN)->setEnabled(what & CURL_POLL_IN);
    notifier(watch.write, QSocketNotifier::Write, CURL_CSELECT_OUT)->setEnabled(what & CURL_POLL_OUT);
}

void StatusBrowser::watchTimer(long milliseconds)
{
    if (milliseconds < 0)
        m_timer.stop();
    else
        m_timer.start(int(milliseconds));
}

void StatusBrowser::loadFinished(std::size_t, const StatusLoad& load)
{
    m_loading = false;
    m_lastLoad = load;
    m_location = load.locationUrl;
    emit DocumentComplete(this, QVariant(LocationURL()));
}

void StatusBrowser::Timer_timeout()
{
    m_loads->timerFired();
}

// The navigation's time ran out while libcurl loaded; the load goes on for the next one.
void StatusBrowser::CurlWait_timeout()
{
    m_waitingForCurl = false;
    StatusLoad timedOut;
    timedOut.failure = StatusLoad::Failure::TimedOut;
    timedOut.locationUrl = m_location;
    loadFinished(Navigation, timedOut);
}

// The load of libcurl ended. The loads are set up here, on this browser's thread, also
// ahead of the first navigation; a navigation waiting for them starts with the time it has
// left, or fails with the reason libcurl could not be loaded.
void StatusBrowser::CurlLoaded_activated()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(m_curlLoaded->get(), &count, sizeof count);
    m_curlAsked = false;
    const auto [curl, fault] = LoadedCurl();
    if (curl && !m_loads) {
        m_curl = curl;
        m_loads.emplace(*curl, static_cast<StatusLoads::Client&>(*this));
    }
    if (!m_waitingForCurl)
        return;
    m_waitingForCurl = false;
    m_curlWait.stop();
    if (!m_loads) {
        StatusLoad refused = WithoutQueryModule(fault);
        refused.locationUrl = m_location;
        loadFinished(Navigation, refused);
        return;
    }
    const std::chrono::milliseconds left = m_timeout - std::chrono::milliseconds(m_navigationClock.elapsed());
    startNavigation(std::max(left, std::chrono::milliseconds(1)));
}

void StatusBrowser::askForCurl()
{
    if (m_curlAsked)
        return;
    m_curlAsked = true;
    RequestCurl(m_curlLoaded);
}

void StatusBrowser::startNavigation(std::chrono::milliseconds timeout)
{
    m_location = NormalizedAddress(*m_curl, m_location).address;
    m_loads->start(Navigation, m_location, timeout);
}

// Called from the notifier's own signal, when libcurl is done with the socket.
void StatusBrowser::forget(Watch& watch)
{
    for (QSocketNotifier* notifier : {watch.read, watch.write}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
}
