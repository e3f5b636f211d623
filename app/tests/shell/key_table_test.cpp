/*
 * Checks the table of shortcuts and the key bindings derived from it. A Keymap lays per-row
 * overrides over the table's defaults, and the binding lists are computed from the result. Much of
 * the testing concerns typing in a text field: the field keeps the keys it edits with, global rows
 * stay live, and the editor's remaining keys are held back. Exact counts pin the table and the
 * registry, so adding a row or an action means updating them here.
 */
#include "shell/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "brevel/actions.h"
#include "input/actions.h"
#include "shell/launch.h"

namespace tavelin::app {
namespace {

TEST(KeyTable, SixtyOneRowsWithUniqueIdsAndParsableDefaults) {
    const auto& rows = shortcut_entries();
    ASSERT_EQ(rows.size(), 61u);
    std::set<std::string_view> ids;
    for (const auto& r : rows) {
        // insert reports false in second when the id is already in the set, which exposes a
        // duplicate row.
        EXPECT_TRUE(ids.insert(r.id).second) << r.id;
        ASSERT_FALSE(r.default_keys.empty()) << r.id;
        for (auto k : r.default_keys) EXPECT_TRUE(is_valid_keystroke_text(k)) << r.id << " " << k;
    }
    EXPECT_EQ(rows.front().id, "play");
    EXPECT_EQ(rows.back().id, "export");
    std::vector<std::string_view> global;
    for (const auto& r : rows)
        if (r.global) global.push_back(r.id);
    // The comparison is ordered, so moving a global row within the table fails it too.
    EXPECT_EQ(global, (std::vector<std::string_view>{"dismiss", "new", "open", "save", "save-as",
                                                     "import", "export"}));
}

TEST(KeyTable, EveryActionIsInTheRegistryByName) {
    ui::App app;
    register_actions_and_bindings(app);
    auto& reg = ui::ActionRegistry::instance();
    int brevel = 0, text = 0;
    for (const auto& n : reg.names()) {
        brevel += n.starts_with("brevel::");
        text += n.starts_with("text_input::");
    }
    EXPECT_EQ(brevel, 69);
    EXPECT_EQ(text, 18);
    auto quit = reg.build("app::Quit");
    ASSERT_TRUE(quit);
    EXPECT_TRUE(quit->is<Quit>());
    auto split = reg.build("brevel::Split");
    ASSERT_TRUE(split);
    // Boxes compare by the action they hold: a newly made Split equals the one built from its
    // name.
    EXPECT_TRUE(*split == ui::ActionBox(brevel::Split{}));
    EXPECT_FALSE(*split == ui::ActionBox(brevel::Undo{}));
}

TEST(KeyTable, ValidKeystrokeTexts) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    // In "secondary--" the last dash is the key itself, while "ctrl-" ends with no key. A misspelt
    // modifier and an upper-case letter are refused, and shift or alt may come before secondary.
    for (auto [text, valid] : std::initializer_list<Case>{{"", false},
                                                          {"secondary--", true},
                                                          {"shift-secondary-z", true},
                                                          {"secondry-z", false},
                                                          {"secondary-\\", true},
                                                          {"alt-secondary-c", true},
                                                          {"ctrl-", false},
                                                          {"S", false}})
        EXPECT_EQ(is_valid_keystroke_text(text), valid) << text;
}

TEST(KeyTable, BindingsForActionFollowTheOverride) {
    Keymap km;
    EXPECT_EQ(km.bindings_for_action("split"),
              (std::vector<std::string>{"s", "secondary-b", "secondary-k"}));
    EXPECT_TRUE(km.bindings_for_action("no-such-row").empty());
    // An empty override means that the row has no keys; it does not fall back to the defaults.
    km.overrides["split"] = {};
    EXPECT_TRUE(km.bindings_for_action("split").empty());
}

TEST(KeyTable, DefaultBindingsSkipBadTextsAndKeepContexts) {
    Keymap km;
    // The first text does not parse and the second does, so split ends with one binding: the three
    // default keys are replaced and the bad text is left out without taking "x" with it.
    km.overrides["split"] = {"secondry-x", "x"};
    auto bindings = default_key_bindings(km);
    int split = 0;
    for (const auto& b : bindings) {
        if (b.action.is<brevel::Split>()) {
            ++split;
            EXPECT_EQ(b.keys[0].key, "x");
        }
        if (b.action.is<brevel::SaveProject>()) {
            // SaveProject carries no context, so it is not confined to the editor as PlayPause is.
            EXPECT_FALSE(b.context);
        }
        if (b.action.is<brevel::PlayPause>()) {
            EXPECT_EQ(b.context, "Editor");
        }
    }
    EXPECT_EQ(split, 1);
}

TEST(KeyTable, EditorKeysForTextFieldsOfTheDefaults) {
    const auto keys = editor_keys_for_text_fields(Keymap{});
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // adjacent_find sees only neighbours; the sorted order checked above is what makes this a test
    // for duplicates anywhere in the list.
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    for (auto k : {"space", "s", "j", "up", "down", "?", "shift-/", "secondary-b", "secondary-j",
                   "secondary-=", "1", "y", "shift-e"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    // Keys fields handle themselves, and the keys of global rows, stay live in fields.
    for (auto k : {"left", "home", "secondary-z", "secondary-shift-z", "ctrl-y", "backspace",
                   "shift-delete", "secondary-c", "escape", "secondary-s", "secondary-n"})
        EXPECT_EQ(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
    // The two lists above are samples; the total catches a key that slips in or out without being
    // named there.
    EXPECT_EQ(keys.size(), 46u);
}

// A row rebound onto a key the field edits with leaves that key to the field; its other keys
// are still held back from the editor while typing.
TEST(KeyTable, AFieldKeepsItsOwnKeysWhateverTheRowsAreBoundTo) {
    Keymap km;
    // The field edits with the first two keys but not with "x", so one row covers both outcomes.
    km.overrides["split"] = {"home", "secondary-shift-z", "x"};
    const auto editor = editor_keys_for_text_fields(km);
    for (auto k : {"home", "secondary-shift-z"})
        EXPECT_EQ(std::find(editor.begin(), editor.end(), k), editor.end()) << k;
    EXPECT_NE(std::find(editor.begin(), editor.end(), "x"), editor.end());

    // Every binding of the keystroke in a field must agree: a key both edited and held back
    // would do either, by the order of the list.
    auto action_of = [&](std::string_view text) -> std::string {
        const auto typed = ui::Keystroke::parse(text);
        // A set of names, so several bindings to the same action count as one. Both a conflict and
        // a keystroke with no binding fail the size check.
        std::set<std::string> names;
        for (const auto& b : text_input_key_bindings(km))
            if (b.context == "TextInput" && b.keys.size() == 1 && b.keys[0].mods == typed->mods &&
                b.keys[0].key == typed->key)
                names.insert(std::string(b.action.name()));
        EXPECT_EQ(names.size(), 1u) << text;
        // The check above does not stop the test, so an empty set must not be dereferenced.
        return names.empty() ? std::string() : *names.begin();
    };
    auto name = [](const ui::Action& a) { return std::string(a.name()); };
    EXPECT_EQ(action_of("home"), name(text_input::Home{}));
    EXPECT_EQ(action_of("ctrl-shift-z"), name(text_input::Redo{}));
    EXPECT_EQ(action_of("ctrl-y"), name(text_input::Redo{}));
    EXPECT_EQ(action_of("shift-delete"), name(text_input::Delete{}));
    // NoAction is how a key is held back: it has a binding in the field, but one that runs
    // nothing. "x" gets it through the override, "space" through a default row left alone.
    EXPECT_EQ(action_of("x"), name(ui::NoAction{}));
    EXPECT_EQ(action_of("space"), name(ui::NoAction{}));
}

TEST(KeyTable, RecordingLeavesNoBindingAtAll) {
    Keymap km;
    // Shows that the same keymap does give bindings, so the empty list below is due to the
    // recording flag alone.
    EXPECT_FALSE(all_key_bindings(km).empty());
    km.recording = true;
    EXPECT_TRUE(all_key_bindings(km).empty());
}

}  // namespace
}  // namespace tavelin::app
