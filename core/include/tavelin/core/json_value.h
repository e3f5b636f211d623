#pragma once
// Kept so older includes keep working; the JSON facility lives in tavelin/core/json/.
#include "tavelin/core/json/value.h"
