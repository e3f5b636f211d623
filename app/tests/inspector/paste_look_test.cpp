// Paste look: the chooser of the parts to bring over, drawn whenever it is open, and the
// paste of the ticked parts onto the selected clips as one step.
#include <gtest/gtest.h>

#include "brevel/actions.h"
#include "brevel/shown_window.h"
#include "brevel/timeline.h"
#include "inspector/looks_state.h"
#include "inspector/paste_look.h"
#include "inspector/state.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/tools_fixture.h"

namespace tavelin::app::test {
namespace {

// Given to the window fixture of Chooser and to the view fixture of Pasting, so both start with
// the same setting.
const std::map<std::string, std::string> kEditor{{"BREVEL_SCREEN", "editor"}};

// Text from nested boxes is joined in drawing order without separators.
std::string text_of(const ui::Box& box) {
    std::string out;
    for (const auto& kid : box.kids()) {
        if (const auto* t = dynamic_cast<const ui::TextElement*>(kid.get())) out += t->content();
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) out += text_of(*b);
    }
    return out;
}

// Looks at the box itself and then at its children depth first, returning the first match or null.
// The pointer leads into the tree of the given box, so that box has to outlive its use.
const ui::Box* find(const ui::Box& box, std::string_view id) {
    if (box.element_id() && box.element_id()->text() == id) return &box;
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get()))
            if (const ui::Box* hit = find(*b, id)) return hit;
    return nullptr;
}

// Three video clips on the main track; "c1" runs at speed 2 with half its volume, a warm
// look and a grade.
core::Project three_clips() {
    // Only c1 differs from the defaults, so a value of c1 found on c2 or c3 can have come only
    // from the paste.
    core::Project p = tool_project();
    core::MediaClip& c1 = add_media(p, "c1", kMain, "vid", 0, 4);
    c1.speed = 2.0;
    c1.volume = 0.5;
    c1.extra.put("look", core::Json::object({{"filter", "warm"}, {"strength", 1.0}}));
    c1.extra.put("grade", core::Json::object({{"lift", 0.1}}));
    add_media(p, "c2", kMain, "vid", 4, 4);
    add_media(p, "c3", kMain, "vid", 8, 4);
    return p;
}

// Copies the look of c1, selects all three clips and opens the sheet in a real window. The copied
// clip is therefore part of the selection, and the paste has c2 and c3 left as targets.
struct Chooser : Shown {
    Chooser() : Shown(kEditor) {
        b().open_project(three_clips());
        w->focus(b().focus_handle);
        // The look has to be copied while c1 alone is selected. Selecting all the clips comes
        // afterwards, as the targets are read from the selection.
        b().select_clip("c1");
        act(brevel::CopyLook{});
        // The "Look copied" notice lies over the sheet's lower rows.
        b().status_message.reset();
        select_all_clips(b());
        act(brevel::PasteLook{});
    }
    Brevel& b() { return f.b(); }
    // Builds the sheet anew from the present state instead of reading the drawn window, so a
    // change of selection shows without a redraw. A closed chooser gives a fixed text instead of a
    // null sheet.
    std::string title() {
        return f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
            auto sheet = render_paste_look_chooser(v, cx);
            const ui::Box* t = sheet ? find(*sheet, "paste-look-title") : nullptr;
            return t ? text_of(*t) : std::string("(no chooser)");
        });
    }
    // For media clips only, and the id must be in the project.
    const core::MediaClip& clip(const std::string& id) {
        return *b().project.clips.at(id).as<core::MediaClip>();
    }
};

TEST(PasteParts, SixRowsInTheirOrderAndThePictureOnesTickedAtStart) {
    // The order is part of the contract, since the ticks are an array matched to the rows by
    // position. Moving a row would make an existing tick stand for another part.
    const std::pair<const char*, const char*> expected[] = {
        {"colour", "Colour and filter"},
        {"framing", "Size, position and rotation"},
        {"crop", "Crop"},
        {"sound", "Volume and fades"},
        {"speed", "Speed"},
        {"transition", "Transition in"}};
    // Stops here when the sizes differ, since the loop below would otherwise read past the end of
    // the shorter list.
    ASSERT_EQ(paste_parts().size(), std::size(expected));
    for (std::size_t i = 0; i < paste_parts().size(); ++i) {
        EXPECT_EQ(paste_parts()[i].key, expected[i].first);
        EXPECT_EQ(paste_parts()[i].label, expected[i].second);
    }
    ViewFixture f;
    EXPECT_EQ(looks_state(f.b()).paste_look_parts, paste_parts_at_start());
    EXPECT_EQ(paste_parts_at_start(), (std::array<bool, 6>{true, true, true, false, false, false}));
}

