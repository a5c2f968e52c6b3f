#include "presence/StatusLoads.h"

#include "core/Configuration.h"
#include "core/PrintableText.h"
#include "core/Utf16Text.h"
#include "presence/EnvironmentProxy.h"
#include "presence/WebAddress.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Chromium's limit: the 21st redirect in a row ends the load.
constexpr int MaxRedirects = 20;

constexpr const char* UserAgent
    = "User-Agent: Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Corvella/" CORVELLA_VERSION;
// What a browser asks for when it loads an <img>, in a browser's order: the service sees a
// query as it sees a page loading the badge.
constexpr const char* RequestHeaders[] = {
    UserAgent,
    "Accept: image/avif,image/webp,image/apng,image/svg+xml,image/*,*/*;q=0.8",
    "Accept-Language: zh-CN,zh;q=0.9",
    "Connection: Keep-Alive",
    "Accept-Encoding: zstd, br, gzip, deflate",
};

// A single header line beyond libcurl's limit for one (100 KB): CURLE_TOO_LARGE from
// libcurl 8.6, which the headers of older ones do not name; before it, CURLE_OUT_OF_MEMORY.
constexpr CURLcode HeaderTooLarge = CURLcode(100);

bool IsRedirectStatus(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // Setting bit 0x20 folds ASCII letters to lower case: 'L' (0x4C) and 'l' (0x6C) both give
    // 0x6C.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return (a | 0x20) == (b | 0x20);
           });
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && StartsWithNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// A header line's blanks, its line break included.
constexpr std::string_view HeaderBlanks = " \t\r\n";

// Where a response sends the load: nothing when it is not a redirect a browser would
// follow; an address with a fault when its Location is refused.
std::optional<WebAddress> RedirectTarget(const std::function<WebAddress()>& resolved, long status,
                                         const std::string& location, const std::string& current)
{
    if (!IsRedirectStatus(status) || location.empty())
        return std::nullopt;
    WebAddress target = resolved();
    if (!target.fault.empty())
        return target;
    // Browsers refuse redirects into local files and other schemes.
    if ((target.scheme != "http" && target.scheme != "https") || target.host.empty())
        return std::nullopt;
    // A redirect without a fragment keeps the one of the address it came from (RFC 9110 10.2.2).
    if (!HasFragment(target.address) && HasFragment(current))
        target.address.append("#").append(FragmentOf(current));
    return target;
}

// A body up to this size is read to its end, so that its connection can serve the next
// load (a badge is about 1 KB); a larger one is cut off at its headers, a chunked one that
// goes on past it there.
constexpr curl_off_t BodyBound = 16 * 1024;
// How long a body may take after its headers before it is cut off all the same.
constexpr std::chrono::milliseconds BodyTime(250);
// Redirect targets kept at most; a service has a few badges.
constexpr std::size_t MaxRememberedRedirects = 64;

} // namespace

struct StatusLoads::Load {
    Load(StatusLoads& owner, std::size_t key, WebAddress hop)
        : owner(owner)
        , key(key)
        , hop(std::move(hop))
    {
    }

    StatusLoads& owner;
    std::size_t key;
    // This hop's own.
    CURL* easy = nullptr;
    // The address of this hop, with its fragment; for a refused status address, its fault.
    WebAddress hop;
    int redirects = 0;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    bool viaProxy = false;
    // This hop's response so far.
    bool headersIn = false;
    long status = 0;
    std::string redirectTo;
    bool hasRedirectTo = false;
    bool chunked = false;
    curl_off_t bodyBytes = 0;
    // While the body is read.
    std::optional<std::chrono::steady_clock::time_point> bodyDeadline;
    char error[CURL_ERROR_SIZE] = {};
};

