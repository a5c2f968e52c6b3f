// Preloaded into a test's child: each open of a file named libcurl.so.4 first takes the
// seconds SLOW_LIBCURL_SECONDS gives, as on a file system that has stopped answering.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

void WaitForLibcurl(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* seconds = std::getenv("SLOW_LIBCURL_SECONDS");
    if (!seconds || std::strcmp(slash ? slash + 1 : path, "libcurl.so.4") != 0)
        return;
    for (unsigned left = unsigned(std::atoi(seconds)); left > 0;)
        left = ::sleep(left);
}

mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

} // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    WaitForLibcurl(path);
    static const auto real = reinterpret_cast<int (*)(const char*, int, ...)>(::dlsym(RTLD_NEXT, "open"));
    return real(path, flags, mode);
}

// The same call on this platform, where files are opened with 64-bit offsets alike.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));
