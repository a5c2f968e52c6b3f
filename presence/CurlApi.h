#pragma once

#include <curl/curl.h>

// The libcurl functions the status queries call, each as X(member, function).
#define CORVELLA_CURL_FUNCTIONS(X)                                                                                     \
    X(globalInit, curl_global_init)                                                                                    \
    X(easyInit, curl_easy_init)                                                                                        \
    X(easyCleanup, curl_easy_cleanup)                                                                                  \
    X(easySetopt, curl_easy_setopt)                                                                                    \
    X(easyGetinfo, curl_easy_getinfo)                                                                                  \
    X(multiInit, curl_multi_init)                                                                                      \
    X(multiCleanup, curl_multi_cleanup)                                                                                \
    X(multiSetopt, curl_multi_setopt)                                                                                  \
    X(multiAddHandle, curl_multi_add_handle)                                                                           \
    X(multiRemoveHandle, curl_multi_remove_handle)                                                                     \
    X(multiSocketAction, curl_multi_socket_action)                                                                     \
    X(multiInfoRead, curl_multi_info_read)                                                                             \
    X(slistAppend, curl_slist_append)                                                                                  \
    X(slistFreeAll, curl_slist_free_all)                                                                               \
    X(urlInit, curl_url)                                                                                               \
    X(urlDup, curl_url_dup)                                                                                            \
    X(urlCleanup, curl_url_cleanup)                                                                                    \
    X(urlSet, curl_url_set)                                                                                            \
    X(urlGet, curl_url_get)                                                                                            \
    X(curlFree, curl_free)

// libcurl reached through a table, so that a program can load it only when it queries.
// curl_easy_setopt and the like take their values unchecked through it: pass long, not int.
struct CurlApi {
#define CORVELLA_CURL_MEMBER(member, function) decltype(&::function) member = nullptr;
    CORVELLA_CURL_FUNCTIONS(CORVELLA_CURL_MEMBER)
#undef CORVELLA_CURL_MEMBER
};
