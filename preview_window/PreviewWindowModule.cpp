#include "PreviewWindowModule.h"

#include "Form2.h"
#include "WebEngineSetup.h"

void PreviewWindowModule::ShowPreviewWindow(const QString& programFolder)
{
    // Where the platform did not let the loader make it before loading the module.
    WebEngineSetup::ShareOpenGLContext();
    Form2 preview(programFolder);
    preview.exec();
}