TEST(PasteLookChooser, PasteLookOpensTheSheetWithItsTitleAndRows) {
    Chooser c;
    ASSERT_TRUE(c.b().inspector->paste_look_chooser_open);
    EXPECT_TRUE(c.has("paste-look-scrim"));
    EXPECT_TRUE(c.has("paste-look-cancel"));
    EXPECT_TRUE(c.has("paste-look-apply"));
    for (const auto& part : paste_parts())
        EXPECT_TRUE(c.has(("paste-part-" + std::string(part.key)).c_str())) << part.key;
    // c1 is the copied clip: the paste leaves it alone, so the title does not count it.
    EXPECT_EQ(c.title(), "Paste look onto 2 clips");
    c.b().select_clip("c2");
    // A single target is worded as this clip, without a number.
    EXPECT_EQ(c.title(), "Paste look onto this clip");
    // The clip deleted since is not counted.
    c.b().project.clips.erase("c2");
    // c2 is still in the selection but no longer in the project, which leaves no target. Zero
    // takes the plural form.
    EXPECT_EQ(c.title(), "Paste look onto 0 clips");
}

// The title names as many clips as the paste then changes, whatever else is selected.
TEST(PasteLookChooser, TheTitleCountsTheClipsThePasteChanges) {
    Chooser c;
    // A fourth video clip adds a target, while the text clip below can be selected but is not a
    // target for a look.
    add_media(c.b().project, "c4", kMain, "vid", 12, 4);
    add_text(c.b().project, "t1", 0, 2);
    struct Case {
        std::initializer_list<const char*> selected;
        const char* title;
        std::size_t changed;
    };
    // The copied clip c1 and the text t1 are taken off the count. Selecting all five therefore
    // leaves c2, c3 and c4, and c1 with t1 leaves 0.
    for (const Case& k : {Case{{"c2", "c3", "c4"}, "Paste look onto 3 clips", 3},
                          Case{{"c1", "c2", "c3", "c4", "t1"}, "Paste look onto 3 clips", 3},
                          Case{{"c1", "c2"}, "Paste look onto this clip", 1},
                          Case{{"c2", "t1"}, "Paste look onto this clip", 1},
                          Case{{"c1", "t1"}, "Paste look onto 0 clips", 0}}) {
        select(c.b(), k.selected);
        EXPECT_EQ(c.title(), k.title) << k.title;
        // The title and the list of targets are checked side by side, because a title that counted
        // by a rule of its own could promise a different number.
        EXPECT_EQ(paste_look_targets(c.b()).size(), k.changed) << k.title;
    }
    // What the title promised is what one paste changes.
    select(c.b(), {"c1", "c2", "c3", "c4", "t1"});
    c.b().inspector->paste_look_chooser_open = true;
    // The depth is read just before the paste, and three changed clips must add a single step to
    // it.
    const std::size_t depth = c.b().undo_stack.size();
    apply_paste_look(c.b());
    ASSERT_EQ(c.b().undo_stack.size(), depth + 1);
    for (const char* id : {"c2", "c3", "c4"}) EXPECT_TRUE(c.clip(id).extra.find("look")) << id;
}

TEST(PasteLookChooser, WithNothingTickedPasteIsDimmedAndDoesNothing) {
    Chooser c;
    // These are the three parts ticked at the start, and a click on a ticked row takes the tick
    // off.
    for (const char* id : {"paste-part-colour", "paste-part-framing", "paste-part-crop"})
        c.click(id);
    EXPECT_EQ(looks_state(c.b()).paste_look_parts, (std::array<bool, 6>{}));
    const core::Project before = c.b().project;
    const std::size_t undo = c.b().undo_stack.size();
    // The opacity is read from a newly built sheet, which reflects the cleared ticks.
    const float opacity = c.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        auto sheet = render_paste_look_chooser(v, cx);
        return find(*sheet, "paste-look-apply")->style.opacity;
    });
    EXPECT_FLOAT_EQ(opacity, 0.5f);
    c.click("paste-look-apply");
    // The sheet stays open after the click that did nothing, so a part can still be ticked.
    EXPECT_TRUE(c.b().inspector->paste_look_chooser_open);
    EXPECT_EQ(c.b().project, before);
    EXPECT_EQ(c.b().undo_stack.size(), undo);
}

