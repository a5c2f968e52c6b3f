/*
 * Resolves the preview module's entry point from the first candidate path that yields one, then
 * calls it with the folder given. The pointer is kept in M_Entry, so later calls skip the search,
 * while a failed search is repeated in full at the next call.
 */
#include "PreviewWindowLoader.h"

#include "WebEngineSetup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

// Beside the program in a build tree, in lib/corvella once installed.
QStringList ModuleCandidates()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral(CORVELLA_PREVIEW_MODULE_NAME);
    return {programFolder + QLatin1Char('/') + name,
            programFolder + QStringLiteral("/../lib/corvella/") + name};
}

} // namespace

bool PreviewWindowLoader::ShowPreviewWindow(const QString& programFolder)
{
    if (!M_Entry) {
        WebEngineSetup::ShareOpenGLContext();
        QStringList reasons;
        for (const QString& candidate : ModuleCandidates()) {
            if (!QFileInfo::exists(candidate)) {
                reasons << candidate + QStringLiteral(": 不存在");
                continue;
            }
            // Destroying a QLibrary does not unload the library, so M_Entry stays valid after this
            // local object is gone.
            QLibrary module(candidate);
            M_Entry = reinterpret_cast<Entry>(module.resolve("CorvellaShowPreviewWindow"));
            if (M_Entry)
                break;
            reasons << module.errorString();
        }
        if (!M_Entry) {
            M_Error = reasons.join(QLatin1Char('\n'));
            return false;
        }
    }
    M_Entry(programFolder);
    return true;
}

QString PreviewWindowLoader::errorString() const
{
    return M_Error;
}
