/*
 * Packs clips into compound clips, edits what those hold, and opens them up again for rendering,
 * with the project compared after each step. A compound is a media clip whose asset id is
 * "compound:" plus a key. The contents are stored under that key in the project's extra data, and
 * the asset of that id carries the name, length and sound flag. Contents are edited by taking them
 * out as an inner project and storing that back, which refits the clips showing them. Flattening
 * returns a separate project with plain clips in place of compounds. Two further tests cover
 * framing and adjustment layers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "edit_fixture.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/edit/framing.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// Tracks "top" and "main" (video) and "sound" (audio); asset "v" a video with sound.
Project two_layers() {
    Project p = blank_project();
    // The order counts: index 0 is the uppermost track, and put_compound and several checks rely
    // on "main" being at index 1.
    add_track(p, "top", TrackKind::Video);
    add_track(p, "main", TrackKind::Video);
    add_track(p, "sound", TrackKind::Audio);
    add_asset(p, "v", AssetKind::Video, 100);
    return p;
}

TEST(CompoundKey, OnlyMediaClipsWithThePrefixQualifyAndAnEmptyKeyCounts) {
    // The id ends right after the prefix and still gives a key, so callers must test the optional
    // itself and not the length of the key.
    Clip m(media("m", "main", 0, 1, "compound:"));
    EXPECT_EQ(compound_key_of(m), "");
    EXPECT_EQ(compound_key_of(Clip(media("m", "main", 0, 1, "compound:abc"))), "abc");
    // One character short of the prefix: the id has to match "compound:" in full, colon included.
    EXPECT_FALSE(compound_key_of(Clip(media("m", "main", 0, 1, "compoun"))));
    EXPECT_FALSE(compound_key_of(Clip(text("t", "main", 0, 1))));
    Project p = two_layers();
    // Having a key doesn't mean having contents. Nothing was packed in this project, so the lookup
    // gives no value.
    EXPECT_FALSE(compound_contents(p, ""));
}

TEST(ClipIdPairs, EachClipUnderItsOwnIdInOrder) {
    // The ids run "z" then "a", so a result sorted by id instead of kept in input order would
    // fail.
    const auto pairs =
        clip_id_pairs({Clip(text("z", "top", 0, 1)), Clip(media("a", "main", 2, 3, "v"))});
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].first, "z");
    EXPECT_EQ(pairs[0].second.kind(), ClipKind::Text);
    EXPECT_EQ(pairs[1].first, "a");
    EXPECT_EQ(pairs[1].second.as<MediaClip>()->asset_id, "v");
    EXPECT_EQ(pairs[1].second.start(), 2);
    EXPECT_TRUE(clip_id_pairs({}).empty());
}

TEST(MakeCompound, PacksTheSpanAndItsLinkedSoundIntoOneClip) {
    Project p = two_layers();
    // The last argument is the link group. "s" shares it with "a", so it's packed although the
    // call below names only "a" and "b".
    put(p, media("a", "main", 2, 2, "v"), std::string("g"));
    put(p, media("s", "sound", 2, 2, "v"), std::string("g"));
    put(p, media("b", "main", 6, 3, "v"));
    put(p, media("far", "main", 20, 1, "v"));
    // "a" covers 2..4 and "b" 6..9, so the span is 2..9: start 2, duration 7, with the empty 4..6
    // kept inside it. "far" isn't selected and doesn't stretch the span.
    auto id = make_compound_clip(p, {"a", "b"});
    ASSERT_TRUE(id) << id.error().message;
    EXPECT_FALSE(p.clips.contains("a"));
    EXPECT_FALSE(p.clips.contains("s"));
    const MediaClip& c = *p.clips.at(*id).as<MediaClip>();
    EXPECT_EQ(c.track_id, "main");
    EXPECT_EQ(c.start, 2);
    EXPECT_EQ(c.duration, 7);
    EXPECT_EQ(c.origin, "compound");
    const Asset& asset = p.assets.at(c.asset_id);
    EXPECT_EQ(asset.name, "Compound 1");
    EXPECT_EQ(asset.duration, 7);
    EXPECT_TRUE(asset.has_audio);
    auto inside = compound_contents(p, *compound_key_of(p.clips.at(*id)));
    ASSERT_TRUE(inside);
    ASSERT_EQ(inside->clips.size(), 3u);
    // Keyed by id, so the check doesn't depend on the order in which the contents are stored.
    std::map<std::string, double> starts;
    for (const auto& k : inside->clips) starts[k.id()] = k.start();
    // Stored times count from the start of the span: "b" goes from 6 to 6 - 2 = 4, while "a" and
    // "s" go from 2 to 0.
    EXPECT_EQ(starts, (std::map<std::string, double>{{"a", 0}, {"b", 4}, {"s", 0}}));
    // "top" held none of the packed clips, so it isn't stored with them. The two that are stored
    // keep their order.
    ASSERT_EQ(inside->tracks.size(), 2u);
    EXPECT_EQ(inside->tracks[0].id, "main");
    EXPECT_EQ(inside->tracks[1].id, "sound");
    // The next one counts the compound assets already there.
    put(p, media("c", "main", 30, 1, "v"));
    auto second = make_compound_clip(p, {"c"});
    ASSERT_TRUE(second);
    EXPECT_EQ(p.assets.at(p.clips.at(*second).as<MediaClip>()->asset_id).name, "Compound 2");
}

TEST(MakeCompound, RefusalsLeaveTheProjectAlone) {
    Project p = two_layers();
    put(p, media("s", "sound", 0, 2, "v"));
    // A full copy, so the comparison at the end also catches a stray asset, track or extra entry
    // left by a refused call.
    const Project before = p;
    auto none = make_compound_clip(p, {"gone"});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "Select the clips to put in the compound clip.");
    // The asset is a video, but the clip lies on an audio track, so it doesn't count as a picture.
    auto sound = make_compound_clip(p, {"s"});
    ASSERT_FALSE(sound);
    EXPECT_EQ(sound.error().message, "A compound clip needs at least one video or photo in it.");
    EXPECT_EQ(p, before);
}

TEST(MakeCompound, AClipStillOverlappingTheSpanSendsItOntoANewTrackAbove) {
    Project p = two_layers();
    // "a" covers 2..6 and "other" 5..8. The compound would also cover 2..6, so on "top" it would
    // still lie over "other" from 5 to 6.
    put(p, media("a", "top", 2, 4, "v"));
    put(p, media("other", "top", 5, 3, "v"));
    auto id = make_compound_clip(p, {"a"});
    ASSERT_TRUE(id);
    const std::string track = p.clips.at(*id).track_id();
    EXPECT_NE(track, "top");
    // The new track goes in at index 0 and pushes "top" to 1. Indexes taken before the call are
    // therefore out of date after it.
    ASSERT_EQ(p.tracks[0].id, track);
    EXPECT_EQ(p.tracks[1].id, "top");
    EXPECT_EQ(start_of(p, "other"), 5);
}

TEST(StoreCompound, ShortenedContentRefitsTheClipsThatShowIt) {
    Project p = two_layers();
    put(p, media("x", "main", 0, 10, "v"));
    auto id = make_compound_clip(p, {"x"});
    ASSERT_TRUE(id);
    const std::string key = *compound_key_of(p.clips.at(*id));
    // A second clip shows 2..5 s of it; the first shows the whole.
    MediaClip part = *p.clips.at(*id).as<MediaClip>();
    // The copy needs an id of its own before it's put in, as clips are keyed by id.
    part.id = "part";
    part.track_id = "top";
    part.source_in = 2;
    part.duration = 3;
    put(p, part);
    Project inner = compound_inner_project(p, *compound_contents(p, key));
    EXPECT_TRUE(inner.markers.empty());
    EXPECT_TRUE(inner.extra.contains("compounds"));
    // The inner project is separate: this cut from 10 s to 4 s reaches the outer clips only
    // through store_compound_contents.
    inner.clips.at("x").base().duration = 4;
    store_compound_contents(p, key, std::move(inner));
    EXPECT_EQ(p.clips.at(*id).duration(), 4);
    // The content now ends at 4 and this clip starts showing it at 2, so 4 - 2 = 2 s are left of
    // its 3 s. Its source_in stays, and only the end is trimmed.
    EXPECT_EQ(p.clips.at("part").duration(), 2);
    EXPECT_EQ(p.clips.at("part").as<MediaClip>()->source_in, 2);
    EXPECT_EQ(p.assets.at("compound:" + key).duration, 4);
    EXPECT_EQ(compound_contents(p, key)->clips.at(0).duration(), 4);
}

TEST(StoreCompound, ASilentCompoundStoredUnchangedStaysAsItWasUntilSoundGoesIn) {
    Project p = two_layers();
    // The last argument makes the asset silent, which is what leaves the compound asset without
    // sound below.
    add_asset(p, "mute", AssetKind::Video, 100, false);
    put(p, media("x", "main", 0, 10, "mute"));
    auto id = make_compound_clip(p, {"x"});
    ASSERT_TRUE(id);
    const std::string key = *compound_key_of(p.clips.at(*id));
    const std::string asset = "compound:" + key;
    ASSERT_FALSE(p.assets.at(asset).has_audio);
    const Project before = p;
    // Taking the contents out and storing them back unedited must change nothing at all, the sound
    // flag included.
    store_compound_contents(p, key, compound_inner_project(p, *compound_contents(p, key)));
    EXPECT_EQ(p, before);

    // A clip with its sound muted brings none; one playing the sound of "v" does.
    Project inner = compound_inner_project(p, *compound_contents(p, key));
    MediaClip quiet = media("q", "main", 0, 2, "v");
    quiet.audio_muted = true;
    put(inner, quiet);
    store_compound_contents(p, key, std::move(inner));
    EXPECT_FALSE(p.assets.at(asset).has_audio);
    // The inner project was moved into the store call, so it has to be built afresh before it's
    // used again.
    inner = compound_inner_project(p, *compound_contents(p, key));
    // This clip lies on a video track, so the flag comes from an unmuted clip whose asset has
    // sound and not from the kind of track.
    put(inner, media("s", "main", 2, 2, "v"));
    store_compound_contents(p, key, std::move(inner));
    EXPECT_TRUE(p.assets.at(asset).has_audio);
}

TEST(Flatten, AWindowOfTheCompoundLandsWhereTheClipShowsIt) {
    Project p = two_layers();
    put(p, media("lo", "main", 0, 10, "v"));
    // put returns a reference to the stored clip, so the transform is set in the project itself.
    // The values checked below show the order of the fields: x first, scale third, opacity last.
    put(p, media("hi", "top", 1, 8, "v")).transform = Transform{0.75, 0.5, 1.0, 0.0, 0.8};
    put(p, media("snd", "sound", 0, 10, "v")).volume = 0.8;
    auto id = make_compound_clip(p, {"lo", "hi", "snd"});
    ASSERT_TRUE(id);
    MediaClip& c = *p.clips.at(*id).as<MediaClip>();
    // The clip now shows 2..5 of the content at 10..13, so content time t lands at t - 2 + 10. All
    // three inner clips cover that whole window and are cut to it.
    c.source_in = 2;
    c.duration = 3;
    c.start = 10;
    c.transform = Transform{0.25, 0.5, 0.5, 0.0, 0.5};
    c.volume = 0.5;
    const Project flat = flattened_for_render(p);
    EXPECT_FALSE(has_compound_clips(flat));
    // A flattened clip's id is the compound clip's id, a slash and the inner id, so two clips
    // showing the same compound don't collide.
    const std::string lo = *id + "/lo", hi = *id + "/hi", snd = *id + "/snd";
    ASSERT_TRUE(flat.clips.contains(lo));
    // The lowest video track of the content takes the compound's own track. Tracks above it need
    // new ones.
    EXPECT_EQ(flat.clips.at(lo).track_id(), "main");
    EXPECT_DOUBLE_EQ(flat.clips.at(lo).start(), 10);
    EXPECT_DOUBLE_EQ(flat.clips.at(lo).end(), 13);
    // The upper content track becomes a track of its own directly above.
    const MediaClip& h = *flat.clips.at(hi).as<MediaClip>();
    EXPECT_EQ(h.track_id, *id + "/top");
    // Both start at 0, so if neither track is found the check below fails, since 0 + 1 isn't 0.
    std::size_t top_at = 0, main_at = 0;
    for (std::size_t i = 0; i < flat.tracks.size(); ++i) {
        if (flat.tracks[i].id == h.track_id) top_at = i;
        if (flat.tracks[i].id == "main") main_at = i;
    }
    EXPECT_EQ(top_at + 1, main_at);
    // The inner offset from the centre shrinks with the outer scale and is added to the outer
    // position: 0.25 + (0.75 - 0.5) * 0.5 = 0.375.
    EXPECT_DOUBLE_EQ(h.transform.x, 0.375);
    // Opacity, scale and volume multiply: 0.8 * 0.5 = 0.4, 1.0 * 0.5 = 0.5, and 0.8 * 0.5 = 0.4
    // for the sound.
    EXPECT_DOUBLE_EQ(h.transform.opacity, 0.4);
    EXPECT_DOUBLE_EQ(h.transform.scale, 0.5);
    EXPECT_DOUBLE_EQ(flat.clips.at(snd).as<MediaClip>()->volume, 0.4);
    // The input is untouched.
    EXPECT_TRUE(p.clips.contains(*id));
}

TEST(Flatten, HiddenOrMutedCompoundsAndColourKeys) {
    Project p = two_layers();
    put(p, media("lo", "main", 0, 4, "v"));
    auto id = make_compound_clip(p, {"lo"});
    ASSERT_TRUE(id);
    Project hidden = p;
    (void)hidden.clips.at(*id).set_extra("disabled", true);
    // A disabled compound gives no clips at all, rather than clips that are disabled in turn.
    EXPECT_TRUE(flattened_for_render(hidden).clips.empty());

    Project muted = p;
    muted.clips.at(*id).as<MediaClip>()->audio_muted = true;
    ASSERT_TRUE(muted.clips.at(*id).set_extra("grade", Json{{"exposure", 0.5}}));
    ASSERT_TRUE(muted.clips.at(*id).extra().contains("grade"));
    const Project flat = flattened_for_render(muted);
    // The mute was set on the outer clip only. Flattening has to hand it down, because the outer
    // clip is gone from the result.
    EXPECT_TRUE(flat.clips.at(*id + "/lo").as<MediaClip>()->audio_muted);
    const Clip& colour = flat.clips.at(*id + "/colour");
    // The grade isn't written onto the inner clips. It becomes an adjustment layer over them, and
    // "onlyTracks" keeps it off whatever else lies beneath.
    EXPECT_EQ(colour.as<MediaClip>()->asset_id, "adjustment-layer");
    EXPECT_EQ(*colour.extra().find("onlyTracks"), Json::array({"main"}));
    // Its track stands directly above the compound's own.
    EXPECT_EQ(flat.tracks.at(1).id, *id + "/colour");
    EXPECT_EQ(flat.tracks.at(1).name, "Compound colour");
    EXPECT_EQ(flat.tracks.at(2).id, "main");
}

TEST(Flatten, SevenLevelsShowTheOuterSixOnly) {
    Project p = two_layers();
    put(p, media("x", "main", 0, 2, "v"));
    std::string id = "x";
    for (int level = 0; level < 7; ++level) {
        // Each round packs the compound made by the round before, so "x" ends up inside seven of
        // them.
        auto made = make_compound_clip(p, {id});
        ASSERT_TRUE(made);
        id = *made;
    }
    const Project flat = flattened_for_render(p);
    // Opening stops after six levels, and the compound clip left at that depth is dropped as well,
    // so the renderer is never handed one.
    EXPECT_FALSE(has_compound_clips(flat));
    // The innermost video sat seven compounds deep: it is gone with its level.
    EXPECT_TRUE(flat.clips.empty());
}

TEST(Flatten, EachOfTheOuterSixLevelsShowsItsOwnClipAtItsOwnTime) {
    Project p = two_layers();
    put(p, media("x", "main", 0, 1, "v"));
    // Level k packs the level below with a clip "e{k}" just after it: e0 ends up seven
    // compounds deep beside x, e6 one deep.
    std::string id = "x";
    for (int level = 0; level < 7; ++level) {
        const std::string extra = "e" + std::to_string(level);
        // Each extra clip starts where the compound so far ends: that covers 0..1 + level, and the
        // clip starts at 1 + level. Every span starts at 0, so no time is shifted by the packing.
        put(p, media(extra, "main", 1.0 + level, 1, "v"));
        auto made = make_compound_clip(p, {id, extra});
        ASSERT_TRUE(made) << made.error().message;
        id = *made;
    }
    const Project flat = flattened_for_render(p);
    EXPECT_FALSE(has_compound_clips(flat));
    std::map<std::string, double> shown;
    for (const auto& [key, c] : flat.clips) {
        // Ids grow by one segment per level, so the part after the last slash is the original id.
        // Without a slash, rfind gives npos, and npos + 1 wraps to 0 and keeps the whole key.
        const std::string own = key.substr(key.rfind('/') + 1);
        shown[own] = c.start();
    }
    // "x" and "e0" are missing because they were packed first and so lie in the seventh level.
    EXPECT_EQ(shown, (std::map<std::string, double>{
                         {"e1", 2}, {"e2", 3}, {"e3", 4}, {"e4", 5}, {"e5", 6}, {"e6", 7}}));
}

TEST(Flatten, AColourKeyReachesThePicturesOfTheCompoundAndNotItsSound) {
    Project p = two_layers();
    add_track(p, "words", TrackKind::Text);
    put(p, media("hi", "top", 0, 4, "v"));
    put(p, media("lo", "main", 0, 4, "v"));
    put(p, media("snd", "sound", 0, 4, "v"));
    put(p, text("say", "words", 0, 4)).text = "Hello";
    auto id = make_compound_clip(p, {"hi", "lo", "snd", "say"});
    ASSERT_TRUE(id) << id.error().message;
    // Read from the clip, so the test doesn't presume which track the compound was given.
    const std::string outer_track = p.clips.at(*id).track_id();
    ASSERT_TRUE(p.clips.at(*id).set_extra("grade", Json{{"exposure", 0.5}}));
    const Project flat = flattened_for_render(p);
    // Looks a content clip up by its flattened id. A clip missing from the result throws here
    // instead of giving an empty track id.
    auto track_of = [&](const std::string& inner) {
        return flat.clips.at(*id + "/" + inner).track_id();
    };
    const Clip& colour = flat.clips.at(*id + "/colour");
    const Json* only = colour.extra().find("onlyTracks");
    ASSERT_TRUE(only && only->is_array());
    std::vector<std::string> listed;
    for (const Json& t : *only) listed.push_back(t.get<std::string>());
    ASSERT_FALSE(listed.empty());
    // The compound's own track has to come first. The order of the rest isn't fixed, which is why
    // both lists are sorted before they're compared.
    EXPECT_EQ(listed.front(), outer_track);
    std::sort(listed.begin(), listed.end());
    // "lo" has no entry of its own because it plays on the outer track, which is already listed.
    std::vector<std::string> want = {outer_track, track_of("hi"), track_of("say")};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(listed, want);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), track_of("snd")), 0);
    // The clips of the compound's own track are on the outer track.
    EXPECT_EQ(track_of("lo"), outer_track);
}

TEST(Framing, AspectToFrameAndTheFillRule) {
    Project p = two_layers();
    p.settings.aspect = Aspect::preset(Aspect::Kind::Portrait);
    add_asset(p, "tall", AssetKind::Image, 5);
    p.assets.at("tall").width = 1080;
    p.assets.at("tall").height = 1920;
    add_asset(p, "wide", AssetKind::Image, 5);
    p.assets.at("wide").width = 1920;
    p.assets.at("wide").height = 1080;
    put(p, media("t", "main", 0, 5, "tall"));
    put(p, media("w", "main", 5, 5, "wide"));
    // The result is the picture's shape divided by the frame's: 1080 / 1920 = 0.5625 in a frame of
    // the same shape gives 1.0. The wide picture gives 1.7778 / 0.5625, about 3.16.
    EXPECT_NEAR(*clip_aspect_to_frame(p, p.clips.at("t")), 1.0, 1e-9);
    EXPECT_GT(*clip_aspect_to_frame(p, p.clips.at("w")), 3.0);
    // A quarter turn swaps the sides, so the wide picture now counts as 0.5625 and matches the
    // frame.
    p.clips.at("w").as<MediaClip>()->transform.rotation = 90;
    EXPECT_NEAR(*clip_aspect_to_frame(p, p.clips.at("w")), 1.0, 1e-9);
    EXPECT_FALSE(clip_aspect_to_frame(p, Clip(text("x", "main", 0, 1))));
    // The first value is 1 / 1.08, so the allowed range is the same factor either way, with both
    // ends included.
    for (auto [r, fill] : {std::pair{0.9259259259259258, true},
                           {0.925, false},
                           {1.08, true},
                           {1.0801, false},
                           {1.0, true}})
        EXPECT_EQ(fills_frame_at(r), fill) << r;
    // The ratio of "t" is 1.0, which counts as filling, yet passing false still gives it the blur
    // keys: the argument decides, not the shape.
    set_clip_framing(p, "t", false);
    const MediaClip& t = *p.clips.at("t").as<MediaClip>();
    EXPECT_EQ(*t.extra.find("autoFrame"), "blur");
    EXPECT_TRUE(t.extra.contains("blurFill"));
    EXPECT_FALSE(t.extra.contains("fillsFrame"));
}

TEST(AdjustmentLayer, ALockedOverlayTrackSendsItToANewTrackAboveTheTopVideo) {
    Project p = two_layers();
    p.tracks[0].locked = true;
    auto id = add_adjustment_layer(p, 1.01);
    ASSERT_TRUE(id);
    const Clip& c = p.clips.at(*id);
    EXPECT_EQ(c.track_id(), p.tracks[0].id);
    EXPECT_EQ(p.tracks[1].id, "top");
    // The requested 1.01 is moved to the nearest frame, 1.0.
    EXPECT_DOUBLE_EQ(c.start(), 1.0);
    EXPECT_DOUBLE_EQ(c.duration(), 5.0);
    EXPECT_EQ(p.assets.at("adjustment-layer").src, "local:adjustment-layer");
    // The free overlay track is used next time.
    p.tracks[1].locked = false;
    // At 20 the new layer is clear of the first one, which covers 1..6.
    auto again = add_adjustment_layer(p, 20);
    EXPECT_EQ(p.clips.at(*again).track_id(), p.tracks[0].id);
}

}  // namespace

namespace {

// A compound "key" named `name` on track "main" whose own clips are `inner`; the outer clip
// "outer-<key>" shows it at 0-2 s.
void put_compound(Project& p, const std::string& key, const std::string& name,
                  std::vector<Clip> inner) {
    // Writes the entry directly, so the contents may name a key that isn't stored yet. The loop of
    // two compounds below needs that, as A refers to B before B exists.
    put_compound_entry(p, key, name, {p.tracks.at(1)}, inner);
    Asset a;
    a.id = "compound:" + key;
    a.kind = AssetKind::Video;
    a.name = name;
    // The asset says 2 s whatever `inner` holds. Flattening the 800 s compound further down still
    // reaches clips far beyond that.
    a.duration = 2;
    a.src = "local:compound";
    p.assets[a.id] = a;
}

}  // namespace

TEST(Flatten, ACompoundThatHoldsItselfIsLeftOutAndNamed) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*build)(Project&);
    };
    const Case cases[] = {
        {"directly",
         [](Project& p) {
             put_compound(p, "A", "Loop",
                          {Clip(media("x", "main", 0, 2, "v")),
                           Clip(media("me", "main", 0, 2, "compound:A"))});
         }},
        {"through a second compound",
         [](Project& p) {
             put_compound(p, "A", "Loop", {Clip(media("b", "main", 0, 2, "compound:B"))});
             put_compound(p, "B", "Inner", {Clip(media("a", "main", 0, 2, "compound:A"))});
         }},
        {"twenty times over",
         [](Project& p) {
             std::vector<Clip> inner;
             for (int i = 0; i < 20; ++i)
                 inner.emplace_back(
                     media("me" + std::to_string(10 + i), "main", 0, 2, "compound:A"));
             put_compound(p, "A", "Loop", std::move(inner));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = two_layers();
        c.build(p);
        put(p, media("outer", "main", 0, 2, "compound:A"));
        // The control: it plays no compound, so it must survive in all three cases.
        put(p, media("plain", "top", 0, 2, "v"));
        // Asks only about "A", because in the second case "B" lies on the same loop.
        EXPECT_EQ(self_containing_compounds(p).count("A"), 1u);
        FlattenNotes notes;
        const Project flat = flattened_for_render(p, &notes);
        // Only the clip that plays no compound is left; the project itself is untouched.
        ASSERT_EQ(flat.clips.size(), 1u);
        EXPECT_TRUE(flat.clips.contains("plain"));
        // One entry even when twenty inner clips lead back to "A": notes list compounds, not the
        // clips that were dropped.
        EXPECT_EQ(notes.self_containing, std::vector<std::string>{"A"});
        EXPECT_TRUE(p.clips.contains("outer"));
        EXPECT_EQ(compound_notice(p),
                  "\"Loop\" holds a copy of itself, so it can't be played. It's left out of the "
                  "preview and the export.");
    }
}

TEST(Flatten, ACompoundThatOnlyHoldsALoopStillShowsItsOwnClips) {
    Project p = two_layers();
    put_compound(p, "L", "Loop", {Clip(media("me", "main", 0, 2, "compound:L"))});
    put_compound(
        p, "O", "Outer",
        {Clip(media("x", "main", 0, 2, "v")), Clip(media("l", "top", 0, 2, "compound:L"))});
    put(p, media("outer", "main", 0, 2, "compound:O"));
    // "O" holds a loop but can't be reached from itself, so only "L" is named. Just the clip "l"
    // is left out, and "x" still plays.
    EXPECT_EQ(self_containing_compounds(p), std::set<std::string>{"L"});
    const Project flat = flattened_for_render(p);
    ASSERT_EQ(flat.clips.size(), 1u);
    EXPECT_TRUE(flat.clips.contains("outer/x"));
}

TEST(Flatten, StopsBeforeOneHundredThousandClipsWithTheSameKindOfNotice) {
    // 400 clips each showing the whole of a compound that holds 400 clips: 160,000 once flat.
    Project p = two_layers();
    std::vector<Clip> leaves, branches;
    for (int i = 0; i < 400; ++i) {
        // 400 clips of 0.005 s fill exactly 2 s, the length of each branch, so every branch shows
        // all of them. The branches in turn fill 400 * 2 = 800 s, the length of "outer".
        leaves.emplace_back(
            media("leaf" + std::to_string(1000 + i), "main", i * 0.005, 0.005, "v"));
        branches.emplace_back(
            media("branch" + std::to_string(1000 + i), "main", i * 2.0, 2.0, "compound:L"));
    }
    put_compound(p, "L", "Leaves", std::move(leaves));
    put_compound(p, "B", "Branches", std::move(branches));
    put(p, media("outer", "main", 0, 800, "compound:B"));
    FlattenNotes notes;
    const Project flat = flattened_for_render(p, &notes);
    EXPECT_LE(flat.clips.size(), kMaxFlattenedClips);
    // What was opened before the limit is kept: about 250 branches of 400 clips fit under 100,000.
    EXPECT_GT(flat.clips.size(), 90'000u);
    EXPECT_FALSE(has_compound_clips(flat));
    // The note names the compound that no longer fitted, not "B", which holds it.
    EXPECT_EQ(notes.too_many_clips, std::vector<std::string>{"L"});
    EXPECT_EQ(compound_notice(p),
              "\"Leaves\" holds more than 100,000 clips in all, so it can't be played. It's left "
              "out of the preview and the export.");
}

TEST(Flatten, ManyShortWindowsOfABigCompoundCountOnlyWhatTheyShow) {
    // 300 pieces of one 1,000-clip compound, each showing 1 of its clips: 300 clips once flat.
    Project p = two_layers();
    std::vector<Clip> inner;
    for (int i = 0; i < 1000; ++i)
        inner.emplace_back(media("c" + std::to_string(1000 + i), "main", i, 1, "v"));
    put_compound(p, "K", "Big", std::move(inner));
    for (int i = 0; i < 300; ++i) {
        MediaClip piece = media("piece" + std::to_string(1000 + i), "main", i, 1, "compound:K");
        // Piece i shows i + 0.25 to i + 0.75, which lies wholly inside inner clip i. Counting the
        // full contents for each piece would make 300 * 1,000 = 300,000 and trip the limit.
        piece.source_in = i + 0.25;
        piece.duration = 0.5;
        put(p, piece);
    }
    FlattenNotes notes;
    const Project flat = flattened_for_render(p, &notes);
    EXPECT_TRUE(notes.too_many_clips.empty());
    EXPECT_EQ(flat.clips.size(), 300u);
}

TEST(Flatten, AnOrdinaryCompoundHasNoNotice) {
    Project p = two_layers();
    put(p, media("x", "main", 0, 2, "v"));
    ASSERT_TRUE(make_compound_clip(p, {"x"}));
    EXPECT_TRUE(self_containing_compounds(p).empty());
    // No value at all, so a caller can tell "nothing to report" from a message.
    EXPECT_EQ(compound_notice(p), std::nullopt);
}

TEST(MakeCompound, ACompoundsValueThatIsNoObjectGivesWayAndTheClipsAreKept) {
    for (Json bad : {Json(3), Json("text"), Json::array(), Json(nullptr)}) {
        Project p = two_layers();
        // Set before packing, so make_compound_clip finds the place for its entry already taken by
        // something that can't hold keys.
        p.extra.put("compounds", bad);
        put(p, media("a", "main", 2, 2, "v"));
        auto id = make_compound_clip(p, {"a"});
        ASSERT_TRUE(id) << bad;
        const auto key = compound_key_of(p.clips.at(*id));
        ASSERT_TRUE(key);
        // The outer clip alone proves little, since "a" has already left the project. Reading the
        // contents back shows that it wasn't lost.
        const auto inside = compound_contents(p, *key);
        ASSERT_TRUE(inside) << "the packed clip is stored nowhere for " << bad;
        ASSERT_EQ(inside->clips.size(), 1u);
        EXPECT_EQ(inside->clips[0].id(), "a");
    }
}
