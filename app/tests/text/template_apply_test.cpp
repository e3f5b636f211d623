/*
 * Applies templates to small hand-built projects and compares the clips and titles with times
 * worked out from the slots. apply_template takes a list of asset ids; apply_template_with_files
 * also takes an insertion time and returns the length it added, or 0 when none of the files can be
 * shown. Tests fill a project with add_asset, apply a template, then read the result back through
 * main_clips and texts. A slot-by-slot build of the same timeline serves as the reference for the
 * one-pass result.
 */
#include "text/template_apply.h"

#include <gtest/gtest.h>

#include "brevel/clip_records.h"
#include "tavelin/core/records/transition.h"
#include "text/template_catalogue.h"

using namespace tavelin::app;
using namespace tavelin::core;

namespace {

// The id doubles as name, map key and end of the path, so a test can compare a clip's asset_id
// with the literal it passed in. Pictures and videos are landscape, 1920 by 1080, and everything
// but an image has sound. Images keep the default duration of 0.
std::string add_asset(Project& p, const std::string& id, AssetKind kind, double duration = 0) {
    Asset a;
    a.id = id;
    a.name = id;
    a.src = "/nowhere/" + id;
    a.kind = kind;
    a.duration = duration;
    a.width = 1920;
    a.height = 1080;
    a.has_audio = kind != AssetKind::Image;
    p.assets.emplace(id, a);
    return id;
}

// The pointers lead into the project's own clips, so read them before the project is changed
// again. The main track must exist, because its id is dereferenced unchecked; clips that aren't
// media are passed over.
std::vector<const MediaClip*> main_clips(const Project& p) {
    std::vector<const MediaClip*> out;
    for (const auto& id : p.clips_on_track(*p.main_track_id()))
        if (const auto* m = p.clips.at(id).as<MediaClip>()) out.push_back(m);
    return out;
}

std::vector<const TextClip*> texts(const Project& p) {
    std::vector<const TextClip*> out;
    for (const auto& [id, c] : p.clips)
        if (const auto* t = std::get_if<TextClip>(&c.value)) out.push_back(t);
    // The clip map is walked in the map's order, which says nothing about time, so the titles are
    // sorted by start before tests index them.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->start < b->start; });
    return out;
}

std::optional<TransitionIn> transition_of(const MediaClip& m) {
    return transition_in_from_json(m);
}

// Gives two slots of the same length, so the timeline has one join and runs for twice the length
// passed in. Tests that need other slots overwrite them.
Template one_slot(double length, std::optional<std::string> motion = std::nullopt) {
    Template t;
    t.key = "test";
    t.name = "Test";
    t.aspect = Aspect::preset(Aspect::Kind::Square);
    t.slots = {length, length};
    t.motion = std::move(motion);
    return t;
}

TEST(ApplyTemplate, ThreePhotosFillTheTravelSlotsInTurn) {
    Project p = new_project("Mine");
    p.settings.aspect = Aspect::preset(Aspect::Kind::Landscape);
    const std::vector<std::string> photos = {add_asset(p, "p1", AssetKind::Image),
                                             add_asset(p, "p2", AssetKind::Image),
                                             add_asset(p, "p3", AssetKind::Image)};
    apply_template(p, *find_template("travel"), photos);
    EXPECT_EQ(p.settings.aspect, Aspect::preset(Aspect::Kind::Portrait));
    const auto clips = main_clips(p);
    ASSERT_EQ(clips.size(), 6u);
    const std::vector<double> lengths = {1.6, 1.4, 1.4, 1.6, 1.4, 2.2};
    double at = 0;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        SCOPED_TRACE(i);
        // Three photos go round twice over six slots: slot 3 shows p1 again, slot 5 shows p3. The
        // starts are running sums of the lengths: 0, 1.6, 3.0, 4.4, 6.0 and 7.4.
        EXPECT_EQ(clips[i]->asset_id, photos[i % 3]);
        EXPECT_NEAR(clips[i]->start, at, 1e-9);
        EXPECT_NEAR(clips[i]->duration, lengths[i], 1e-9);
        at += lengths[i];
        const auto tr = transition_of(*clips[i]);
        if (i == 0) {
            // The first clip has nothing before it to blend with, so it must hold no transition
            // record at all, not merely one of kind none.
            EXPECT_FALSE(clips[i]->transition_in.has_value());
        } else {
            ASSERT_TRUE(tr.has_value());
            EXPECT_EQ(tr->kind, TransitionKind::Slide);
            EXPECT_EQ(tr->duration, 0.4);
            // The slide is stored without a direction key, so the record holds no direction that
            // the template didn't give.
            EXPECT_FALSE(clips[i]->transition_in->contains("direction"));
        }
        const ClipLook look = clip_look(Clip(*clips[i]));
        EXPECT_EQ(look.filter, "sunset");
        EXPECT_FLOAT_EQ(look.strength, 0.8f);
        // A landscape photo in a portrait frame is scaled up to cover it.
        EXPECT_GT(clips[i]->transform.scale, 1.0);
    }
    const auto titles = texts(p);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->text, "WEEKEND AWAY");
    EXPECT_EQ(titles[0]->transform.y, 0.2);
    EXPECT_EQ(titles[0]->style["font"], "bebas");
}

