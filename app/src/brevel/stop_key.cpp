/*
 * Passes key presses between threads through one atomic flag, which taking reads and clears
 * together.
 */
#include "brevel/stop_key.h"

#include <atomic>

namespace tavelin::app {

namespace {
std::atomic<bool> stop_key_pressed{false};
}  // namespace

void note_stop_key_press() { stop_key_pressed.store(true); }

bool take_stop_key_press() { return stop_key_pressed.exchange(false); }

}  // namespace tavelin::app
