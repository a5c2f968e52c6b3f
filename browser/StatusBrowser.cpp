#include "StatusBrowser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Chromium's limit: the 21st redirect in a row ends the load.
constexpr int MaxRedirects = 20;

const QByteArray UserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Corvella/" CORVELLA_VERSION);
// What a browser asks for when it loads an <img>.
const QByteArray ImageAccept = QByteArrayLiteral("image/avif,image/webp,image/apng,image/svg+xml,image/*,*/*;q=0.8");
const QByteArray AcceptLanguage = QByteArrayLiteral("zh-CN,zh;q=0.9");

bool IsRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// An invalid URL when the response is not a redirect a browser would follow.
QUrl RedirectTarget(const QNetworkReply& reply, const QUrl& current)
{
    if (!IsRedirectStatus(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
        return {};
    const QByteArray location = reply.rawHeader("Location");
    if (location.isEmpty())
        return {};
    QUrl target = current.resolved(QUrl::fromEncoded(location, QUrl::TolerantMode));
    // Browsers refuse redirects into local files and other schemes.
    if (!target.isValid() || (target.scheme() != u"http" && target.scheme() != u"https"))
        return {};
    // A redirect without a fragment keeps the one of the address it came from (RFC 9110 10.2.2).
    if (!target.hasFragment() && current.hasFragment())
        target.setFragment(current.fragment(QUrl::FullyEncoded), QUrl::TolerantMode);
    return target;
}

} // namespace

StatusBrowser::StatusBrowser(QObject* parent)
    : QObject(parent)
{
}

void StatusBrowser::setSilent(bool silent)
{
    M_Silent = silent;
}

bool StatusBrowser::Silent() const
{
    return M_Silent;
}

void StatusBrowser::Navigate(const QString& address)
{
    Abandon();
    M_Redirects = 0;
    Request(QUrl(address, QUrl::TolerantMode));
}

QString StatusBrowser::LocationURL() const
{
    return M_Location.toString(QUrl::FullyEncoded);
}

void StatusBrowser::Request(const QUrl& url)
{
    M_Location = url;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    request.setRawHeader("Accept", ImageAccept);
    request.setRawHeader("Accept-Language", AcceptLanguage);
    // Made at the first navigation: many runs never query, and the network stack costs
    // start-up time and memory.
    if (!M_Network)
        M_Network = new QNetworkAccessManager(this);
    M_Reply = M_Network->get(request);
    connect(M_Reply, &QIODevice::readyRead, this, &StatusBrowser::Reply_readyRead);
    connect(M_Reply, &QNetworkReply::finished, this, &StatusBrowser::Reply_finished);
}

void StatusBrowser::Abandon()
{
    if (!M_Reply)
        return;
    // Disconnected first: abort() reports finished at once.
    disconnect(M_Reply, nullptr, this, nullptr);
    M_Reply->abort();
    M_Reply->deleteLater();
    M_Reply = nullptr;
}

void StatusBrowser::Reply_readyRead()
{
    M_Reply->skip(M_Reply->bytesAvailable());
}

void StatusBrowser::Reply_finished()
{
    QNetworkReply* reply = M_Reply;
    M_Reply = nullptr;
    reply->deleteLater();
    const QUrl target = RedirectTarget(*reply, M_Location);
    if (target.isValid() && M_Redirects < MaxRedirects) {
        ++M_Redirects;
        Request(target);
        return;
    }
    emit DocumentComplete(this, QVariant(LocationURL()));
}
