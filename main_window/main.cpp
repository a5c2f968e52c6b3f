#include "FontConfigurationPreload.h"
#include "Form1.h"
#include "QtTranslation.h"
#include "WebEngineSandbox.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    PrepareWebEngine();
    FontConfigurationPreload fonts;
    QApplication application(argc, argv);
    LoadQtTranslation();
    // Names the desktop entry, whose icon and name the desktop then shows for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("corvella"));
    // Qt would otherwise load a configuration of its own at the first caption.
    fonts.wait();
    Form1 form;
    form.show();
    return application.exec();
}
