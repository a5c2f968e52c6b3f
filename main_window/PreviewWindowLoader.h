#pragma once

#include <QString>

// The preview window and its web engine live in a module of their own, loaded at the first
// preview, so the main window starts without the engine's weight.
class PreviewWindowLoader {
public:
    // Shows the preview window modally and returns when the user has closed it; false, with
    // the reason in errorString(), when the module cannot be loaded.
    bool ShowPreviewWindow(const QString& programFolder);
    QString errorString() const;

private:
    using Entry = void (*)(const QString&);
    Entry M_Entry = nullptr;
    QString M_Error;
};
