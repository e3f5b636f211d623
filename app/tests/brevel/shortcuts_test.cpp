/*
 * Checks the rebinding of keys from the call that stores them to the keymap in memory and the
 * exact bytes of the JSON file. Rows are named by id and hold an ordered list of key texts; after
 * a change, a row stays an override only while its list differs from its default. Tests that look
 * at the file use Keys, whose constructor loads from a path not yet written and so also tells the
 * app where to save.
 */
#include "brevel/shortcuts.h"

#include <gtest/gtest.h>

#include <fstream>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

struct Keys {
    tavelin::test::TempDir dir;
    ui::App app;
    fs::path file() const { return dir.path() / "shortcuts.json"; }
    Keys() { load_shortcut_overrides(file(), app); }
    Keymap& km() { return keymap_of(app); }
    std::vector<std::string> of(std::string_view id) { return km().bindings_for_action(id); }
    // The tests compare this whole, so the indentation, the sorted row order and the missing final
    // newline are all pinned.
    std::optional<std::string> bytes() { return read_whole_file(file()); }
};

using V = std::vector<std::string>;

TEST(Shortcuts, RecordingAKeyTakesItFromTheOtherRowAndWritesBoth) {
    Keys k;
    store_recorded_key("snapping", ShortcutSlot{0}, "s", k.app);
    EXPECT_EQ(k.of("snapping"), V{"s"});
    // The default of split is s, secondary-b, secondary-k. Losing s makes split an override too,
    // stored with its whole remaining list.
    EXPECT_EQ(k.of("split"), (V{"secondary-b", "secondary-k"}));
    EXPECT_EQ(k.bytes(),
              "{\n  \"snapping\": [\n    \"s\"\n  ],\n  \"split\": [\n    \"secondary-b\",\n"
              "    \"secondary-k\"\n  ]\n}");
}

TEST(Shortcuts, BackToTheDefaultsInOrderRemovesTheEntryAndTheFile) {
    Keys k;
    // The same three keys as the default, but order counts, so this is an override.
    set_shortcut_keys("split", {"secondary-k", "s", "secondary-b"}, k.app);
    EXPECT_TRUE(k.km().overrides.contains("split"));
    set_shortcut_keys("split", {"s", "secondary-b", "secondary-k"}, k.app);
    EXPECT_FALSE(k.km().overrides.contains("split"));
    EXPECT_FALSE(fs::exists(k.file()));
}

TEST(Shortcuts, RemovingTheOnlyKeyStoresAnEmptyList) {
    Keys k;
    // An empty list and no entry mean different things: without an entry the row would get its
    // default key back.
    remove_shortcut_binding("loop", 0, k.app);
    EXPECT_EQ(k.bytes(), "{\n  \"loop\": []\n}");
    for (const auto& b : k.app.keymap().bindings())
        EXPECT_NE(b.action.name(), "brevel::ToggleLoop");
    remove_shortcut_binding("loop", 3, k.app);  // beyond the end: nothing
    EXPECT_TRUE(k.of("loop").empty());
}

TEST(Shortcuts, PresetsWriteTheirFileAndTheDefaultsDeleteIt) {
    Keys k;
    apply_shortcut_preset(2, k.app);
    EXPECT_EQ(k.bytes(),
              "{\n  \"big-preview\": [\n    \"secondary-shift-f\"\n  ],\n  \"disable\": [\n    "
              "\"v\"\n  ],\n  \"split\": [\n    \"secondary-b\"\n  ],\n  \"trim-end\": [\n    "
              "\"alt-]\"\n  ],\n  \"trim-start\": [\n    \"alt-[\"\n  ]\n}");
    EXPECT_EQ(active_shortcut_preset(k.km()), 2u);
    apply_shortcut_preset(3, k.app);
    EXPECT_EQ(active_shortcut_preset(k.km()), 3u);
    apply_shortcut_preset(0, k.app);
    EXPECT_FALSE(fs::exists(k.file()));
    EXPECT_EQ(active_shortcut_preset(k.km()), 0u);
    // There is no preset 7, so the bindings stay as they are.
    apply_shortcut_preset(7, k.app);
    EXPECT_EQ(active_shortcut_preset(k.km()), 0u);
    set_shortcut_keys("marker", {"x"}, k.app);
    EXPECT_FALSE(active_shortcut_preset(k.km()));
}

TEST(Shortcuts, EscapeAndModifiersDuringRecordingAreHandledByTheView) {
    // keystroke_text is what the recorder stores.
    ui::Keystroke shift_alone{{.shift = true}, "shift", std::nullopt};
    EXPECT_FALSE(keystroke_text(shift_alone));
    EXPECT_FALSE(keystroke_text(ui::Keystroke{}));
    ui::Keystroke ctrl_alt_c{{.control = true, .alt = true}, "c", std::nullopt};
    EXPECT_EQ(keystroke_text(ctrl_alt_c), "alt-secondary-c");
    // The text comes from the key, not from the character typed with it, so "?" does not appear.
    ui::Keystroke shift_slash{{.shift = true}, "/", "?"};
    EXPECT_EQ(keystroke_text(shift_slash), "shift-/");
}

