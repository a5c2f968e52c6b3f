#include "generation/PreviewPageFolder.h"

#include "generation/InstallLayout.h"
#include "generation/Utf16Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::u16string FromEnvironment(const char* value)
{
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

std::u16string PreviewPageFolder(std::u16string_view programFolder)
{
    if (!IsInstalledProgramFolder(programFolder))
        return std::u16string(programFolder);
    return UserCacheFolder(std::getenv("XDG_CACHE_HOME"), HomeFolder());
}

bool IsInstalledProgramFolder(std::u16string_view programFolder)
{
    const std::string dataFolder = Utf16ToUtf8(programFolder) + "/" + InstalledDataFolder;
    struct stat status { };
    return ::stat(dataFolder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::u16string UserCacheFolder(const char* xdgCacheHome, std::u16string_view home)
{
    std::u16string cache = FromEnvironment(xdgCacheHome);
    if (!cache.starts_with(u'/'))
        cache = std::u16string(home) + u"/.cache";
    return cache + u"/corvella";
}

std::optional<PreviewPageError> MakePreviewPageFolder(std::u16string_view folder)
{
    const std::string path = Utf16ToUtf8(folder);
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return PreviewPageError{Utf16ToUtf8(PreviewPagePath(folder)), std::strerror(errno)};
        if (end == std::string::npos)
            return std::nullopt;
    }
}
