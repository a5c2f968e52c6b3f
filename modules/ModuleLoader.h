#pragma once

#include <QPluginLoader>
#include <QString>

#include <functional>
#include <thread>

// Loads one of Corvella's modules with Qt's plugin loader from the places in ModulePlaces.h
// and hands out its object. A module is taken only if it declares the interface asked for,
// in the version asked for; one that declares another is not even loaded.
class ModuleLoader {
public:
    // name is the module's file name without the platform's suffix. beforeLoading runs just
    // before the module loads, on the thread that loads it.
    ModuleLoader(const QString& name, const char* interfaceId, std::function<void()> beforeLoading = {});
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Starts loading the module on a worker thread and returns at once, so that a later
    // Instance() finds it loaded. Does nothing while that runs or once the module is loaded.
    void Prefetch();

    // The module's object, made on the calling thread. Waits for a prefetch or loads the
    // module now; nullptr, with the reason in errorString(), when no place holds the module.
    template <typename Interface>
    Interface* Instance()
    {
        return qobject_cast<Interface*>(Object());
    }

    // Every place tried, each with why the module there was not taken.
    QString errorString() const;

private:
    QObject* Object();
    void Load();

    const QString M_FileName;
    const QString M_InterfaceId;
    const std::function<void()> M_BeforeLoading;
    // Read on the GUI thread: Qt's own reading of it is not safe on others.
    const QString M_ProgramFolder;
    QPluginLoader M_Plugin;
    std::thread M_Prefetch;
    QString M_Error;
};
