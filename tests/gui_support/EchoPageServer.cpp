/*
 * Works wholly from socket signals, so a request is answered only while the thread's event loop
 * runs. The constructor starts listening; each new connection gets a buffer of its own, which
 * fills until the request's headers are complete. Then the path is noted for requestedPaths(), one
 * response is written and the connection closes.
 */
#include "tests/gui_support/EchoPageServer.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>

#include <memory>

namespace {

// A badge-sized picture, so that a test can click it like the real one.
QByteArray BadgePicture()
{
    QImage picture(77, 19, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

EchoPageServer::EchoPageServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &EchoPageServer::Server_newConnection);
    // No port is given, so the system picks a free one and url() has to ask the server for it. A
    // failure here shows only through isListening().
    m_server.listen(QHostAddress::LocalHost);
}

bool EchoPageServer::isListening() const
{
    return m_server.isListening();
}

QUrl EchoPageServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

QStringList EchoPageServer::requestedPaths() const
{
    return m_requestedPaths;
}

QString EchoPageServer::titleFor(const QString& path)
{
    return QStringLiteral("served ") + path;
}

void EchoPageServer::Server_newConnection()
{
    // One signal can stand for several waiting connections, so take them until none is left.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A request may arrive in pieces; the buffer is shared with the lambda, so it lasts as
        // long as the connection to readyRead.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            // "GET /path HTTP/1.1"
            const QString path = QString::fromLatin1(request->left(request->indexOf("\r\n")).split(' ').value(1));
            request->clear();
            m_requestedPaths << path;
            const bool picture = path.startsWith(QLatin1String("/online.ww"));
            const QByteArray body = picture
                ? BadgePicture()
                : "<!DOCTYPE html><title>" + titleFor(path).toHtmlEscaped().toUtf8() + "</title><p>served</p>";
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: " + QByteArray(picture ? "image/png" : "text/html; charset=utf-8")
                + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes only after the written response has gone out.
            socket->disconnectFromHost();
        });
    }
}
