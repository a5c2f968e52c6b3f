#pragma once

#include <QByteArray>
#include <QObject>

class LoopbackHttpServer;
class ScriptedResponse;
class QTcpSocket;

// One accepted connection of LoopbackHttpServer: reads requests one after another and
// answers each as its path is scripted. Lives on the server's thread.
class LoopbackConnection : public QObject {
    Q_OBJECT
public:
    LoopbackConnection(QTcpSocket* socket, LoopbackHttpServer& server, QObject* parent);
    ~LoopbackConnection() override;

private:
    void Socket_readyRead();
    void Socket_bytesWritten();
    void answerBuffered();
    // False once a request is answered by hanging, closing or an endless response:
    // nothing more is read; or while an answer waits out its delay.
    bool answerNext();
    // False when nothing more is read after it.
    bool send(const ScriptedResponse& response);

    QTcpSocket* m_socket;
    LoopbackHttpServer& m_server;
    QByteArray m_buffer;
    bool m_serving = true;
    // A delayed answer is still to be sent; requests after it wait.
    bool m_delaying = false;
    // Sent again whenever the socket has room, for as long as the client reads.
    QByteArray m_endless;
};
