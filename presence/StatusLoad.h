#pragma once

#include <string_view>

// How the status image's navigation ended, as the status browser tells it.
struct StatusLoad {
    // The address reached, after any redirection.
    std::u16string_view locationUrl;
    // A network error, too many redirects or an HTTP error status ended it.
    bool failed = false;
    int redirects = 0;
};
