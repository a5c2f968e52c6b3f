#pragma once

#include <string>
#include <string_view>

// Web addresses in the one form the status browser reports and sends them: ASCII, with
// the scheme and host in lower case, every byte outside what an address may hold
// percent-escaped (spaces, controls, quotes, stray percent signs, bytes of UTF-8 ...), and
// escaped unreserved characters spelled out, as a browser's address parser leaves them.

std::string NormalizedAddress(std::string_view address);

// The reference of a Location header resolved against the address it came from (RFC 3986,
// 5.2), in the form above.
std::string ResolvedAddress(std::string_view base, std::string_view reference);

// The address up to its fragment, which stays with the browser.
std::string_view WithoutFragment(std::string_view address);
std::string_view FragmentOf(std::string_view address);
bool HasFragment(std::string_view address);

// Its scheme, in lower case; empty for a relative reference.
std::string SchemeOf(std::string_view address);
// Its host in lower case, without brackets around an IPv6 address; empty when it has none.
std::string HostOf(std::string_view address);
// Its port as written; empty when it gives none.
std::string PortOf(std::string_view address);
