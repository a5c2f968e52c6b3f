#pragma once

#include "modules/PreviewWindowInterface.h"

#include <QObject>

// The preview module's object, which the main window loads once the user heads for a preview.
class PreviewWindowModule : public QObject, public PreviewWindowInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PreviewWindowInterface_iid)
    Q_INTERFACES(PreviewWindowInterface)

public:
    void showPreviewWindow(const QString& pageFolder) override;
};
