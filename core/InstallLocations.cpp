/*
 * Derives module, skin and preview page paths from the program's folder by joining text.
 * isInstalled() checks the disk afresh at each call, and previewPageFolder() uses its answer to
 * choose between that folder and the user's cache. moduleFolders() and skinFiles() list both
 * candidates without checking that either exists.
 */
#include "core/InstallLocations.h"

#include "core/Configuration.h"
#include "core/Utf16Text.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::u16string_view SkinFileName = u"skinh.she";

std::u16string FromEnvironment(const char* value)
{
    // getenv gives null for an unset variable, and a string_view cannot be built from null.
    if (!value)
        return {};
    return Utf8ToUtf16(value).value_or(std::u16string());
}

// $HOME, else the home folder of the user's account; with neither, the root folder, as Qt has it.
std::u16string HomeFolder()
{
    std::u16string home = FromEnvironment(std::getenv("HOME"));
    if (home.empty())
        if (const passwd* account = ::getpwuid(::getuid()))
            home = FromEnvironment(account->pw_dir);
    return home;
}

} // namespace

InstallLocations::InstallLocations(std::u16string_view programFolder)
    : m_programFolder(programFolder)
{
}

bool InstallLocations::isInstalled() const
{
    const std::string dataFolder = Utf16ToUtf8(m_programFolder) + "/" + InstalledDataFolder;
    struct stat status { };
    return ::stat(dataFolder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<std::u16string> InstallLocations::moduleFolders() const
{
    return {m_programFolder, m_programFolder + u'/' + Utf8ToUtf16(InstalledModuleFolder).value()};
}

std::vector<std::u16string> InstallLocations::skinFiles() const
{
    return {m_programFolder + u'/' + std::u16string(SkinFileName),
            m_programFolder + u'/' + Utf8ToUtf16(InstalledDataFolder).value() + u'/' + std::u16string(SkinFileName)};
}

std::u16string InstallLocations::previewPageFolder() const
{
    if (!isInstalled())
        return m_programFolder;
    return userCacheFolder(std::getenv("XDG_CACHE_HOME"), HomeFolder());
}

std::u16string InstallLocations::userCacheFolder(const char* xdgCacheHome, std::u16string_view home)
{
    std::u16string cache = FromEnvironment(xdgCacheHome);
    // Catches unset, empty, relative and non-UTF-8 values alike, since FromEnvironment turns the
    // last into an empty string. With home /home/a the result is /home/a/.cache/corvella; an empty
    // home gives /.cache/corvella.
    if (!cache.starts_with(u'/'))
        cache = std::u16string(home) + u"/.cache";
    return cache + u"/corvella";
}
