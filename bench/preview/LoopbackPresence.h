#pragma once

#include <string_view>

// The pages' badge address in the preview benchmarks: loopback, where nothing listens on the
// discard port, so the badge fails at once and no name is asked of the system's resolver.
// Benchmarks reach nothing beyond this machine.
inline constexpr std::u16string_view LoopbackPresenceBaseUrl = u"http://127.0.0.1:9";
