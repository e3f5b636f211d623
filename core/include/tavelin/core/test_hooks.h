#pragma once
// The few variables through which the end-to-end tests reach inside the real program: a step
// held back until the test lets it go, a stand-in camera, a fixed free-disk figure. Only a
// build configured with TAVELIN_TEST_HOOKS reads them; any other build answers none.

namespace tavelin::core {

// Whether this build reads the test variables at all.
bool test_hooks_built();
// The variable's value while this build reads test variables and it holds text; else none.
const char* test_hook(const char* name);

}  // namespace tavelin::core
