#pragma once

#include "presence/CurlApi.h"
#include "presence/StatusLoad.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>

// Called with each result as it comes, and the index of its address; false stops the run.
using StatusQueryReport = std::function<bool(std::size_t index, const StatusLoad& load)>;

// Loads every status address, at most jobs at a time, each within its own timeout from its
// start, and reports each as it ends; returns once each is reported or report returned
// false. The next address goes to the first job that is free. Plain C++: it waits on the
// sockets itself.
void RunStatusQueries(const CurlApi& curl, std::span<const std::string> statusAddresses, int jobs,
                      std::chrono::seconds timeout, const StatusQueryReport& report);

// The libcurl socket events (CURL_CSELECT_*) that a socket's poll() results stand for.
int CurlSocketEvents(short pollResults);
