/*
 * Runs setfacl and, if that fails, asks the file system itself whether it keeps access lists.
 */
#include "tests/support/AccessList.h"

#include <QFile>
#include <QProcess>

#include <cerrno>
#include <sys/xattr.h>

bool SetAccessList(const QString& path, const QString& entries)
{
    QProcess setfacl;
    // With -n setfacl does not recalculate the mask, so one is always passed: u:1001:rwx becomes
    // u:1001:rwx,m::rwx.
    const QString withMask = entries.contains(QLatin1String("m::")) ? entries : entries + QStringLiteral(",m::rwx");
    setfacl.start(QStringLiteral("setfacl"), {QStringLiteral("-n"), QStringLiteral("-m"), withMask, path});
    if (setfacl.waitForFinished() && setfacl.exitStatus() == QProcess::NormalExit && setfacl.exitCode() == 0)
        return true;
    // Size 0 only asks for the attribute's length.
    if (::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", nullptr, 0) < 0
        && errno == EOPNOTSUPP)
        return false;
    qFatal("setfacl -m %s %s failed: %s", qPrintable(withMask), qPrintable(path),
           setfacl.readAllStandardError().constData());
}
