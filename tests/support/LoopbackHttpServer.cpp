#include "tests/support/LoopbackHttpServer.h"

#include "tests/support/LoopbackConnection.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    , M_Listener(new QTcpServer)
    , M_DefaultRoute(ScriptedResponse::status(404))
{
    connect(M_Listener, &QTcpServer::newConnection, M_Listener, [this] {
        while (QTcpSocket* socket = M_Listener->nextPendingConnection())
            new LoopbackConnection(socket, *this, M_Listener);
    });
    M_Listener->moveToThread(&M_Thread);
    M_Thread.start();
    QMetaObject::invokeMethod(
        M_Listener,
        [this] {
            if (M_Listener->listen(QHostAddress::LocalHost, 0))
                M_Port = M_Listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    if (M_Port == 0)
        qFatal("LoopbackHttpServer: cannot listen on 127.0.0.1");
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Deleted on its own thread as that thread ends, with every open connection.
    M_Listener->deleteLater();
    M_Thread.quit();
    M_Thread.wait();
}

quint16 LoopbackHttpServer::port() const
{
    return M_Port;
}

QString LoopbackHttpServer::url(const QString& pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(M_Port) + pathAndQuery;
}

void LoopbackHttpServer::setRoute(const QByteArray& path, const ScriptedResponse& response)
{
    const QMutexLocker lock(&M_Mutex);
    M_Routes.insert(path, response);
}

void LoopbackHttpServer::setDefaultRoute(const ScriptedResponse& response)
{
    const QMutexLocker lock(&M_Mutex);
    M_DefaultRoute = response;
}

QList<RecordedRequest> LoopbackHttpServer::requests() const
{
    const QMutexLocker lock(&M_Mutex);
    return M_Requests;
}

QList<QByteArray> LoopbackHttpServer::targets() const
{
    QList<QByteArray> targets;
    for (const RecordedRequest& request : requests())
        targets.append(request.target);
    return targets;
}

void LoopbackHttpServer::stopListening()
{
    QMetaObject::invokeMethod(M_Listener, [this] { M_Listener->close(); }, Qt::BlockingQueuedConnection);
}

int LoopbackHttpServer::endlessAnswersOpen() const
{
    return M_EndlessAnswersOpen.loadAcquire();
}

ScriptedResponse LoopbackHttpServer::Respond(const RecordedRequest& request)
{
    ScriptedResponse response = ScriptedResponse::close();
    {
        const QMutexLocker lock(&M_Mutex);
        M_Requests.append(request);
        response = M_Routes.value(request.target, M_Routes.value(request.path(), M_DefaultRoute));
    }
    QMetaObject::invokeMethod(this, [this, request] { emit requestReceived(request); }, Qt::QueuedConnection);
    return response;
}
