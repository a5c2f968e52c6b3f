#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

class QNetworkAccessManager;
class QNetworkReply;

// A browser that shows nothing: it loads an address, follows every redirect as a browser
// does, and reports where it ended up. Only the latest navigation completes.
class StatusBrowser : public QObject {
    Q_OBJECT
public:
    explicit StatusBrowser(QObject* parent = nullptr);

    // Dialogs are never shown by this browser; the flag is kept as the window sets it.
    void setSilent(bool silent);
    bool Silent() const;

    // Returns at once; DocumentComplete follows when the load ends, also in an error.
    void Navigate(const QString& address);

    // The address reached by the latest navigation, after any redirection.
    QString LocationURL() const;

signals:
    void DocumentComplete(QObject* pDisp, const QVariant& URL);

private:
    void Request(const QUrl& url);
    void Abandon();
    void Reply_readyRead();
    void Reply_finished();

    QNetworkAccessManager* M_Network = nullptr;
    QPointer<QNetworkReply> M_Reply;
    QUrl M_Location;
    int M_Redirects = 0;
    bool M_Silent = false;
};
