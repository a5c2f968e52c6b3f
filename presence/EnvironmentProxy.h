#pragma once

#include "presence/CurlApi.h"
#include "presence/WebAddress.h"

#include <string>

// The proxy for an address, taken from the environment: https_proxy, then HTTPS_PROXY for
// https, then http_proxy and HTTP_PROXY; no_proxy (or NO_PROXY) names what goes direct as curl
// reads it ("*" for every host; hosts and the domains above them, "example" covering
// "presence.example"; addresses, with "/bits" for a network), and so do this machine's own
// names. http://, https:// and socks5:// proxies are used, and a proxy without a scheme is an
// http:// one. Empty for a direct connection; otherwise the proxy as libcurl takes it. The
// only rule: libcurl is given the result and applies none of its own.
std::string EnvironmentProxy(const CurlApi& curl, const WebAddress& address);
