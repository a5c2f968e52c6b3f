#include "presence/StatusBrowser.h"

#include "presence/LinkedCurlApi.h"
#include "presence/WebAddress.h"

#include <QSocketNotifier>

namespace {

// One navigation at a time.
constexpr std::size_t Navigation = 0;

} // namespace

StatusBrowser::StatusBrowser(QObject* parent)
    : QObject(parent)
    , m_loads(LinkedCurlApi(), *this)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &StatusBrowser::Timer_timeout);
}

StatusBrowser::~StatusBrowser()
{
    // m_loads is destroyed before m_watches and m_timer, which are declared ahead of it, so
    // callbacks made while libcurl shuts down still find them alive.
    Stop();
}

void StatusBrowser::Navigate(const QString& address)
{
    Stop();
    m_loading = true;
    m_location = NormalizedAddress(LinkedCurlApi(), address.toStdString()).address;
    m_loads.start(Navigation, m_location, std::nullopt);
}

void StatusBrowser::Stop()
{
    m_loads.cancel(Navigation);
    m_loading = false;
}

QString StatusBrowser::LocationURL() const
{
    return QString::fromStdString(m_loading ? m_loads.location(Navigation) : m_location);
}

const StatusLoad& StatusBrowser::lastLoad() const
{
    return m_lastLoad;
}

void StatusBrowser::watchSocket(curl_socket_t socket, int what)
{
    // Creates an empty entry for a socket not seen before, which makes a removal harmless even
    // then. The reference is used up before the entry is removed.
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
                    [this, socket, events] { m_loads.socketReady(socket, events); });
        }
        return notifier;
    };
    // Both notifiers are made on the first request and afterwards only switched on or off.
    // CURL_POLL_INOUT has both bits, so it enables the two together.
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
    // Cleared before the signal, because m_loads has already dropped the load and LocationURL must
    // answer from m_location. The signal comes last, so a slot may navigate again.
    m_loading = false;
    m_lastLoad = load;
    m_location = load.locationUrl;
    emit DocumentComplete(this, QVariant(LocationURL()));
}

void StatusBrowser::Timer_timeout()
{
    m_loads.timerFired();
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
