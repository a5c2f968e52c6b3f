#include "main_window/Form1.h"
#include "platform/Application.h"

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    Form1 form;
    form.show();
    return application.exec();
}
