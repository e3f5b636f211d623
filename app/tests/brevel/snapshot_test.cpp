/*
 * Checks that a project snapshot gives back the project it was taken from, shares unchanged
 * entries with an earlier snapshot and notices differences that the written JSON would show. The
 * usual path is to take a snapshot, edit a copy of the project, compare the two, take a second
 * snapshot against the first and restore. Entries are shared only when the earlier snapshot is
 * handed to take. compare answers two questions: whether anything changed, and whether what
 * changed can be written so that it reads back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "brevel/snapshot.h"
#include "brevel/snapshot_words.h"
#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

TEST(ProjectSnapshot, SharesEveryEntryThatDidNotChange) {
    auto p = test::project_with_clips(50);
    p.transcripts.emplace("asset-1", core::Json::parse(R"({"words":[1,2,3]})"));
    auto first = ProjectSnapshot::take(p);
    test::media(p, "c120").start += 1;
    auto second = ProjectSnapshot::take(p, &first);
    // All but the one moved clip: head, 1 asset, 3 tracks, 49 clips, 1 transcript.
    EXPECT_EQ(second.entries(), 1u + 1 + 3 + 50 + 1);
    // Of the 56 entries 55 are the stored copies of the first snapshot; only c120 was stored anew.
    EXPECT_EQ(second.shared_entries(first), second.entries() - 1);
    EXPECT_EQ(core::project_to_json(second.restore()), core::project_to_json(p));
    // p has moved on since the first snapshot, so the expected project is made by moving c120
    // back. Adding 1 to a small whole start and taking it off again is exact, so the texts can be
    // compared.
    EXPECT_EQ(core::project_to_json(first.restore()), core::project_to_json([&] {
                  auto q = p;
                  test::media(q, "c120").start -= 1;
                  return q;
              }()));
}

// Whether a later snapshot holds the very transcripts of an earlier one: only when each
// snapshot between was taken against the one before and the transcripts stayed equal.
TEST(ProjectSnapshot, HoldingTheSameTranscriptsMeansTheyStayedEqual) {
    auto p = test::project_with_clips(3);
    p.transcripts.emplace("asset-1", core::Json::parse(R"({"words":[{"text":"a","start":1}]})"));
    const auto first = ProjectSnapshot::take(p);
    // This remembers which stored transcripts the snapshot holds. The later question is about the
    // same stored copies, not about equal contents.
    const HeldTranscripts held = held_transcripts(first);
    test::media(p, "c100").start += 1;
    const auto second = ProjectSnapshot::take(p, &first);
    EXPECT_TRUE(holds_transcripts(second, held));
    // Sharing passes along the chain: the third snapshot takes the transcripts from the second,
    // which had them from the first, so the first one's are still recognised.
    EXPECT_TRUE(holds_transcripts(ProjectSnapshot::take(p, &second), held));
    // Equal, but not shared: not taken against the earlier one.
    EXPECT_FALSE(holds_transcripts(ProjectSnapshot::take(p), held));

    struct Case {
        const char* name;
        std::function<void(core::Project&)> change;
    };
    // The second case replaces the integer 1 by the float 1.0. The two are equal as numbers but
    // are written differently, so the transcript counts as changed.
    const Case cases[] = {
        {"a word's text", [](core::Project& q) { q.transcripts["asset-1"]["words"][0]["text"] = "b"; }},
        {"an integer start that was a float",
         [](core::Project& q) { q.transcripts["asset-1"]["words"][0]["start"] = 1.0; }},
        {"a transcript added", [](core::Project& q) { q.transcripts["asset-2"] = core::Json::object(); }},
        {"the transcript gone", [](core::Project& q) { q.transcripts.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto q = p;
        c.change(q);
        // Taken against the second snapshot, so that a false answer comes from the edit and not
        // from a missing predecessor.
        EXPECT_FALSE(holds_transcripts(ProjectSnapshot::take(q, &second), held));
    }
}

TEST(ProjectSnapshot, ALaterChangeOfTheProjectNeverShowsInASnapshot) {
    auto p = test::project_with_clips(2);
    auto s = ProjectSnapshot::take(p);
    test::media(p, "c100").volume = 0.5;
    p.tracks.pop_back();
    auto back = s.restore();
    EXPECT_EQ(test::media(back, "c100").volume, 1.0);
    EXPECT_EQ(back.tracks.size(), 3u);
}

TEST(ProjectSnapshot, CompareFindsAddedRemovedAndRenamedEntries) {
    auto p = test::project_with_clips(3);
    auto s = ProjectSnapshot::take(p);
    // The unedited project must compare as unchanged first; otherwise the cases below would pass
    // with a compare that always reports a change.
    EXPECT_FALSE(s.compare(p).changed);
    struct Case {
        const char* what;
        std::function<void(core::Project&)> change;
    };
    const Case cases[] = {
        {"clip removed", [](core::Project& q) { q.clips.erase("c101"); }},
        {"clip key renamed",
         [](core::Project& q) {
             // Only the map key changes here; the clip inside still says c102. The key therefore
             // has to be compared apart from the clip's own id.
             auto node = q.clips.extract("c102");
             node.key() = "c199";
             q.clips.insert(std::move(node));
         }},
        {"track moved", [](core::Project& q) { std::swap(q.tracks[0], q.tracks[1]); }},
        {"marker added",
         [](core::Project& q) {
             q.markers.push_back({"m", 1.0, "", "", {}});
         }},
        {"open key", [](core::Project& q) { q.extra.put("markIn", 2.0); }},
        {"settings", [](core::Project& q) { q.settings.fps = 25; }},
        {"cover time", [](core::Project& q) { q.cover_time = 3; }},
        {"asset", [](core::Project& q) { q.assets.begin()->second.duration = 9; }},
    };
    for (const auto& c : cases) {
        auto q = p;
        c.change(q);
        EXPECT_TRUE(s.compare(q).changed) << c.what;
        // None of these edits brings in a non-finite number, so each change stays writable.
        EXPECT_TRUE(s.compare(q).writable) << c.what;
    }
}

// A project of a few thousand clips, so its lists span many stored runs.
core::Project large_project() {
    auto p = test::project_with_clips(3000);
    core::Json words = core::Json::array();
    // The starts are floats from 0.0 in steps of 0.5. Later cases rely on that: word 0 holds 0.0,
    // whose sign can be flipped, and word 2 holds 1.0, which can be replaced by the integer 1.
    for (int i = 0; i < 500; ++i)
        words.push_back({{"text", "w" + std::to_string(i)}, {"start", i * 0.5}});
    p.transcripts.emplace("asset-1", core::Json{{"words", std::move(words)}});
    return p;
}

TEST(ProjectSnapshot, AnUnchangedLargeProjectSharesEveryEntry) {
    const auto p = large_project();
    const auto first = ProjectSnapshot::take(p);
    const auto second = ProjectSnapshot::take(p, &first);
    // With thousands of clips the count must still come out whole: every entry of the first
    // snapshot is found again in the second.
    EXPECT_EQ(second.shared_entries(first), first.entries());
    EXPECT_FALSE(second.compare(p).changed);
}

TEST(ProjectSnapshot, OneDeepFieldOfOneClipAmongThousandsIsFound) {
    const auto p = large_project();
    const auto s = ProjectSnapshot::take(p);
    struct Case {
        const char* what;
        std::function<void(core::Project&)> change;
    };
    // These edits are as small as a change can be. 1e-9 shows that there is no tolerance, while
    // -0.0 for 0.0 and 1 for 1.0 are equal under == and differ only in how they are written, so a
    // plain == would miss them.
    const Case cases[] = {
        {"crop", [](core::Project& q) { test::media(q, "c1717").crop.left += 1e-9; }},
        {"open key of a clip",
         [](core::Project& q) { test::media(q, "c2345").extra.put("note", "x"); }},
        {"word in a transcript",
         [](core::Project& q) { q.transcripts.at("asset-1")["words"][377]["text"] = "W377"; }},
        {"zero's sign in a transcript",
         [](core::Project& q) { q.transcripts.at("asset-1")["words"][0]["start"] = -0.0; }},
        {"integer for a float in a transcript",
         [](core::Project& q) { q.transcripts.at("asset-1")["words"][2]["start"] = 1; }},
        {"last clip",
         [](core::Project& q) {
             // Ids sort as text, so the last clip is c999 and not c3099.
             std::prev(q.clips.end())->second.as<core::MediaClip>()->volume = 0.25;
         }},
    };
    for (const auto& c : cases) {
        auto q = p;
        c.change(q);
        EXPECT_TRUE(s.compare(q).changed) << c.what;
        const auto t = ProjectSnapshot::take(q, &s);
        // Exactly one entry is lost in each case. A transcript is a single entry, so one changed
        // word replaces that transcript and nothing else.
        EXPECT_EQ(t.shared_entries(s), s.entries() - 1) << c.what;
        EXPECT_EQ(core::project_to_json(t.restore()), core::project_to_json(q)) << c.what;
    }
}

// Texts are stored with their lengths, so moving letters from one field into the next is a
// change, whatever the lengths.
TEST(ProjectSnapshot, TextMovedBetweenNeighbouringFieldsIsAChange) {
    auto p = test::project_with_clips(1);
    // The lengths lie around 8, 16 and 256. At 255, for example, one track id has 255 letters and
    // the other 256.
    const std::size_t lengths[] = {0, 1, 7, 8, 15, 16, 255, 256, 300};
    for (const std::size_t n : lengths) {
        // With n = 1, a holds "t" and "xy" while b holds "tx" and "y". Run together both read
        // "txy", so only the lengths tell them apart.
        auto a = p, b = p;
        test::media(a, "c100").track_id = std::string(n, 't');
        test::media(a, "c100").asset_id = "xy";
        test::media(b, "c100").track_id = std::string(n, 't') + "x";
        test::media(b, "c100").asset_id = "y";
        EXPECT_FALSE(clip_equals(a.clips.at("c100"), b.clips.at("c100"))) << n;
        EXPECT_TRUE(ProjectSnapshot::take(a).compare(b).changed) << n;
        // The counter-check: b against its own snapshot is no change, so the result above comes
        // from the moved letter.
        EXPECT_FALSE(ProjectSnapshot::take(b).compare(b).changed) << n;
    }
}

// A snapshot holds equal styles once. Styles that differ only in a float's sign, or in an
// integer that was a float, are not equal: each caption and title comes back with its own.
TEST(ProjectSnapshot, EqualStylesHeldOnceStillRestoreEachClipsOwn) {
    auto p = test::project_with_clips(1);
    const std::string track = p.tracks[0].id;
    // Three sizes are zero in different forms: -0.0, 0.0 and the integer 0. A lookup for equal
    // styles that used == would merge them and give some clips back the wrong one. The last three
    // are no objects at all, and must survive just the same.
    const core::Json styles[] = {
        core::Json{{"size", 0.05}, {"font", "inter-black"}},
        core::Json{{"size", -0.0}},
        core::Json{{"size", 0.0}},
        core::Json{{"size", 0}},
        core::Json::array({1, 2}),
        core::Json(),
        core::Json("bold"),
    };
    // Seven styles over 70 clips give each style ten clips. Every tenth clip is a title, and as 7
    // and 10 have no common factor, the seven titles (i = 9, 19, ... 69) each get a different
    // style; the other nine uses of a style are captions.
    for (int i = 0; i < 70; ++i) {
        const core::Json& style = styles[i % std::size(styles)];
        if (i % 10 == 9) {
            core::TextClip t;
            t.id = "k" + std::to_string(100 + i);
            t.track_id = track;
            t.start = i;
            t.duration = 1;
            t.text = "Title";
            t.style = style;
            p.clips.emplace(t.id, std::move(t));
            continue;
        }
        core::CaptionClip c;
        c.id = "k" + std::to_string(100 + i);
        c.track_id = track;
        c.start = i;
        c.duration = 1;
        c.words = {{"w" + std::to_string(i), 0.0, 0.5, {}}};
        c.style = style;
        p.clips.emplace(c.id, std::move(c));
    }
    // Only for titles and captions: for another kind, such as the media clip c100, the last cast
    // gives null and must not be followed. Callers check the kind first.
    auto style = [](core::Project& q, const std::string& id) -> core::Json& {
        auto& clip = q.clips.at(id);
        if (auto* t = clip.as<core::TextClip>()) return t->style;
        return clip.as<core::CaptionClip>()->style;
    };
    const auto first = ProjectSnapshot::take(p);
    EXPECT_TRUE(project_equals(first.restore(), p));
    EXPECT_EQ(core::project_to_json(first.restore()), core::project_to_json(p));

    // Every object style restyled, as "A+" does to every caption.
    auto q = p;
    // Array, null and text styles are left alone, because setting a key by name is meant for
    // objects. The three zero sizes all become 0.06 here, so styles that were distinct in the
    // first snapshot are now equal.
    for (auto& [id, clip] : q.clips)
        if (clip.as<core::CaptionClip>() || clip.as<core::TextClip>())
            if (auto& s = style(q, id); s.is_object()) s["size"] = 0.06;
    EXPECT_TRUE(first.compare(q).changed);
    const auto second = ProjectSnapshot::take(q, &first);
    EXPECT_FALSE(second.compare(q).changed);
    EXPECT_TRUE(project_equals(second.restore(), q));
    // The second snapshot was built on the first one's entries, yet the first must still give back
    // the old styles.
    EXPECT_TRUE(project_equals(first.restore(), p));

    // One style among many equal ones.
    auto r = q;
    // k107 is the caption with i = 7, and 7 % 7 = 0 gives it the first style, which nine other
    // clips have too. Changing it must not reach those nine.
    style(r, "k107")["font"] = "bebas";
    EXPECT_TRUE(second.compare(r).changed);
    const auto third = ProjectSnapshot::take(r, &second);
    EXPECT_EQ(third.shared_entries(second), third.entries() - 1);
    EXPECT_EQ(core::project_to_json(third.restore()), core::project_to_json(r));
    EXPECT_EQ(core::project_to_json(second.restore()), core::project_to_json(q));
    // The comparison also works backwards, from the later snapshot to the earlier project.
    EXPECT_TRUE(third.compare(q).changed);
}

TEST(ProjectSnapshot, ANaNInATranscriptEqualsItself) {
    auto p = test::project_with_clips(1);
    // NaN is not equal to itself under ==, so a plain comparison would report this untouched
    // project as changed each time.
    p.transcripts.emplace("asset-1", core::Json{{"words", {{{"start", std::nan("")}}}}});
    const auto s = ProjectSnapshot::take(p);
    EXPECT_FALSE(s.compare(p).changed);
}

// One record of every kind with every field set, so each key shows in the written form.
core::Project every_field_project() {
    // The media clip is filled first, then one clip of each other kind is added. The ids b1 and k1
    // are looked up again by tests below.
    auto p = test::project_with_clips(1);
    auto& m = test::media(p, "c100");
    m.link_id = "link";
    m.origin = "user";
    m.keyframes = core::KeyframeMap{{"x", {{0.25, 0.5, {}}, {1.5, 0.75, {}}}}};
    m.keyframes->at("x")[1].extra.put("linear", true);
    m.fade_in = 0.5;
    m.fade_out = 0.25;
    m.audio_muted = true;
    m.transform = {0.25, 0.75, 1.5, 12.0, 0.5};
    m.crop = {0.125, 0.25, 0.375, 0.0625};
    m.reversed = true;
    m.speed_ramp = std::vector<double>{1.0, 2.0};
    m.transition_in = core::Json{{"kind", "fade"}, {"duration", 0.5}};
    core::FocusZoom z;
    z.id = "z1";
    z.start = 0.5;
    z.end = 1.5;
    z.x = z.y = 0.25;
    z.w = z.h = 0.5;
    z.zoom_in = z.zoom_out = 0.3;
    z.follow = z.automatic = true;
    z.path = {{0.5, 0.25, 0.75}};
    z.extra.put("note", "z");
    m.focus_zooms = std::vector<core::FocusZoom>{z};
    m.extra.put("bubble", core::Json{{"r", 0.25}});
    const std::string track = m.track_id;

    core::TextClip t;
    t.id = "t1";
    t.track_id = track;
    t.duration = 2;
    t.text = "Title";
    t.style = core::Json{{"size", 40}, {"bold", true}};
    t.extra.put("k", "v");
    core::CaptionClip c;
    c.id = "k1";
    c.track_id = track;
    c.duration = 2;
    c.words = {{"one", 0.0, 0.5, {}}, {"two", 0.5, 1.0, {}}};
    // Only the first word gets a source; the second leaves those optional fields unset, so both
    // forms are present.
    c.words[0].asset = "asset-1";
    c.words[0].src_start = 2.0;
    c.words[0].src_end = 2.5;
    c.words[1].extra.put("hidden", true);
    c.preset = "bold";
    c.style = core::Json{{"fill", "#fff"}};
    c.highlight_color = "#ffd400";
    core::ShapeClip sh;
    sh.id = "s1";
    sh.track_id = track;
    sh.duration = 1;
    sh.shape = "circle";
    core::BleepClip bl;
    bl.id = "b1";
    bl.track_id = track;
    bl.duration = 0.5;
    bl.asset = "asset-1";
    bl.src_start = 1.0;
    bl.src_end = 1.5;
    for (core::Clip clip : {core::Clip(t), core::Clip(c), core::Clip(sh), core::Clip(bl)})
        p.clips.emplace(clip.id(), std::move(clip));

    auto& a = p.assets.at("asset-1");
    a.name = "a.mp4";
    a.width = 1920;
    a.height = 1080;
    a.proxy_src = "/nowhere/a.proxy.mp4";
    a.size = 12345;
    a.extra.put("codec", "h264");
    p.tracks[0].extra.put("colour", "#123456");
    p.markers.push_back({"m1", 2.5, "Cue", "#ffb020", {}});
    p.settings.extra.put("note", 1);
    p.cover_time = 1.25;
    p.extra.put("markIn", 0.5);
    // The transcript holds a float, an unsigned 1, a negative integer, a truth value, texts and a
    // null, so there is a leaf for each kind that changed_leaves handles.
    p.transcripts.emplace(
        "asset-1", core::Json::parse(R"({"language":"en","words":[{"text":"hi","start":0.5,)"
                                     R"("end":1,"n":-2,"sure":true,"tags":["a",null]}]})"));
    return p;
}

// Every way to change one leaf of a value read from JSON: another number, the sign of a
// float (so 0 becomes -0), more text, another enumeration name, the other truth value.
std::vector<core::Json> changed_leaves(const core::Json& leaf) {
    using K = core::Json::value_t;
    switch (leaf.type()) {
        case K::number_float:
            // A leaf of 0.5 gives 1.0 and -0.5; a leaf of 0.0 gives 0.5 and -0.0, the second
            // differing in the sign alone.
            return {leaf.get<double>() + 0.5, -leaf.get<double>()};
        case K::number_unsigned:
            return {leaf.get<std::uint64_t>() + 1};
        case K::number_integer:
            // JSON numbers below zero are read as this type, so -2 becomes -3; moving away from
            // zero keeps the number negative.
            return {leaf.get<std::int64_t>() - 1};
        case K::boolean:
            return {!leaf.get<bool>()};
        case K::null:
            return {1};
        case K::string: {
            std::vector<core::Json> out{leaf.get<std::string>() + "x"};
            // An enumeration field would refuse a text with "x" added, so known names are tried as
            // well. The leaf's own name is skipped, as it would be no change.
            for (const char* name : {"video", "audio", "image", "text", "gentle", "snappy",
                                     "caption", "media", "shape", "bleep"})
                if (leaf != name) out.emplace_back(name);
            return out;
        }
        default:
            return {};
    }
}

// Walks objects and arrays depth first and hands f the path of each plain value. The path is
// passed by value, so each branch extends its own copy. An empty object or array has no leaves and
// is passed over in silence.
void each_leaf(const core::Json& v, core::Json::json_pointer at,
               const std::function<void(const core::Json::json_pointer&)>& f) {
    if (v.is_object()) {
        for (const auto& [k, e] : v.items()) each_leaf(e, at / k, f);
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i) each_leaf(v[i], at / i, f);
    } else {
        f(at);
    }
}

TEST(ProjectSnapshot, AChangeOfAnyLeafOfTheWrittenFormIsAChangeAndRestores) {
    const auto p = every_field_project();
    const auto s = ProjectSnapshot::take(p);
    ASSERT_FALSE(s.compare(p).changed);
    // Edits are made in the written form and read back into a project. The test so needs no list
    // of fields: one that is written but not compared by the snapshot shows up by itself, provided
    // every_field_project sets it.
    const core::Json form = core::json::to_value(p);
    std::size_t tried = 0;
    each_leaf(form, core::Json::json_pointer(), [&](const core::Json::json_pointer& at) {
        for (const auto& changed : changed_leaves(form.at(at))) {
            auto edited = form;
            edited.at(at) = changed;
            auto q = core::json::from_value<core::Project>(edited);
            // The reader refuses some (an unknown name, a clip of another type).
            if (!q) continue;
            // Counts the edits the reader accepted. Without the check at the end, a reader that
            // refused everything would let the test pass with nothing compared.
            ++tried;
            EXPECT_TRUE(s.compare(*q).changed) << at.to_string() << " = " << changed.dump();
            EXPECT_FALSE(project_equals(p, *q)) << at.to_string();
            // Building on s makes the new snapshot reuse entries, so a change that goes unnoticed
            // would also come back as the old value here.
            const auto t = ProjectSnapshot::take(*q, &s);
            EXPECT_EQ(core::project_to_json(t.restore()), core::project_to_json(*q))
                << at.to_string();
            EXPECT_FALSE(t.compare(*q).changed) << at.to_string();
        }
    });
    EXPECT_GT(tried, 200u);
}

TEST(ProjectSnapshot, FieldsThatDifferUnderTheSameWrittenFormAreNoChange) {
    auto p = every_field_project();
    auto& bleep = *p.clips.at("b1").as<core::BleepClip>();
    bleep.src_start = std::nan("");
    const auto s = ProjectSnapshot::take(p);
    auto q = p;
    // Either is written as null and reads back as none.
    q.clips.at("b1").as<core::BleepClip>()->src_start = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(s.compare(q).changed);
    EXPECT_TRUE(project_equals(p, q));
    // An absent number is still a change from a non-finite one, although both read back as none.
    q.clips.at("b1").as<core::BleepClip>()->src_start.reset();
    EXPECT_TRUE(s.compare(q).changed);
}

// A word's source numbers are optional, as a bleep's are: a non-finite one is written as
// null and read back as none, so the file check lets it through and so must the snapshot.
TEST(ProjectSnapshot, ANonFiniteCaptionWordSourceLeavesTheChangeWritable) {
    const auto p = every_field_project();
    const auto s = ProjectSnapshot::take(p);
    auto q = p;
    auto& word = q.clips.at("k1").as<core::CaptionClip>()->words[0];
    word.src_start = std::nan("");
    const auto change = s.compare(q);
    EXPECT_TRUE(change.changed);
    EXPECT_TRUE(change.writable);
    // The check of the whole project must agree with the snapshot's writable answer, and the round
    // trip below shows what the file keeps: the NaN start comes back as none, the end stays 2.5.
    EXPECT_TRUE(core::check_project_writable(q));
    auto back = core::parse_project_json(core::project_to_json(q));
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_FALSE(back->clips.at("k1").as<core::CaptionClip>()->words[0].src_start);
    EXPECT_EQ(back->clips.at("k1").as<core::CaptionClip>()->words[0].src_end, 2.5);

    auto r = q;
    // NaN and minus infinity are both written as null, so swapping one for the other leaves the
    // file the same.
    r.clips.at("k1").as<core::CaptionClip>()->words[0].src_start = -HUGE_VAL;
    EXPECT_FALSE(ProjectSnapshot::take(q).compare(r).changed);
}

TEST(ProjectSnapshot, ANonFiniteValueAnywhereAmongManyChangesMakesTheChangeUnwritable) {
    const auto p = large_project();
    const auto s = ProjectSnapshot::take(p);
    auto moved = p;
    // With every clip moved, the first difference is found at once. The bad value further on is
    // only seen if the check for writability goes through all changed entries.
    for (auto& [id, clip] : moved.clips) clip.base().start += 1;
    struct Case {
        const char* what;
        std::function<void(core::Project&)> change;
        bool writable;
    };
    const Case cases[] = {
        {"all moved", [](core::Project&) {}, true},
        {"the last clip's volume",
         [](core::Project& q) {
             std::prev(q.clips.end())->second.as<core::MediaClip>()->volume = std::nan("");
         },
         false},
        {"a marker",
         [](core::Project& q) { q.markers.push_back({"m", HUGE_VAL, "", "", {}}); }, false},
        {"a new clip",
         [](core::Project& q) {
             // This entry has no counterpart in the snapshot, so new entries need the same check
             // as changed ones.
             auto c = q.clips.at("c101");
             c.base().id = "zz";
             c.base().duration = -HUGE_VAL;
             q.clips.emplace("zz", c);
         },
         false},
        // Json values write a non-finite number as null: no reader refuses that.
        {"a transcript",
         [](core::Project& q) { q.transcripts.at("asset-1")["words"][3]["start"] = std::nan(""); },
         true},
    };
    for (const auto& c : cases) {
        auto q = moved;
        c.change(q);
        const auto change = s.compare(q);
        EXPECT_TRUE(change.changed) << c.what;
        EXPECT_EQ(change.writable, c.writable) << c.what;
    }
    // A non-finite value the snapshot already held is not part of the change.
    auto with_nan = p;
    test::media(with_nan, "c2999").fade_in = std::nan("");
    const auto held = ProjectSnapshot::take(with_nan);
    // c2999 is skipped so that its entry, NaN included, stays equal to the stored one. The change
    // then consists of the other clips, whose numbers are all finite.
    for (auto& [id, clip] : with_nan.clips)
        if (id != "c2999") clip.base().start += 1;
    EXPECT_TRUE(held.compare(with_nan).changed);
    EXPECT_TRUE(held.compare(with_nan).writable);
}

// Clips added and removed among thousands: every other clip keeps its stored copy and each
// snapshot gives back its own project, however the stored runs are cut.
TEST(ProjectSnapshot, AddedAndRemovedClipsLeaveTheRestSharedAndEachStepRestores) {
    auto p = large_project();
    std::vector<ProjectSnapshot> steps{ProjectSnapshot::take(p)};
    std::vector<std::string> written{core::project_to_json(p)};
    struct Step {
        const char* what;
        std::function<void(core::Project&)> change;
        // Entries of the previous step removed or changed.
        std::size_t lost;
    };
    // The edits build on each other in the same project, so their order matters: c100 is gone
    // after the second, which is why later copies are made from c101.
    const Step edits[] = {
        {"added in the middle",
         [](core::Project& q) {
             auto c = q.clips.at("c1500");
             c.base().id = "c1500a";
             q.clips.emplace("c1500a", c);
         },
         0},
        {"first removed", [](core::Project& q) { q.clips.erase("c100"); }, 1},
        {"last removed", [](core::Project& q) { q.clips.erase(std::prev(q.clips.end())); }, 1},
        {"many removed",
         [](core::Project& q) {
             // The 200 clips c2000 to c2199 are all still there at this point, hence 200 lost
             // entries.
             for (int i = 2000; i < 2200; ++i) q.clips.erase("c" + std::to_string(i));
         },
         200},
        {"added before every other",
         [](core::Project& q) {
             auto c = q.clips.at("c101");
             c.base().id = "a0";
             q.clips.emplace("a0", c);
         },
         0},
        {"one moved and one added at the end",
         [](core::Project& q) {
             test::media(q, "c2500").start += 1;
             auto c = q.clips.at("c101");
             c.base().id = "z9";
             q.clips.emplace("z9", c);
         },
         1},
    };
    for (const auto& e : edits) {
        e.change(p);
        auto s = ProjectSnapshot::take(p, &steps.back());
        // The reference points into the vector, so the new snapshot may be pushed only after its
        // last use; growing the vector can move the elements.
        const auto& before = steps.back();
        // Every entry of the previous step that is still there unchanged is shared.
        EXPECT_EQ(s.shared_entries(before), before.entries() - e.lost) << e.what;
        EXPECT_TRUE(before.compare(p).changed) << e.what;
        EXPECT_FALSE(s.compare(p).changed) << e.what;
        steps.push_back(std::move(s));
        written.push_back(core::project_to_json(p));
    }
    // Restoring waits until all edits are done, so that a step whose shared entries were altered
    // by a later one would be noticed.
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(core::project_to_json(steps[i].restore()), written[i]) << i;
}

}  // namespace
}  // namespace tavelin::app
