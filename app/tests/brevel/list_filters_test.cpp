/*
 * Runs list helpers that edit a vector or key list in place, then the tables of effect and
 * recording controls. The list tests build small inputs with repeated or near-equal entries, call
 * one helper and compare what is left, including its order. Where one input serves several calls,
 * it is copied afresh before each. The table tests apply one row to a default value and compare
 * every field they cover with an untouched default, so a row wired to the wrong field shows up.
 */
#include "brevel/list_filters.h"

#include "tavelin/core/records/template.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "brevel/home_builders.h"
#include "brevel/panel_callbacks.h"
#include "shell/theme.h"

namespace tavelin::app {
namespace {

// The size goes to the longer side and the other follows from the ratio: 4:5 at 24 gives a height
// of 24 and a width of 24 * 4 / 5 = 19.2, and 1000x250 at 20 gives 20 by 5. A square takes the
// size on both sides.
TEST(FormatSwatch, TheLongerSideTakesTheSizeWithAThinMutedBorder) {
    struct Case {
        const char* aspect;
        float size, w, h;
    };
    for (const Case& c : {Case{"16:9", 24, 24, 13.5f}, Case{"4:5", 24, 19.2f, 24},
                          Case{"9:16", 16, 9, 16}, Case{"1:1", 14, 14, 14},
                          Case{"1000x250", 20, 20, 5}}) {
        ui::Box b = aspect_swatch(*core::Aspect::parse(c.aspect), c.size);
        EXPECT_FLOAT_EQ(b.style.w.v, c.w) << c.aspect;
        EXPECT_FLOAT_EQ(b.style.h.v, c.h) << c.aspect;
        EXPECT_EQ(b.style.border, ui::Edges<float>::all(1.0f));
        EXPECT_EQ(b.style.border_color, ui::Color::rgb(palette::text_muted));
        EXPECT_EQ(b.style.radius, ui::Corners<float>::all(2.0f));
    }
}

core::Track track(std::string id, core::TrackKind kind) {
    core::Track t;
    t.id = std::move(id);
    t.kind = kind;
    return t;
}

std::vector<std::string> ids(const std::vector<core::Track>& tracks) {
    std::vector<std::string> out;
    for (const auto& t : tracks) out.push_back(t.id);
    return out;
}

TEST(ListFilters, TrackFiltersKeepOrderAndTakeEveryMatch) {
    using K = core::TrackKind;
    // The id "a" is there twice, with another track between, so a removal that stopped at the
    // first match would leave the audio one behind.
    const std::vector<core::Track> all{track("a", K::Video), track("t", K::Text), track("a", K::Audio),
                                       track("v", K::Video)};
    auto tracks = all;
    remove_track_entry(tracks, "a");
    EXPECT_EQ(ids(tracks), (std::vector<std::string>{"t", "v"}));
    tracks = all;
    remove_track_entry(tracks, "nope");
    EXPECT_EQ(ids(tracks), ids(all));
    tracks = all;
    keep_video_tracks(tracks);
    EXPECT_EQ(ids(tracks), (std::vector<std::string>{"a", "v"}));
    tracks = all;
    keep_one_track(tracks, "v");
    EXPECT_EQ(ids(tracks), (std::vector<std::string>{"v"}));

    core::Project p = core::new_project("p");
    // Only t2 has a clip, tied to it by the clip's track_id. The text track t1 goes, while v stays
    // although it is just as empty, because it is a video track.
    p.tracks = {track("t1", K::Text), track("v", K::Video), track("t2", K::Text)};
    core::TextClip title;
    title.id = "c";
    title.track_id = "t2";
    p.clips.emplace("c", core::Clip(title));
    remove_empty_text_tracks(p);
    EXPECT_EQ(ids(p.tracks), (std::vector<std::string>{"v", "t2"}));
}

TEST(ListFilters, KeyListsAndTheCompoundList) {
    // Only neighbours are merged: the third "a" comes after "b" and survives. The removal that
    // follows takes both remaining "a" entries, wherever they stand.
    std::vector<std::string> keys{"a", "a", "b", "a", "c", "c"};
    merge_repeated_keys(keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "a", "c"}));
    remove_key_text(keys, "a");
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "c"}));

    core::json::OpenKeys open;
    open.put("x", 1);
    open.put("compounds", core::Json::array());
    keep_compound_list(open);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(*open.find("compounds"), core::Json::array());
    // Without a "compounds" key the list ends up empty; no such key is added.
    core::json::OpenKeys none;
    none.put("x", 1);
    none.put("y", 2);
    keep_compound_list(none);
    EXPECT_TRUE(none.empty());
}

