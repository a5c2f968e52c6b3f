#pragma once

#include <string>
#include <string_view>

// The proxy for an address as the desktop's network stack has always taken it from the
// environment: https_proxy, then HTTPS_PROXY for https, then http_proxy and HTTP_PROXY;
// no_proxy (or NO_PROXY) names hosts, domains (".example", "*.example") and addresses that go
// direct, and so do this machine's own names. Only http:// and socks5:// proxies are used.
// Empty for a direct connection; otherwise the proxy as libcurl takes it.
std::string EnvironmentProxy(std::string_view address);