TEST(PasteLookChooser, TheTickedPartsGoOntoTheOtherClipsAsOneStep) {
    Chooser c;
    // The first three clicks take ticks off and the last two put them on, leaving only sound and
    // speed.
    for (const char* id : {"paste-part-colour", "paste-part-framing", "paste-part-crop",
                           "paste-part-speed", "paste-part-sound"})
        c.click(id);
    const core::Project before = c.b().project;
    const std::size_t undo = c.b().undo_stack.size();
    c.click("paste-look-apply");
    EXPECT_FALSE(c.b().inspector->paste_look_chooser_open);
    EXPECT_FALSE(c.has("paste-look-scrim"));
    for (const char* id : {"c2", "c3"}) {
        // Speed 2 and volume 0.5 are the values of c1, and both targets must have them.
        EXPECT_DOUBLE_EQ(c.clip(id).speed, 2.0) << id;
        EXPECT_DOUBLE_EQ(c.clip(id).volume, 0.5) << id;
        EXPECT_FALSE(c.clip(id).extra.contains("look")) << id << ": colour was not ticked";
    }
    // The source was selected too, yet must come out exactly as it was.
    EXPECT_EQ(c.b().project.clips.at("c1"), before.clips.at("c1"));
    EXPECT_EQ(c.b().undo_stack.size(), undo + 1);
    // The ticks stay for the next paste.
    c.act(brevel::PasteLook{});
    // Opening the chooser again must not put back the starting ticks. The array still holds the
    // choice made above, with sound and speed at positions 3 and 4.
    EXPECT_EQ(looks_state(c.b()).paste_look_parts,
              (std::array<bool, 6>{false, false, false, true, true, false}));
    // One undo restores both targets and both parts at once.
    c.b().undo();
    EXPECT_EQ(c.b().project.clips, before.clips);
}

TEST(PasteLookChooser, WithOnlyColourTickedOnlyTheSelectedClipTakesTheColour) {
    Chooser c;
    // The fixture opened the sheet with all the clips selected. Closing it keeps the copied look,
    // so it can be opened again for c2 alone.
    c.click("paste-look-cancel");
    c.b().select_clip("c2");
    c.act(brevel::PasteLook{});
    ASSERT_TRUE(c.has("paste-look-scrim"));
    // Colour is ticked at the start, so taking off the other two leaves it as the only part.
    for (const char* id : {"paste-part-framing", "paste-part-crop"}) c.click(id);
    EXPECT_EQ(looks_state(c.b()).paste_look_parts,
              (std::array<bool, 6>{true, false, false, false, false, false}));
    const core::Project before = c.b().project;
    const std::size_t undo = c.b().undo_stack.size();
    c.click("paste-look-apply");
    // The colour part covers more than one key, so the filter and the grade must both arrive,
    // equal to those of c1.
    for (const char* key : {"look", "grade"}) {
        const core::Json* got = c.clip("c2").extra.find(key);
        ASSERT_TRUE(got) << key;
        EXPECT_EQ(*got, *c.clip("c1").extra.find(key)) << key;
    }
    EXPECT_DOUBLE_EQ(c.clip("c2").speed, 1.0) << "speed was not ticked";
    EXPECT_DOUBLE_EQ(c.clip("c2").volume, before.clips.at("c2").as<core::MediaClip>()->volume);
    EXPECT_EQ(c.b().project.clips.at("c3"), before.clips.at("c3")) << "c3 was not selected";
    EXPECT_EQ(c.b().project.clips.at("c1"), before.clips.at("c1"));
    EXPECT_EQ(c.b().undo_stack.size(), undo + 1);
}

