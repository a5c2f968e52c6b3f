#pragma once

#include <QByteArray>
#include <QObject>

class LoopbackHttpServer;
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
    // False once a request is answered by hanging, closing or an endless response:
    // nothing more is read.
    bool AnswerNext();

    QTcpSocket* M_Socket;
    LoopbackHttpServer& M_Server;
    QByteArray M_Buffer;
    bool M_Serving = true;
    // Sent again whenever the socket has room, for as long as the client reads.
    QByteArray M_Endless;
};
