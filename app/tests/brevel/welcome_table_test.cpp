// The welcome at start: once on a fresh data root, never with BREVEL_NO_WELCOME or after its
// marker, back again where the marker can't be written, and never with the tour over it.
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/seen_marker.h"
#include "brevel_fixture.h"
#include "help/state.h"
#include "library/library_view.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// One start on the projects folder: whether it greeted, and after Skip whether the marker is
// there holding "seen".
struct Start {
    bool greeted = false;
    bool marked = false;
};

Start start_on(const fs::path& projects, bool no_welcome) {
    std::map<std::string, std::string> vars{{"BREVEL_DATA_DIR", projects.string()}};
    test::ViewFixture f(vars);
    Brevel& b = f.b();
    b.startup.no_welcome = no_welcome;
    f.with([](Brevel& v, ui::Ctx<Brevel>&) { maybe_show_welcome(v); });
    Start s;
    s.greeted = library_state(b).welcome_step.has_value();
    if (s.greeted) {
        f.with([](Brevel& v, ui::Ctx<Brevel>&) { dismiss_welcome(v); });
        EXPECT_FALSE(library_state(b).welcome_step) << "the screen closes whatever the disk says";
    }
    std::ifstream in(welcome_seen_path(b.projects_dir), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    s.marked = text == "seen";
    return s;
}

TEST(WelcomeTable, EachStartAsItsDataRootAllows) {
    tavelin::test::TempDir dir;
    // A fresh root: greeted, the marker written, and the next start quiet.
    const fs::path fresh = dir.path() / "fresh" / "Projects";
    Start first = start_on(fresh, false);
    EXPECT_TRUE(first.greeted);
    EXPECT_TRUE(first.marked);
    EXPECT_FALSE(start_on(fresh, false).greeted);

    const fs::path quiet = dir.path() / "quiet" / "Projects";
    EXPECT_FALSE(start_on(quiet, true).greeted);
    EXPECT_TRUE(start_on(quiet, false).greeted) << "the quiet start wrote no marker";

    // A root that can't be made (a file stands where its folder would): greeted every time.
    std::ofstream(dir.path() / "blocker") << "a file";
    const fs::path blocked = dir.path() / "blocker" / "root" / "Projects";
    Start once = start_on(blocked, false);
    EXPECT_TRUE(once.greeted);
    EXPECT_FALSE(once.marked);
    EXPECT_TRUE(start_on(blocked, false).greeted);
}

TEST(WelcomeTable, AProjectOpenedUnderTheWelcomeStartsNoTour) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.startup.no_welcome = false;
    f.with([](Brevel& v, ui::Ctx<Brevel>&) { maybe_show_welcome(v); });
    ASSERT_TRUE(library_state(b).welcome_step);
    b.open_project(core::new_project("Opened"));
    EXPECT_FALSE(b.help->tour_step);
}

}  // namespace
}  // namespace tavelin::app