StatusLoads::StatusLoads(const CurlApi& curl, Client& client, long keptConnections)
    : m_curl(curl)
    , m_client(client)
    , m_multi(curl.multiInit())
{
    if (keptConnections > 0)
        m_curl.multiSetopt(m_multi, CURLMOPT_MAXCONNECTS, keptConnections);
    m_curl.multiSetopt(m_multi, CURLMOPT_SOCKETFUNCTION, &StatusLoads::Multi_socket);
    m_curl.multiSetopt(m_multi, CURLMOPT_SOCKETDATA, this);
    m_curl.multiSetopt(m_multi, CURLMOPT_TIMERFUNCTION, &StatusLoads::Multi_timer);
    m_curl.multiSetopt(m_multi, CURLMOPT_TIMERDATA, this);
    for (const char* header : RequestHeaders)
        m_headers = m_curl.slistAppend(m_headers, header);
}

StatusLoads::~StatusLoads()
{
    // release() erases the entry, so the loop ends. The easy handles must be gone before the multi
    // handle is cleaned up, and the header list is freed last because they refer to it.
    while (!m_loads.empty())
        release(*m_loads.begin()->second);
    m_curl.multiCleanup(m_multi);
    m_curl.slistFreeAll(m_headers);
}

void StatusLoads::start(std::size_t key, std::string_view address, std::optional<std::chrono::milliseconds> timeout)
{
    cancel(key);
    auto owned = std::make_unique<Load>(*this, key, NormalizedAddress(m_curl, address));
    Load& load = *owned;
    m_loads.emplace(key, std::move(owned));
    if (timeout)
        load.deadline = std::chrono::steady_clock::now() + *timeout;
    sendRequest(load);
}

// Each hop has an easy handle of its own: libcurl before 8.1 keeps, across a handle's
// transfers, a pointer to the last header it stored, and a response whose first header line
// is folded appends to that freed header (curl issue 11101); curl_easy_reset keeps it too.
// Connections belong to the multi handle, so a new handle still reuses them.
CURL* StatusLoads::newHandle(Load& load)
{
    CURL* easy = m_curl.easyInit();
    m_curl.easySetopt(easy, CURLOPT_PRIVATE, &load);
    m_curl.easySetopt(easy, CURLOPT_HTTPHEADER, m_headers);
    m_curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, &StatusLoads::Load_header);
    m_curl.easySetopt(easy, CURLOPT_HEADERDATA, &load);
    m_curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &StatusLoads::Load_body);
    m_curl.easySetopt(easy, CURLOPT_WRITEDATA, &load);
    m_curl.easySetopt(easy, CURLOPT_ERRORBUFFER, load.error);
    m_curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Sent as the address has it: a name may hold "/../".
    m_curl.easySetopt(easy, CURLOPT_PATH_AS_IS, 1L);
    // A proxy's answer to CONNECT is not the service's.
    m_curl.easySetopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    m_curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Ending a load leaves its name lookup to finish on its own rather than waiting for it.
    m_curl.easySetopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // Which sockets are connections, so that kept ones can be watched between loads.
    m_curl.easySetopt(easy, CURLOPT_OPENSOCKETFUNCTION, &StatusLoads::Socket_open);
    m_curl.easySetopt(easy, CURLOPT_OPENSOCKETDATA, this);
    m_curl.easySetopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &StatusLoads::Socket_close);
    m_curl.easySetopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    return easy;
}

void StatusLoads::cancel(std::size_t key)
{
    const auto found = m_loads.find(key);
    if (found != m_loads.end())
        release(*found->second);
}

std::string StatusLoads::location(std::size_t key) const
{
    const auto found = m_loads.find(key);
    return found == m_loads.end() ? std::string() : found->second->hop.address;
}

void StatusLoads::socketReady(curl_socket_t socket, int events)
{
    act(socket, events);
    scheduleTimer();
}

void StatusLoads::act(curl_socket_t socket, int events)
{
    closeIfSpoken();
    int running = 0;
    m_curl.multiSocketAction(m_multi, socket, events, &running);
    finishedMessages();
}

