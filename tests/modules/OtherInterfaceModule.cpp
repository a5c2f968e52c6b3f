// A preview module as it would be built against another version of the preview interface.
#include <QObject>
#include <QtPlugin>

class PreviewWindowInterfaceVersion0 {
public:
    virtual ~PreviewWindowInterfaceVersion0() = default;
    virtual void showPreviewWindow() = 0;
};
Q_DECLARE_INTERFACE(PreviewWindowInterfaceVersion0, "com.velnora.Corvella.PreviewWindow/0")

class OtherInterfaceModule : public QObject, public PreviewWindowInterfaceVersion0 {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.velnora.Corvella.PreviewWindow/0")
    Q_INTERFACES(PreviewWindowInterfaceVersion0)

public:
    void showPreviewWindow() override
    {
        qFatal("a module of another interface version was run");
    }
};

#include "OtherInterfaceModule.moc"
