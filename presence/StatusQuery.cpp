#include "presence/StatusQuery.h"

#include "platform/Utf16View.h"
#include "presence/StatusBrowser.h"

namespace {

// Nothing listens on port 0, so this load fails at once on this machine, as soon as the
// network thread gets to it.
const QString FreeNetworkProbe = QStringLiteral("http://127.0.0.1:0/");

StatusQueryResult::Failure FailureOf(const StatusBrowser& browser)
{
    using Failure = StatusQueryResult::Failure;
    switch (browser.networkError()) {
    case QNetworkReply::NoError:
        return browser.failed() ? Failure::HttpStatus : Failure::None;
    case QNetworkReply::ConnectionRefusedError:
        return Failure::ConnectionRefused;
    case QNetworkReply::HostNotFoundError:
        return Failure::HostNotFound;
    case QNetworkReply::TooManyRedirectsError:
        return Failure::TooManyRedirects;
    default:
        break;
    }
    return Failure::Network;
}

} // namespace

StatusQuery::StatusQuery(QObject* parent)
    : QObject(parent)
    , W1(new StatusBrowser(this))
{
    W1->setSilent(true);
    m_limit.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the limit is a promise to wait that long.
    m_limit.setTimerType(Qt::PreciseTimer);
    connect(&m_limit, &QTimer::timeout, this, &StatusQuery::Limit_timeout);
    connect(W1, &StatusBrowser::DocumentComplete, this, &StatusQuery::W1_DocumentComplete);
}

void StatusQuery::start(std::size_t index, const QString& statusAddress, std::chrono::seconds timeout)
{
    m_index = index;
    m_phase = Phase::Loading;
    W1->Navigate(statusAddress);
    m_limit.start(timeout);
}

bool StatusQuery::ready() const
{
    return m_phase == Phase::Ready;
}

void StatusQuery::W1_DocumentComplete(QObject*, const QVariant&)
{
    // A probe that comes back once the query is held changes nothing: it is out of use.
    if (m_phase != Phase::Loading && m_phase != Phase::Freeing)
        return;
    m_limit.stop();
    const bool loaded = m_phase == Phase::Loading;
    m_phase = Phase::Ready;
    if (loaded) {
        StatusQueryResult result;
        result.location = std::u16string(Utf16View(W1->LocationURL()));
        result.redirects = W1->redirects();
        result.failure = FailureOf(*W1);
        result.httpStatus = W1->httpStatus();
        if (result.failure == StatusQueryResult::Failure::Network)
            result.networkError = W1->networkErrorString().toStdString();
        emit finished(this, m_index, result);
    }
    emit freed(this);
}

void StatusQuery::Limit_timeout()
{
    if (m_phase == Phase::Freeing) {
        m_phase = Phase::Held;
        emit held(this);
        return;
    }
    StatusQueryResult result;
    result.location = std::u16string(Utf16View(W1->LocationURL()));
    result.redirects = W1->redirects();
    result.failure = StatusQueryResult::Failure::TimedOut;
    // The probe's load follows the stopped one on the same network thread, so it completes
    // only once that thread is free again. It waits as long as a query would.
    m_phase = Phase::Freeing;
    W1->Navigate(FreeNetworkProbe);
    m_limit.start();
    emit finished(this, m_index, result);
}
