#include "platform/SkinH.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far more than any style sheet needs; a larger file is not a skin.
constexpr qsizetype LargestSkin = 1024 * 1024;

// Up to limit bytes, or nothing when reading fails. Each read goes into a buffer whose size
// the compiler sees, so the fortified read checks the length against it.
std::optional<QByteArray> ReadUpTo(int descriptor, qsizetype limit)
{
    QByteArray bytes;
    char chunk[64 * 1024];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(descriptor, chunk, size_t(std::min<qsizetype>(sizeof chunk, limit - bytes.size())));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        bytes.append(chunk, got);
    }
    return bytes;
}

// The bytes of a regular file of at most LargestSkin bytes. Anything else (a FIFO, a device,
// a folder, a link to one of them) is told by the opened descriptor, which no later change
// of the path can swap, and is never waited on; the read stops past the limit even if the
// file grew after the check.
std::optional<QByteArray> ReadSkinFile(const QString& skinPath)
{
    const int descriptor = ::open(QFile::encodeName(skinPath).constData(),
                                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat status { };
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= LargestSkin)
        bytes = ReadUpTo(descriptor, LargestSkin + 1);
    ::close(descriptor);
    if (bytes && bytes->size() > LargestSkin)
        return std::nullopt;
    return bytes;
}

} // namespace

bool SkinH_AttachEx(const QString& skinPath)
{
    const std::optional<QByteArray> bytes = ReadSkinFile(skinPath);
    if (!bytes)
        return false;
    // The decoder drops a leading byte-order mark, which editors on some systems write.
    QStringDecoder utf8(QStringDecoder::Utf8);
    qApp->setStyleSheet(utf8(*bytes));
    return true;
}
