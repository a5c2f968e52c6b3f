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

template <typename Open> int Opened(const char* name, const char* path, int flags, mode_t mode)
{
    WaitForLibcurl(path);
    static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, name));
    return real(path, flags, mode);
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
    return Opened<int (*)(const char*, int, ...)>("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return Opened<int (*)(const char*, int, ...)>("open64", path, flags, mode);
}
