// The real main window, started as the program starts it.
#include "FontConfigurationPreload.h"
#include "Form1.h"
#include "QtTranslation.h"
#include "StartupProbe.h"
#include "WebEngineSandbox.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    PrepareWebEngine();
    FontConfigurationPreload fonts;
    QApplication application(argc, argv);
    LoadQtTranslation();
    // Qt would otherwise load a configuration of its own at the first caption.
    fonts.wait();
    Form1 form(QStringLiteral(CORVELLA_PROGRAM_FOLDER));
    StartupProbe probe;
    form.installEventFilter(&probe);
    form.show();
    return application.exec();
}