TEST(ApplyTemplate, AVideoUsedAgainShowsALaterPartOnlyWhenLongEnough) {
    struct Case {
        double video;
        std::vector<double> source_ins;
    };
    // Each of the four slots is 6 s. From a 60 s video, use i starts at 6 i, so the last shows 18
    // to 24. From an 8 s video a second part would need 6 to 12, past its end, so each use starts
    // again at 0.
    for (const Case& c : {Case{60, {0, 6, 12, 18}}, Case{8, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.video);
        Project p = new_project("Mine");
        add_asset(p, "v", AssetKind::Video, c.video);
        apply_template(p, *find_template("study"), {"v"});
        const auto clips = main_clips(p);
        ASSERT_EQ(clips.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(clips[i]->source_in, c.source_ins[i], 1e-9);
            EXPECT_NEAR(clips[i]->duration, 6.0, 1e-9);
            EXPECT_EQ(transition_of(*clips[i]).has_value(), i != 0);
            if (i) {
                EXPECT_EQ(transition_of(*clips[i])->kind, TransitionKind::Fade);
            }
        }
        EXPECT_FALSE(clip_look(Clip(*clips[0])).filter.has_value());
    }
}

TEST(ApplyTemplateWithFiles, PhotosShortenTheSlotsAndTheTitlesFollow) {
    Project p = new_project("Mine");
    add_asset(p, "p1", AssetKind::Image);
    add_asset(p, "s", AssetKind::Audio, 30);
    // The sound comes first in the list but can't fill a slot, so p1 takes all four. Photo slots
    // drop from the template's 6 s to 5 s, which makes the total 4 × 5 = 20.
    const double total = apply_template_with_files(p, *find_template("study"), {"s", "p1"}, 0);
    EXPECT_NEAR(total, 20.0, 1e-9);
    const auto clips = main_clips(p);
    ASSERT_EQ(clips.size(), 4u);
    for (const auto* c : clips) EXPECT_EQ(c->asset_id, "p1");
    const auto titles = texts(p);
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[3]->text, "Summary");
    // The titles are fitted to the shortened slots as well: the last one runs from 18.3 for 1.7 s
    // and so ends at 20, exactly with the pictures.
    EXPECT_NEAR(titles[3]->start, 18.3, 1e-9);
    EXPECT_NEAR(titles[3]->duration, 1.7, 1e-9);
}

TEST(ApplyTemplateWithFiles, NoPictureChangesNothing) {
    Project p = new_project("Mine");
    add_asset(p, "s", AssetKind::Audio, 30);
    const Project before = p;
    // Neither a sound nor an id without an asset can fill a slot, so the call returns 0. Comparing
    // whole projects also catches a changed setting or an added track, not just stray clips.
    EXPECT_EQ(apply_template_with_files(p, *find_template("study"), {"s", "unknown"}, 3), 0.0);
    EXPECT_EQ(p, before);
    apply_template(p, *find_template("study"), {"s"});
    EXPECT_EQ(p, before);
}

