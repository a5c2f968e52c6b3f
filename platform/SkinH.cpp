#include "SkinH.h"

#include <QApplication>
#include <QFile>
#include <QStringDecoder>

// The password is accepted for the library's call shape only: a skin file is a plain style
// sheet, with nothing encrypted to open.
bool SkinH_AttachEx(const QString& skinPath, [[maybe_unused]] const QString& password)
{
    QFile skin(skinPath);
    if (!skin.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = skin.readAll();
    if (skin.error() != QFileDevice::NoError)
        return false;
    // The decoder drops a leading byte-order mark, which editors on some systems write.
    QStringDecoder utf8(QStringDecoder::Utf8);
    qApp->setStyleSheet(utf8(bytes));
    return true;
}
