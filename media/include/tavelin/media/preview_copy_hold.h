#pragma once
// A test's hold on the preview-copy workers: set, it runs in a worker once a copy has more than
// its first picture written, so an end-to-end test sees a copy part-way. Unset for users.
#include <functional>

namespace tavelin::media {

void set_preview_copy_hold(std::function<void()> hold);

}  // namespace tavelin::media
