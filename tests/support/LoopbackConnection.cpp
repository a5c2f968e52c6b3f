/*
 * Serves one client socket of the loopback server: it collects bytes, cuts complete requests from
 * the buffer, asks the server for the scripted response and sends it, one request after another.
 * While a delayed response is pending, input is only buffered; once serving has ended, input is
 * read and dropped. The object deletes itself when its socket disconnects.
 */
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
    , m_socket(socket)
    , m_server(server)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &LoopbackConnection::Socket_readyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &LoopbackConnection::Socket_bytesWritten);
    // Deletion is deferred because the signal can arrive while a method of this object is still
    // running.
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

LoopbackConnection::~LoopbackConnection()
{
    // m_endless is filled only where send also raises the count, so this lowers it exactly once.
    // The server must outlive its connections.
    if (!m_endless.isEmpty())
        m_server.m_endlessAnswersOpen.deref();
}

void LoopbackConnection::Socket_readyRead()
{
    const QByteArray data = m_socket->readAll();
    if (!m_serving)
        return;
    m_buffer += data;
    if (!m_delaying)
        answerBuffered();
}

void LoopbackConnection::answerBuffered()
{
    while (answerNext()) { }
}

void LoopbackConnection::Socket_bytesWritten()
{
    // Without the state check this could loop forever, since writing to a closed socket does not
    // make the queue grow.
    while (!m_endless.isEmpty() && m_socket->state() == QAbstractSocket::ConnectedState
           && m_socket->bytesToWrite() < EndlessQueueBytes)
        m_socket->write(m_endless);
}

// Returns true only if an answer was sent and the next request may follow. False means the request
// is incomplete, its answer is delayed or serving has ended.
bool LoopbackConnection::answerNext()
{
    // Every request line starts with a method in capitals; anything else (a TLS hello, say)
    // is refused as a real server would.
    if (!m_buffer.isEmpty() && (m_buffer.front() < 'A' || m_buffer.front() > 'Z')) {
        m_serving = false;
        m_socket->write(ScriptedResponse::status(400).withHeader("Connection", "close").toWire());
        // Closes only after the queued answer has been written.
        m_socket->disconnectFromHost();
        return false;
    }
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    // value gives an empty array where a malformed request line has too few parts.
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
    // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with a body of 5 needs 109.
    const qsizetype requestEnd = headEnd + 4 + bodyLength;
    if (m_buffer.size() < requestEnd)
        return false;
    m_buffer.remove(0, requestEnd);

    const ScriptedResponse response = m_server.respond(request);
    if (response.delay() > std::chrono::milliseconds(0)) {
        m_delaying = true;
        // Never called once the client has gone: the connection is deleted with its socket.
        QTimer::singleShot(response.delay(), Qt::PreciseTimer, this, [this, response] {
            // Cleared before sending, because answerBuffered may meet another delayed response and
            // set it again.
            m_delaying = false;
            if (send(response))
                answerBuffered();
        });
        return false;
    }
    return send(response);
}

bool LoopbackConnection::send(const ScriptedResponse& response)
{
    switch (response.kind()) {
    case ScriptedResponse::Kind::Answer:
        m_socket->write(response.toWire());
        m_endless = response.endlessPart();
        if (m_endless.isEmpty())
            return true;
        // Nothing can follow a body without end, so later requests on this connection are ignored.
        m_serving = false;
        m_server.m_endlessAnswersOpen.ref();
        Socket_bytesWritten();
        return false;
    case ScriptedResponse::Kind::Hang:
        // The connection stays open in silence until the client closes it.
        m_serving = false;
        return false;
    case ScriptedResponse::Kind::Close:
        m_serving = false;
        m_socket->disconnectFromHost();
        return false;
    }
    return false;
}
