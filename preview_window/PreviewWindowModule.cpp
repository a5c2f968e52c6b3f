#include "PreviewWindowModule.h"

#include "Form2.h"

void PreviewWindowModule::ShowPreviewWindow(const QString& pageFolder)
{
    Form2 preview(pageFolder);
    preview.exec();
}