TEST(ApplyTemplateWithFiles, InsertingInsideAClipSplitsItAndMovesWhatFollows) {
    Project p = new_project("Mine");
    add_asset(p, "v", AssetKind::Video, 100);
    add_asset(p, "p1", AssetKind::Image);
    const auto main = *p.main_track_id();
    // The main track holds a from 0 to 4 and b from 4 to 10. Both durations are set by hand,
    // because the tests need pieces far shorter than the 100 s video.
    const auto a = *p.add_asset_clip("v", main, 0, true);
    p.clips.at(a).base().duration = 4;
    const auto b = *p.add_asset_clip("v", main, 4, true);
    p.clips.at(b).base().duration = 6;
    const std::string free_track = p.add_track(TrackKind::Video, 0);
    const std::string locked_track = p.add_track(TrackKind::Video, 0);
    const auto over = *p.add_asset_clip("v", free_track, 5, true);
    p.clips.at(over).base().duration = 1;
    const auto fixed = *p.add_asset_clip("v", locked_track, 5, true);
    p.clips.at(fixed).base().duration = 1;
    p.find_track(locked_track)->locked = true;
    // The two added tracks must not take over as the main track: main_clips looks the main track
    // up afresh, and the checks below expect a and b on it.
    ASSERT_EQ(p.main_track_id(), main);

    // The cut at 2 falls inside a. The 20 s of template then fill 2 to 22, the rest of a follows
    // from 22 to 24, and b moves from 4 to 24.
    const double total = apply_template_with_files(p, *find_template("study"), {"p1"}, 2.0);
    ASSERT_NEAR(total, 20.0, 1e-9);
    const auto clips = main_clips(p);
    ASSERT_EQ(clips.size(), 7u);
    EXPECT_EQ(clips[0]->id, a);
    EXPECT_NEAR(clips[0]->duration, 2.0, 1e-9);
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(clips[i]->asset_id, "p1");
        EXPECT_NEAR(clips[i]->start, 2.0 + 5.0 * double(i - 1), 1e-9);
    }
    EXPECT_NEAR(clips[5]->start, 22.0, 1e-9);
    // The second half of a continues where the first stopped, so its source starts 2 s in and no
    // picture is lost or repeated across the insertion.
    EXPECT_NEAR(clips[5]->source_in, 2.0, 1e-9);
    EXPECT_EQ(clips[6]->id, b);
    EXPECT_NEAR(clips[6]->start, 24.0, 1e-9);
    // Clips on other tracks move by the same 20 s, from 5 to 25, to stay with the pictures below
    // them. A locked track is left alone, so its clip stays at 5.
    EXPECT_NEAR(p.clips.at(over).start(), 25.0, 1e-9);
    EXPECT_NEAR(p.clips.at(fixed).start(), 5.0, 1e-9);
    for (const auto* t : texts(p)) EXPECT_GE(t->start, 2.0);
}

TEST(ApplyTemplate, MotionNamesAndTheLastTitle) {
    struct Case {
        std::optional<std::string> motion;
        const char* preset;
    };
    for (const Case& c :
         {Case{"pan-left", "pan-left"}, Case{"sideways", nullptr}, Case{std::nullopt, nullptr}}) {
        SCOPED_TRACE(c.motion.value_or("no motion"));
        Project p = new_project("Mine");
        add_asset(p, "v", AssetKind::Video, 60);
        apply_template_with_files(p, one_slot(2, c.motion), {"v"}, 0);
        for (const auto* m : main_clips(p)) {
            // A motion name that is not recognised, such as "sideways", is dropped and leaves no
            // key behind, so the clip looks the same as one from a template without motion.
            const Json* preset = m->extra.find("motionPreset");
            if (c.preset) {
                ASSERT_NE(preset, nullptr);
                EXPECT_EQ(*preset, c.preset);
            } else {
                EXPECT_EQ(preset, nullptr);
            }
        }
    }

    Template late = one_slot(1);
    // Two slots of 1 s end at 2, which leaves a title starting at 1.9 only 0.1 s. Applying with
    // files leaves out such a title, while the plain call keeps it.
    late.titles = {{"Almost", 1.9, 1.0, 0.5, default_text_style()}};
    for (bool with_files : {true, false}) {
        Project p = new_project("Mine");
        add_asset(p, "v", AssetKind::Video, 60);
        if (with_files)
            apply_template_with_files(p, late, {"v"}, 0);
        else
            apply_template(p, late, {"v"});
        EXPECT_EQ(texts(p).size(), with_files ? 0u : 1u);
    }
}

// The template's clips made one at a time, each added to the whole timeline and the track
// packed after it: what applying a template did before it was made one pass.
void apply_slots_one_by_one(Project& project, const Template& t,
                            const std::vector<std::string>& assets) {
    project.settings.aspect = t.aspect;
    project.clips.clear();
    const auto main = project.main_track_id();
    for (std::size_t i = 0; i < t.slots.size(); ++i) {
        // Assets are taken in turn, and the clip is added at 0 whatever its slot. Its place is
        // settled by the steps that follow.
        const auto id = project.add_asset_clip(assets[i % assets.size()], main, 0.0, false);
        if (!id) continue;
        // The last argument is how many times this asset was used before. The division is done on
        // whole numbers before the cast: with three assets, slot 7 gives 2, the third use of the
        // second asset. The i != 0 keeps the first slot free of a transition.
        prepare_slot_clip(project, *id, t, i != 0, t.slots[i], double(i / assets.size()));
        project.apply_magnet();
    }
}

// Every clip in track and time order, its id left out and its track named by its place:
// the ids of clips and added tracks are new each time.
std::vector<Clip> clips_in_order(const Project& p) {
    std::vector<Clip> out;
    for (std::size_t k = 0; k < p.tracks.size(); ++k)
        for (const auto& id : p.clips_on_track(p.tracks[k].id)) {
            Clip c = p.clips.at(id);
            // Clips are copied before the id and track are overwritten, so the project itself
            // stays intact. Two projects can then be compared clip by clip although their ids
            // differ.
            c.base().id.clear();
            c.base().track_id = std::to_string(k);
            out.push_back(std::move(c));
        }
    return out;
}

