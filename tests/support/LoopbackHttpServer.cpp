/*
 * Accepts connections and picks their scripted answers on a thread of its own. The listener lives
 * on that thread and owns a LoopbackConnection for each accepted socket. Routes and recorded
 * requests are shared with the test's thread under m_mutex, and the counters are atomic.
 */
#include "tests/support/LoopbackHttpServer.h"

#include "tests/support/LoopbackConnection.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    , m_listener(new QTcpServer)
    , m_defaultRoute(ScriptedResponse::status(404))
{
    // With the listener as context, the lambda runs on the server's thread once the listener has
    // moved there.
    connect(m_listener, &QTcpServer::newConnection, m_listener, [this] {
        while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
            m_connectionsAccepted.ref();
            new LoopbackConnection(socket, *this, m_listener);
        }
    });
    // An object with a parent cannot be moved, so the listener has none and the destructor must
    // dispose of it.
    m_listener->moveToThread(&m_thread);
    m_thread.start();
    // Blocks until listen has returned, so m_port is settled before anyone reads it and needs no
    // lock. It stays 0 if listening failed.
    QMetaObject::invokeMethod(
        m_listener,
        [this] {
            if (m_listener->listen(QHostAddress::LocalHost, 0))
                m_port = m_listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (m_port == 0)
        qFatal("LoopbackHttpServer: cannot listen on 127.0.0.1");
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Deleted on its own thread as that thread ends, with every open connection.
    m_listener->deleteLater();
    m_thread.quit();
    // The connections refer to this server, so its members may go only after the thread has ended.
    m_thread.wait();
}

quint16 LoopbackHttpServer::port() const
{
    return m_port;
}

QString LoopbackHttpServer::url(const QString& pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + pathAndQuery;
}

void LoopbackHttpServer::setRoute(const QByteArray& path, const ScriptedResponse& response)
{
    const QMutexLocker lock(&m_mutex);
    m_routes.insert(path, response);
}

void LoopbackHttpServer::setDefaultRoute(const ScriptedResponse& response)
{
    const QMutexLocker lock(&m_mutex);
    m_defaultRoute = response;
}

QList<RecordedRequest> LoopbackHttpServer::requests() const
{
    const QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<QByteArray> LoopbackHttpServer::targets() const
{
    QList<QByteArray> targets;
    // requests() takes the lock and returns a copy; locking here as well would deadlock, as QMutex
    // is not recursive.
    for (const RecordedRequest& request : requests())
        targets.append(request.target);
    return targets;
}

void LoopbackHttpServer::stopListening()
{
    // Must not be called on the server's thread, which would wait for itself.
    QMetaObject::invokeMethod(
        m_listener, [this] { m_listener->close(); }, Qt::BlockingQueuedConnection);
}

int LoopbackHttpServer::endlessAnswersOpen() const
{
    return m_endlessAnswersOpen.loadAcquire();
}

int LoopbackHttpServer::connectionsAccepted() const
{
    return m_connectionsAccepted.loadAcquire();
}

ScriptedResponse LoopbackHttpServer::respond(const RecordedRequest& request)
{
    ScriptedResponse response = ScriptedResponse::close();
    {
        const QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        // For /a?x=1 the route /a?x=1 wins, then /a, then the default.
        response = m_routes.value(request.target, m_routes.value(request.path(), m_defaultRoute));
    }
    // Arrives only when this object's thread runs its event loop, so a blocked test gets it later.
    QMetaObject::invokeMethod(
        this, [this, request] { emit requestReceived(request); }, Qt::QueuedConnection);
    return response;
}
