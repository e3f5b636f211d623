/*
 * Looks up a test setting in the environment, giving null when hooks are compiled out or the
 * variable is unset or empty.
 */
#include "tavelin/core/test_hooks.h"

#include <cstdlib>

namespace tavelin::core {

bool test_hooks_built() {
#ifdef TAVELIN_TEST_HOOKS
    return true;
#else
    return false;
#endif
}

const char* test_hook(const char* name) {
    if (!test_hooks_built()) return nullptr;
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace tavelin::core
