#pragma once
// Clips as a snapshot holds them. A text's or a caption's style is held apart, behind a
// pointer that the clips with equal styles share: a restyle of every caption leaves thousands
// of equal styles, held once by the snapshot rather than once for each caption.
#include <array>
#include <memory>

#include "brevel/snapshot_same.h"
#include "brevel/written_form.h"

namespace tavelin::app::snapshot_parts {

struct HeldClip : core::Clip {
    template <class Record>
    HeldClip(Record&& record, std::shared_ptr<const core::Json> held_style)
        : core::Clip(std::forward<Record>(record)), style(std::move(held_style)) {}
    // Set only for a text or caption whose style is an object or a list; its own style is
    // then left null. A style of a single value stays in the clip.
    std::shared_ptr<const core::Json> style;
};

// Every clip a snapshot holds was made a HeldClip by ClipHolder.
inline const HeldClip& as_held(const core::Clip& held) {
    return static_cast<const HeldClip&>(held);
}

bool same_held(const HeldClip& held, const core::Clip& live);
core::Clip restored(const HeldClip& held);

// Makes the held clips of one snapshot. A style is shared with the entry the clip had in the
// snapshot before when equal, else with one of the last few styles held.
class ClipHolder {
public:
    std::shared_ptr<const core::Clip> operator()(const core::Clip& live,
                                                 const std::shared_ptr<const core::Clip>* before);

private:
    std::array<std::shared_ptr<const core::Json>, 4> recent_;
    std::size_t next_ = 0;
};

// The value an entry holds, and comparisons with it; clips through their held form.
template <class T>
bool same_entry(const T& held, const T& live) {
    return same(held, live);
}
inline bool same_entry(const core::Clip& held, const core::Clip& live) {
    return same_held(as_held(held), live);
}
template <class T>
bool bits_equal_entry(const T& held, const T& live) {
    return bits_equal(held, live);
}
inline bool bits_equal_entry(const core::Clip& held, const core::Clip& live) {
    return bits_equal(restored(as_held(held)), live);
}
template <class T>
const T& entry_value(const T& held) {
    return held;
}
inline core::Clip entry_value(const core::Clip& held) {
    return restored(as_held(held));
}

}  // namespace tavelin::app::snapshot_parts