// Takes the list by value, so renaming the tracks by position touches only the copy.
std::vector<Track> tracks_by_place(std::vector<Track> tracks) {
    for (std::size_t k = 0; k < tracks.size(); ++k) tracks[k].id = std::to_string(k);
    return tracks;
}

TEST(ApplyTemplate, ManySlotsComeOutAsWhenAddedOneByOne) {
    Template t = one_slot(0);
    t.transition = TransitionKind::Fade;
    t.filter = "sunset";
    // Lengths off the frame grid, some longer than the pictures, some under the shortest clip.
    t.slots.clear();
    // The lengths run from 0.05 at i = 0 to 2.875 at i = 55. The 0.07 s video gets slots 2, 5, 8
    // and so on, and each of them is longer than the video.
    for (int i = 0; i < 60; ++i) t.slots.push_back(0.05 + 0.37 * double(i % 7) + 0.011 * i);
    struct Case {
        const char* name;
        bool magnet;
        bool lock_main;
        int fps;
    };
    for (const Case& c : {Case{"magnet", true, false, 30}, Case{"no magnet", false, false, 25},
                          Case{"locked main track", true, true, 24}}) {
        SCOPED_TRACE(c.name);
        Project p = new_project("Mine");
        p.settings.fps = c.fps;
        p.settings.magnetic = c.magnet;
        const std::vector<std::string> assets = {add_asset(p, "v", AssetKind::Video, 3.3),
                                                 add_asset(p, "p", AssetKind::Image),
                                                 add_asset(p, "w", AssetKind::Video, 0.07)};
        if (c.lock_main) p.find_track(*p.main_track_id())->locked = true;
        // The copy is taken after the assets, settings and lock are in place, so both ways of
        // applying start from the same project and any difference comes from the applying itself.
        Project want = p;
        apply_slots_one_by_one(want, t, assets);
        apply_template(p, t, assets);
        // Tracks are compared as well as clips, because a clip's track is reduced to its position,
        // and positions mean the same only if both track lists agree.
        EXPECT_EQ(tracks_by_place(p.tracks), tracks_by_place(want.tracks));
        const auto got = clips_in_order(p), expected = clips_in_order(want);
        ASSERT_EQ(got.size(), t.slots.size());
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i], expected[i])
                << got[i].start() << " " << expected[i].start() << " " << got[i].duration() << " "
                << expected[i].duration() << " " << got[i].track_id() << " "
                << expected[i].track_id();
        }
    }
}

TEST(ApplyTemplate, ThousandsOfSlotsFollowOneAnother) {
    Template t = one_slot(0);
    // The 5000 slots take 2500 s of a 4000 s video, so there is footage for each use and source_in
    // keeps step with start: slot 4999 has both at 2499.5.
    t.slots.assign(5000, 0.5);
    Project p = new_project("Mine");
    add_asset(p, "v", AssetKind::Video, 4000);
    apply_template(p, t, {"v"});
    const auto clips = main_clips(p);
    ASSERT_EQ(clips.size(), 5000u);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // The wider tolerance for starts leaves room for rounding that builds up over thousands of
        // additions. ASSERT ends the test at the first miss instead of reporting thousands.
        ASSERT_NEAR(clips[i]->start, 0.5 * double(i), 1e-6) << i;
        ASSERT_NEAR(clips[i]->duration, 0.5, 1e-9) << i;
        ASSERT_NEAR(clips[i]->source_in, 0.5 * double(i), 1e-6) << i;
    }
}

TEST(NearestClipEdge, TheEarlierCandidateWinsATie) {
    Project p = new_project("Mine");
    add_asset(p, "v", AssetKind::Video, 100);
    const auto main = *p.main_track_id();
    const auto a = *p.add_asset_clip("v", main, 0, true);
    p.clips.at(a).base().duration = 4;
    const auto b = *p.add_asset_clip("v", main, 4, true);
    // Moving b to 6 by hand opens a gap after a, so the edges are 0, 4, 6 and 10. A playhead at 5
    // is 1 s from both 4 and 6 and must give 4, while 5.1 is nearer to 6.
    p.clips.at(b).base().start = 6;
    p.clips.at(b).base().duration = 4;
    struct Case {
        double playhead, want;
    };
    for (const Case& c :
         {Case{5.0, 4.0}, Case{5.1, 6.0}, Case{1.9, 0.0}, Case{9, 10}, Case{-3, 0}, Case{40, 10}}) {
        SCOPED_TRACE(c.playhead);
        EXPECT_EQ(nearest_clip_edge(p, {a, b}, 0.0, c.playhead), c.want);
    }
    // The third argument is a candidate too. Without clips it is the only one, so 7 comes back
    // however far away the playhead is.
    EXPECT_EQ(nearest_clip_edge(p, {}, 7.0, 1.0), 7.0);
}

}  // namespace
