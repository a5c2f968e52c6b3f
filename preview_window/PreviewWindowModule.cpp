#include "PreviewWindowModule.h"

#include "Form2.h"

void PreviewWindowModule::ShowPreviewWindow(const QString& programFolder)
{
    Form2 preview(programFolder);
    preview.exec();
}