TEST(Shortcuts, UnknownIdsStayUntilTheNextChange) {
    Keys k;
    std::ofstream(k.file())
        << R"({"no-such-row": ["x"], "split": ["s", "secondary-b", "secondary-k"]})";
    load_shortcut_overrides(k.file(), k.app);
    EXPECT_EQ(k.km().overrides.size(), 2u);
    // Writing drops both loaded entries: the unknown row, and split, whose list equals its
    // default.
    set_shortcut_keys("marker", {"u"}, k.app);
    EXPECT_EQ(k.bytes(), "{\n  \"marker\": [\n    \"u\"\n  ]\n}");
}

TEST(Shortcuts, ABrokenFileGivesTheDefaults) {
    Keys k;
    // Broken JSON, a top level that is no object, a value that is no list, a list item that is no
    // text: one such fault is enough to fall back to the defaults.
    for (const char* text : {"{", "[]", R"({"split": "s"})", R"({"split": [1]})"}) {
        std::ofstream(k.file()) << text;
        load_shortcut_overrides(k.file(), k.app);
        EXPECT_TRUE(k.km().overrides.empty()) << text;
        EXPECT_EQ(k.of("split").size(), 3u);
    }
}

TEST(Shortcuts, ReplacingAPositionAfterRemovingTheSameKey) {
    Keys k;
    // The key is taken out first, then the slot is filled: s, secondary-b, secondary-k becomes
    // secondary-b, secondary-k, and slot 1 of that becomes s. Filling first would put s over
    // secondary-b instead.
    store_recorded_key("split", ShortcutSlot{1}, "s", k.app);
    EXPECT_EQ(k.of("split"), (V{"secondary-b", "s"}));
}

TEST(Shortcuts, AKeyLeavesAnotherRowOnlyWhenItsTextIsTheSame) {
    Keys k;
    // "secondary-y" is Ctrl+Y as "ctrl-y" is, but another text: redo keeps its own.
    set_shortcut_keys("select-forward", {"secondary-y"}, k.app);
    EXPECT_EQ(k.of("redo"), (V{"secondary-shift-z", "ctrl-y"}));
    // "shift-/" and "?" are two texts: only the one given moves.
    set_shortcut_keys("marker", {"shift-/"}, k.app);
    EXPECT_EQ(k.of("shortcuts"), V{"?"});
    // The modifiers in another order are another text too.
    set_shortcut_keys("group", {"shift-secondary-z"}, k.app);
    EXPECT_EQ(k.of("redo"), (V{"secondary-shift-z", "ctrl-y"}));
    set_shortcut_keys("group", {"ctrl-y"}, k.app);
    EXPECT_EQ(k.of("redo"), V{"secondary-shift-z"});
    EXPECT_EQ(k.of("select-forward"), V{"secondary-y"});
}

TEST(Shortcuts, InvalidTextsAreDroppedAndUnknownRowsIgnored) {
    Keys k;
    set_shortcut_keys("split", {"secondry-x", "x"}, k.app);
    EXPECT_EQ(k.of("split"), V{"x"});
    // An unknown row must not take q from trim-start, which would lose its key to a row that does
    // not exist.
    set_shortcut_keys("nothing", {"q"}, k.app);
    EXPECT_EQ(k.of("trim-start"), V{"q"});
}

TEST(Shortcuts, NoFileIsWrittenWithoutAPath) {
    ui::App app;
    set_shortcut_keys("split", {"x"}, app);
    EXPECT_EQ(keymap_of(app).bindings_for_action("split"), V{"x"});
}

TEST(Shortcuts, KeyChipTexts) {
    struct Case {
        std::string_view key, shown;
    };
    // In "secondary--" the last dash is the key itself, so a plain split at each dash would lose
    // it.
    for (auto [key, shown] : std::initializer_list<Case>{{"secondary-shift-z", "Ctrl+Shift+Z"},
                                                         {"alt-secondary-c", "Alt+Ctrl+C"},
                                                         {"shift-/", "Shift+/"},
                                                         {"backspace", "Backspace"},
                                                         {"secondary--", "Ctrl+-"},
                                                         {"ctrl-y", "Ctrl+Y"},
                                                         {"left", "\u2190"},
                                                         {"delete", "Del"},
                                                         {",", ","}})
        EXPECT_EQ(keystroke_display_text(key), shown) << key;
}

}  // namespace
}  // namespace tavelin::app