TEST(PasteLookChooser, ScrimCancelAndEscapeCloseItChangingNothing) {
    // The scrim is pressed at a point near the window's corner, away from the sheet, with a
    // separate press and release. The other two ways use the cancel button and the dismiss action.
    const std::pair<const char*, std::function<void(Chooser&)>> ways[] = {
        {"scrim",
         [](Chooser& c) {
             const QPointF corner(5, 5);
             c.mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
             c.mouse(QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
             c.redraw();
         }},
        {"cancel", [](Chooser& c) { c.click("paste-look-cancel"); }},
        {"escape", [](Chooser& c) { c.act(brevel::Dismiss{}); }},
    };
    for (const auto& [what, close] : ways) {
        // A new chooser for each way, since the one before has been closed.
        Chooser c;
        ASSERT_TRUE(c.has("paste-look-scrim")) << what;
        const core::Project before = c.b().project;
        const auto selected = c.b().selected_clip_ids();
        close(c);
        EXPECT_FALSE(c.b().inspector->paste_look_chooser_open) << what;
        EXPECT_EQ(c.b().project, before) << what;
        EXPECT_EQ(c.b().selected_clip_ids(), selected) << what << ": the selection stays";
    }
}

// The paste itself, part by part, onto "c2" with c1 copied.
struct Pasting {
    // Calls the paste directly, without opening the sheet. The fixture is declared first because b
    // is bound to the view inside it.
    ViewFixture f{kEditor};
    Brevel& b = f.b();
    Pasting() {
        b.open_project(three_clips());
        b.select_clip("c1");
        EXPECT_TRUE(b.copy_look());
        // All the ticks are cleared, so a test pastes only the part it asks for.
        looks_state(b).paste_look_parts = {};
    }
    core::MediaClip& clip(const std::string& id) {
        return *b.project.clips.at(id).as<core::MediaClip>();
    }
    // The part is a position in paste_parts(): 0 colour, 1 framing, 2 crop, 3 sound, 4 speed, 5
    // transition. The list of ids must not be empty, as its first entry starts the selection.
    void paste_onto(std::vector<std::string> ids, std::size_t part) {
        // Copied again at each paste because tests edit c1 after the fixture was built. With the
        // look from the constructor those edits would not reach the target.
        b.inspector->copied_look = b.project.clips.at("c1");
        looks_state(b).paste_look_parts = {};
        looks_state(b).paste_look_parts[part] = true;
        b.select_clip(ids.front());
        for (const auto& id : ids) b.selected_clips.insert(id);
        apply_paste_look(b);
    }
};

TEST(PasteLook, ColourTakesTheSourcesKeysAndDropsTheOnesItLacks) {
    Pasting t;
    // c1 has neither curves nor a LUT. Pasting colour must replace the whole group of keys, since
    // merging would leave these two on c2 and give it a different picture from the source.
    t.clip("c2").extra.put("curves", core::Json::object());
    t.clip("c2").extra.put("lut", core::Json("/x.cube"));
    t.paste_onto({"c2"}, 0);
    const auto& keys = t.clip("c2").extra;
    EXPECT_EQ(*keys.find("look"), *t.clip("c1").extra.find("look"));
    EXPECT_EQ(*keys.find("grade"), *t.clip("c1").extra.find("grade"));
    EXPECT_FALSE(keys.contains("curves"));
    EXPECT_FALSE(keys.contains("lut"));
}

TEST(PasteLook, SoundFitsTheFadesToTheTargetAndLeavesFadeToBlack) {
    Pasting t;
    // A fade of 3 s is too long for the 4 s target, where a fade may take at most half, so it
    // arrives as 2 s. The 1 s fade out fits and arrives unchanged.
    t.clip("c1").fade_in = 3.0;
    t.clip("c1").fade_out = 1.0;
    t.clip("c1").audio_muted = true;
    // Set on the source to show that the sound part leaves this key behind, although it too is
    // about fading.
    t.clip("c1").extra.put("fadeToBlack", core::Json(1.0));
    t.paste_onto({"c2"}, 3);
    EXPECT_DOUBLE_EQ(t.clip("c2").fade_in, 2.0) << "half of the 4 s clip";
    EXPECT_DOUBLE_EQ(t.clip("c2").fade_out, 1.0);
    EXPECT_TRUE(t.clip("c2").audio_muted);
    EXPECT_DOUBLE_EQ(t.clip("c2").volume, 0.5);
    EXPECT_FALSE(t.clip("c2").extra.contains("fadeToBlack"));
}

TEST(PasteLook, OnlyCropKeepsAClipThatFilledTheFrameFillingIt) {
    Pasting t;
    core::MediaClip& target = add_media(t.b.project, "tall", kMain, "photo", 12, 4);
    // The target starts at exactly the scale that fills the frame and carries the mark that says
    // so. The paste needs both to know that the fill has to be kept.
    target.transform.scale = core::clip_fill_scale(t.b.project, target);
    target.extra.put("fillsFrame", core::Json(true));
    const double filled_before = target.transform.scale;
    // A crop changes the shape of the picture that is left, and with it the scale needed to fill
    // the frame.
    t.clip("c1").crop.left = 0.2;
    t.paste_onto({"tall"}, 2);
    const core::MediaClip& after = t.clip("tall");
    EXPECT_DOUBLE_EQ(after.crop.left, 0.2);
    // The expected scale is worked out from the clip after the paste, so it includes the new crop.
    EXPECT_NEAR(after.transform.scale, core::clip_fill_scale(t.b.project, after), 1e-9);
    EXPECT_GT(std::abs(after.transform.scale - filled_before), 1e-3)
        << "the fill scale moved with the crop";
}

TEST(PasteLook, FramingCarriesFillToATargetOfAnotherShape) {
    Pasting t;
    core::MediaClip& tall = add_media(t.b.project, "tall", kMain, "photo", 12, 4);
    // A scale that the paste must overwrite, on a clip made from another asset than the source.
    tall.transform.scale = 0.4;
    core::MediaClip& src = t.clip("c1");
    // The source is one and a half times its own fill scale. The paste must carry that ratio and
    // not the raw scale, so the target ends at 1.5 times the fill scale for its own shape.
    src.transform.scale = 1.5 * core::clip_fill_scale(t.b.project, src);
    src.extra.put("fillsFrame", core::Json(true));
    src.transform.x = 0.3;
    t.paste_onto({"tall"}, 1);
    const core::MediaClip& after = t.clip("tall");
    EXPECT_NEAR(after.transform.scale, 1.5 * core::clip_fill_scale(t.b.project, after), 1e-9);
    EXPECT_DOUBLE_EQ(after.transform.x, 0.3);
    EXPECT_TRUE(after.extra.contains("fillsFrame"));
}

TEST(PasteLook, SpeedRetimesAndTheCopiedClipItselfIsLeftAlone) {
    Pasting t;
    // A copy by value, so the check below compares c1 with its state before the paste.
    const core::Clip source = t.b.project.clips.at("c1");
    // c1 is both the source and one of the selected clips. If it were treated as a target, its own
    // speed would be pasted back onto it.
    t.paste_onto({"c1", "c3"}, 4);
    EXPECT_EQ(t.b.project.clips.at("c1"), source);
    EXPECT_DOUBLE_EQ(t.clip("c3").speed, 2.0);
    // c3 lasted 4 s at speed 1, so at speed 2 the same footage takes 4 / 2 = 2 s.
    EXPECT_DOUBLE_EQ(t.clip("c3").duration, 2.0) << "the same footage at twice the speed";
}

TEST(PasteLook, NothingCopiedOrOnlyDeletedTargetsMakesNoStep) {
    Pasting t;
    const std::size_t undo = t.b.undo_stack.size();
    t.b.inspector->copied_look.reset();
    // Parts are ticked and c2 is a valid target, so the missing look is the one reason for the
    // paste to do nothing.
    looks_state(t.b).paste_look_parts = paste_parts_at_start();
    t.b.select_clip("c2");
    apply_paste_look(t.b);
    t.b.inspector->copied_look = t.b.project.clips.at("c1");
    // Now there is a look to paste, but the selected clip is gone from the project. Erasing it
    // directly adds no undo step, so the depth read at the start still holds.
    t.b.project.clips.erase("c2");
    // Taken after the erase, so it covers the second paste, while the undo depth covers both.
    const core::Project before = t.b.project;
    apply_paste_look(t.b);
    EXPECT_EQ(t.b.project, before);
    EXPECT_EQ(t.b.undo_stack.size(), undo);
}

}  // namespace
}  // namespace tavelin::app::test
