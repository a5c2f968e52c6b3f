#include "presence/StatusBrowser.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Chromium's limit: the 21st redirect in a row ends the load.
constexpr int MaxRedirects = 20;
// What the network may hold for a reply that nobody reads, should a body arrive with the
// headers before the load is ended.
constexpr qint64 ReadBufferBytes = 16 * 1024;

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
    Stop();
    M_Redirects = 0;
    M_HttpStatus = 0;
    M_NetworkError = QNetworkReply::NoError;
    M_NetworkErrorString.clear();
    Request(QUrl(address, QUrl::TolerantMode));
}

void StatusBrowser::Stop()
{
    if (!M_Reply)
        return;
    // Deleting a reply ends its request; abort() would too, but it reports an error of its
    // own, and the network's later report of the first one warns.
    disconnect(M_Reply, nullptr, this, nullptr);
    M_Reply->deleteLater();
    M_Reply = nullptr;
}

QString StatusBrowser::LocationURL() const
{
    return M_Location.toString(QUrl::FullyEncoded);
}

int StatusBrowser::Redirects() const
{
    return M_Redirects;
}

int StatusBrowser::HttpStatus() const
{
    return M_HttpStatus;
}

QNetworkReply::NetworkError StatusBrowser::NetworkError() const
{
    return M_NetworkError;
}

QString StatusBrowser::NetworkErrorString() const
{
    return M_NetworkErrorString;
}

bool StatusBrowser::Failed() const
{
    return M_NetworkError != QNetworkReply::NoError || M_HttpStatus >= 400;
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
    M_Reply->setReadBufferSize(ReadBufferBytes);
    connect(M_Reply, &QNetworkReply::metaDataChanged, this, &StatusBrowser::Reply_metaDataChanged);
    connect(M_Reply, &QNetworkReply::finished, this, &StatusBrowser::Reply_finished);
}

void StatusBrowser::Reply_metaDataChanged()
{
    Conclude();
}

void StatusBrowser::Reply_finished()
{
    Conclude();
}

void StatusBrowser::Conclude()
{
    const QNetworkReply& reply = *M_Reply;
    M_HttpStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    M_NetworkError = M_HttpStatus == 0 ? reply.error() : QNetworkReply::NoError;
    M_NetworkErrorString = M_NetworkError == QNetworkReply::NoError ? QString() : reply.errorString();
    const QUrl target = RedirectTarget(reply, M_Location);
    // The body is never read, however long it is: the load ends here, and the connection
    // with it.
    Stop();
    if (target.isValid()) {
        if (M_Redirects < MaxRedirects) {
            ++M_Redirects;
            Request(target);
            return;
        }
        M_NetworkError = QNetworkReply::TooManyRedirectsError;
        M_NetworkErrorString = QStringLiteral("Too many redirects");
    }
    emit DocumentComplete(this, QVariant(LocationURL()));
}
