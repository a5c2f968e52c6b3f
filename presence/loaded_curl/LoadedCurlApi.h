#pragma once

#include "presence/CurlApi.h"

#include <string>
#include <variant>

// The library's soname: its interface, which has not changed since libcurl 7.16.
inline constexpr const char* CurlLibrary = "libcurl.so.4";

// libcurl loaded at run time, set up once; or why it could not be: missing, too old, or a
// file of it or of a library it needs cut short (an interrupted copy or upgrade) or no
// regular file. Each file the loading would map is read first, and one cut short is refused
// before it is mapped; one that is no regular file (a FIFO, on which the loader would wait
// for ever) before it is opened as a library.
// Not for use beside a linked libcurl.
//
// For a program of one thread that loads nothing else afterwards: a file cut short that the
// reading missed still ends the load with a reason; once loaded, a file found short at run
// time (a library loaded later, for a name lookup say) ends the process with a message and
// ExitCode::Unknown instead of a signal.
std::variant<CurlApi, std::string> LoadCurlApi();

// The same load, with the process's signal handling left alone: for a program with windows
// and threads, where leaving the loader part way would leave it locked. Defined apart from
// LoadCurlApi, so that such a program links none of its signal handling.
std::variant<CurlApi, std::string> LoadCurlApiLeavingSignals();
