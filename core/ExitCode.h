#pragma once

// corvella-code's exit codes, all of them: what a script tests for. Generating, encoding, the
// usage and the version end Ok, or Output when the result could not be written; a query ends
// with the state it found.
namespace ExitCode {
enum Code : int {
    Ok = 0,
    Output = 1,
    Usage = 2,
    Online = 0,
    Offline = 1,
    // Anything but a known state: no answer in time, no libcurl, a result that could not be written.
    Unknown = 3,
};
} // namespace ExitCode
