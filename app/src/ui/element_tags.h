#pragma once
// Element tags: ids under which elements publish where they lie in each frame, for the
// automation port. Off by default; while off, tag() returns the element untouched and
// allocates nothing.
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ui/element.h"

namespace tavelin::ui {

struct TagBounds {
    // The box clipped to what its clipping ancestors leave visible (never negative in size).
    Rect visible;
    // The box as laid out.
    Rect whole;
};

class ElementTags {
public:
    static ElementTags& instance();
    void set_enabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // A frame collects the tags prepainted in it; ending it publishes them, replacing the
    // previous frame's. Of several elements with one id, the one prepainted last wins.
    void begin_frame();
    void record(const std::string& id, Rect visible, Rect whole);
    void end_frame();
    std::unordered_map<std::string, TagBounds> published() const;
    uint64_t frames_published() const;

private:
    std::atomic<bool> enabled_{false};
    mutable std::mutex mu_;
    std::unordered_map<std::string, TagBounds> frame_, published_;
    uint64_t published_count_ = 0;
};

// Attaches a recorder covering the box (absolute, 0/0, 100 % by 100 %) when tags are on.
Box& tag(Box& element, const ElementId& id);
inline Box& tag(Box&& element, const ElementId& id) {
    return tag(element, id);
}

}  // namespace tavelin::ui
