/*
 * Checks how split_text_layers sorts title layers into those that need the program's own drawing
 * and those the toolkit can show. The table changes one style property at a time from the default,
 * runs all rows through a single call, and compares the clip ids of both results with the expected
 * ones. Order counts, so a layer must keep its place among the others in its list.
 */
#include "text/text_layers.h"

#include <gtest/gtest.h>

namespace tavelin::app {
namespace {

// Several rows come in pairs around a boundary: box_min 0 and 0.1, a rounded box and a pill, pulse
// and wiggle. Setting a property is therefore not enough; its value decides.
TEST(SplitTextLayers, OwnDrawingForWhatTheToolkitCannotShow) {
    struct Case {
        const char* name;
        void (*set)(core::TextStyle&);
        bool own;
    };
    const Case cases[] = {
        {"plain", [](core::TextStyle&) {}, false},
        {"words", [](core::TextStyle& s) { s.anim_in = core::Anim::Words; }, true},
        {"fade", [](core::TextStyle& s) { s.anim_in = core::Anim::Fade; }, false},
        {"glitch out", [](core::TextStyle& s) { s.anim_out = core::Anim::Glitch; }, true},
        {"boxMin 0", [](core::TextStyle& s) { s.box_min = 0; }, false},
        {"boxMin 0.1", [](core::TextStyle& s) { s.box_min = 0.1f; }, true},
        {"accent none", [](core::TextStyle& s) { s.accent = core::Accent::None; }, false},
        {"accent bar", [](core::TextStyle& s) { s.accent = core::Accent::Bar; }, true},
        {"rounded", [](core::TextStyle& s) { s.shape = core::BoxShape::Rounded; }, false},
        {"pill", [](core::TextStyle& s) { s.shape = core::BoxShape::Pill; }, true},
        {"paper", [](core::TextStyle& s) { s.paper = true; }, true},
        {"graphic", [](core::TextStyle& s) { s.graphic = core::Graphic{}; }, true},
        {"line", [](core::TextStyle& s) { s.line = core::LineShape{}; }, true},
        {"wiggle", [](core::TextStyle& s) { s.motion = core::Loop::Wiggle; }, true},
        {"pulse", [](core::TextStyle& s) { s.motion = core::Loop::Pulse; }, false},
        {"highlight box", [](core::TextStyle& s) { s.highlight_box = "#ff0000"; }, true},
    };
    std::vector<TitleLayer> in;
    for (const Case& c : cases) {
        TitleLayer l;
        // The row's name travels as the clip id, so a failure names the property that went to the
        // wrong side.
        l.clip_id = c.name;
        c.set(l.style);
        in.push_back(l);
    }
    const auto [own, plain] = split_text_layers(in);
    std::vector<std::string> want_own, want_plain, got_own, got_plain;
    for (const Case& c : cases) (c.own ? want_own : want_plain).push_back(c.name);
    for (const TitleLayer& l : own) got_own.push_back(l.clip_id);
    for (const TitleLayer& l : plain) got_plain.push_back(l.clip_id);
    EXPECT_EQ(got_own, want_own);
    EXPECT_EQ(got_plain, want_plain);
}

}  // namespace
}  // namespace tavelin::app
