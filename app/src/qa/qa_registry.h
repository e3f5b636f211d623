#pragma once
// The automation port's view of the element tags: tagging elements, the bounds of the last
// finished frame and the timing counters. The UI layer's ElementTags is the one registry; its
// frames begin and end inside each window's frame (render first, publishing after the last
// paint), so the main view adds no frame hooks of its own.
#include <string>
#include <string_view>
#include <unordered_map>

#include "qa/qa_port_setting.h"
#include "ui/app.h"
#include "ui/element_tags.h"

namespace tavelin::app {

using QaRegistry = ui::ElementTags;
using QaRect = ui::Rect;
using QaBounds = ui::TagBounds;
using QaPerf = ui::TagPerf;

// Returns the element; with the port on it first gains a hook that records its box under the
// id in every frame. With the port off nothing is formed or allocated.
inline ui::Box& qa_tag(ui::Box& element, const ui::ElementId& id) {
    if (!qa_port()) return element;
    return ui::tag(element, id);
}
inline ui::Box& qa_tag(ui::Box&& element, const ui::ElementId& id) {
    return qa_tag(element, id);
}
// A text id becomes an element id only when the port is on, so a long one allocates nothing
// with the port off.
inline ui::Box& qa_tag(ui::Box& element, const char* id) {
    if (!qa_port()) return element;
    return ui::tag(element, ui::ElementId(id));
}
inline ui::Box& qa_tag(ui::Box&& element, const char* id) {
    return qa_tag(element, id);
}
inline ui::Box& qa_tag(ui::Box& element, const std::string& id) {
    if (!qa_port()) return element;
    return ui::tag(element, ui::ElementId(id));
}
inline ui::Box& qa_tag(ui::Box&& element, const std::string& id) {
    return qa_tag(element, id);
}
// An id made of a fixed prefix and a value (such as a clip id), joined only when the port is on.
inline ui::Box& qa_tag(ui::Box& element, std::string_view prefix, std::string_view value) {
    if (!qa_port()) return element;
    std::string text;
    text.reserve(prefix.size() + value.size());
    text.append(prefix).append(value);
    return ui::tag(element, ui::ElementId(std::move(text)));
}
inline ui::Box& qa_tag(ui::Box&& element, std::string_view prefix, std::string_view value) {
    return qa_tag(element, prefix, value);
}

// A box carrying the id for its state and, with the port on, for the automation map.
inline ui::Box tagged_div(const ui::ElementId& id) {
    ui::Box b = ui::div();
    b.id(id);
    qa_tag(b, id);
    return b;
}

// Called each time the main view takes in a preview picture for the stage.
inline void qa_note_picture() {
    if (qa_port()) QaRegistry::instance().note_picture();
}
inline std::unordered_map<std::string, QaBounds> qa_bounds_snapshot() {
    return QaRegistry::instance().published();
}
inline QaPerf qa_take_perf() {
    return QaRegistry::instance().take_perf();
}

// Ticks every 8 ms on the main thread and counts the intervals as the registry's stall
// figures; runs while the handle is held.
ui::TaskHandle qa_stall_watch_task(ui::App& app);

}  // namespace tavelin::app
