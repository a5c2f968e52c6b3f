/*
 * Makes the preview page's folder and opens it, handing over a descriptor only if the folder
 * passes the ownership and write checks. MakePreviewPageFolder creates missing levels without
 * judging owner or mode; OpenPageFolder judges them afterwards. Its result carries either a
 * descriptor, a fault or an errno value.
 */
#include "generation/PreviewPageFolder.h"

#include "core/Utf16Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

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
    // Mode 0775 passes only with the user's private group; 0777 has already been refused above.
    if ((status.st_mode & S_IWGRP) && !IsUsersPrivateGroup(status.st_gid))
        return FolderFault::WritableByGroup;
    return FolderFault::None;
}

} // namespace

std::optional<PreviewPageError> MakePreviewPageFolder(std::u16string_view folder)
{
    const std::string path = Utf16ToUtf8(folder);
    // Starting at index 1 keeps a leading slash with its first name: /a/b is made as /a, then
    // /a/b. In the last round end is npos, so substr gives the whole path.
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
    // /a/b splits into /a and b, /b into / and b, a bare b into . and b.
    const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path == "/" ? "." : path.substr(slash == std::string::npos ? 0 : slash + 1);
    PageFolder opened;
    const FileDescriptor parent(::open(above.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen()) {
        opened.error = errno;
        return opened;
    }
    // O_PATH with O_NOFOLLOW opens a link itself instead of failing, so fstat can report it as
    // Link. The checks read this same descriptor, so renaming the folder meanwhile cannot swap
    // what was checked.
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
