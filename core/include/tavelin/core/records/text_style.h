#pragma once
// The look of one text element (text and caption clips, template titles, graphics), kept as
// the object under a clip's "style" key. Every key may be missing on reading and takes the
// default style's value; writing always puts all twenty keys, absent values as null. Keys the
// style does not model (a diagram's, for one) are skipped, never written.
// JSON goes through json::to_value, json::from_value and json::from_text (json/record.h).
#include <optional>
#include <string>

#include "tavelin/core/json/record.h"
#include "tavelin/core/records/graphic.h"

namespace tavelin::core {

enum class Anim {
    None,
    Fade,
    Pop,
    Slide,
    Typewriter,
    Words,
    Rise,
    Bounce,
    Drop,
    Zoom,
    Wipe,
    Draw,
    PopLetters,
    PopWords,
    Blur,
    SlideLeft,
    SlideRight,
    Glitch,
};

enum class Loop { None, Pulse, Float, Wiggle, Shake, Flicker, Drift };

enum class Accent { None, Underline, Bar, Frame };

enum class BoxShape { Rounded, Pill, Circle };

// The member initialisers are the default style. Colours and font ids are kept unchecked.
struct TextStyle {
    std::string font = "inter-black";
    // Relative to the frame; 0.05 as the nearest 32-bit float.
    float size = 0.05f;
    std::string color = "#ffffff";
    std::optional<std::string> background;
    bool outline = true;
    bool shadow = false;
    bool uppercase = false;
    Anim anim_in = Anim::None;
    Anim anim_out = Anim::None;
    std::optional<std::string> highlight;
    std::optional<std::string> highlight_box;
    Loop motion = Loop::None;
    Accent accent = Accent::None;
    std::optional<std::string> accent_color;
    BoxShape shape = BoxShape::Rounded;
    float box_min = 0.0f;
    // Drawing looks at paper first, then graphic, then line, and draws text only without them.
    std::optional<LineShape> line;
    bool paper = false;
    std::optional<Graphic> graphic;
    float letter_spacing = 0.0f;

    bool operator==(const TextStyle&) const = default;
};

TextStyle default_text_style();

// The style a clip shows: the keys stored in the clip laid over the keys of base, so a key the
// clip leaves out keeps base's value rather than the default style's. A stored value that is
// not an object adds nothing, so it gives base. Whatever fails to read gives the default style.
TextStyle clip_text_style(const Json& stored, const TextStyle& base);

const json::EnumSpec<Anim>& describe(json::Tag<Anim>);
const json::EnumSpec<Loop>& describe(json::Tag<Loop>);
const json::EnumSpec<Accent>& describe(json::Tag<Accent>);
const json::EnumSpec<BoxShape>& describe(json::Tag<BoxShape>);
const json::RecordSpec<TextStyle>& describe(json::Tag<TextStyle>);

}  // namespace tavelin::core
