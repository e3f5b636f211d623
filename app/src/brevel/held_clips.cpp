/*
 * Splits the style off a text or caption clip so that equal styles can share one copy, and joins
 * the two again on demand. ClipHolder makes the held form, same_held compares it with a live clip
 * without joining them, and restored gives back the full clip. Clips with no style held apart are
 * kept and compared whole.
 */
#include "brevel/held_clips.h"

#include <algorithm>

namespace tavelin::app::snapshot_parts {

namespace {

const core::Json* style_of(const core::Clip& c) {
    if (const auto* t = c.as<core::TextClip>()) return &t->style;
    if (const auto* k = c.as<core::CaptionClip>()) return &k->style;
    return nullptr;
}

// A text or caption with a null style, its style not copied.
core::TextClip without_style(const core::TextClip& t) {
    return {static_cast<const core::ClipBase&>(t), t.text, core::Json(), t.transform, t.extra};
}
core::CaptionClip without_style(const core::CaptionClip& k) {
    return {static_cast<const core::ClipBase&>(k),
            k.words,
            k.preset,
            core::Json(),
            k.highlight_color,
            k.transform,
            k.extra};
}

}  // namespace

bool same_held(const HeldClip& held, const core::Clip& live) {
    if (!held.style) return same(static_cast<const core::Clip&>(held), live);
    // The kinds must agree before the held clip is read as the live one's kind below.
    if (held.value.index() != live.value.index()) return false;
    if (const auto* t = live.as<core::TextClip>())
        return same_but_style(*held.as<core::TextClip>(), *t) && same(*held.style, t->style);
    const auto& k = *live.as<core::CaptionClip>();
    return same_but_style(*held.as<core::CaptionClip>(), k) && same(*held.style, k.style);
}

core::Clip restored(const HeldClip& held) {
    // Copies the clip part alone; its null style is filled in below.
    core::Clip out = held;
    if (held.style) {
        if (auto* t = out.as<core::TextClip>()) t->style = *held.style;
        if (auto* k = out.as<core::CaptionClip>()) k->style = *held.style;
    }
    return out;
}

std::shared_ptr<const core::Clip> ClipHolder::operator()(
    const core::Clip& live, const std::shared_ptr<const core::Clip>* before) {
    const core::Json* style = style_of(live);
    if (!style || !style->is_structured()) return std::make_shared<const HeldClip>(live, nullptr);
    std::shared_ptr<const core::Json> held;
    if (before)
        if (const auto& b = as_held(**before).style; b && same(*b, *style)) held = b;
    if (!held)
        for (const auto& r : recent_)
            if (r && same(*r, *style)) {
                held = r;
                break;
            }
    if (!held) held = std::make_shared<const core::Json>(*style);
    // A style already among the four is not added again, so a run of equal styles does not push
    // the others out. A new one replaces the oldest: with next_ at 5 it goes into slot 1.
    if (std::find(recent_.begin(), recent_.end(), held) == recent_.end())
        recent_[next_++ % recent_.size()] = held;
    if (const auto* t = live.as<core::TextClip>())
        return std::make_shared<const HeldClip>(without_style(*t), std::move(held));
    return std::make_shared<const HeldClip>(without_style(*live.as<core::CaptionClip>()),
                                            std::move(held));
}

}  // namespace tavelin::app::snapshot_parts
