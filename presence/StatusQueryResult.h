#pragma once

#include <string>

// How one status query ended: what the state and the reason for no answer are read from.
struct StatusQueryResult {
    enum class Failure {
        None,
        TimedOut,
        ConnectionRefused,
        HostNotFound,
        HttpStatus,
        TooManyRedirects,
        Network,
        // Not asked at all: the service still held an earlier query's network past its deadline.
        NotAsked,
    };

    // The address reached, after any redirection; where the load had got to on a timeout.
    std::u16string location;
    int redirects = 0;
    Failure failure = Failure::None;
    // The status of the last response; 0 when none came.
    int httpStatus = 0;
    // The network's own description, in UTF-8, for Failure::Network.
    std::string networkError;
};
