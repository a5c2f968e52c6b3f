/*
 * Fills a table with the linked libcurl's functions and runs its global setup on the first call.
 */
#include "presence/LinkedCurlApi.h"

const CurlApi& LinkedCurlApi()
{
    static const CurlApi api = [] {
        CurlApi linked;
#define CORVELLA_CURL_LINKED(member, function) linked.member = &::function;
        CORVELLA_CURL_FUNCTIONS(CORVELLA_CURL_LINKED)
#undef CORVELLA_CURL_LINKED
        linked.globalInit(CURL_GLOBAL_DEFAULT);
        return linked;
    }();
    return api;
}
