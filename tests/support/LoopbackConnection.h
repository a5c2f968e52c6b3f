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
    void AnswerBuffered();
    // False once a request is answered by hanging, closing or an endless response:
    // nothing more is read; or while an answer waits out its delay.
    bool AnswerNext();
    // False when nothing more is read after it.
    bool Send(const ScriptedResponse& response);

    QTcpSocket* M_Socket;
    LoopbackHttpServer& M_Server;
    QByteArray M_Buffer;
    bool M_Serving = true;
    // A delayed answer is still to be sent; requests after it wait.
    bool M_Delaying = false;
    // Sent again whenever the socket has room, for as long as the client reads.
    QByteArray M_Endless;
};