TEST(ListFilters, SentMessagesMarkersAndPaths) {
    std::vector<core::Outgoing> outbox(3);
    outbox[0].local_id = "m1";
    outbox[1].local_id = "m2";
    outbox[2].local_id = "m3";
    // The sent ids come in another order than the outbox and include one it doesn't hold, which is
    // ignored.
    remove_sent_messages(outbox, {"m3", "m1", "zz"});
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].local_id, "m2");

    std::vector<core::Marker> markers(3);
    markers[0].id = "k";
    markers[1].id = "j";
    markers[2].id = "k";
    remove_marker(markers, "k");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].id, "j");

    // Paths compare by component, so the doubled slash in the first entry makes no difference,
    // while "bb" is a different last component from "b". The numbers tell which entry was left.
    std::vector<std::pair<std::filesystem::path, int>> stored{{"/c/a//b", 1}, {"/c/a/bb", 2}, {"/c/a/b", 3}};
    remove_matching_paths(stored, "/c/a/b");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].second, 2);
    // The preview copies' list holds the paths as texts: they compare as paths all the same.
    std::vector<std::pair<std::string, double>> copies{{"/c//a.mp4", 0.5}, {"/c/b.mp4", 1}};
    remove_matching_paths(copies, "/c/a.mp4");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].first, "/c/b.mp4");

    std::vector<core::Template> templates(4);
    const char* keys[] = {"b", "a", "b", "a"};
    // Each name is the entry's starting position, so the names "0" and "1" show that the first
    // entry of each key is kept and that "b" stays ahead of "a": nothing is sorted.
    for (int i = 0; i < 4; ++i) templates[i].key = keys[i], templates[i].name = std::to_string(i);
    first_template_per_key(templates);
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates[0].name, "0");
    EXPECT_EQ(templates[1].name, "1");

    // The second entry is the same path as the first and is merged into it. The last one is that
    // path again but has b.mp4 before it, so it stays.
    std::vector<std::string> files{"/v/a.mp4", "/v//a.mp4", "/v/b.mp4", "/v/a.mp4"};
    merge_repeated_files(files, [](const std::string& f) { return f; });
    EXPECT_EQ(files, (std::vector<std::string>{"/v/a.mp4", "/v/b.mp4", "/v/a.mp4"}));
}

TEST(ListFilters, DeferredDeletionsSpareCopiesInUseAndForgetFilesAlreadyGone) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::path(testing::TempDir()) /
                     ("deferred-deletions-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "full");
    const auto busy = dir / "busy.mp4", idle = dir / "idle.mp4", gone = dir / "gone.mp4";
    // A non-empty folder can't be removed: its deletion fails and it stays listed.
    const auto stuck = dir / "full";
    for (const auto& f : {busy, idle, stuck / "x"}) std::ofstream(f) << "x";
    std::vector<std::filesystem::path> waiting{busy, idle, gone, stuck};
    // The busy copy leaves the list with its file kept, the idle one is deleted, and the one never
    // created is simply dropped. Only the failed deletion is left to try again.
    retry_deferred_deletions(waiting, {busy});
    EXPECT_EQ(waiting, (std::vector<std::filesystem::path>{stuck}));
    EXPECT_TRUE(std::filesystem::exists(busy));
    EXPECT_FALSE(std::filesystem::exists(idle));
    std::filesystem::remove_all(dir);
}

TEST(ListFilters, StereoFoldsToTheMeanOfEachPair) {
    // The 9 already there must survive, since the result is appended. The pairs give (1 + 3) / 2 =
    // 2, (-1 + 1) / 2 = 0 and (0.5 + 0.25) / 2 = 0.375, all exact in a float, so plain equality
    // will do.
    std::vector<float> mono{9};
    mix_stereo_to_mono({1, 3, -1, 1, 0.5f, 0.25f}, mono);
    EXPECT_EQ(mono, (std::vector<float>{9, 2, 0, 0.375f}));
}

TEST(PanelCallbacks, EachRowSetsOnlyItsOwnValue) {
    const char* ids[] = {"speed", "amount", "size", "mix", "ease"};
    const char* labels[] = {"Speed", "Amount", "Size", "Mix", "Fade"};
    ASSERT_EQ(effect_controls().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const EffectControl& row = effect_controls()[i];
        EXPECT_EQ(row.id, ids[i]);
        EXPECT_EQ(row.label, labels[i]);
        core::ClipEffect e;
        row.set(e, 0.25f);
        // The fields must stand in the same order as ids above, because index i picks both the row
        // and the one field allowed to change.
        const float got[] = {e.speed, e.amount, e.size, e.mix, e.ease};
        const core::ClipEffect d;
        const float was[] = {d.speed, d.amount, d.size, d.mix, d.ease};
        for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(got[j], i == j ? 0.25f : was[j]) << ids[i];
    }
    const char* switches[] = {"record-mic", "record-system", "record-cursor-fx", "record-hide-app"};
    ASSERT_EQ(recording_switches().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const RecordingSwitch& row = recording_switches()[i];
        EXPECT_EQ(row.id, switches[i]);
        core::RecordWith w;
        row.toggle(w);
        const bool got[] = {w.mic, w.system, w.cursor_fx, w.hide_app};
        const core::RecordWith d;
        const bool was[] = {d.mic, d.system, d.cursor_fx, d.hide_app};
        // The row's own switch must be the opposite of its default, whichever way that is, and the
        // others must still be at theirs.
        for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(got[j], i == j ? !was[j] : was[j]) << switches[i];
        row.toggle(w);
        EXPECT_EQ(w, d);
    }
}

}  // namespace
}  // namespace tavelin::app
