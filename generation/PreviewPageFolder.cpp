#include "generation/PreviewPageFolder.h"

#include "generation/InstallLayout.h"
#include "generation/Utf16Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// Debian's user-private groups: the user's primary group, named as the user, that nobody
// else belongs to.
bool IsUsersPrivateGroup(gid_t groupId)
{
    const passwd* account = ::getpwuid(::geteuid());
    if (!account || account->pw_gid != groupId)
        return false;
    const std::string user = account->pw_name;
    const group* entry = ::getgrgid(groupId);
    if (!entry || user != entry->gr_name)
        return false;
    for (char** member = entry->gr_mem; *member; ++member)
        if (user != *member)
            return false;
    return true;
}

FolderFault FaultOf(const struct stat& status)
{
    if (status.st_uid != ::geteuid())
        return FolderFault::OtherOwner;
    if (status.st_mode & S_IWOTH)
        return FolderFault::WritableByOthers;
    if ((status.st_mode & S_IWGRP) && !IsUsersPrivateGroup(status.st_gid))
        return FolderFault::WritableByGroup;
    return FolderFault::None;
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

PageFolder OpenPageFolder(std::u16string_view folder)
{
    std::string path = Utf16ToUtf8(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // The folder's own entry is opened without following it; the path to it may hold links.
    const std::size_t slash = path.rfind('/');
    const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path == "/" ? "." : path.substr(slash == std::string::npos ? 0 : slash + 1);
    PageFolder opened;
    const FileDescriptor parent(::open(above.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen()) {
        opened.error = errno;
        return opened;
    }
    FileDescriptor descriptor(::openat(parent.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status { };
    if (!descriptor.isOpen() || ::fstat(descriptor.get(), &status) != 0) {
        opened.error = errno;
        return opened;
    }
    if (S_ISLNK(status.st_mode)) {
        opened.fault = FolderFault::Link;
        return opened;
    }
    if (!S_ISDIR(status.st_mode)) {
        opened.error = ENOTDIR;
        return opened;
    }
    opened.fault = FaultOf(status);
    if (opened.fault == FolderFault::None)
        opened.descriptor = std::move(descriptor);
    return opened;
}
