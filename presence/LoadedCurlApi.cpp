#include "presence/LoadedCurlApi.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <csignal>
#include <string_view>

namespace {

// The library's soname: its interface, which has not changed since libcurl 7.16.
constexpr const char* CurlLibrary = "libcurl.so.4";
// The messages go out from a signal handler, so they are ready-made.
constexpr std::string_view RunTimeDamage = "corvella-code: 运行时载入的库文件不完整, 查询中止\n";
constexpr int QueryUnknown = 3;

sigjmp_buf LoadingPoint;
volatile sig_atomic_t Loading = 0;

// A mapped page beyond the end of its file: a library cut short.
void Bus_signal(int, siginfo_t* info, void*)
{
    if (info->si_code != BUS_ADRERR) {
        signal(SIGBUS, SIG_DFL);
        return;
    }
    if (Loading)
        siglongjmp(LoadingPoint, 1);
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, RunTimeDamage.data(), RunTimeDamage.size());
    _exit(QueryUnknown);
}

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

std::variant<CurlApi, std::string> Load()
{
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

} // namespace

std::variant<CurlApi, std::string> LoadCurlApi()
{
    struct sigaction bus { };
    bus.sa_sigaction = Bus_signal;
    bus.sa_flags = SA_SIGINFO;
    sigemptyset(&bus.sa_mask);
    sigaction(SIGBUS, &bus, nullptr);
    // The loader may be cut off part way: whatever it holds stays unused, as nothing else
    // is loaded in this process afterwards.
    if (sigsetjmp(LoadingPoint, 1)) {
        Loading = 0;
        return std::string(CurlLibrary) + " 或它需要的库文件不完整";
    }
    Loading = 1;
    std::variant<CurlApi, std::string> loaded = Load();
    Loading = 0;
    return loaded;
}
