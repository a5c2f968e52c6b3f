#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One request as LoopbackHttpServer received it, byte for byte.
struct RecordedRequest {
    QByteArray method;
    // The request-target as sent on the wire, e.g. "/online.ww?v=2&uid=a%20b&s=1".
    QByteArray target;
    // In the order and spelling sent.
    QList<QPair<QByteArray, QByteArray>> headers;

    // The target up to its query.
    QByteArray path() const;
    // The first header of that name, compared without case; empty when there is none.
    QByteArray header(const QByteArray& name) const;
};
