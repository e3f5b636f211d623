#pragma once
// The loopback server lives with the other test helpers; this name stays for older includes.
#include "tavelin_test/loopback_http.h"
