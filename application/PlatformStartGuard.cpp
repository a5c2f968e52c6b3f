/*
 * Swaps in its own Qt message handler while the application object is built. The constructor
 * composes the failure line before it installs the handler, which queues messages or, on a fatal
 * one, prints that line and ends the process. platformStarted() puts the earlier handler back and
 * replays the queue in order.
 */
#include "application/PlatformStartGuard.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    // Qt's categories, files and functions are string literals: they outlive the start.
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

QtMessageHandler passedHandler = nullptr;
std::vector<HeldMessage> heldMessages;
std::string failureLine;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs(failureLine.c_str(), stderr);
        std::_Exit(1);
    }
    heldMessages.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

PlatformStartGuard::PlatformStartGuard(const char* program)
{
    std::string name = program != nullptr ? program : "corvella";
    // "/usr/bin/corvella" has its last slash at index 8, so 9 characters go; without a slash, npos
    // + 1 wraps to 0 and nothing is erased.
    name.erase(0, name.find_last_of('/') + 1);
    failureLine = name + ": 窗口需要图形会话 (X11 或 Wayland); 没有的话可以在 Xvfb 下试: xvfb-run -a " + name + "\n";
    passedHandler = qInstallMessageHandler(holdMessage);
}

void PlatformStartGuard::platformStarted()
{
    // Must come before the replay: holdMessage would otherwise append to the vector being walked.
    qInstallMessageHandler(passedHandler);
    for (const HeldMessage& message : heldMessages) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        qt_message_output(message.type, context, message.text);
    }
    heldMessages.clear();
}
