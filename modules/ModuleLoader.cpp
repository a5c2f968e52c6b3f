#include "modules/ModuleLoader.h"

#include "modules/ModulePlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

ModuleLoader::ModuleLoader(const QString& name, const char* interfaceId, std::function<void()> beforeLoading)
    : M_FileName(name + QString::fromUtf8(ModuleFileSuffix.data(), qsizetype(ModuleFileSuffix.size())))
    , M_InterfaceId(QString::fromLatin1(interfaceId))
    , M_BeforeLoading(std::move(beforeLoading))
    , M_ProgramFolder(QCoreApplication::applicationDirPath())
{
}

ModuleLoader::~ModuleLoader()
{
    if (M_Prefetch.joinable())
        M_Prefetch.join();
}

void ModuleLoader::Prefetch()
{
    if (M_Prefetch.joinable() || M_Plugin.isLoaded())
        return;
    M_Prefetch = std::thread([this] { Load(); });
}

QObject* ModuleLoader::Object()
{
    if (M_Prefetch.joinable())
        M_Prefetch.join();
    if (!M_Plugin.isLoaded())
        Load();
    if (!M_Plugin.isLoaded())
        return nullptr;
    QObject* object = M_Plugin.instance();
    if (!object)
        M_Error = M_Plugin.fileName() + QStringLiteral(": ") + M_Plugin.errorString();
    return object;
}

QString ModuleLoader::errorString() const
{
    return M_Error;
}

void ModuleLoader::Load()
{
    QStringList reasons;
    for (const std::string_view folder : ModuleFoldersFromProgram) {
        const QString path = QDir::cleanPath(M_ProgramFolder + QLatin1Char('/')
                                             + QString::fromUtf8(folder.data(), qsizetype(folder.size()))
                                             + QLatin1Char('/') + M_FileName);
        if (!QFileInfo::exists(path)) {
            reasons << path + QStringLiteral(": 不存在");
            continue;
        }
        M_Plugin.setFileName(path);
        // From the file alone: a module of another version does not run a line of its code.
        const QString interfaceId = M_Plugin.metaData().value(QLatin1String("IID")).toString();
        if (interfaceId != M_InterfaceId) {
            reasons << QStringLiteral("%1: 接口为\"%2\",需要\"%3\"").arg(path, interfaceId, M_InterfaceId);
            continue;
        }
        if (M_BeforeLoading)
            M_BeforeLoading();
        if (M_Plugin.load()) {
            M_Error.clear();
            return;
        }
        reasons << path + QStringLiteral(": ") + M_Plugin.errorString();
    }
    M_Error = reasons.join(QLatin1Char('\n'));
}
