#include "generation/PreviewPageFolder.h"

#include "core/Utf16Text.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <grp.h>
#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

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

// The access list's entries as the kernel stores them: a version, then tag, permissions
// and id of each entry, little-endian.
struct AclEntry {
    std::uint16_t tag = 0;
    std::uint16_t permissions = 0;
    std::uint32_t id = 0;
};

struct AccessList {
    std::vector<AclEntry> entries;
    int error = 0; // errno when the list could not be read
};

std::uint32_t LittleEndian(const unsigned char* bytes, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// The folder's access list, read through a descriptor that may read attributes: the O_PATH
// one may not. It is opened from the folder itself ("."), so it is the same folder. No list
// (ENODATA), or a file system without them (ENOTSUP), leaves the mode to speak alone.
AccessList ReadAccessList(int folder)
{
    AccessList list;
    const FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable.isOpen()) {
        list.error = errno;
        return list;
    }
    std::vector<unsigned char> bytes;
    ssize_t size = 0;
    do {
        size = ::fgetxattr(readable.get(), "system.posix_acl_access", nullptr, 0);
        if (size < 0)
            break;
        bytes.resize(std::size_t(size));
        size = ::fgetxattr(readable.get(), "system.posix_acl_access", bytes.data(), bytes.size());
    } while (size < 0 && errno == ERANGE);
    if (size < 0) {
        if (errno != ENODATA && errno != ENOTSUP)
            list.error = errno;
        return list;
    }
    constexpr std::size_t Header = sizeof(posix_acl_xattr_header);
    constexpr std::size_t Entry = sizeof(posix_acl_xattr_entry);
    if (std::size_t(size) < Header || (std::size_t(size) - Header) % Entry != 0
        || LittleEndian(bytes.data(), 4) != POSIX_ACL_XATTR_VERSION) {
        list.error = EINVAL;
        return list;
    }
    for (std::size_t at = Header; at < std::size_t(size); at += Entry)
        list.entries.push_back({std::uint16_t(LittleEndian(&bytes[at], 2)),
                                std::uint16_t(LittleEndian(&bytes[at + 2], 2)), LittleEndian(&bytes[at + 4], 4)});
    return list;
}

// Whether a named entry (a user other than the owner, or a group but the user's private
// one) may write, once the mask has taken its part.
bool AccessListLetsOthersWrite(const std::vector<AclEntry>& entries)
{
    bool maskAllowsWrite = true;
    for (const AclEntry& entry : entries)
        if (entry.tag == ACL_MASK)
            maskAllowsWrite = entry.permissions & ACL_WRITE;
    if (!maskAllowsWrite)
        return false;
    for (const AclEntry& entry : entries) {
        if (!(entry.permissions & ACL_WRITE))
            continue;
        if (entry.tag == ACL_USER && entry.id != ::geteuid())
            return true;
        if (entry.tag == ACL_GROUP && !IsUsersPrivateGroup(entry.id))
            return true;
    }
    return false;
}

// With an access list, the mode's group bits are its mask; the owning group's own entry says
// what that group may do.
bool OwningGroupMayWrite(const struct stat& status, const std::vector<AclEntry>& entries)
{
    bool hasMask = false;
    for (const AclEntry& entry : entries)
        if (entry.tag == ACL_MASK)
            hasMask = true;
    if (!hasMask)
        return status.st_mode & S_IWGRP;
    for (const AclEntry& entry : entries)
        if (entry.tag == ACL_GROUP_OBJ)
            return (entry.permissions & ACL_WRITE) && (status.st_mode & S_IWGRP);
    return false;
}

// The faults of a folder of the user's own, or System when it has none.
FileError::Kind FaultOf(const struct stat& status, const std::vector<AclEntry>& entries)
{
    if (status.st_mode & S_IWOTH)
        return FileError::Kind::FolderWritableByOthers;
    if (OwningGroupMayWrite(status, entries) && !IsUsersPrivateGroup(status.st_gid))
        return FileError::Kind::FolderWritableByGroup;
    if (AccessListLetsOthersWrite(entries))
        return FileError::Kind::FolderWritableThroughAcl;
    return FileError::Kind::System;
}

} // namespace

std::u16string PreviewPagePath(std::u16string_view pageFolder)
{
    std::u16string path(pageFolder);
    path.push_back(u'/');
    path.append(Utf8ToUtf16(PreviewPageFileName).value());
    return path;
}

FileResult<void> MakePreviewPageFolder(std::u16string_view pageFolder)
{
    const std::string path = Utf16ToUtf8(pageFolder);
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return SystemFailure(errno, Utf16ToUtf8(PreviewPagePath(pageFolder)));
        if (end == std::string::npos)
            return {};
    }
}

FileResult<FileDescriptor> OpenPageFolder(std::u16string_view pageFolder)
{
    std::string path = Utf16ToUtf8(pageFolder);
    const std::string given = path;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // The folder's own entry is opened without following it; the path to it may hold links.
    const std::size_t slash = path.rfind('/');
    const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path == "/" ? "." : path.substr(slash == std::string::npos ? 0 : slash + 1);
    const FileDescriptor parent(::open(above.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen())
        return SystemFailure(errno, given);
    FileDescriptor descriptor(::openat(parent.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status { };
    if (!descriptor.isOpen() || ::fstat(descriptor.get(), &status) != 0)
        return SystemFailure(errno, given);
    if (S_ISLNK(status.st_mode))
        return FileFailure(FileError::Kind::FolderLink, given);
    if (!S_ISDIR(status.st_mode))
        return SystemFailure(ENOTDIR, given);
    // Another user's folder is not opened any further.
    if (status.st_uid != ::geteuid())
        return FileFailure(FileError::Kind::FolderOtherOwner, given);
    const AccessList list = ReadAccessList(descriptor.get());
    if (list.error != 0)
        return SystemFailure(list.error, given);
    const FileError::Kind fault = FaultOf(status, list.entries);
    if (fault != FileError::Kind::System)
        return FileFailure(fault, given);
    return descriptor;
}
