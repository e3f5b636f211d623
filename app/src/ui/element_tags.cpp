/*
 * Gathers where tagged boxes lie during a frame and hands out the result as a whole once the frame
 * ends. A tagged box gets an extra canvas child whose prepaint step records its bounds into the
 * collecting map; ending the frame swaps that map into the published one. One mutex guards both
 * maps and the timing counters, so readers see complete frames.
 */
#include "ui/element_tags.h"

#include <algorithm>

#include "ui/canvas_holder.h"
#include "ui/window.h"

namespace tavelin::ui {

ElementTags& ElementTags::instance() {
    static ElementTags t;
    return t;
}

namespace {
double ms_between(std::chrono::steady_clock::time_point a,
                  std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}
}  // namespace

void ElementTags::begin_frame() {
    std::lock_guard lock(mu_);
    frame_.clear();
    frame_start_ = Clock::now();
}

void ElementTags::record(const std::string& id, Rect visible, Rect whole) {
    std::lock_guard lock(mu_);
    frame_[id] = {visible, whole};
}

void ElementTags::end_frame() {
    std::lock_guard lock(mu_);
    published_ = std::move(frame_);
    // A moved-from map has an unspecified state, so it is emptied explicitly before it collects
    // again.
    frame_.clear();
    ++published_count_;
    if (frame_start_) {
        double ms = ms_between(*frame_start_, Clock::now());
        frame_start_.reset();
        ++perf_.frames;
        perf_.frame_total_ms += ms;
        perf_.frame_worst_ms = std::max(perf_.frame_worst_ms, ms);
    }
}

void ElementTags::note_picture() {
    std::lock_guard lock(mu_);
    auto now = Clock::now();
    if (last_picture_)
        perf_.picture_gap_worst_ms =
            std::max(perf_.picture_gap_worst_ms, ms_between(*last_picture_, now));
    ++perf_.pictures;
    last_picture_ = now;
}

void ElementTags::note_tick(double interval_ms) {
    std::lock_guard lock(mu_);
    perf_.stall_worst_ms = std::max(perf_.stall_worst_ms, interval_ms);
    // The limit is exclusive: a tick of exactly 100 ms can raise the worst value but is no stall.
    if (interval_ms > kStallMs) ++perf_.stalls;
}

TagPerf ElementTags::take_perf() {
    std::lock_guard lock(mu_);
    TagPerf out = perf_;
    perf_ = {};
    // The next picture then only sets a new starting point, so no gap reaches back into the
    // counters just handed out.
    last_picture_.reset();
    return out;
}

std::unordered_map<std::string, TagBounds> ElementTags::published() const {
    std::lock_guard lock(mu_);
    return published_;
}

uint64_t ElementTags::frames_published() const {
    std::lock_guard lock(mu_);
    return published_count_;
}

Box& tag(Box& element, const ElementId& id) {
    auto& tags = ElementTags::instance();
    // Checked only here: a recorder already attached still records after tags are switched off.
    if (!tags.enabled()) return element;
    std::string text = id.text();
    // Absolute children are placed inside the border: reach over it, so the recorded box is
    // the element's whole box (the border as set when it is tagged).
    const Edges<float> border = element.style.border;
    element.child(canvas(
                      [text](Rect box, Window& w) {
                          // A scroll area moves the recorder with its content: the area's own
                          // box stays where it is.
                          if (const Box* holder = detail::canvas_holder())
                              if (const auto* s = holder->scroll_state()) box.y -= s->offset;
                          ElementTags::instance().record(text, box.intersected(w.content_mask()),
                                                         box);
                          return std::any{};
                      },
                      nullptr)
                      .absolute()
                      .top(px(-border.top))
                      .left(px(-border.left))
                      .right(px(-border.right))
                      .bottom(px(-border.bottom)));
    return element;
}

}  // namespace tavelin::ui
