#include "presence/EnvironmentProxy.h"

#include "core/Utf16Text.h"

#include <arpa/inet.h>

#include <cstdlib>

namespace {

// A lower-case variable that is set but empty counts as unset, so the upper-case one is tried
// next. The view points into the environment's own storage and holds only until that is modified.
std::string_view Variable(const char* lower, const char* upper)
{
    const char* value = std::getenv(lower);
    if (!value || !*value)
        value = std::getenv(upper);
    return value ? std::string_view(value) : std::string_view();
}

bool IsLoopback(const std::string& host)
{
    if (host == "localhost" || host.starts_with("localhost."))
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// One entry of no_proxy: a host, ".domain" or "*.domain", each with an optional ":port".
bool Matches(std::string_view entry, const std::string& host, std::string_view port)
{
    std::string_view entryHost = entry;
    const std::size_t colon = entry.rfind(':');
    if (colon != std::string_view::npos && colon + 1 < entry.size()
        && entry.find_first_not_of("0123456789", colon + 1) == std::string_view::npos) {
        if (entry.substr(colon + 1) != port)
            return false;
        entryHost = entry.substr(0, colon);
    }
    if (entryHost.starts_with('*'))
        entryHost.remove_prefix(1);
    // "*.example.org" has become ".example.org" by now. It matches "a.example.org" but not
    // "example.org", which lacks the leading dot.
    if (entryHost.starts_with('.'))
        return std::string_view(host).ends_with(entryHost);
    return host == entryHost;
}

} // namespace

std::string EnvironmentProxy(const CurlApi& curl, const WebAddress& address)
{
    const std::string& host = address.host;
    if (IsLoopback(host))
        return {};
    std::string_view exceptions = Variable("no_proxy", "NO_PROXY");
    while (!exceptions.empty()) {
        const std::size_t comma = std::min(exceptions.find(','), exceptions.size());
        const std::string_view entry = Trimmed(exceptions.substr(0, comma), " \t");
        if (!entry.empty() && Matches(entry, host, address.port))
            return {};
        exceptions.remove_prefix(std::min(comma + 1, exceptions.size()));
    }
    std::string_view setting;
    if (address.scheme == "https")
        setting = Variable("https_proxy", "HTTPS_PROXY");
    if (setting.empty())
        setting = Variable("http_proxy", "HTTP_PROXY");
    if (setting.empty())
        return {};
    // A proxy without a scheme is an HTTP proxy, as curl reads it.
    const std::string proxy = setting.find("://") == std::string_view::npos ? "http://" + std::string(setting)
                                                                            : std::string(setting);
    const WebAddress parsed = NormalizedAddress(curl, proxy);
    if (!parsed.fault.empty() || parsed.host.empty())
        return {};
    if (parsed.scheme == "http" || parsed.scheme == "https")
        return proxy;
    // A SOCKS proxy is handed the host name, as the desktop stack does.
    if (parsed.scheme == "socks" || parsed.scheme == "socks5")
        return "socks5h" + proxy.substr(parsed.scheme.size());
    return {};
}
