/*
 * Shows the preview as a modal dialog and returns once closed.
 */
#include "preview_window/PreviewWindowModule.h"

#include "preview_window/Form2.h"

void PreviewWindowModule::showPreviewWindow(const QString& pageFolder)
{
    Form2 preview(pageFolder);
    preview.exec();
}
