/*
 * Runs one piece of work on a thread of its own with a large stack, waits for it, and reports a
 * failed start or a thrown exception as an error result.
 */
#include "tavelin/captions/step_thread.h"

#include <pthread.h>

#include <cstring>
#include <exception>

#include "tavelin/core/signal_stack.h"

namespace tavelin::captions {

namespace {

constexpr size_t kStackBytes = 16u * 1024u * 1024u;
// Linux allows 16 bytes for a thread name, the closing zero included.
constexpr size_t kNameBytes = 15;

struct StepCall {
    const std::function<void()>* body;
    bool threw = false;
    std::string name;
};

void* run_step(void* arg) {
    auto* call = static_cast<StepCall*>(arg);
    pthread_setname_np(pthread_self(), call->name.c_str());
    const core::ThreadSignalStack signal_stack;
    try {
        (*call->body)();
    } catch (...) {
        call->threw = true;
    }
    return nullptr;
}

}  // namespace

// Steps back to the start of a character so that none is cut in half: with 14 plain letters and a
// two-byte letter, byte 15 is a continuation byte, so the cut moves to 14.
std::string thread_name_that_fits(const std::string& name) {
    if (name.size() <= kNameBytes) return name;
    size_t cut = kNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

core::Result<void> run_on_step_thread(const std::string& name, const std::function<void()>& body) {
    // The new thread gets a pointer to this local, which stays valid because the function joins
    // before it returns.
    StepCall call{&body, false, thread_name_that_fits(name)};
    pthread_attr_t attr;
    int rc = pthread_attr_init(&attr);
    pthread_t thread;
    if (rc == 0) {
        rc = pthread_attr_setstacksize(&attr, kStackBytes);
        if (rc == 0) rc = pthread_create(&thread, &attr, run_step, &call);
        pthread_attr_destroy(&attr);
    }
    if (rc != 0) return core::fail(std::string("couldn't start listening: ") + std::strerror(rc));
    pthread_join(thread, nullptr);
    if (call.threw) return core::fail(kStepCrashed);
    return {};
}

}  // namespace tavelin::captions
