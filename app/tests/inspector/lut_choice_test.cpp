// The LUT chooser and the LUT command: the file is read before any clip takes it, a file that
// does not load leaves every clip as it was and says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "brevel/brevel_fixture.h"
#include "brevel/pickers.h"
#include "inspector/colour_commands.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// A valid table of size n has n cubed rows, so cube(2) writes the size line and 8 equal grey rows.
std::string cube(int n) {
    std::string s = "LUT_3D_SIZE " + std::to_string(n) + "\n";
    for (int i = 0; i < n * n * n; ++i) s += "0.5 0.5 0.5\n";
    return s;
}

// The picker is replaced by a seam, so no dialog opens. Clips c100 and c101 are selected, and c102
// stays unselected to show that a command does not reach beyond the selection.
struct Lut {
    test::ViewFixture f;
    // Bound to the view owned by f, so f has to be declared before it.
    Brevel& b = f.b();
    int asked = 0;
    ui::PickOptions options;
    // An empty optional stands for a cancelled dialog, and a list of paths for a choice. Set it
    // before the chooser runs, because the seam answers with whatever it holds then.
    ui::PickedPaths answer = std::optional<std::vector<fs::path>>{};
    Lut() {
        core::Project p = test::project_with_clips(3);
        f.with([&](Brevel& v, auto&) { v.open_project(std::move(p)); });
        b.pickers->file_pickers_allowed = true;
        // The lambda keeps this, so a Lut must stay where it was built. It calls done before
        // returning, which means the answer arrives inside the call that opened the picker.
        b.pickers->open_picker_seam = [this](const ui::PickOptions& o,
                                             std::function<void(ui::PickedPaths)> done) {
            ++asked;
            options = o;
            done(answer);
        };
        b.select_clip("c100");
        b.selected_clips.insert("c101");
    }
    // Null means the clip carries no LUT key. The id must exist, since at() throws otherwise.
    const core::Json* lut(const char* id) { return b.project.clips.at(id).extra().find("lut"); }
    // Chooses the file and waits until the view has dealt with it.
    void choose(const fs::path& file) {
        answer = std::optional<std::vector<fs::path>>{std::vector<fs::path>{file}};
        // Success adds an undo step and failure sets a message, so the wait below accepts either.
        // The old message is cleared first, or it would end the wait at once.
        const std::size_t undo = b.undo_stack.size();
        b.status_message.reset();
        f.with([](Brevel& v, auto&) { choose_clip_lut(v); });
        ASSERT_TRUE(f.pump_until([&] { return b.undo_stack.size() > undo || b.status_message; }));
    }
};

TEST(LutChoice, TheChosenFileGoesOnEverySelectedClipInOneStep) {
    Lut t;
    tavelin::test::TempDir dir;
    const fs::path file = dir / "warm.cube";
    // The temporary stream closes at the end of this statement, so the rows are on disk before the
    // chooser reads them.
    std::ofstream(file) << cube(2);
    t.choose(file);
    EXPECT_EQ(t.asked, 1);
    EXPECT_EQ(t.options.accept_label, "Use LUT");
    EXPECT_FALSE(t.options.multiple);
    EXPECT_FALSE(t.options.directories);
    ASSERT_TRUE(t.lut("c100"));
    EXPECT_EQ(*t.lut("c100"), core::Json(file.string()));
    EXPECT_EQ(*t.lut("c101"), core::Json(file.string()));
    EXPECT_FALSE(t.lut("c102"));
    EXPECT_EQ(t.b.undo_stack.size(), 1u);

    // A cancel changes nothing.
    t.answer = std::optional<std::vector<fs::path>>{};
    t.f.with([](Brevel& v, auto&) { choose_clip_lut(v); });
    EXPECT_EQ(t.asked, 2);
    EXPECT_EQ(t.b.undo_stack.size(), 1u);

    // With no path given, the command takes the key off both selected clips.
    t.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { set_clip_lut(v, cx, std::nullopt); });
    EXPECT_FALSE(t.lut("c100"));
    EXPECT_FALSE(t.lut("c101"));
}

TEST(LutChoice, AFileThatDoesNotLoadSaysWhyAndChangesNothing) {
    tavelin::test::TempDir dir;
    const fs::path one_d = dir / "one.cube", cut = dir / "cut.cube", big = dir / "big.cube",
                   folder = dir / "folder.cube";
    std::ofstream(one_d) << "LUT_1D_SIZE 4\n0 0 0\n";
    // Size 3 calls for 27 rows and only 2 are written.
    std::ofstream(cut) << "LUT_3D_SIZE 3\n0.5 0.5 0.5\n0.5 0.5 0.5\n";
    { std::ofstream(big) << "LUT_3D_SIZE 2\n"; }
    fs::resize_file(big, (2ull << 30) + 1);  // past the largest table's text; sparse
    fs::create_directory(folder);
    const struct {
        fs::path file;
        const char* message;
    } cases[] = {
        {one_d, "That's a 1D LUT; only 3D .cube LUTs are supported."},
        {cut, "That doesn't look like a 3D .cube LUT."},
        {big, "That LUT file can't be read."},
        {folder, "That LUT file can't be read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        // A new fixture for each file, so the undo stack starts empty and no earlier message
        // remains.
        Lut t;
        (void)t.b.project.clips.at("c100").set_extra("lut", core::Json("/kept.cube"));
        t.choose(c.file);
        EXPECT_EQ(t.b.status_message, c.message);
        // c100 had a LUT beforehand and c101 had none, so both kinds of unchanged clip are
        // checked.
        EXPECT_EQ(*t.lut("c100"), core::Json("/kept.cube"));
        EXPECT_FALSE(t.lut("c101"));
        EXPECT_TRUE(t.b.undo_stack.empty());
    }
}

}  // namespace
}  // namespace tavelin::app
