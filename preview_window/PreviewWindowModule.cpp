// Entry point of the preview module that the main window loads at its first preview.
#include "Form2.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void CorvellaShowPreviewWindow(const QString& programFolder)
{
    Form2 preview(programFolder);
    preview.exec();
}
