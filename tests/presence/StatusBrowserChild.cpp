// A program with a status browser and nothing else: it navigates once to the address given,
// with libcurl loaded ahead by prefetch() ("ahead") or by the navigation itself ("at-once"),
// within the seconds given (the usual ones without), and prints whether libcurl was in the
// process before, then how the navigation ended.
#include "presence/NoAnswerReason.h"
#include "presence/StatusQueryTimeout.h"
#include "presence/qt/StatusBrowser.h"

#include <QCoreApplication>

#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3 && argc != 4)
        qFatal("usage: %s ADDRESS ahead|at-once [SECONDS]", argv[0]);
    const int seconds = argc == 4 ? std::atoi(argv[3]) : DefaultQueryTimeoutSeconds;
    // Read from what is mapped: even RTLD_NOLOAD opens the files under the name.
    const auto isLibcurl = [](dl_phdr_info* info, std::size_t, void*) {
        const char* slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
        return int(slash && std::strcmp(slash + 1, "libcurl.so.4") == 0);
    };
    std::printf("libcurl at start: %s\n", dl_iterate_phdr(isLibcurl, nullptr) ? "yes" : "no");
    StatusBrowser browser{std::chrono::seconds(seconds)};
    if (std::strcmp(argv[2], "ahead") == 0)
        browser.prefetch();
    QObject::connect(&browser, &StatusBrowser::DocumentComplete, &application, [&browser, seconds] {
        const StatusLoad& load = browser.lastLoad();
        std::printf("failure: %d\nreason: %s\nlocation: %s\n", int(load.failure), NoAnswerReason(load, seconds).c_str(),
                    load.locationUrl.c_str());
        QCoreApplication::quit();
    });
    browser.Navigate(QString::fromUtf8(argv[1]));
    return application.exec();
}
