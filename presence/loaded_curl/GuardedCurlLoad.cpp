// LoadCurlApi: the load of LoadedCurlApi.cpp under a handler of SIGBUS, for corvella-code.
#include "presence/loaded_curl/LoadedCurlApi.h"

#include "core/CorvellaCodeMessage.h"
#include "core/ExitCode.h"

#include <unistd.h>

#include <csetjmp>
#include <csignal>
#include <string_view>

namespace {

// The messages go out from a signal handler, so they are ready-made.
constexpr std::string_view RunTimeDamage = CORVELLA_CODE_MESSAGE_PREFIX "运行时载入的库文件不完整, 查询中止\n";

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
    _exit(ExitCode::Unknown);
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
    std::variant<CurlApi, std::string> loaded = LoadCurlApiLeavingSignals();
    Loading = 0;
    return loaded;
}
