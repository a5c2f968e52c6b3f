#pragma once

#include <QPluginLoader>
#include <QString>

#include <functional>

// Loads one of Corvella's modules with Qt's plugin loader from the places in ModulePlaces.h
// and hands out its object. A module is taken only if it declares the interface asked for,
// in the version asked for; one that declares another is not even loaded.
class ModuleLoader {
public:
    // name is the module's file name without the platform's suffix. beforeLoading runs just
    // before the module loads.
    ModuleLoader(const QString& name, const char* interfaceId, std::function<void()> beforeLoading = {});
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // The module's object; loads the module first. nullptr, with the reason in errorString(),
    // when no place holds the module.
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
    const QString M_ProgramFolder;
    QPluginLoader M_Plugin;
    QString M_Error;
};
