#include "platform/SkinH.h"

#include "core/FileAccess.h"

#include <QApplication>
#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>

namespace {

// Far more than any style sheet needs; a larger file is not a skin.
constexpr std::size_t LargestSkin = 1024 * 1024;

// The bytes of a regular file of at most LargestSkin bytes, a link followed. Anything else (a
// FIFO, a device, a folder, a link to one of them) is told by the opened descriptor, which no
// later change of the path can swap, and is never waited on; the read stops past the limit
// even if the file grew after the check.
FileResult<std::string> ReadSkinFile(const QString& skinPath)
{
    return ReadRegularFileAt(AT_FDCWD, QFile::encodeName(skinPath).constData(), LargestSkin, FileOwner::Anyone,
                             LastLink::Follow);
}

} // namespace

bool SkinH_AttachEx(const QString& skinPath)
{
    const FileResult<std::string> bytes = ReadSkinFile(skinPath);
    if (!bytes)
        return false;
    // The decoder drops a leading byte-order mark, which editors on some systems write.
    QStringDecoder utf8(QStringDecoder::Utf8);
    qApp->setStyleSheet(utf8(QByteArrayView(bytes.value())));
    return true;
}
