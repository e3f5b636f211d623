#pragma once
// Heavy engine steps run on a named thread with a large stack; the caller waits, so the
// step may borrow the caller's data. A step that throws becomes an ordinary failure.
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "tavelin/core/result.h"

namespace tavelin::captions {

inline constexpr const char* kStepCrashed = "Listening stopped unexpectedly. Please try again.";

// Linux keeps at most 15 bytes of a thread name; longer names are cut at a character
// boundary.
std::string thread_name_that_fits(const std::string& name);

// Runs body on a new thread named `name` with a 16 MiB stack and waits for it. Fails with
// "couldn't start listening: …" when the thread can't start, or with kStepCrashed when
// body throws.
core::Result<void> run_on_step_thread(const std::string& name, const std::function<void()>& body);

template <class F>
auto run_step_thread(const std::string& name, F&& step) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    std::optional<R> result;
    auto ran = run_on_step_thread(name, [&] { result.emplace(step()); });
    if (!ran) return core::fail(ran.error().message);
    if (!result) return core::fail(kStepCrashed);
    return std::move(*result);
}

}  // namespace tavelin::captions