// Before libcurl may hand a kept connection to a new load: one that has said anything since
// its last response ended is closed (libcurl before 8 would take the bytes for the answer).
void StatusLoads::closeIfSpoken()
{
    if (!m_reuseAhead || m_idleSockets.empty())
        return;
    m_reuseAhead = false;
    std::vector<pollfd> idle;
    idle.reserve(m_idleSockets.size());
    for (const curl_socket_t socket : m_idleSockets)
        idle.push_back({socket, POLLIN, 0});
    if (poll(idle.data(), idle.size(), 0) <= 0)
        return;
    for (const pollfd& socket : idle) {
        if (socket.revents)
            condemn(socket.fd);
    }
}

// The connection is ended and its descriptor made one that reads as closed, so that libcurl
// drops it rather than reusing it, and closes the descriptor itself.
void StatusLoads::condemn(curl_socket_t socket)
{
    m_idleSockets.erase(socket);
    int ended[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ended) == 0) {
        close(ended[1]);
        dup2(ended[0], socket);
        close(ended[0]);
    } else {
        shutdown(socket, SHUT_RDWR);
    }
}

void StatusLoads::timerFired()
{
    // The client's timer is spent.
    m_timerTold.reset();
    if (m_curlTimer && *m_curlTimer <= std::chrono::steady_clock::now()) {
        // libcurl asks again for the next one, if any.
        m_curlTimer.reset();
        act(CURL_SOCKET_TIMEOUT, 0);
    }
    cutOffSlowBodies();
    scheduleTimer();
}

std::size_t StatusLoads::Load_header(char* data, std::size_t size, std::size_t count, void* opaque)
{
    Load& load = *static_cast<Load*>(opaque);
    const std::string_view line(data, size * count);
    // After the headers, only a chunked body's trailer: a browser decides by the headers.
    if (load.headersIn)
        return line.size();
    if (line.starts_with("HTTP/")) {
        load.redirectTo.clear();
        load.hasRedirectTo = false;
        load.chunked = false;
    } else if (line == "\r\n" || line == "\n") {
        long status = 0;
        load.owner.m_curl.easyGetinfo(load.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 || status < 100) {
            load.status = status;
            load.headersIn = true;
            return load.owner.readsBodyOf(load) ? line.size() : 0;
        }
    } else if (StartsWithNoCase(line, "Transfer-Encoding:")) {
        load.chunked = EndsWithNoCase(Trimmed(line.substr(18), HeaderBlanks), "chunked");
    } else if (StartsWithNoCase(line, "Location:")) {
        // Several Location fields read as one, joined as HTTP joins repeated fields.
        if (load.hasRedirectTo)
            load.redirectTo.append(", ");
        load.redirectTo.append(Trimmed(line.substr(9), HeaderBlanks));
        load.hasRedirectTo = true;
    }
    return line.size();
}

std::size_t StatusLoads::Load_body(char*, std::size_t size, std::size_t count, void* opaque)
{
    Load& load = *static_cast<Load*>(opaque);
    load.bodyBytes += curl_off_t(size * count);
    return load.bodyBytes <= BodyBound ? size * count : 0;
}

int StatusLoads::Multi_socket(CURL*, curl_socket_t socket, int what, void* opaque, void*)
{
    StatusLoads& loads = *static_cast<StatusLoads*>(opaque);
    // A connection libcurl stops watching waits in its cache for the next load, or is closed
    // right after; anything it says meanwhile is out of turn.
    if (what == CURL_POLL_REMOVE && loads.m_connectionSockets.contains(socket))
        loads.m_idleSockets.insert(socket);
    else
        loads.m_idleSockets.erase(socket);
    loads.m_client.watchSocket(socket, what);
    return 0;
}

curl_socket_t StatusLoads::Socket_open(void* opaque, curlsocktype, curl_sockaddr* address)
{
    const curl_socket_t opened = socket(address->family, address->socktype, address->protocol);
    if (opened != CURL_SOCKET_BAD)
        static_cast<StatusLoads*>(opaque)->m_connectionSockets.insert(opened);
    return opened;
}

int StatusLoads::Socket_close(void* opaque, curl_socket_t socket)
{
    StatusLoads& loads = *static_cast<StatusLoads*>(opaque);
    loads.m_connectionSockets.erase(socket);
    loads.m_idleSockets.erase(socket);
    return close(socket);
}

