/*
 * Makes one asynchronous browser load look like a blocking call. Run starts the load and the limit
 * timer, then spins a local event loop that either DocumentComplete or the timer ends. M_Completed
 * records which of them it was, and the browser's final state is then translated into a
 * StatusQueryResult.
 */
#include "StatusQuery.h"

#include "StatusBrowser.h"

namespace {

std::u16string ToU16(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

StatusQueryResult::Failure FailureOf(const StatusBrowser& browser)
{
    using Failure = StatusQueryResult::Failure;
    switch (browser.NetworkError()) {
    case QNetworkReply::NoError:
        // The network layer can report no error while the browser still counts the load as failed;
        // that case is put down to the HTTP status.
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

StatusQuery::StatusQuery()
    : W1(new StatusBrowser(this))
{
    W1->setSilent(true);
    M_Limit.setSingleShot(true);
    // A coarse timer may fire up to 5% early; the limit is a promise to wait that long.
    M_Limit.setTimerType(Qt::PreciseTimer);
    connect(&M_Limit, &QTimer::timeout, &M_Waiting, &QEventLoop::quit);
    connect(W1, &StatusBrowser::DocumentComplete, this, &StatusQuery::W1_DocumentComplete);
}

StatusQueryResult StatusQuery::Run(const QString& statusAddress, std::chrono::seconds timeout)
{
    // Cleared before the load starts, so a completion from an earlier Run cannot pass for this
    // one.
    M_Completed = false;
    W1->Navigate(statusAddress);
    M_Limit.start(timeout);
    M_Waiting.exec();
    // Without this, a timer still running after an early completion could end the wait of a later
    // Run.
    M_Limit.stop();
    StatusQueryResult result;
    result.location = ToU16(W1->LocationURL());
    result.redirects = W1->Redirects();
    if (!M_Completed) {
        W1->Stop();
        result.failure = StatusQueryResult::Failure::TimedOut;
        return result;
    }
    result.failure = FailureOf(*W1);
    result.httpStatus = W1->HttpStatus();
    // The other failures are told by their own value; only the catch-all Network needs the text.
    if (result.failure == StatusQueryResult::Failure::Network)
        result.networkError = W1->NetworkErrorString().toStdString();
    return result;
}

void StatusQuery::W1_DocumentComplete(QObject*, const QVariant&)
{
    M_Completed = true;
    M_Waiting.quit();
}
