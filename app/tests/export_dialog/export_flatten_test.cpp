// The export writes what the stage shows: compound clips are flattened for the export, its
// sound, its file check and its size, from the outermost timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "brevel/brevel_fixture.h"
#include "brevel/export_thread.h"
#include "brevel/timeline.h"
#include "brevel/timeline_fixture.h"
#include "export_dialog/commands.h"
#include "export_dialog/file_check.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/media/audio/mix_builder.h"

namespace tavelin::app {
namespace {

using test::ViewFixture;

// A video with sound inside a compound clip that sits at 10 s and shows its content's 0..2 s;
// a plain clip beside it at 0..2 s.
struct Packed {
    // The fixture has to stay declared before b: members are initialised in declaration order, and
    // b is bound to what f.b() returns.
    ViewFixture f;
    Brevel& b = f.b();
    std::string video, compound;
    Packed() {
        b.project = test::project_with_clips(0);
        // Without the magnet, so the compound stays at 10 s.
        b.project.settings.magnetic = false;
        // The mix hears only files that are there.
        const auto file = (f.dir / "a.mp4").string();
        tavelin::test::write_file(file, "sound");
        b.project.assets.at("asset-1").src = file;
        video = test::track_of_kind(b.project, core::TrackKind::Video);
        b.project.clips.emplace("out", core::Clip(test::media_clip("out", video, 0.0, 2.0)));
        b.project.clips.emplace("in", core::Clip(test::media_clip("in", video, 10.0, 2.0)));
        b.select_clip("in");
        // Packing works on the selection and leaves the new compound selected, which is how its id
        // is learned. If nothing were selected afterwards, compound would be empty; the first test
        // asserts that it is not.
        make_compound_clip(b);
        compound = b.selected_clip.value_or("");
    }
    core::MediaClip& outer() { return test::media(b.project, compound); }
};

// Gives null both for an id that is absent and for a clip of another kind, so one check covers
// presence and kind. The pointer leads into p, so callers keep the exported project in a local of
// their own.
const core::MediaClip* only_media_clip_on(const core::Project& p, const std::string& id) {
    auto it = p.clips.find(id);
    return it == p.clips.end() ? nullptr : it->second.as<core::MediaClip>();
}

TEST(ExportFlattened, TheCompoundGivesWayToItsContentAtItsOuterTime) {
    Packed p;
    ASSERT_FALSE(p.compound.empty());
    const core::Project exported = project_for_export(p.b);
    // A compound is itself a media clip, told apart by an asset id that starts with "compound:".
    // Clips of other kinds give a null m and pass.
    for (const auto& [id, clip] : exported.clips) {
        const auto* m = clip.as<core::MediaClip>();
        EXPECT_FALSE(m && m->asset_id.starts_with("compound:")) << id;
    }
    std::vector<const core::MediaClip*> at_ten;
    for (const auto& [id, clip] : exported.clips)
        if (const auto* m = clip.as<core::MediaClip>(); m && std::abs(m->start - 10.0) < 1e-9)
            at_ten.push_back(m);
    // The content starts at 0 s inside the compound and the compound at 10 s, so it must come out
    // at 0 + 10 = 10 s. Exactly one is asked for, since a compound left beside its content would
    // make two.
    ASSERT_EQ(at_ten.size(), 1u);
    EXPECT_EQ(at_ten[0]->asset_id, "asset-1");
    EXPECT_NEAR(at_ten[0]->duration, 2.0, 1e-9);
    EXPECT_TRUE(only_media_clip_on(exported, "out"));
}

// The compound's own mute and volume must carry over to the content that replaces it. A muted
// compound leaves no source in the mix at all, rather than one at volume 0, so heard is not looked
// at in that case. At half volume the content's 1.0 becomes 1.0 * 0.5 = 0.5.
TEST(ExportFlattened, TheMixHearsTheContentAsTheCompoundPlaysIt) {
    struct Case {
        const char* name;
        bool muted;
        double volume;
        std::size_t sources_at_ten;
        float heard;
    };
    const Case cases[] = {
        {"as it is", false, 1.0, 1, 1.0f},
        {"muted", true, 1.0, 0, 0.0f},
        {"at half volume", false, 0.5, 1, 0.5f},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so a mute or volume set for one does not carry into the next.
        Packed p;
        p.outer().audio_muted = c.muted;
        p.outer().volume = c.volume;
        const auto mix = media::build_preview_mix(project_for_export(p.b));
        std::vector<const media::MixSource*> at_ten;
        for (const auto& s : mix.sources)
            if (std::abs(s.start - 10.0) < 1e-9) at_ten.push_back(&s);
        ASSERT_EQ(at_ten.size(), c.sources_at_ten) << c.name;
        if (!at_ten.empty()) {
            EXPECT_EQ(at_ten[0]->path, (p.f.dir / "a.mp4").string()) << c.name;
            EXPECT_FLOAT_EQ(at_ten[0]->volume, c.heard) << c.name;
        }
    }
}

TEST(ExportFlattened, TheFileCheckSeesTheFilesInsideACompound) {
    Packed p;
    core::Asset inside;
    inside.id = "inner-asset";
    inside.name = "inside.mp4";
    // Unlike a.mp4, this file is never written to the folder, which is what makes it missing.
    inside.src = (p.f.dir / "inside.mp4").string();
    inside.duration = 100;
    p.b.project.assets.emplace(inside.id, inside);
    // Point the packed clip at the new asset, inside the compound's own timeline.
    p.b.select_clip(p.compound);
    p.b.enter_compound_clip();
    ASSERT_EQ(p.b.compound_stack.size(), 1u);
    for (auto& [id, clip] : p.b.project.clips)
        if (auto* m = clip.as<core::MediaClip>()) m->asset_id = inside.id;
    // emplace leaves an entry that is already there alone, so this adds the asset only where the
    // opened timeline's project lacks it.
    p.b.project.assets.emplace(inside.id, inside);
    // Back on the outermost timeline, the check can reach inside.mp4 only by going through the
    // compound.
    p.b.leave_compound_clip();
    const auto files = export_media_files(p.b);
    const auto missing = unopenable_source_files(files);
    EXPECT_TRUE(std::any_of(missing.begin(), missing.end(),
                            [](const MissingFile& m) { return m.name == "inside.mp4"; }));
}

TEST(ExportFlattened, FromInsideACompoundTheWholeVideoIsExported) {
    Packed p;
    // A second level: the content packed again, and opened.
    p.b.select_clip(p.compound);
    p.b.enter_compound_clip();
    // The compound was packed from a single clip, so the first entry is that clip, whatever its id
    // is.
    const std::string inner_id = p.b.project.clips.begin()->first;
    p.b.select_clip(inner_id);
    make_compound_clip(p.b);
    const std::string second = p.b.selected_clip.value_or("");
    ASSERT_FALSE(second.empty());
    p.b.enter_compound_clip();
    ASSERT_EQ(p.b.compound_stack.size(), 2u);
    // Called while two levels deep, so the outermost timeline has to be put together from the
    // compound stack and not taken from the clips now open.
    const core::Project exported = project_for_export(p.b);
    EXPECT_TRUE(only_media_clip_on(exported, "out")) << "the clip outside the compounds";
    for (const auto& [id, clip] : exported.clips) {
        const auto* m = clip.as<core::MediaClip>();
        EXPECT_FALSE(m && m->asset_id.starts_with("compound:")) << id;
    }
    // The packed clip runs from 10 to 12 s on the outermost timeline. An export of the open
    // timeline alone would end at 2 s.
    EXPECT_NEAR(exported.duration(), 12.0, 1e-9);
}

TEST(ExportFlattened, AProjectWithoutCompoundsIsHandedOnAsItIs) {
    ViewFixture f;
    f.b().project = test::project_with_clips(2);
    // Addresses are compared, not contents: an equal copy would fail, so this shows that a project
    // with nothing to flatten is not copied.
    const core::Project* seen = nullptr;
    with_export_project(f.b(), [&](const core::Project& p) { seen = &p; });
    EXPECT_EQ(seen, &f.b().project);
}

TEST(ExportFlattened, ACaptionInsideACompoundIsPainted) {
    Packed p;
    core::CaptionClip caption;
    caption.id = "cap";
    caption.track_id = test::track_of_kind(p.b.project, core::TrackKind::Text);
    caption.start = 0.0;
    caption.duration = 2.0;
    caption.words = {core::CaptionWord{"HELLO", 0.0, 2.0, {}}};
    p.b.select_clip(p.compound);
    p.b.enter_compound_clip();
    // The track is looked up again because the open timeline is now the compound's. If it has no
    // text track, the first track takes the caption.
    caption.track_id = test::track_of_kind(p.b.project, core::TrackKind::Text);
    if (caption.track_id.empty()) caption.track_id = p.b.project.tracks.front().id;
    p.b.project.clips.emplace("cap", core::Clip(caption));
    p.b.leave_compound_clip();
    auto s = build_export_settings(project_for_export(p.b), "/tmp/out.mp4", 360, 0,
                                   ExportFormat::Mp4, 1, {});
    ASSERT_TRUE(s.draw);
    auto changed_at = [&](double t) {
        // Four bytes a pixel, all zero to begin with, so any byte that is no longer zero was
        // painted by draw.
        std::vector<std::uint8_t> canvas(std::size_t(s.width) * s.height * 4, 0);
        s.draw(canvas, s.width, s.height, t);
        return std::count_if(canvas.begin(), canvas.end(), [](std::uint8_t v) { return v != 0; });
    };
    // The caption's 0..2 s inside the compound become 10..12 s in the export, so 11 s falls in its
    // middle. At 5 s, in the gap after the plain clip, draw must leave the canvas untouched.
    EXPECT_GT(changed_at(11.0), 0);
    EXPECT_EQ(changed_at(5.0), 0);
}

}  // namespace
}  // namespace tavelin::app
