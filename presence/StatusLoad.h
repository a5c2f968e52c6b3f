#pragma once

#include <string>
#include <utility>

// How the status image's navigation ended: what the state, and the reason for none, are
// read from.
struct StatusLoad {
    enum class Failure {
        None,
        TimedOut,
        ConnectionRefused,
        HostNotFound,
        HttpStatus,
        TooManyRedirects,
        // The status address, or a Location, that libcurl's URL parser or the UTF-8 check refuses.
        BadAddress,
        // A single header line beyond libcurl's limit for one.
        HeaderTooLong,
        Network,
        // libcurl could not be loaded: nothing was sent.
        NoQueryModule,
    };

    // The address reached, after any redirection; where the load had got to when it timed
    // out; for a refused Location, the address that sent it; empty for a refused status address.
    std::string locationUrl;
    int redirects = 0;
    Failure failure = Failure::None;
    // The status of the last response; 0 when none came.
    int httpStatus = 0;
    // The network's own description, in UTF-8, for Failure::Network.
    std::string networkError;
    // Why the address was refused, in the command line's words, for Failure::BadAddress.
    std::string addressFault;
    // Why libcurl could not be loaded, in UTF-8, for Failure::NoQueryModule.
    std::string queryModuleFault;
};

// How every load ends while libcurl cannot be loaded, for the reason given.
inline StatusLoad WithoutQueryModule(std::string fault)
{
    StatusLoad load;
    load.failure = StatusLoad::Failure::NoQueryModule;
    load.queryModuleFault = std::move(fault);
    return load;
}
