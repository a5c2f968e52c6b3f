// A program with a status browser and nothing else: it navigates once to the address given,
// with libcurl loaded ahead by prefetch() ("ahead") or by the navigation itself ("at-once"),
// and prints whether libcurl was in the process before, then how the navigation ended.
#include "presence/NoAnswerReason.h"
#include "presence/StatusQueryTimeout.h"
#include "presence/qt/StatusBrowser.h"

#include <QCoreApplication>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        qFatal("usage: %s ADDRESS ahead|at-once", argv[0]);
    std::printf("libcurl at start: %s\n", dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD) ? "yes" : "no");
    StatusBrowser browser{std::chrono::seconds(DefaultQueryTimeoutSeconds)};
    if (std::strcmp(argv[2], "ahead") == 0)
        browser.prefetch();
    QObject::connect(&browser, &StatusBrowser::DocumentComplete, &application, [&browser] {
        const StatusLoad& load = browser.lastLoad();
        std::printf("failure: %d\nreason: %s\nlocation: %s\n", int(load.failure),
                    NoAnswerReason(load, DefaultQueryTimeoutSeconds).c_str(), load.locationUrl.c_str());
        QCoreApplication::quit();
    });
    browser.Navigate(QString::fromUtf8(argv[1]));
    return application.exec();
}
