// What a status query takes from the service: any responses, redirects among them, through
// the real engine and libcurl against a service in process. Whatever comes, the load reports
// an address of printable ASCII and reasons of valid UTF-8 (printable for a refused address),
// and a state only from the path of an address that can be reached (a valid port, not refused).
// Input: the responses in order, split at each byte 0x1E; "{HOST}" in them stands for the
// service's 127.0.0.1:PORT. Every other host is reached through the service as a proxy, so
// nothing leaves loopback.
#include "presence/CurlApi.h"
#include "presence/PresenceStatus.h"
#include "presence/StatusQueryBatch.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScriptedService.h"
#include "tests/fuzz/TextProperties.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A redirect chain's longest, and one more.
constexpr std::size_t MostResponses = 22;

ScriptedService& Service()
{
    static ScriptedService service;
    return service;
}

const CurlApi& Curl()
{
    static const CurlApi api = [] {
        CurlApi linked;
#define CORVELLA_FUZZ_CURL(member, function) linked.member = &::function;
        CORVELLA_CURL_FUNCTIONS(CORVELLA_FUZZ_CURL)
#undef CORVELLA_FUZZ_CURL
        linked.globalInit(CURL_GLOBAL_DEFAULT);
        return linked;
    }();
    return api;
}

std::string Host()
{
    return "127.0.0.1:" + std::to_string(Service().port());
}

bool IsPrintableAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// The port of an address as written, or empty.
std::string_view PortOf(std::string_view address)
{
    const std::size_t authority = address.find("://");
    if (authority == std::string_view::npos)
        return {};
    std::string_view host = address.substr(authority + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    host = host.substr(host.rfind('@') == std::string_view::npos ? 0 : host.rfind('@') + 1);
    const std::size_t colon = host.rfind(':');
    if (colon == std::string_view::npos || host.find(']', colon) != std::string_view::npos)
        return {};
    return host.substr(colon + 1);
}

bool IsPort(std::string_view port)
{
    return port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })
        && (port.empty() || std::stoi(std::string(port)) <= 65535);
}

std::string_view PathOf(std::string_view address)
{
    const std::string_view beforeQuery = address.substr(0, address.find_first_of("?#"));
    const std::size_t authority = beforeQuery.find("://");
    const std::size_t path = beforeQuery.find('/', authority == std::string_view::npos ? 0 : authority + 3);
    return path == std::string_view::npos ? std::string_view() : beforeQuery.substr(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string proxy = "http://" + Host();
    for (const char* variable : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        setenv(variable, proxy.c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    Curl();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string host = Host();
    std::vector<std::string> responses;
    for (std::size_t at = 0; at <= input.size() && responses.size() < MostResponses;) {
        const std::size_t end = std::min(input.find('\x1E', at), input.size());
        std::string response(input.substr(at, end - at));
        for (std::size_t found; (found = response.find("{HOST}")) != std::string::npos;)
            response.replace(found, 6, host);
        responses.push_back(std::move(response));
        at = end + 1;
    }
    Service().script(std::move(responses));

    const std::vector<std::string> addresses{"http://" + host + "/online.ww?v=2&uid=fuzz&s=1"};
    int reports = 0;
    RunStatusQueries(Curl(), addresses, 1, std::chrono::seconds(10), [&](std::size_t index, const StatusLoad& load) {
        ++reports;
        FUZZ_CHECK(index == 0, input);
        FUZZ_CHECK(IsPrintableAscii(load.locationUrl), load.locationUrl);
        FUZZ_CHECK(IsValidUtf8(load.networkError), load.networkError);
        FUZZ_CHECK(IsPrintableUtf8(load.addressFault), load.addressFault);
        FUZZ_CHECK(load.redirects >= 0 && load.redirects <= 20, input);
        const PresenceState state = ClassifyStatusLoad(load);
        const std::string_view path = PathOf(load.locationUrl);
        if (state == PresenceState::Online)
            FUZZ_CHECK(path.find("77-19.gif") != std::string_view::npos, load.locationUrl);
        if (state == PresenceState::Offline)
            FUZZ_CHECK(path.find("77-18.gif") != std::string_view::npos, load.locationUrl);
        // A refused address completed no document, wherever the load had got to.
        if (load.failure == StatusLoad::Failure::BadAddress)
            FUZZ_CHECK(state == PresenceState::Unknown, load.locationUrl);
        if (state != PresenceState::Unknown) {
            FUZZ_CHECK(load.failure != StatusLoad::Failure::TimedOut, load.locationUrl);
            // A Location that no address can hold ends the name without an answer.
            FUZZ_CHECK(IsPort(PortOf(load.locationUrl)), load.locationUrl);
        }
        return true;
    });
    FUZZ_CHECK(reports == 1, input);
    return 0;
}
