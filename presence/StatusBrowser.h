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
    int Redirects() const;
    // The status of the response it ended with; 0 when none came.
    int HttpStatus() const;
    // What kept a response from coming, or TooManyRedirectsError; NoError otherwise.
    QNetworkReply::NetworkError NetworkError() const;
    QString NetworkErrorString() const;
    // A network error, too many redirects or an HTTP error status.
    bool Failed() const;

signals:
    void DocumentComplete(QObject* pDisp, const QVariant& URL);

private:
    void Request(const QUrl& url);
    void Reply_metaDataChanged();
    void Reply_finished();
    // The response's status and headers are in, or the load failed before they came.
    void Conclude();

    QNetworkAccessManager* M_Network = nullptr;
    QPointer<QNetworkReply> M_Reply;
    QUrl M_Location;
    int M_Redirects = 0;
    int M_HttpStatus = 0;
    QNetworkReply::NetworkError M_NetworkError = QNetworkReply::NoError;
    QString M_NetworkErrorString;
    bool M_Silent = false;
};
