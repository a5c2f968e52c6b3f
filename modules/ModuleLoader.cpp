#include "modules/ModuleLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

ModuleLoader::ModuleLoader(const QString& programFolder, const QString& fileName, const char* interfaceId,
                           std::function<void()> beforeLoading)
    : m_fileName(fileName)
    , m_interfaceId(QString::fromLatin1(interfaceId))
    , m_beforeLoading(std::move(beforeLoading))
    , m_locations(programFolder.toStdU16String())
{
}

ModuleLoader::~ModuleLoader()
{
    // Destroying a joinable std::thread would terminate the program, and the worker still uses
    // this object's members.
    if (m_prefetch.joinable())
        m_prefetch.join();
}

void ModuleLoader::prefetch()
{
    // joinable() stays true until the worker is joined, even when it has finished; testing it
    // first keeps isLoaded() from being called while load() may be running.
    if (m_prefetch.joinable() || m_plugin.isLoaded())
        return;
    m_prefetch = std::thread([this] { load(); });
}

QObject* ModuleLoader::object()
{
    if (m_prefetch.joinable())
        m_prefetch.join();
    // Also tries the folders again after a prefetch that failed.
    if (!m_plugin.isLoaded())
        load();
    if (!m_plugin.isLoaded())
        return nullptr;
    QObject* object = m_plugin.instance();
    if (!object)
        m_error = m_plugin.fileName() + QStringLiteral(": ") + m_plugin.errorString();
    return object;
}

QString ModuleLoader::errorString() const
{
    return m_error;
}

void ModuleLoader::load()
{
    QStringList reasons;
    for (const std::u16string& folder : m_locations.moduleFolders()) {
        const QString path = QDir::cleanPath(QString::fromStdU16String(folder) + QLatin1Char('/') + m_fileName);
        if (!QFileInfo::exists(path)) {
            reasons << path + QStringLiteral(": 不存在");
            continue;
        }
        m_plugin.setFileName(path);
        // From the file alone: a module of another version does not run a line of its code.
        const QString interfaceId = m_plugin.metaData().value(QLatin1String("IID")).toString();
        if (interfaceId != m_interfaceId) {
            reasons << QStringLiteral("%1: 接口为\"%2\",需要\"%3\"").arg(path, interfaceId, m_interfaceId);
            continue;
        }
        // Reached once per candidate with the right interface, so it runs again if an earlier one
        // failed to load.
        if (m_beforeLoading)
            m_beforeLoading();
        if (m_plugin.load()) {
            m_error.clear();
            return;
        }
        reasons << path + QStringLiteral(": ") + m_plugin.errorString();
    }
    m_error = reasons.join(QLatin1Char('\n'));
}
