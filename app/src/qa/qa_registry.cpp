#include "qa/qa_registry.h"

#include <chrono>
#include <memory>

namespace tavelin::app {

ui::TaskHandle qa_stall_watch_task(ui::App& app) {
    using Clock = std::chrono::steady_clock;
    // The interval includes the wait itself, so an idle main thread reads a little over 8 ms.
    auto last = std::make_shared<Clock::time_point>(Clock::now());
    return app.every(std::chrono::milliseconds(8), [last] {
        auto now = Clock::now();
        QaRegistry::instance().note_tick(
            std::chrono::duration<double, std::milli>(now - *last).count());
        *last = now;
    });
}

}  // namespace tavelin::app
