#include "presence/EnvironmentProxy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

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

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool SameLetters(std::string_view one, std::string_view other)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return one.size() == other.size()
        && std::equal(one.begin(), one.end(), other.begin(), [&](char a, char b) { return lower(a) == lower(b); });
}

// A name entry covers the host itself and every host in the domain it names; a dot before or
// after it changes nothing.
bool CoversName(std::string_view entry, std::string_view host)
{
    if (!entry.empty() && entry.back() == '.')
        entry.remove_suffix(1);
    if (!entry.empty() && entry.front() == '.')
        entry.remove_prefix(1);
    if (entry.size() == host.size())
        return SameLetters(entry, host);
    return entry.size() < host.size() && host[host.size() - entry.size() - 1] == '.'
        && SameLetters(entry, host.substr(host.size() - entry.size()));
}

// An entry for an IPv4 host covers the same address, or with "/bits" the addresses of that
// network; bits as atoi reads them, 0 for the address alone.
bool CoversAddress(std::string_view entry, std::uint32_t address)
{
    // Longer than any address with its bits: nothing it could cover.
    if (entry.size() >= 128)
        return false;
    std::string text(entry);
    int bits = 32;
    if (const std::size_t slash = text.find('/'); slash != std::string::npos) {
        bits = std::atoi(text.c_str() + slash + 1);
        if (bits < 0 || bits > 32)
            return false;
        if (bits == 0)
            bits = 32;
        text.resize(slash);
    }
    in_addr network{};
    if (inet_pton(AF_INET, text.c_str(), &network) != 1)
        return false;
    const std::uint32_t mask = bits == 32 ? ~std::uint32_t(0) : ~(~std::uint32_t(0) >> bits);
    return ((address ^ ntohl(network.s_addr)) & mask) == 0;
}

// no_proxy as curl reads it: "*" alone covers every host; otherwise a list of entries, each
// ended by a blank or a comma. Blanks around an entry are passed over, and a blank that no
// comma follows ends the list. An IPv4 host is covered by address entries only; any other,
// an IPv6 address too (curl has no ranges for those), by name entries.
bool Excluded(std::string_view list, std::string host)
{
    if (list == "*")
        return true;
    in_addr v4{};
    const bool isAddress = inet_pton(AF_INET, host.c_str(), &v4) == 1;
    if (!isAddress && host.ends_with('.'))
        host.pop_back();
    std::size_t at = 0;
    while (at < list.size()) {
        while (at < list.size() && IsBlank(list[at]))
            ++at;
        const std::size_t start = at;
        while (at < list.size() && !IsBlank(list[at]) && list[at] != ',')
            ++at;
        const std::string_view entry = list.substr(start, at - start);
        if (!entry.empty() && (isAddress ? CoversAddress(entry, ntohl(v4.s_addr)) : CoversName(entry, host)))
            return true;
        while (at < list.size() && IsBlank(list[at]))
            ++at;
        if (at == list.size() || list[at] != ',')
            return false;
        while (at < list.size() && list[at] == ',')
            ++at;
    }
    return false;
}

} // namespace

std::string EnvironmentProxy(const CurlApi& curl, const WebAddress& address)
{
    const std::string& host = address.host;
    if (IsLoopback(host))
        return {};
    if (Excluded(Variable("no_proxy", "NO_PROXY"), host))
        return {};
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
