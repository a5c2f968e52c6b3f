#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

// A web server on the loopback interface that notes the paths asked for, so a test can see
// where a browser went without the network. A status picture ("/online.ww...") is a
// badge-sized PNG; anything else is a page titled after its path.
class EchoPageServer : public QObject {
    Q_OBJECT
public:
    explicit EchoPageServer(QObject* parent = nullptr);

    bool isListening() const;
    QUrl url(const QString& path) const;
    QStringList requestedPaths() const;
    // The page names the path it was asked for in its title.
    static QString titleFor(const QString& path);

private:
    void Server_newConnection();

    QTcpServer m_server;
    QStringList m_requestedPaths;
};
