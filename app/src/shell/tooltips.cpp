/*
 * Turns an element's id into a hover text and hangs it on the element. with_auto_tooltip looks the
 * id up in a fixed table, passes the text through key_label, which spells key glyphs as words, and
 * hands the result to attach_tip. That gives the element a builder which makes a Tip when called,
 * and Tip::render draws the card. Texts from elsewhere must go through key_label first, because
 * attach_tip and Tip show what they get unchanged.
 */
#include "shell/tooltips.h"

#include <array>
#include <utility>

#include "shell/theme.h"

namespace tavelin::app {

// Copies the text byte by byte and swaps each known glyph for its word: "Redo (Ctrl+⇧Z)" becomes
// "Redo (Ctrl+Shift+Z)". Other characters pass unchanged, even one that also starts with E2, such
// as the minus sign U+2212 in the zoom-out text. A second pass changes nothing, as no word holds a
// glyph.
std::string shortcut_glyphs_to_words(std::string_view text) {
    // All four glyphs are three bytes starting E2 8x.
    struct Glyph {
        std::string_view utf8, word;
    };
    static constexpr std::array<Glyph, 4> glyphs{
        {{"\u21E7", "Shift+"}, {"\u2318", "Ctrl+"}, {"\u2325", "Alt+"}, {"\u232B", "Backspace"}}};
    std::string out;
    // Only a first guess at the growth: "Backspace" is six bytes longer than its glyph, and the
    // string grows by itself past the reserve.
    out.reserve(text.size() + 8);
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (static_cast<unsigned char>(text[i]) == 0xE2 && i + 3 <= text.size()) {
            const std::string_view three = text.substr(i, 3);
            for (const auto& g : glyphs) {
                if (three == g.utf8) {
                    out.append(g.word);
                    // Steps over the whole glyph; a shorter step would copy its remaining bytes as
                    // broken UTF-8.
                    i += 3;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

SharedText key_label(std::string_view text) {
    return std::make_shared<const std::string>(shortcut_glyphs_to_words(text));
}

// A null pointer gives a label with empty text, so the result can be read without a null check.
SharedText key_label_shared(const SharedText& text) {
    return key_label(text ? std::string_view(*text) : std::string_view());
}

std::optional<std::string> tooltip_text_for_id(std::string_view id) {
    static constexpr std::string_view ctrl = "Ctrl+";
    struct Entry {
        std::string_view id, before, after;
        // When true the text is before + "Ctrl+" + after; when false it is before alone and after
        // is ignored.
        bool composed;
    };
    static constexpr Entry table[] = {
        {"undo", "Undo (", "Z)", true},
        {"redo", "Redo (", "\u21E7Z)", true},
        {"export", "Save your video as a file (", "E)", true},
        {"tl-zoom-in", "Zoom in (", "+)", true},
        {"tl-zoom-out", "Zoom out (", "\u2212)", true},
        {"play", "Play / pause (Space)", "", false},
        {"to-end", "Go to the end (End)", "", false},
        {"to-start", "Go to the start (Home)", "", false},
        {"tl-fit", "Show the whole video (\u21E7Z)", "", false},
        {"record", "Record a voiceover while the video plays", "", false},
        {"tl-snap", "Snapping: clips stick to the playhead and other clips (N)", "", false},
        {"tl-split", "Split at the playhead (S)", "", false},
        {"tl-delete", "Delete the selected clips (\u232B)", "", false},
        {"tl-magnet",
         "Magnet: when on (lit), the main track's clips stay together with no gaps. Turn it off "
         "to place clips freely; deleting then leaves a gap.",
         "", false},
        {"tl-marker", "Add a marker at the playhead (M)", "", false},
        {"shortcuts", "Help: every feature and keyboard shortcut (?)", "", false},
        {"ctx-split", "Cut the clip in two at the playhead (S)", "", false},
        {"ctx-delete", "Delete the selected clips (\u232B)", "", false},
        {"ctx-mask",
         "Show only part of the clip, or blur or pixelate part of it (a face, a number plate)", "",
         false},
        {"ctx-zoom", "Zoom in slowly, zoom out, or zoom in on one spot", "", false},
        {"ctx-more", "More tools: Filters, Cinematic, Transition, Animate, Mask, Beats", "", false},
        {"ctx-look", "Colour filters", "", false},
        {"ctx-bleep",
         "Hides a word or a detail with a beep: over the part marked with I and O, or half a "
         "second at the playhead (B)",
         "", false},
        {"ctx-beats", "Find the beat in this sound and cut your clips to it", "", false},
        {"ctx-speed", "Faster or slower", "", false},
        {"ctx-bubble", "The camera bubble: its shape, size and corner (or drag it on the preview)",
         "", false},
        {"ctx-cursor",
         "The cursor of this screen recording: a smooth one, bigger, a ripple on each click", "",
         false},
        {"ctx-volume", "Louder, quieter, mute, fade", "", false},
        {"ctx-animate", "Make the clip move: slow zoom, pan or pop in", "", false},
        {"ctx-framing", "Make the video fit the frame, fill it, or follow a face", "", false},
        {"ctx-transition", "How this clip starts after the one before", "", false},
        {"rail-media", "Your videos, photos and music", "", false},
        {"rail-text", "Titles and text styles", "", false},
        {"rail-captions", "Automatic captions from speech", "", false},
        {"rail-infographic", "Infographics: boxes and arrows that explain an idea", "", false},
        {"format-button", "Change the shape of your video: YouTube, Shorts, square or portrait", "",
         false},
    };
    // The first match wins, so a second entry with the same id would never be shown.
    for (const auto& e : table) {
        if (e.id != id) continue;
        std::string s(e.before);
        if (e.composed) s.append(ctrl).append(e.after);
        return s;
    }
    return std::nullopt;
}

// With the pointer at y = 200 the card moves up 46 pixels; at y = 90 or less it stays where it was
// placed. A null text draws an empty card.
ui::AnyElement Tip::render(ui::Window& window, ui::Ctx<Tip>&) {
    // The placement is the UI layer's; low in the window the tip rises clear of the pointer.
    const float shift = window.mouse().y > kTipShiftBelow ? -kTipShift : 0.0f;
    ui::Box inner = ui::div();
    inner.relative()
        .top(ui::px(shift))
        .family(kInter)
        .text_size(12)
        .text_color(rgb(palette::text_bright))
        .py(ui::rem(0.25f))
        .px_(ui::rem(0.5f))
        .radius(6)
        .bg(rgb(palette::surface))
        .border(1, rgb(palette::border_strong))
        .max_w(ui::px(360))
        .child(ui::text(text ? *text : std::string()));
    return ui::AnyElement(ui::div().child(std::move(inner)));
}

// The builder owns a share of the string, so the text outlives the caller's own pointer. Each Tip
// it makes shares that string too instead of copying the characters.
ui::Box& attach_tip(ui::Box& e, SharedText text) {
    return e.tooltip([text = std::move(text)](ui::Window&, ui::App& app) {
        return ui::view_of(app, app.make<Tip>(Tip{text}));
    });
}

// An id without an entry leaves the element untouched, including a tooltip it already had.
ui::Box& with_auto_tooltip(ui::Box& e, std::string_view id) {
    auto text = tooltip_text_for_id(id);
    if (!text) return e;
    return attach_tip(e, key_label(*text));
}

}  // namespace tavelin::app
