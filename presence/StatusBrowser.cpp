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
    m_silent = silent;
}

bool StatusBrowser::Silent() const
{
    return m_silent;
}

void StatusBrowser::Navigate(const QString& address)
{
    Stop();
    m_redirects = 0;
    m_httpStatus = 0;
    m_networkError = QNetworkReply::NoError;
    m_networkErrorString.clear();
    sendRequest(QUrl(address, QUrl::TolerantMode));
}

void StatusBrowser::Stop()
{
    if (!m_reply)
        return;
    // Deleting a reply ends its request; abort() would too, but it reports an error of its
    // own, and the network's later report of the first one warns.
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->deleteLater();
    m_reply = nullptr;
}

QString StatusBrowser::LocationURL() const
{
    return m_location.toString(QUrl::FullyEncoded);
}

int StatusBrowser::redirects() const
{
    return m_redirects;
}

int StatusBrowser::httpStatus() const
{
    return m_httpStatus;
}

QNetworkReply::NetworkError StatusBrowser::networkError() const
{
    return m_networkError;
}

QString StatusBrowser::networkErrorString() const
{
    return m_networkErrorString;
}

bool StatusBrowser::failed() const
{
    return m_networkError != QNetworkReply::NoError || m_httpStatus >= 400;
}

void StatusBrowser::sendRequest(const QUrl& url)
{
    m_location = url;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    request.setRawHeader("Accept", ImageAccept);
    request.setRawHeader("Accept-Language", AcceptLanguage);
    // Made at the first navigation: many runs never query, and the network stack costs
    // start-up time and memory.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    m_reply = m_network->get(request);
    m_reply->setReadBufferSize(ReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &StatusBrowser::Reply_metaDataChanged);
    connect(m_reply, &QNetworkReply::finished, this, &StatusBrowser::Reply_finished);
}

void StatusBrowser::Reply_metaDataChanged()
{
    conclude();
}

void StatusBrowser::Reply_finished()
{
    conclude();
}

void StatusBrowser::conclude()
{
    const QNetworkReply& reply = *m_reply;
    m_httpStatus = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_networkError = m_httpStatus == 0 ? reply.error() : QNetworkReply::NoError;
    m_networkErrorString = m_networkError == QNetworkReply::NoError ? QString() : reply.errorString();
    const QUrl target = RedirectTarget(reply, m_location);
    // The body is never read, however long it is: the load ends here, and the connection
    // with it.
    Stop();
    if (target.isValid()) {
        if (m_redirects < MaxRedirects) {
            ++m_redirects;
            sendRequest(target);
            return;
        }
        m_networkError = QNetworkReply::TooManyRedirectsError;
        m_networkErrorString = QStringLiteral("Too many redirects");
    }
    emit DocumentComplete(this, QVariant(LocationURL()));
}