int StatusLoads::Multi_timer(CURLM*, long milliseconds, void* opaque)
{
    StatusLoads& loads = *static_cast<StatusLoads*>(opaque);
    if (milliseconds < 0)
        loads.m_curlTimer.reset();
    else
        loads.m_curlTimer = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    loads.scheduleTimer();
    return 0;
}

// Everything the load is for is in once the headers are. The body is read only so that the
// connection can serve the next load, as a browser keeps it; one too large, or one that
// only the connection's close would end, is cut off unread.
bool StatusLoads::readsBodyOf(Load& load)
{
    curl_off_t length = -1;
    m_curl.easyGetinfo(load.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length == 0)
        return true;
    if (length > BodyBound || (length < 0 && !load.chunked))
        return false;
    load.bodyDeadline = std::chrono::steady_clock::now() + BodyTime;
    m_bodyDeadlines.emplace(*load.bodyDeadline, load.key);
    return true;
}

void StatusLoads::stopBodyClock(Load& load)
{
    if (load.bodyDeadline)
        m_bodyDeadlines.erase({*load.bodyDeadline, load.key});
    load.bodyDeadline.reset();
}

void StatusLoads::cutOffSlowBodies()
{
    const auto now = std::chrono::steady_clock::now();
    while (!m_bodyDeadlines.empty() && m_bodyDeadlines.begin()->first <= now) {
        Load& load = *m_loads.at(m_bodyDeadlines.begin()->second);
        stopBodyClock(load);
        conclude(load, CURLE_OK);
    }
}

