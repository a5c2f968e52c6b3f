#include "tests/support/LoopbackConnection.h"

#include "tests/support/LoopbackHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace {

// Enough queued that the socket never runs dry between two top-ups.
constexpr qint64 EndlessQueueBytes = 1024 * 1024;

} // namespace

LoopbackConnection::LoopbackConnection(QTcpSocket* socket, LoopbackHttpServer& server, QObject* parent)
    : QObject(parent)
    , M_Socket(socket)
    , M_Server(server)
{
    M_Socket->setParent(this);
    connect(M_Socket, &QTcpSocket::readyRead, this, &LoopbackConnection::Socket_readyRead);
    connect(M_Socket, &QTcpSocket::bytesWritten, this, &LoopbackConnection::Socket_bytesWritten);
    connect(M_Socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

LoopbackConnection::~LoopbackConnection()
{
    if (!M_Endless.isEmpty())
        M_Server.M_EndlessAnswersOpen.deref();
}

void LoopbackConnection::Socket_readyRead()
{
    const QByteArray data = M_Socket->readAll();
    if (!M_Serving)
        return;
    M_Buffer += data;
    if (!M_Delaying)
        AnswerBuffered();
}

void LoopbackConnection::AnswerBuffered()
{
    while (AnswerNext()) {
    }
}

void LoopbackConnection::Socket_bytesWritten()
{
    while (!M_Endless.isEmpty() && M_Socket->state() == QAbstractSocket::ConnectedState
           && M_Socket->bytesToWrite() < EndlessQueueBytes)
        M_Socket->write(M_Endless);
}

bool LoopbackConnection::AnswerNext()
{
    // Every request line starts with a method in capitals; anything else (a TLS hello, say)
    // is refused as a real server would.
    if (!M_Buffer.isEmpty() && (M_Buffer.front() < 'A' || M_Buffer.front() > 'Z')) {
        M_Serving = false;
        M_Socket->write(ScriptedResponse::status(400).withHeader("Connection", "close").toWire());
        M_Socket->disconnectFromHost();
        return false;
    }
    const qsizetype headEnd = M_Buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = M_Buffer.left(headEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype bodyLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            bodyLength = value.toLongLong();
    }
    const qsizetype requestEnd = headEnd + 4 + bodyLength;
    if (M_Buffer.size() < requestEnd)
        return false;
    M_Buffer.remove(0, requestEnd);

    const ScriptedResponse response = M_Server.Respond(request);
    if (response.delay() > std::chrono::milliseconds(0)) {
        M_Delaying = true;
        // Never called once the client has gone: the connection is deleted with its socket.
        QTimer::singleShot(response.delay(), Qt::PreciseTimer, this, [this, response] {
            M_Delaying = false;
            if (Send(response))
                AnswerBuffered();
        });
        return false;
    }
    return Send(response);
}

bool LoopbackConnection::Send(const ScriptedResponse& response)
{
    switch (response.kind()) {
    case ScriptedResponse::Kind::Answer:
        M_Socket->write(response.toWire());
        M_Endless = response.endlessPart();
        if (M_Endless.isEmpty())
            return true;
        M_Serving = false;
        M_Server.M_EndlessAnswersOpen.ref();
        Socket_bytesWritten();
        return false;
    case ScriptedResponse::Kind::Hang:
        M_Serving = false;
        return false;
    case ScriptedResponse::Kind::Close:
        M_Serving = false;
        M_Socket->disconnectFromHost();
        return false;
    }
    return false;
}
