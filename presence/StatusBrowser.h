#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

class QNetworkAccessManager;

// A browser that shows nothing: it loads an address, follows every redirect as a browser
// does, and reports where it ended up. Only the latest navigation completes. A response
// ends its load once its status and headers are in: the address is all that is wanted,
// so no body is ever read.
class StatusBrowser : public QObject {
    Q_OBJECT
public:
    explicit StatusBrowser(QObject* parent = nullptr);

    // Dialogs are never shown by this browser; the flag is kept as the window sets it.
    void setSilent(bool silent);
    bool Silent() const;

    // Returns at once; DocumentComplete follows when the load ends, also in an error.
    void Navigate(const QString& address);
    // Ends the navigation under way, if any, without DocumentComplete.
    void Stop();

    // The address reached by the latest navigation, after any redirection.
    QString LocationURL() const;

    // How the latest navigation ended, from its DocumentComplete on.
    // Redirects followed on the way.
    int redirects() const;
    // The status of the response it ended with; 0 when none came.
    int httpStatus() const;
    // What kept a response from coming, or TooManyRedirectsError; NoError otherwise.
    QNetworkReply::NetworkError networkError() const;
    QString networkErrorString() const;
    // A network error, too many redirects or an HTTP error status.
    bool failed() const;

signals:
    void DocumentComplete(QObject* pDisp, const QVariant& URL);

private:
    void sendRequest(const QUrl& url);
    void Reply_metaDataChanged();
    void Reply_finished();
    // The response's status and headers are in, or the load failed before they came.
    void conclude();

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QUrl m_location;
    int m_redirects = 0;
    int m_httpStatus = 0;
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
    QString m_networkErrorString;
    bool m_silent = false;
};
