#pragma once

#include "tests/support/LoopbackHttpServer.h"

#include <QObject>

// Counts into requests each status request the service takes, as it takes it.
inline void CountStatusRequests(LoopbackHttpServer& service, long& requests)
{
    QObject::connect(&service, &LoopbackHttpServer::requestReceived, [&requests](const RecordedRequest& request) {
        if (request.target.startsWith("/online.ww?"))
            ++requests;
    });
}
