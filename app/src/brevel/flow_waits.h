#pragma once
// What the multi-step flows (best moments, the podcast cut) wait for while an import or a
// listening job runs; ending a flow with a message clears it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "posts/moments_state.h"

