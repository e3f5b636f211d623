/*
 * Describes text styles for JSON and works out a clip's style by laying its stored members over a
 * base style. The laying is done on JSON because a missing member can be told there from one that
 * merely equals the default. The merged object is then read back through the TextStyle spec, whose
 * whole default is the same default_text_style() used when reading fails.
 */
#include "tavelin/core/records/text_style.h"

#include "tavelin/core/json/key_index.h"

namespace tavelin::core {

TextStyle default_text_style() {
    return TextStyle{};
}

// With a base of size 40 in white and stored {"size": 60}, the result is size 60 in white. If
// stored is not an object, nothing is laid over the base.
TextStyle clip_text_style(const Json& stored, const TextStyle& base) {
    Json laid = json::to_value(base);
    if (laid.is_object() && stored.is_object()) {
        // The cast reaches the sequence of pairs beneath the object, so members[at] takes a
        // position, not a key, and emplace_back appends without a search of its own.
        auto& members = static_cast<Json::object_t::Container&>(laid.get_ref<Json::object_t&>());
        json::KeyIndex index;
        index.rebuild(members);
        for (const auto& [key, value] : stored.items()) {
            const std::size_t at = index.find(members, key);
            if (at != json::KeyIndex::npos) {
                // A stored null replaces the base value like any other, so a clip can switch off a
                // background that its base sets.
                members[at].second = value;
            } else {
                members.emplace_back(key, value);
                // The index must hear of each append, or later lookups would work from an outdated
                // list.
                index.added(members);
            }
        }
    }
    auto style = json::from_value<TextStyle>(laid);
    // If the merged object cannot be read as a TextStyle, the result is the default style, not the
    // base.
    return style ? *style : default_text_style();
}

const json::EnumSpec<Anim>& describe(json::Tag<Anim>) {
    static const json::EnumSpec<Anim> spec(
        "Anim",
        {"none", "fade", "pop", "slide", "typewriter", "words", "rise", "bounce", "drop", "zoom",
         "wipe", "draw", "popletters", "popwords", "blur", "slideleft", "slideright", "glitch"});
    return spec;
}

const json::EnumSpec<Loop>& describe(json::Tag<Loop>) {
    static const json::EnumSpec<Loop> spec(
        "Loop", {"none", "pulse", "float", "wiggle", "shake", "flicker", "drift"});
    return spec;
}

const json::EnumSpec<Accent>& describe(json::Tag<Accent>) {
    static const json::EnumSpec<Accent> spec("Accent", {"none", "underline", "bar", "frame"});
    return spec;
}

const json::EnumSpec<BoxShape>& describe(json::Tag<BoxShape>) {
    static const json::EnumSpec<BoxShape> spec("BoxShape", {"rounded", "pill", "circle"});
    return spec;
}

const json::RecordSpec<TextStyle>& describe(json::Tag<TextStyle>) {
    // Each optional() is paired with the null_when_none() after it, so a new field must not be
    // slipped between the two.
    static const auto spec = json::RecordSpec<TextStyle>("TextStyle")
                                 .defaulted("font", &TextStyle::font)
                                 .defaulted("size", &TextStyle::size)
                                 .defaulted("color", &TextStyle::color)
                                 .optional("background", &TextStyle::background)
                                 .null_when_none()
                                 .defaulted("outline", &TextStyle::outline)
                                 .defaulted("shadow", &TextStyle::shadow)
                                 .defaulted("uppercase", &TextStyle::uppercase)
                                 .defaulted("animIn", &TextStyle::anim_in)
                                 .defaulted("animOut", &TextStyle::anim_out)
                                 .optional("highlight", &TextStyle::highlight)
                                 .null_when_none()
                                 .optional("highlightBox", &TextStyle::highlight_box)
                                 .null_when_none()
                                 .defaulted("motion", &TextStyle::motion)
                                 .defaulted("accent", &TextStyle::accent)
                                 .optional("accentColor", &TextStyle::accent_color)
                                 .null_when_none()
                                 .defaulted("shape", &TextStyle::shape)
                                 .defaulted("boxMin", &TextStyle::box_min)
                                 .optional("line", &TextStyle::line)
                                 .null_when_none()
                                 .defaulted("paper", &TextStyle::paper)
                                 .optional("graphic", &TextStyle::graphic)
                                 .null_when_none()
                                 .defaulted("letterSpacing", &TextStyle::letter_spacing)
                                 .array_form()
                                 .whole_default(default_text_style);
    return spec;
}

}  // namespace tavelin::core
