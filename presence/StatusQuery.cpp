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
    switch (browser.NetworkError()) {
    case QNetworkReply::NoError:
        return browser.Failed() ? Failure::HttpStatus : Failure::None;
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
    M_Limit.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the limit is a promise to wait that long.
    M_Limit.setTimerType(Qt::PreciseTimer);
    connect(&M_Limit, &QTimer::timeout, this, &StatusQuery::Limit_timeout);
    connect(W1, &StatusBrowser::DocumentComplete, this, &StatusQuery::W1_DocumentComplete);
}

void StatusQuery::Start(std::size_t index, const QString& statusAddress, std::chrono::seconds timeout)
{
    M_Index = index;
    M_Phase = Phase::Loading;
    W1->Navigate(statusAddress);
    M_Limit.start(timeout);
}

bool StatusQuery::Ready() const
{
    return M_Phase == Phase::Ready;
}

void StatusQuery::W1_DocumentComplete(QObject*, const QVariant&)
{
    // A probe that comes back once the query is held changes nothing: it is out of use.
    if (M_Phase != Phase::Loading && M_Phase != Phase::Freeing)
        return;
    M_Limit.stop();
    const bool loaded = M_Phase == Phase::Loading;
    M_Phase = Phase::Ready;
    if (loaded) {
        StatusQueryResult result;
        result.location = std::u16string(Utf16View(W1->LocationURL()));
        result.redirects = W1->Redirects();
        result.failure = FailureOf(*W1);
        result.httpStatus = W1->HttpStatus();
        if (result.failure == StatusQueryResult::Failure::Network)
            result.networkError = W1->NetworkErrorString().toStdString();
        emit Finished(this, M_Index, result);
    }
    emit Freed(this);
}

void StatusQuery::Limit_timeout()
{
    if (M_Phase == Phase::Freeing) {
        M_Phase = Phase::Held;
        emit Held(this);
        return;
    }
    StatusQueryResult result;
    result.location = std::u16string(Utf16View(W1->LocationURL()));
    result.redirects = W1->Redirects();
    result.failure = StatusQueryResult::Failure::TimedOut;
    // The probe's load follows the stopped one on the same network thread, so it completes
    // only once that thread is free again. It waits as long as a query would.
    M_Phase = Phase::Freeing;
    W1->Navigate(FreeNetworkProbe);
    M_Limit.start();
    emit Finished(this, M_Index, result);
}
