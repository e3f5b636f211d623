/*
 * Drives the project name field and the menu that leads to it through a real window, on Home and
 * in the editor, then compares the view's state with the project file on disk. The fixtures put
 * the view into a known state, key presses and clicks start the rename, and the tests wait for the
 * view to settle before they read the file. The last test covers the deferred focus that gives a
 * newly made field the keyboard.
 */
#include <gtest/gtest.h>

#include "brevel/actions.h"
#include "brevel/deferred_focus.h"
#include "brevel/home_commands.h"
#include "input/text_input_view.h"
#include "typing_window.h"

namespace tavelin::app {
namespace {

// Saves a new project under a fixed id so that tests can name it. The check is an EXPECT because
// gtest's fatal assertions can't be used in a function that returns a value.
core::Project stored(const std::filesystem::path& dir, const std::string& id,
                     const std::string& name) {
    core::Project p = core::new_project(name);
    p.id = id;
    EXPECT_TRUE(ProjectStore{dir}.save(p));
    return p;
}

// Reads the file rather than the view. A failed load becomes a name no test stores, so it shows up
// as an ordinary mismatch.
std::string stored_name(const std::filesystem::path& dir, const std::string& id) {
    auto p = ProjectStore{dir}.load(id);
    return p ? p->name : "<unreadable>";
}

// Home with one stored project "p1" that Home's list knows as `listed` (or not at all).
struct RenameOnHome : test::Typing {
    // The lists are read from disk first and then changed in memory alone, so Home can show "Old"
    // while the file still says "Talk". Without a listed name the list is emptied, which also
    // leaves the loop nothing to run on, so the empty optional is never dereferenced.
    explicit RenameOnHome(std::optional<std::string> listed = "Talk") : Typing({}) {
        stored(f.projects(), "p1", "Talk");
        EXPECT_TRUE(read_home_lists());
        if (!listed) b().home->recent_projects.clear();
        for (auto& p : b().home->recent_projects) p.name = *listed;
        redraw();
    }
    Brevel& b() { return f.b(); }
    // Goes through the command instead of the menu, so it also works for a project that Home
    // doesn't list.
    void open_field() {
        start_rename(b(), std::string("p1"), 200.0f, 200.0f);
        redraw();
        ASSERT_TRUE(has("project-rename-box"));
    }
};

TEST(ProjectRename, TheFieldAsksForARenameOnlyWhenItShould) {
    enum class End { Enter, Leave, Escape };
    struct Case {
        const char* what;
        std::optional<std::string> listed;  // the name Home's list shows; none: not listed
        std::string typed;
        End end;
        std::string stored_after;
    };
    // Losing focus asks for a rename only if the trimmed text is neither blank nor the listed
    // name, while Enter asks regardless. With "Old" listed and "Talk" stored, "  Old " trims to
    // the listed name: on lost focus the file keeps "Talk", on Enter it becomes "Old".
    for (const Case& c : {
             Case{"blanks, focus lost", "Talk", "   ", End::Leave, "Talk"},
             // Asked for, and refused by the command.
             Case{"blanks, Enter", "Talk", "   ", End::Enter, "Talk"},
             Case{"a new name, focus lost", "Talk", "Voice", End::Leave, "Voice"},
             Case{"a new name, Enter", "Talk", "Voice", End::Enter, "Voice"},
             // The list is behind the folder: what it shows is what the field compares with.
             Case{"the listed name padded, focus lost", "Old", "  Old ", End::Leave, "Talk"},
             Case{"the listed name padded, Enter", "Old", "  Old ", End::Enter, "Old"},
             Case{"not listed, another name", std::nullopt, "Other", End::Leave, "Other"},
             Case{"Escape", "Talk", "Voice", End::Escape, "Talk"},
         }) {
        RenameOnHome h(c.listed);
        h.open_field();
        h.type(c.typed);
        switch (c.end) {
            case End::Enter:
                h.key(Qt::Key_Return);
                break;
            case End::Leave:
                h.leave_field();
                break;
            case End::Escape:
                h.key(Qt::Key_Escape);
                break;
        }
        // The rename writes in the background, so the file is compared only after the view has
        // settled.
        ASSERT_TRUE(h.f.settle());
        EXPECT_EQ(stored_name(h.f.projects(), "p1"), c.stored_after) << c.what;
        EXPECT_FALSE(h.b().home->rename) << c.what;
        EXPECT_FALSE(h.has("project-rename-box")) << c.what;
        EXPECT_FALSE(h.b().status_message) << c.what;
    }
}

TEST(ProjectRename, NotListedProjectComparesWithNothing) {
    // "Talk" is stored as "Talk", but without a list entry the field compares with "": the
    // rename is asked for and lands on the same name.
    RenameOnHome h(std::nullopt);
    h.open_field();
    h.type("Talk");
    h.leave_field();
    ASSERT_TRUE(h.f.settle());
    EXPECT_EQ(stored_name(h.f.projects(), "p1"), "Talk");
    // The lists are read again in the background after the asked rename.
    h.redraw();
    // The fixture emptied the list, so an entry coming back is the proof that a rename ran; the
    // stored name is "Talk" either way.
    EXPECT_TRUE(h.f.pump_until([&] { return h.b().home->recent_projects.size() == 1u; }));
}

TEST(ProjectRename, FromTheMenuTheFieldHoldsTheNameAndTakesTheKeys) {
    RenameOnHome h;
    h.click("recent-menu-0");
    h.click("project-rename");
    EXPECT_FALSE(h.b().home->project_menu) << "Rename closes the menu";
    ASSERT_TRUE(h.b().home->project_rename_input);
    EXPECT_EQ(h.b().home->project_rename_input.read().model.text(), "Talk");
    EXPECT_TRUE(h.b().text_field_has_focus(*h.w)) << "the deferred focus reached the field";
    // Ctrl+A selects the present name, so the typed one replaces it.
    h.key(Qt::Key_A, "a", Qt::ControlModifier);
    h.type("Voice");
    h.key(Qt::Key_Return);
    ASSERT_TRUE(h.f.settle());
    EXPECT_EQ(stored_name(h.f.projects(), "p1"), "Voice");
    ASSERT_EQ(h.b().home->recent_projects.size(), 1u);
    EXPECT_EQ(h.b().home->recent_projects[0].name, "Voice");
    EXPECT_FALSE(h.b().text_field_has_focus(*h.w));
}

TEST(ProjectRename, TheScrimClosesTheMenuAndRunsNoItem) {
    RenameOnHome h;
    h.click("recent-menu-0");
    h.click("project-menu-scrim");
    EXPECT_FALSE(h.b().home->project_menu);
    // Rename and delete would each leave their own state open and a copy would lengthen the list,
    // so these checks together rule the items out.
    EXPECT_FALSE(h.b().home->rename);
    EXPECT_FALSE(h.b().home->delete_confirmation);
    EXPECT_EQ(h.b().home->recent_projects.size(), 1u) << "no copy was made";
    EXPECT_FALSE(h.b().status_message);
}

// The project is put straight into the view: it is open, but the projects folder doesn't hold it
// until a test saves it there.
struct RenameInEditor : test::Typing {
    RenameInEditor() : Typing(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}) {
        f.b().project = test::project_with_clips(2);
        f.b().project.name = "Talk";
        redraw();
    }
    Brevel& b() { return f.b(); }
};

TEST(ProjectRename, TheOpenProjectsNameIsOneUndoStepAndEnterThenBlurRenamesOnce) {
    RenameInEditor e;
    e.click("project-name");
    ASSERT_TRUE(e.has("project-rename-box"));
    e.key(Qt::Key_A, "a", Qt::ControlModifier);
    e.type("Demo");
    e.key(Qt::Key_Return);
    // Enter has already finished the rename. If the lost focus asked again, the undo stack would
    // hold a second step.
    e.leave_field();
    EXPECT_EQ(e.b().project.name, "Demo");
    EXPECT_EQ(e.b().undo_stack.size(), 1u);
    EXPECT_TRUE(e.b().has_unsaved_edits());
    e.b().undo();
    EXPECT_EQ(e.b().project.name, "Talk");
}

TEST(ProjectRename, AStoredProjectThatIsOpenChangesAtOnceWithoutAnUndoStep) {
    RenameInEditor e;
    ASSERT_TRUE(ProjectStore{e.f.projects()}.save(e.b().project));
    rename_project(e.b(), e.b().project.id, "  Voice ");
    // Checked before settling: the open project takes the trimmed name within the call, and the
    // file follows later.
    EXPECT_EQ(e.b().project.name, "Voice");
    EXPECT_TRUE(e.b().undo_stack.empty());
    ASSERT_TRUE(e.f.settle());
    EXPECT_EQ(stored_name(e.f.projects(), e.b().project.id), "Voice");

    // Three blanks change nothing and say nothing.
    rename_project(e.b(), std::nullopt, "   ");
    rename_project(e.b(), e.b().project.id, "   ");
    EXPECT_EQ(e.b().project.name, "Voice");
    EXPECT_TRUE(e.b().undo_stack.empty());
    EXPECT_FALSE(e.b().status_message);

    // A project the folder doesn't hold can't be renamed.
    rename_project(e.b(), std::string("gone"), "Other");
    ASSERT_TRUE(e.f.settle());
    EXPECT_EQ(e.b().status_message, "Couldn't rename that project.");
}

TEST(DeferredFocus, AFieldDroppedBeforeItsTurnGetsNoFocus) {
    for (bool dropped : {false, true}) {
        RenameInEditor e;
        std::uint64_t id = 0;
        ui::Entity<TextInputView> field;
        e.f.view.weak().update(
            e.f.app,
            [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                b.home->project_rename_input = make_text_input(cx.app(), "x", "");
                // This second handle keeps the field alive after the view drops its own, so the
                // focus handle can still be asked at the end.
                field = b.home->project_rename_input;
                id = field.id();
                // Takes a way to look the field up and the id it had when asked for, not the field
                // itself. Once the view's handle is emptied the lookup no longer leads to that id,
                // and the focus stays where it was.
                defer_focus(
                    cx,
                    [](Brevel& v) -> const ui::Entity<TextInputView>& {
                        return v.home->project_rename_input;
                    },
                    id);
                if (dropped) b.home->project_rename_input = {};
            },
            e.w);
        EXPECT_EQ(e.w->is_focused(field.read().focus_handle), !dropped) << dropped;
    }
}

}  // namespace
}  // namespace tavelin::app
