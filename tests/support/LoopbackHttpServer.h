#pragma once

#include "tests/support/RecordedRequest.h"
#include "tests/support/ScriptedResponse.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

class QTcpServer;

// An HTTP/1.1 server on 127.0.0.1 with a free port, answering each path as the test
// scripts it. It runs on a thread of its own, so it keeps answering while the test blocks
// (QProcess::waitForFinished, for instance). Everything here may be called from the
// test's thread.
class LoopbackHttpServer : public QObject {
    Q_OBJECT
public:
    // Listening once constructed; every path answers 404 until scripted.
    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:PORT" followed by pathAndQuery exactly as given.
    QString url(const QString& pathAndQuery = QString()) const;

    // path is matched against the whole request-target first, then against it up to its
    // query, byte for byte.
    void setRoute(const QByteArray& path, const ScriptedResponse& response);
    void setDefaultRoute(const ScriptedResponse& response);

    // Every request so far, in the order received.
    QList<RecordedRequest> requests() const;
    // Just their request-targets.
    QList<QByteArray> targets() const;

    // New connections are refused from now on; open ones stay.
    void stopListening();

    // Endless responses whose connection neither side has closed yet.
    int endlessAnswersOpen() const;
    // Connections accepted so far.
    int connectionsAccepted() const;

signals:
    // Delivered on the test's thread, after the request is in requests().
    void requestReceived(const RecordedRequest& request);

private:
    friend class LoopbackConnection;
    // Called on the server's thread for each complete request.
    ScriptedResponse respond(const RecordedRequest& request);

    QThread m_thread;
    QTcpServer* m_listener;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QByteArray, ScriptedResponse> m_routes;
    ScriptedResponse m_defaultRoute;
    QList<RecordedRequest> m_requests;
    QAtomicInt m_endlessAnswersOpen;
    QAtomicInt m_connectionsAccepted;
};
