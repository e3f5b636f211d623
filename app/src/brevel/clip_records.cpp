#include "brevel/clip_records.h"

namespace tavelin::app {
namespace {

template <class T>
std::optional<T> read_key(const core::Clip& clip, std::string_view key) {
    const core::Json* v = clip.extra().find(key);
    if (!v) return std::nullopt;
    auto r = core::json::from_value<T>(*v);
    if (!r) return std::nullopt;
    return std::move(*r);
}

}  // namespace

std::optional<core::ClipEffect> read_clip_effect(const core::Clip& clip) {
    return read_key<core::ClipEffect>(clip, "effect");
}

std::optional<core::ClipEffect> read_clip_range_effect(const core::Clip& clip) {
    return read_key<core::ClipEffect>(clip, "rangeEffect");
}

std::optional<core::Mask> read_clip_mask(const core::Clip& clip) {
    return read_key<core::Mask>(clip, "mask");
}

std::optional<core::Grade> read_clip_grade(const core::Clip& clip) {
    return read_key<core::Grade>(clip, "grade");
}

std::optional<core::ChromaKey> read_clip_chroma_key(const core::Clip& clip) {
    return read_key<core::ChromaKey>(clip, "chromaKey");
}

std::optional<core::Curves> read_clip_curves(const core::Clip& clip) {
    auto c = read_key<core::Curves>(clip, "curves");
    if (c && c->is_identity()) return std::nullopt;
    return c;
}

core::ClipLook clip_look(const core::Clip& clip) {
    if (auto look = read_key<core::ClipLook>(clip, "look")) return *look;
    core::ClipLook neutral;
    neutral.strength = 1.0f;
    return neutral;
}

std::optional<core::TransitionIn> transition_in_from_json(const core::MediaClip& clip) {
    if (!clip.transition_in) return std::nullopt;
    auto r = core::json::from_value<core::TransitionIn>(*clip.transition_in);
    if (!r) return std::nullopt;
    return *r;
}

}  // namespace tavelin::app
