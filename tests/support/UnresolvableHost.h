#pragma once

#include <QString>
#include <QStringList>

// A host name longer than DNS allows: its lookup fails on this machine, without a query
// going out to any name server.
inline QString UnresolvableHost()
{
    return QStringList(5, QString(60, 'a')).join('.');
}
