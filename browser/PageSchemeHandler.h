#pragma once

#include <QWebEngineUrlSchemeHandler>

// Serves the preview's local pages under a scheme of the program's own, each from its file
// as it is now, in the locale's character set; a file refused (ReadPreviewPage) is shown as
// the reason in its place. Its pages have an origin of their own that reaches no other, so
// they read nothing from the disk.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    static constexpr char Scheme[] = "corvella-page";

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Once per process, before the engine's first object: later the engine ignores it.
    static void registerScheme();

    // The address under which the local file at path is served.
    static QUrl address(const QString& path);

    void requestStarted(QWebEngineUrlRequestJob* job) override;
};
