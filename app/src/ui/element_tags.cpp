#include "ui/element_tags.h"

#include "ui/window.h"

namespace tavelin::ui {

ElementTags& ElementTags::instance() {
    static ElementTags t;
    return t;
}

void ElementTags::begin_frame() {
    std::lock_guard lock(mu_);
    frame_.clear();
}

void ElementTags::record(const std::string& id, Rect visible, Rect whole) {
    std::lock_guard lock(mu_);
    frame_[id] = {visible, whole};
}

void ElementTags::end_frame() {
    std::lock_guard lock(mu_);
    published_ = std::move(frame_);
    frame_.clear();
    ++published_count_;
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
    if (!tags.enabled()) return element;
    std::string text = id.text();
    element.child(canvas(
                      [text](Rect box, Window& w) {
                          ElementTags::instance().record(text, box.intersected(w.content_mask()),
                                                         box);
                          return std::any{};
                      },
                      nullptr)
                      .absolute()
                      .top(px(0))
                      .left(px(0))
                      .w(pct(100))
                      .h(pct(100)));
    return element;
}

}  // namespace tavelin::ui
