#include "Form1.h"
#include "WebEngineSandbox.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    PrepareWebEngine();
    QApplication application(argc, argv);
    Form1 form;
    form.show();
    return application.exec();
}
