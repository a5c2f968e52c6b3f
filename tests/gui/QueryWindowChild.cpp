// The main window of a program that queries a name at the service given (within the seconds
// given, the usual ones without), prints what the status bar says once the answer is in,
// then closes its window once told so on its standard input: started by test_form1_query,
// which times how long the process takes to end after that, whatever the service is still
// doing, and runs it without a working libcurl.
#include "application/Application.h"
#include "main_window/Form1.h"
#include "platform/StatusBar.h"
#include "presence/StatusQueryTimeout.h"
#include "presence/qt/StatusBrowser.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    if (argc != 3 && argc != 4)
        qFatal("usage: %s BASE NAME [SECONDS]", argv[0]);
    Form1 form(QCoreApplication::applicationDirPath(), QString::fromUtf8(argv[1]),
               argc == 4 ? std::atoi(argv[3]) : DefaultQueryTimeoutSeconds);
    form.show();
    auto* text4 = form.findChild<QLineEdit*>(QStringLiteral("Text4"));
    auto* command2 = form.findChild<QPushButton*>(QStringLiteral("Command2"));
    auto* w1 = form.findChild<StatusBrowser*>(QStringLiteral("W1"));
    auto* s1 = form.findChild<StatusBar*>(QStringLiteral("S1"));
    if (!text4 || !command2 || !w1 || !s1)
        qFatal("no query controls");
    // Queued: the window applies the answer first.
    QObject::connect(
        w1, &StatusBrowser::DocumentComplete, &form,
        [s1] {
            std::printf("%s\n", s1->messageText().toUtf8().constData());
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    text4->setText(QString::fromUtf8(argv[2]));
    command2->click();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &form, &QWidget::close);
    return application.exec();
}
