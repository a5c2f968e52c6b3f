#pragma once

#include "core/InstallLocations.h"

#include <QPluginLoader>
#include <QString>

#include <functional>
#include <thread>

// Loads one of Corvella's modules with Qt's plugin loader from the InstallLocations of the
// program's folder (moduleFolders()) and hands out its object. A module is taken only if it declares the interface asked for,
// in the version asked for; one that declares another is not even loaded.
class ModuleLoader {
public:
    // programFolder is the folder of the program that loads the module; fileName is the
    // module's file name (Configuration.h). beforeLoading runs just before the module loads,
    // on the thread that loads it.
    ModuleLoader(const QString& programFolder, const QString& fileName, const char* interfaceId,
                 std::function<void()> beforeLoading = {});
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Starts loading the module on a worker thread and returns at once, so that a later
    // instance() finds it loaded. Does nothing while that runs or once the module is loaded.
    void prefetch();

    // The module's object, made on the calling thread. Waits for a prefetch or loads the
    // module now; nullptr, with the reason in errorString(), when no place holds the module.
    template <typename Interface> Interface* instance()
    {
        return qobject_cast<Interface*>(object());
    }

    // Every place tried, each with why the module there was not taken.
    QString errorString() const;

private:
    QObject* object();
    void load();

    const QString m_fileName;
    const QString m_interfaceId;
    const std::function<void()> m_beforeLoading;
    const InstallLocations m_locations;
    QPluginLoader m_plugin;
    std::thread m_prefetch;
    QString m_error;
};
