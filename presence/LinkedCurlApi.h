#pragma once

#include "presence/CurlApi.h"

// The libcurl the program is linked with, set up once.
const CurlApi& LinkedCurlApi();
