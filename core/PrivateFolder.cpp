#include "core/PrivateFolder.h"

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

// Whether an account other than user has groupId as its primary group: such an account is
// in the group without being listed as its member.
bool IsAnotherAccountsPrimaryGroup(gid_t groupId, const std::string& user)
{
    bool found = false;
    ::setpwent();
    while (const passwd* account = ::getpwent())
        if (account->pw_gid == groupId && user != account->pw_name)
            found = true;
    ::endpwent();
    return found;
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
    return !IsAnotherAccountsPrimaryGroup(groupId, user);
}

// An access list's entries as the kernel stores them: a version, then tag, permissions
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

// One of the folder's lists (attribute names the access or the default one), read through
// a descriptor that may read attributes. No list (ENODATA), or a file system without them
// (ENOTSUP), leaves the mode to speak alone.
AccessList ReadAccessList(int readable, const char* attribute)
{
    AccessList list;
    std::vector<unsigned char> bytes;
    ssize_t size = 0;
    do {
        size = ::fgetxattr(readable, attribute, nullptr, 0);
        if (size < 0)
            break;
        bytes.resize(std::size_t(size));
        size = ::fgetxattr(readable, attribute, bytes.data(), bytes.size());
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

bool MaskAllowsWrite(const std::vector<AclEntry>& entries)
{
    bool allows = true;
    for (const AclEntry& entry : entries)
        if (entry.tag == ACL_MASK)
            allows = entry.permissions & ACL_WRITE;
    return allows;
}

// Whether a named entry (a user other than the owner, or a group but the user's private
// one) may write, once the mask has taken its part.
bool AccessListLetsOthersWrite(const std::vector<AclEntry>& entries)
{
    if (!MaskAllowsWrite(entries))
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

// The default list is what each new file and folder in the folder starts with; beside its
// named entries, its entry for everyone else is a grant of its own there.
bool DefaultListLetsOthersWrite(const std::vector<AclEntry>& entries)
{
    if (AccessListLetsOthersWrite(entries))
        return true;
    for (const AclEntry& entry : entries)
        if (entry.tag == ACL_OTHER && (entry.permissions & ACL_WRITE))
            return true;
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
FileError::Kind FaultOf(const struct stat& status, const AccessList& access, const AccessList& defaults)
{
    if (status.st_mode & S_IWOTH)
        return FileError::Kind::FolderWritableByOthers;
    if (OwningGroupMayWrite(status, access.entries) && !IsUsersPrivateGroup(status.st_gid))
        return FileError::Kind::FolderWritableByGroup;
    if (AccessListLetsOthersWrite(access.entries) || DefaultListLetsOthersWrite(defaults.entries))
        return FileError::Kind::FolderWritableThroughAcl;
    return FileError::Kind::System;
}

} // namespace

FileResult<void> MakePrivateFolders(const std::string& path)
{
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return SystemFailure(errno);
        if (end == std::string::npos)
            return {};
    }
}

FileResult<FileDescriptor> OpenPrivateFolder(const std::string& given)
{
    std::string path = given;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // The folder's own entry is opened without following it; the path to it may hold links.
    const std::size_t slash = path.rfind('/');
    const std::string above = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path == "/" ? "." : path.substr(slash == std::string::npos ? 0 : slash + 1);
    const FileDescriptor parent(::open(above.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!parent.isOpen())
        return SystemFailure(errno);
    FileDescriptor descriptor(::openat(parent.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status { };
    if (!descriptor.isOpen() || ::fstat(descriptor.get(), &status) != 0)
        return SystemFailure(errno);
    if (S_ISLNK(status.st_mode))
        return FileFailure(FileError::Kind::FolderLink);
    if (!S_ISDIR(status.st_mode))
        return SystemFailure(ENOTDIR);
    // Another user's folder is not opened any further.
    if (status.st_uid != ::geteuid())
        return FileFailure(FileError::Kind::FolderOtherOwner);
    // The O_PATH descriptor may not read attributes; one opened from the folder itself (".")
    // may, and is the same folder.
    const FileDescriptor readable(::openat(descriptor.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable.isOpen())
        return SystemFailure(errno);
    const AccessList access = ReadAccessList(readable.get(), "system.posix_acl_access");
    const AccessList defaults = ReadAccessList(readable.get(), "system.posix_acl_default");
    if (access.error != 0 || defaults.error != 0)
        return SystemFailure(access.error != 0 ? access.error : defaults.error);
    const FileError::Kind fault = FaultOf(status, access, defaults);
    if (fault != FileError::Kind::System)
        return FileFailure(fault);
    return descriptor;
}