// The earlier of libcurl's timer and the first body's deadline, told once.
void StatusLoads::scheduleTimer()
{
    std::optional<std::chrono::steady_clock::time_point> due = m_curlTimer;
    if (!m_bodyDeadlines.empty() && (!due || m_bodyDeadlines.begin()->first < *due))
        due = m_bodyDeadlines.begin()->first;
    if (due == m_timerTold)
        return;
    m_timerTold = due;
    if (!due) {
        m_client.watchTimer(-1);
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
    m_client.watchTimer(std::max<long>(long(left.count()), 0));
}

void StatusLoads::sendRequest(Load& load)
{
    load.headersIn = false;
    load.status = 0;
    load.redirectTo.clear();
    load.hasRedirectTo = false;
    load.chunked = false;
    load.bodyBytes = 0;
    stopBodyClock(load);
    load.error[0] = '\0';
    load.easy = newHandle(load);
    m_reuseAhead = true;
    const std::string proxy = EnvironmentProxy(m_curl, load.hop);
    load.viaProxy = !proxy.empty();
    // Our proxy rule alone: an empty proxy is a direct connection, and an empty exception
    // list keeps libcurl from reading no_proxy by its own rule.
    m_curl.easySetopt(load.easy, CURLOPT_PROXY, proxy.c_str());
    m_curl.easySetopt(load.easy, CURLOPT_NOPROXY, "");
    // A refused address is not handed on: without one, libcurl ends the load at once, the
    // way every load ends.
    if (load.hop.fault.empty())
        m_curl.easySetopt(load.easy, CURLOPT_URL, std::string(WithoutFragment(load.hop.address)).c_str());
    long timeoutMs = 0;
    if (load.deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*load.deadline
                                                                       - std::chrono::steady_clock::now());
        // libcurl takes 0 as no limit.
        timeoutMs = std::max<long>(long(left.count()), 1);
    }
    m_curl.easySetopt(load.easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    m_curl.multiAddHandle(m_multi, load.easy);
}

void StatusLoads::finishedMessages()
{
    int queued = 0;
    while (CURLMsg* message = m_curl.multiInfoRead(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        // The message is no longer valid once its handle leaves the multi handle, which conclude()
        // brings about, so the result is copied first.
        const CURLcode result = message->data.result;
        Load* load = nullptr;
        m_curl.easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &load);
        conclude(*load, result);
    }
}

void StatusLoads::conclude(Load& load, CURLcode result)
{
    if (!load.hop.fault.empty()) {
        StatusLoad refused;
        refused.failure = StatusLoad::Failure::BadAddress;
        refused.addressFault = load.hop.fault;
        finish(load, refused);
        return;
    }
    if (!load.headersIn && result != CURLE_OK) {
        finish(load, failure(load, result));
        return;
    }
    StatusLoad ended;
    ended.httpStatus = int(load.status);
    const std::optional<WebAddress> target = RedirectTarget(
        [&] { return resolvedRedirect(load.hop.address, load.redirectTo); }, load.status, load.redirectTo,
        load.hop.address);
    if (target && !target->fault.empty()) {
        ended.failure = StatusLoad::Failure::BadAddress;
        ended.addressFault = target->fault;
    } else if (target) {
        if (load.redirects < MaxRedirects) {
            ++load.redirects;
            load.hop = *target;
            releaseHandle(load);
            sendRequest(load);
            return;
        }
        ended.failure = StatusLoad::Failure::TooManyRedirects;
    } else if (load.status >= 400) {
        ended.failure = StatusLoad::Failure::HttpStatus;
    }
    finish(load, ended);
}

// A service sends every name to one of a few badges by the same absolute path, which
// leads to the same address from any address of one origin: each is worked out once.
WebAddress StatusLoads::resolvedRedirect(const std::string& current, const std::string& location)
{
    const std::size_t authority = current.find("://");
    const std::size_t path = authority == std::string::npos ? std::string::npos : current.find('/', authority + 3);
    if (path == std::string::npos || !location.starts_with('/') || location.starts_with("//"))
        return ResolvedAddress(m_curl, current, location);
    const std::string absolute = current.substr(0, path) + location;
    const auto known = m_absoluteRedirects.find(absolute);
    if (known != m_absoluteRedirects.end())
        return known->second;
    if (m_absoluteRedirects.size() == MaxRememberedRedirects)
        m_absoluteRedirects.clear();
    return m_absoluteRedirects.emplace(absolute, ResolvedAddress(m_curl, current, location)).first->second;
}

StatusLoad StatusLoads::failure(const Load& load, CURLcode result) const
{
    using Failure = StatusLoad::Failure;
    StatusLoad failed;
    long osError = 0;
    m_curl.easyGetinfo(load.easy, CURLINFO_OS_ERRNO, &osError);
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        if (load.deadline && std::chrono::steady_clock::now() >= *load.deadline) {
            failed.failure = Failure::TimedOut;
            return failed;
        }
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        failed.failure = Failure::HostNotFound;
        return failed;
    case CURLE_OUT_OF_MEMORY:
    case HeaderTooLarge:
        failed.failure = Failure::HeaderTooLong;
        return failed;
    case CURLE_COULDNT_CONNECT:
        if (osError == ECONNREFUSED && !load.viaProxy) {
            failed.failure = Failure::ConnectionRefused;
            return failed;
        }
        break;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        // A connection closed or reset by the peer: one plain reason, whichever of libcurl's
        // wordings it came with.
        if (result == CURLE_GOT_NOTHING || osError == ECONNRESET || osError == EPIPE) {
            failed.failure = Failure::Network;
            failed.networkError = "Connection closed";
            return failed;
        }
        break;
    default:
        break;
    }
    failed.failure = Failure::Network;
    // libcurl may quote what the service sent (a header, an address): only printable text goes on.
    failed.networkError = load.error[0] ? PrintableText(load.error) : std::string("Network error");
    return failed;
}

void StatusLoads::finish(Load& load, const StatusLoad& result)
{
    const std::size_t key = load.key;
    StatusLoad ended = result;
    ended.locationUrl = load.hop.address;
    ended.redirects = load.redirects;
    release(load);
    m_client.loadFinished(key, ended);
}

void StatusLoads::releaseHandle(Load& load)
{
    m_curl.multiRemoveHandle(m_multi, load.easy);
    m_curl.easyCleanup(load.easy);
    load.easy = nullptr;
}

void StatusLoads::release(Load& load)
{
    stopBodyClock(load);
    releaseHandle(load);
    m_loads.erase(load.key);
}
