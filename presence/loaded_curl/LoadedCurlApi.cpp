#include "presence/loaded_curl/LoadedCurlApi.h"

#include "core/FileDescriptor.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace {

constexpr unsigned char NativeClass = __ELF_NATIVE_CLASS == 64 ? ELFCLASS64 : ELFCLASS32;

// Each loaded file must hold every byte its segments map; the first that does not.
int FirstShortFile(dl_phdr_info* info, std::size_t, void* found)
{
    auto& name = *static_cast<std::string*>(found);
    if (!info->dlpi_name || !*info->dlpi_name)
        return 0;
    struct stat file { };
    if (stat(info->dlpi_name, &file) != 0)
        return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && off_t(segment.p_offset + segment.p_filesz) > file.st_size) {
            name = info->dlpi_name;
            return 1;
        }
    }
    return 0;
}

// The folders the loader searches for this program's libraries, in its order: those of
// LD_LIBRARY_PATH, the run paths, then the system's. Its cache is taken to point into them,
// as ldconfig makes it.
std::vector<std::string> SearchFolders()
{
    std::vector<std::string> folders;
    void* program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return folders;
    std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *info = size;
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 && dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
        for (unsigned i = 0; i < info->dls_cnt; ++i)
            folders.emplace_back(info->dls_serpath[i].dls_name);
    }
    return folders;
}

int AddLoadedName(dl_phdr_info* info, std::size_t, void* names)
{
    const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
    if (!path.empty())
        static_cast<std::set<std::string>*>(names)->emplace(path.substr(path.rfind('/') + 1));
    return 0;
}

bool ReadAt(int file, void* to, std::size_t size, off_t offset)
{
    return pread(file, to, size, offset) == ssize_t(size);
}

// A library file, read and never mapped: the loader maps it whole, and a page past the end
// of a file cut short would stop the process with a signal at its first reading.
struct LibraryFile {
    bool ours = false;
    bool whole = false;
    std::vector<std::string> needed;
};

// The machine this process runs code of, from its own program's header.
ElfW(Half) OwnMachine()
{
    ElfW(Ehdr) header { };
    const FileDescriptor program(open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
    if (program.isOpen())
        ReadAt(program.get(), &header, sizeof header, 0);
    return header.e_machine;
}

LibraryFile ReadLibraryFile(int file, ElfW(Half) machine)
{
    LibraryFile library;
    struct stat status { };
    ElfW(Ehdr) header;
    // The loader takes a file too short for its header and fails on it, and tells itself
    // why a file is no library at all.
    library.ours = true;
    if (fstat(file, &status) != 0 || !ReadAt(file, &header, sizeof header, 0))
        return library;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        library.whole = true;
        return library;
    }
    // A file for another machine it passes over for the next folder's.
    library.ours = header.e_ident[EI_CLASS] == NativeClass && header.e_machine == machine;
    if (!library.ours)
        return library;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(file, segments.data(), segments.size() * sizeof(ElfW(Phdr)), off_t(header.e_phoff)))
        return library;
    const ElfW(Phdr)* dynamic = nullptr;
    for (const ElfW(Phdr)& segment : segments) {
        if (segment.p_type == PT_LOAD && off_t(segment.p_offset + segment.p_filesz) > status.st_size)
            return library;
        if (segment.p_type == PT_DYNAMIC)
            dynamic = &segment;
    }
    library.whole = true;
    if (!dynamic)
        return library;
    std::vector<ElfW(Dyn)> entries(dynamic->p_filesz / sizeof(ElfW(Dyn)));
    if (!ReadAt(file, entries.data(), entries.size() * sizeof(ElfW(Dyn)), off_t(dynamic->p_offset)))
        return library;
    ElfW(Addr) strings = 0;
    std::size_t stringsSize = 0;
    for (const ElfW(Dyn)& entry : entries) {
        if (entry.d_tag == DT_STRTAB)
            strings = entry.d_un.d_ptr;
        if (entry.d_tag == DT_STRSZ)
            stringsSize = entry.d_un.d_val;
    }
    std::optional<off_t> stringsOffset;
    for (const ElfW(Phdr)& segment : segments) {
        if (segment.p_type == PT_LOAD && strings >= segment.p_vaddr && strings < segment.p_vaddr + segment.p_filesz)
            stringsOffset = off_t(segment.p_offset + (strings - segment.p_vaddr));
    }
    std::string table(stringsSize, '\0');
    if (!stringsOffset || !ReadAt(file, table.data(), table.size(), *stringsOffset))
        return library;
    for (const ElfW(Dyn)& entry : entries) {
        if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < table.size())
            library.needed.emplace_back(table.c_str() + entry.d_un.d_val);
    }
    return library;
}

// Why loading name would fail or stop: the first file it would map that is cut short, or
// that is no regular file, following what each needs that is not loaded yet; empty when
// there is none. Run before the loader, which would stop on a file cut short with a signal
// and wait in its open of a FIFO for ever; a name no folder holds is left to it to report.
std::string FirstFaultToLoad(const std::string& name)
{
    const std::vector<std::string> folders = SearchFolders();
    const ElfW(Half) machine = OwnMachine();
    std::set<std::string> known;
    dl_iterate_phdr(AddLoadedName, &known);
    std::vector<std::string> wanted{name};
    while (!wanted.empty()) {
        const std::string next = wanted.back();
        wanted.pop_back();
        if (!known.insert(next.substr(next.rfind('/') + 1)).second)
            continue;
        std::vector<std::string> paths;
        if (next.find('/') != std::string::npos)
            paths.push_back(next);
        for (const std::string& folder : folders)
            paths.push_back(folder + "/" + next);
        for (const std::string& path : paths) {
            // Opened without waiting: a FIFO's open returns at once.
            const FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            struct stat status { };
            if (!file.isOpen() || fstat(file.get(), &status) != 0)
                continue;
            if (!S_ISREG(status.st_mode))
                return path + ": 不是普通文件";
            const LibraryFile library = ReadLibraryFile(file.get(), machine);
            if (!library.ours)
                continue;
            if (!library.whole)
                return path + ": 文件不完整";
            wanted.insert(wanted.end(), library.needed.begin(), library.needed.end());
            break;
        }
    }
    return {};
}

} // namespace

std::variant<CurlApi, std::string> LoadCurlApiLeavingSignals()
{
    if (std::string fault = FirstFaultToLoad(CurlLibrary); !fault.empty())
        return fault;
    // Left loaded until exit.
    void* library = dlopen(CurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return std::string(dlerror());
    std::string shortFile;
    dl_iterate_phdr(FirstShortFile, &shortFile);
    if (!shortFile.empty())
        return shortFile + ": 文件不完整";
    CurlApi api;
#define CORVELLA_CURL_LOADED(member, function)                                                                         \
    api.member = reinterpret_cast<decltype(api.member)>(dlsym(library, #function));                                    \
    if (!api.member)                                                                                                   \
        return std::string(dlerror());
    CORVELLA_CURL_FUNCTIONS(CORVELLA_CURL_LOADED)
#undef CORVELLA_CURL_LOADED
    // QUICK_EXIT, which lets a query end without waiting for its name lookup, came in 7.87.
    const auto version = reinterpret_cast<decltype(&curl_version_info)>(dlsym(library, "curl_version_info"));
    if (!version || version(CURLVERSION_NOW)->version_num < 0x075700)
        return std::string(CurlLibrary) + ": 需要 libcurl 7.87 或更新的版本";
    if (api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return std::string(CurlLibrary) + ": 无法初始化";
    return api;
}
