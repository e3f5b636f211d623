#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "ui/executor.h"

namespace tavelin::ui {
namespace {

using namespace std::chrono_literals;

// A polling task that owns its own handle: the executor's end deletes the timer, whose slot
// then drops the last owner of the handle while the timer is being destroyed.
TEST(Executor, ATaskThatOwnsItsHandleEndsWithTheExecutor) {
    auto executor = std::make_unique<Executor>();
    auto handle = std::make_shared<TaskHandle>();
    *handle = executor->every(1h, [handle] {});
    std::weak_ptr<TaskHandle> watch = handle;
    handle.reset();
    ASSERT_FALSE(watch.expired());
    executor.reset();
    EXPECT_TRUE(watch.expired());
}

// A handle kept past the executor must not reach the deleted timer when it is dropped.
TEST(Executor, AHandleOutlivingTheExecutorCancelsNothing) {
    auto executor = std::make_unique<Executor>();
    TaskHandle later = executor->after(1h, [] {});
    TaskHandle every = executor->every(1h, [] {});
    executor.reset();
    later.cancel();
    EXPECT_FALSE(later.active());
    EXPECT_TRUE(every.active());
}

}  // namespace
}  // namespace tavelin::ui
