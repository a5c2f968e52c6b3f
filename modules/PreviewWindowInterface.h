#pragma once

#include <QString>
#include <QtPlugin>

// What the preview module offers the main window. The module holds the preview window and
// the web engine, so that the main window starts without them.
class PreviewWindowInterface {
public:
    virtual ~PreviewWindowInterface() = default;

    // Shows the preview window on the page file in pageFolder, where the main window wrote it,
    // modally and with no owner window; returns when the user has closed it.
    virtual void showPreviewWindow(const QString& pageFolder) = 0;
};

// A new version whenever the class above changes: the main window refuses a module built
// against another one.
#define PreviewWindowInterface_iid "com.velnora.Corvella.PreviewWindow/1"
Q_DECLARE_INTERFACE(PreviewWindowInterface, PreviewWindowInterface_iid)
