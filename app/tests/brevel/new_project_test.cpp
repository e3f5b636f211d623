// The seven kinds of new project: what each makes and which file window it opens, with that
// window closed unanswered.
#include <gtest/gtest.h>

#include <memory>

#include "brevel/home_commands.h"
#include "brevel/pickers.h"
#include "brevel/project_file.h"
#include "brevel_fixture.h"
#include "demo/sample_project.h"
#include "posts/state.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using Kind = NewProjectRequest::Kind;

struct Asked {
    int times = 0;
    ui::PickOptions options;
};

// A missing key and a value that is not a boolean both read as false, so a case that expects false
// also passes when the key was never written.
bool flag(const core::Project& p, const char* key) {
    const core::Json* v = p.extra.find(key);
    return v && v->is_boolean() && v->get<bool>();
}

// Each row starts a new project from the editor while an edited one is open, then checks the new
// project, the window it asked for and the saved file of the old one.
TEST(NewProject, EachKindMakesItsProjectAndOpensItsPicker) {
    struct Case {
        const char* name;
        // The packed form of the request: the kind in the low bits, the shape's number from bit
        // 16, and for a custom shape the width from bit 32 and the height from bit 48. Row 5 packs
        // 5, 4, 1000 and 700 this way.
        std::uint64_t request;
        bool sample;
        core::Aspect aspect;
        bool undecided, same_as_video;
        const char* picker;  // nullptr: no window opens
        bool several;
    };
    const core::Aspect portrait = core::Aspect::preset(core::Aspect::Kind::Portrait);
    const core::Aspect custom = core::Aspect::custom(1000, 700);
    const Case cases[] = {
        {"0 Make my Short", 0, false, portrait, false, false, "Make my Short", true},
        {"1 best moments", 1, false, portrait, false, false, "Find the best moments", false},
        {"2 undecided", 2, false, portrait, true, false, nullptr, false},
        {"3 sample", 3, true, portrait, false, false, nullptr, false},
        {"4 landscape then Add", 4 | std::uint64_t{3} << 16, false,
         core::Aspect::preset(core::Aspect::Kind::Landscape), false, false, "Add", true},
        {"5 custom 1000x700",
         5 | std::uint64_t{4} << 16 | std::uint64_t{1000} << 32 | std::uint64_t{700} << 48, false,
         custom, false, false, nullptr, false},
        {"6 same as the video", 6, false, portrait, true, true, "Add", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so the undo stack, posts and project folder of one row can't
        // affect the next.
        test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
        Brevel& b = f.b();
        b.project = test::project_with_clips(2);
        // This leaves an edit that is not yet on disk. The end of the row looks for c101 in the
        // saved file to tell whether the edit was written before the project was replaced.
        b.edit([](core::Project& p) { p.clips.erase("c101"); });
        const std::string left = b.project.id;
        // Set to true so that the later check for false shows the chooser was closed by the
        // request and not merely never opened.
        b.home->format_chooser_open = true;
        b.pickers->file_pickers_allowed = true;
        // Shared because the seam lives in the fixture, which is declared earlier and so outlives
        // this local. The lambda's own copy keeps the record alive until then.
        auto asked = std::make_shared<Asked>();
        // The window is closed without an answer.
        b.pickers->open_picker_seam = [asked](const ui::PickOptions& o,
                                              std::function<void(ui::PickedPaths)> done) {
            ++asked->times;
            asked->options = o;
            // An empty optional stands for a closed window, which is different from an optional
            // holding an empty list of files.
            done(std::optional<std::vector<fs::path>>{});
        };

        f.with([&](Brevel& v, ui::Ctx<Brevel>&) { v.start_new_project(c.request); });

        // The sample brings its own name and clips, while every other kind must start empty as
        // "Untitled".
        if (c.sample) {
            EXPECT_EQ(b.project.name, build_sample_project().name);
            EXPECT_FALSE(b.project.clips.empty());
        } else {
            EXPECT_EQ(b.project.name, "Untitled");
            EXPECT_TRUE(b.project.clips.empty());
            EXPECT_TRUE(b.project.assets.empty());
        }
        EXPECT_NE(b.project.id, left);
        EXPECT_EQ(b.project.settings.aspect.label(), c.aspect.label());
        EXPECT_EQ(flag(b.project, "formatUndecided"), c.undecided);
        EXPECT_EQ(flag(b.project, "formatSameAsVideo"), c.same_as_video);
        EXPECT_FALSE(b.home->format_chooser_open);
        EXPECT_TRUE(b.project_open);
        // The edit made above belonged to the old project, so undo must not be able to reach it
        // from the new one.
        EXPECT_TRUE(b.undo_stack.empty());
        if (c.picker) {
            EXPECT_EQ(asked->times, 1);
            EXPECT_EQ(asked->options.title, c.picker);
            EXPECT_EQ(asked->options.accept_label, c.picker);
            EXPECT_EQ(asked->options.multiple, c.several);
            EXPECT_FALSE(asked->options.directories);
        } else {
            EXPECT_EQ(asked->times, 0);
        }
        // The closed window started nothing.
        EXPECT_EQ(b.posts->short_stage, 255);
        EXPECT_FALSE(b.status_message);

        // The project left behind was saved with its edit.
        const fs::path file = f.projects() / (left + ".json");
        // The old project's file need not exist as soon as the request returns, so the test keeps
        // pumping until it appears. A missing file ends the test here, before it is read.
        ASSERT_TRUE(f.pump_until([&] { return fs::exists(file); }, 10000));
        auto saved = core::parse_project_json(tavelin::test::read_file(file));
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->clips.contains("c101"));
    }
}

// Covers NewProjectRequest::of, the typed way to build what the table above packs by hand. The
// custom sides differ, so swapping width and height while packing would show in the label.
TEST(NewProject, TheTypedRequestPacksToTheSameProject) {
    const core::Aspect shapes[] = {core::Aspect::preset(core::Aspect::Kind::Square),
                                   core::Aspect::custom(1234, 567)};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.label());
        test::ViewFixture f;
        f.with([&](Brevel& v, ui::Ctx<Brevel>&) {
            v.start_new_project(NewProjectRequest::of(shape));
        });
        EXPECT_EQ(f.b().project.settings.aspect.label(), shape.label());
        EXPECT_FALSE(flag(f.b().project, "formatUndecided"));
    }
}

}  // namespace
}  // namespace tavelin::app
