// Settings a file holds that do not read: the panels show the clip as having none, and the
// value stays in the clip until a command replaces it.
#include <gtest/gtest.h>

#include "inspector/masks.h"
#include "panel_ids.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/media/cursor_track_file.h"
#include "tavelin/media/effect.h"
#include "tools/clip_effects.h"
#include "tools/cursor_reads.h"
#include "tools/tool_panel.h"
#include "tools_fixture.h"

namespace tavelin::app::test {
namespace {

TEST(UnreadableSettings, ShowAsNoneAndStayUntilReplaced) {
    tavelin::test::TempDir dir;
    core::CursorTrack track;
    track.samples = {{0.0, 0.1, 0.1}, {1.0, 0.5, 0.5}};
    ASSERT_TRUE(media::write_cursor_track_file(dir.path() / "Screen.mp4", track));
    struct Case {
        const char* key;
        core::Json value;
        ContextTool tool;
        const char* prefix;
        std::vector<std::string> chosen;  // of the ids with the prefix
    };
    const Case cases[] = {
        {"effect", core::Json("glitch"), ContextTool::Effects, "effect-", {"effect-none"}},
        {"mask",
         core::Json::parse(R"({"shape":"star","effect":"blur"})"),
         ContextTool::Mask,
         "mask-",
         {"mask-none"}},
        {"bubble", core::Json::parse(R"({"pan":0.5})"), ContextTool::Bubble, "bubble-", {}},
        {"cursorFx",
         core::Json::array({"on"}),
         ContextTool::Cursor,
         "cursor-",
         {"cursor-size-normal", "cursor-click-none"}},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        Brevel& b = f.b();
        b.project = tool_project();
        add_asset(b.project, "rec", core::AssetKind::Video, false);
        b.project.assets.at("rec").extra.put(
            "cursorTrack",
            core::Json(media::cursor_track_path(dir.path() / "Screen.mp4").string()));
        add_media(b.project, "v", kMain, "rec", 0, 4);
        (void)b.project.clips.at("v").set_extra(c.key, c.value);
        select(b, {"v"});
        EXPECT_TRUE(read_cursor_tracks(f));
        b.advanced_mode = true;
        PanelIds ids;
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            if (auto p = render_tool_panel(v, c.tool, cx)) ids = ids_of(*p);
        });
        EXPECT_EQ(ids.chosen_starting(c.prefix), c.chosen) << c.key;
        EXPECT_EQ(*b.project.clips.at("v").extra().find(c.key), c.value) << c.key;
    }
    // A command that only changes a readable effect leaves it; one that sets an effect
    // replaces it.
    ViewFixture f;
    Brevel& b = f.b();
    b.project = tool_project();
    add_media(b.project, "v", kMain, "vid", 0, 4);
    (void)b.project.clips.at("v").set_extra("effect", core::Json("glitch"));
    select(b, {"v"});
    set_effect_strength(b, 0.5f);
    EXPECT_EQ(*b.project.clips.at("v").extra().find("effect"), core::Json("glitch"));
    set_clip_effect(b, media::effect_with_kind(core::ClipEffectKind::Vhs, 1.0f));
    EXPECT_TRUE(b.project.clips.at("v").extra().find("effect")->is_object());
}

}  // namespace
}  // namespace tavelin::app::test
