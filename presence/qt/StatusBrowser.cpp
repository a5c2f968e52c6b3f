#include "presence/qt/StatusBrowser.h"

#include "presence/WebAddress.h"
#include "presence/loaded_curl/LoadedCurlApi.h"

#include <QSocketNotifier>

#include <mutex>

namespace {

// One navigation at a time.
constexpr std::size_t Navigation = 0;

// libcurl for every browser in the process, loaded once. A failed load is tried again at
// the next navigation: the files may have been mended meanwhile.
std::mutex CurlLoading;
std::optional<CurlApi> Curl;

// Empty once libcurl is loaded; else why it could not be.
std::string LoadCurl()
{
    const std::lock_guard lock(CurlLoading);
    if (Curl)
        return {};
    auto loaded = LoadCurlApiLeavingSignals();
    if (const auto* api = std::get_if<CurlApi>(&loaded)) {
        Curl = *api;
        return {};
    }
    return std::get<std::string>(loaded);
}

} // namespace

StatusBrowser::StatusBrowser(std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
    , m_timeout(timeout)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StatusBrowser::Timer_timeout);
    m_refusal.setSingleShot(true);
    connect(&m_refusal, &QTimer::timeout, this, &StatusBrowser::Refusal_timeout);
}

StatusBrowser::~StatusBrowser()
{
    Stop();
}

void StatusBrowser::Navigate(const QString& address)
{
    Stop();
    m_loading = true;
    if (const std::string reason = startLoads(); !reason.empty()) {
        m_refused = WithoutQueryModule(reason);
        m_refused.locationUrl = m_location = address.toStdString();
        m_refusal.start(0);
        return;
    }
    m_location = NormalizedAddress(*Curl, address.toStdString()).address;
    m_loads->start(Navigation, m_location, m_timeout);
}

void StatusBrowser::Stop()
{
    if (m_loads)
        m_loads->cancel(Navigation);
    m_refusal.stop();
    m_loading = false;
}

void StatusBrowser::prefetch()
{
    if (m_loads || m_prefetch.valid())
        return;
    m_prefetch = std::async(std::launch::async, [this] {
        std::string reason = LoadCurl();
        QMetaObject::invokeMethod(this, &StatusBrowser::Prefetch_finished, Qt::QueuedConnection);
        return reason;
    });
}

// The loads are set up here, on this browser's thread, also ahead of the first navigation.
// A failure is left to that navigation, which tries again.
void StatusBrowser::Prefetch_finished()
{
    if (m_prefetch.valid())
        startLoads();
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

void StatusBrowser::Refusal_timeout()
{
    loadFinished(Navigation, m_refused);
}

// Waits for a prefetch, or loads libcurl now.
std::string StatusBrowser::startLoads()
{
    if (m_loads)
        return {};
    const std::string reason = m_prefetch.valid() ? m_prefetch.get() : LoadCurl();
    if (reason.empty())
        m_loads.emplace(*Curl, static_cast<StatusLoads::Client&>(*this));
    return reason;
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
