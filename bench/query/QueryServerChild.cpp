// The loopback presence service for bench_query, in a process of its own so that its
// sockets and buffers stay out of the benchmark's counts. Prints its port, then reads one
// command a line and answers "ok" once it applies:
//   online | offline   where the status address redirects from now on
//   flood              the status address answers with header lines without end
// Ends when its input closes.
#include "tests/support/LoopbackHttpServer.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QByteArray Gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");

} // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    // Answers on its own thread; this one only reads commands.
    LoopbackHttpServer server;
    server.setRoute("/badge/77-19.gif", ScriptedResponse::ok("image/gif", Gif));
    server.setRoute("/badge/77-18.gif", ScriptedResponse::ok("image/gif", Gif));
    server.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-19.gif"));
    std::printf("%u\n", unsigned(server.port()));
    std::fflush(stdout);
    for (std::string command; std::getline(std::cin, command);) {
        if (command == "flood") {
            server.setRoute("/online.ww", ScriptedResponse::redirect(302, "/badge/77-18.gif").withEndlessHeaders());
        } else if (command == "online" || command == "offline") {
            server.setRoute(
                "/online.ww",
                ScriptedResponse::redirect(302, command == "online" ? "/badge/77-19.gif" : "/badge/77-18.gif"));
        } else {
            std::fprintf(stderr, "unknown command: %s\n", command.c_str());
            return 2;
        }
        std::printf("ok\n");
        std::fflush(stdout);
    }
    return 0;
}
