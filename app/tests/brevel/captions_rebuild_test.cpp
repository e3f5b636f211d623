#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel_fixture.h"
#include "edit/edit_fixture.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::app {
namespace {

using namespace core::testing;
using core::Json;
using Words = std::vector<std::tuple<std::string, double, double>>;

Json transcript(const Words& words) {
    Json list = Json::array();
    for (const auto& [text, s, e] : words)
        list.push_back({{"text", text}, {"start", s}, {"end", e}});
    return Json{{"words", list}};
}

// One video clip from 0 s playing asset "a" as heard, 30 fps; no text track yet.
core::Project speech(const Words& words) {
    core::Project p = blank_project();
    add_track(p, "v", core::TrackKind::Video);
    add_asset(p, "a", core::AssetKind::Video, 60);
    p.transcripts["a"] = transcript(words);
    put(p, core::testing::media("c", "v", 0, 20, "a"));
    return p;
}

const Words kFour = {{"w1", 1.0, 1.2}, {"w2", 1.4, 1.6}, {"w3", 1.8, 2.0}, {"w4", 2.2, 2.4}};

// Automatic captions by start: (start, end, words joined by blanks).
std::vector<std::tuple<double, double, std::string>> auto_captions(const core::Project& p) {
    std::vector<std::tuple<double, double, std::string>> out;
    for (const auto& [id, clip] : p.clips)
        if (const auto* c = clip.as<core::CaptionClip>(); c && c->is_automatic()) {
            std::string text;
            for (const auto& w : c->words) text += (text.empty() ? "" : " ") + w.text;
            out.emplace_back(c->start, c->start + c->duration, text);
        }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> texts(const core::Project& p) {
    std::vector<std::string> out;
    for (const auto& c : auto_captions(p)) out.push_back(std::get<2>(c));
    return out;
}

TEST(RebuildCaptionClips, GroupsThreeWordsAndAddsTheCaptionsTrackFirst) {
    core::Project p = speech(kFour);
    EXPECT_EQ(rebuild_caption_clips(p, 3, false), 0u);
    EXPECT_EQ(texts(p), (std::vector<std::string>{"w1 w2 w3", "w4"}));
    ASSERT_FALSE(p.tracks.empty());
    EXPECT_EQ(p.tracks.front().name, "Captions");
    EXPECT_EQ(p.tracks.front().kind, core::TrackKind::Text);
    for (const auto& [id, clip] : p.clips)
        if (const auto* c = clip.as<core::CaptionClip>()) {
            EXPECT_EQ(c->track_id, p.tracks.front().id);
            EXPECT_EQ(c->style, Json::object());
            EXPECT_EQ(c->transform.y, 0.75);
            // Each word says where it was heard, so later edits can find it again.
            EXPECT_EQ(c->words.front().asset, "a");
        }
}

TEST(RebuildCaptionClips, HiddenAndCoveredWordsStayOutAndSplitTheirNeighbours) {
    struct Case {
        const char* name;
        bool hide_w2;
        bool keep_over_w2;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing left out", false, false, {"w1 w2 w3", "w4"}},
        {"a hidden word", true, false, {"w1", "w3 w4"}},
        {"a kept clip over it", false, true, {"w1", "w3 w4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p = speech(kFour);
        if (c.hide_w2) p.extra.put("hiddenCaptionWords", Json::parse(R"([["a", 1.4, 1.6]])"));
        if (c.keep_over_w2) {
            add_track(p, "t", core::TrackKind::Text);
            auto& kept = put(p, caption("kept", "t", 1.3, 0.4, std::string("edited")));
            kept.words.push_back({"fixed", 0.0, 0.4, {}});
        }
        EXPECT_EQ(rebuild_caption_clips(p, 3, false), c.keep_over_w2 ? 1u : 0u);
        EXPECT_EQ(texts(p), c.expected);
        if (c.keep_over_w2) {
            EXPECT_TRUE(p.clips.contains("kept"));
        }
    }
}

TEST(RebuildCaptionClips, ClearingTheHiddenListBringsTheWordsBack) {
    core::Project p = speech(kFour);
    p.extra.put("hiddenCaptionWords", Json::parse(R"([["a", 1.4, 1.6]])"));
    rebuild_caption_clips(p, 3, true);
    EXPECT_EQ(texts(p), (std::vector<std::string>{"w1 w2 w3", "w4"}));
    EXPECT_EQ(p.extra.find("hiddenCaptionWords"), nullptr);
}

TEST(RebuildCaptionClips, LineTimesLandOnTheFrameGrid) {
    core::Project p = speech({{"a", 1.01, 1.5}, {"b", 1.6, 2.49}});
    rebuild_caption_clips(p, 3, false);
    const auto caps = auto_captions(p);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_NEAR(std::get<0>(caps[0]), 1.0, 1e-9);
    EXPECT_NEAR(std::get<1>(caps[0]), 2.5, 1e-9);
}

TEST(RebuildCaptionClips, TheFirstCaptionClipGivesStyleAndHeight) {
    core::Project p = speech(kFour);
    add_track(p, "t", core::TrackKind::Text);
    auto& first = put(p, caption("0first", "t", 30, 1, std::string("auto")));
    first.style = Json{{"font", "anton"}};
    first.transform.y = 0.3;
    rebuild_caption_clips(p, 1, false);
    EXPECT_EQ(texts(p), (std::vector<std::string>{"w1", "w2", "w3", "w4"}));
    EXPECT_FALSE(p.clips.contains("0first"));  // automatic, so replaced
    for (const auto& [id, clip] : p.clips)
        if (const auto* c = clip.as<core::CaptionClip>()) {
            EXPECT_EQ(c->style, (Json{{"font", "anton"}}));
            EXPECT_EQ(c->transform.y, 0.3);
        }
}

// Two clips of one recording (words every 0.4 s, a comma now and then) on track "v", with
// captions made from them.
core::Project captioned_talk() {
    Words words;
    for (int i = 0; i < 100; ++i)
        words.emplace_back("w" + std::to_string(i) + (i % 7 == 6 ? "," : ""), 0.1 + 0.4 * i,
                           0.4 + 0.4 * i);
    core::Project p = speech(words);
    p.clips.at("c").as<core::MediaClip>()->duration = 10;
    put(p, core::testing::media("d", "v", 10, 10, "a")).source_in = 20;
    rebuild_caption_clips(p, 3, false);
    return p;
}

// Every caption clip (or every other clip) as written to the file, without its id, in a stable
// order.
std::vector<std::string> clips_without_ids(const core::Project& p, bool captions) {
    std::vector<std::string> out;
    for (const auto& [id, clip] : p.clips)
        if ((clip.as<core::CaptionClip>() != nullptr) == captions) {
            Json j = clip.to_json_value();
            j.erase("id");
            out.push_back(j.dump());
        }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> captions_without_ids(const core::Project& p) {
    return clips_without_ids(p, true);
}

void forget_source(core::CaptionWord& w) {
    w.asset.reset();
    w.src_start.reset();
    w.src_end.reset();
}

// What captions made from nothing give after the edit: the project edited, the word keys of
// its automatic captions dropped (so none is taken back), and the captions made again.
core::Project rebuilt_after(const core::Project& p,
                            const std::function<void(core::Project&)>& edit) {
    core::Project fresh = p;
    edit(fresh);
    for (auto& [id, clip] : fresh.clips)
        if (auto* caption = clip.as<core::CaptionClip>(); caption && caption->is_automatic())
            for (auto& w : caption->words) forget_source(w);
    rebuild_caption_clips(fresh, 3, false);
    return fresh;
}

TEST(RebuildCaptionClips, TakingOldCaptionsBackGivesWhatAFreshRebuildGives) {
    using core::MediaClip;
    struct Case {
        const char* name;
        std::function<void(core::Project&)> edit;
        std::size_t max_words = 3;
        // Whether some captions only move, so their clips are taken back; none: either.
        std::optional<bool> reuses = true;
    };
    const Case cases[] = {
        {"nothing changed", [](core::Project&) {}},
        {"a second cut out", [](core::Project& p) { p.cut_time_ranges({{4.0, 5.0}}); }},
        {"the second clip later", [](core::Project& p) { p.clips.at("d").base().start = 13.3; }},
        {"the second clip at double speed",
         [](core::Project& p) {
             auto& d = *p.clips.at("d").as<MediaClip>();
             d.speed = 2;
             d.duration = 5;
         }},
        {"the first clip muted",
         [](core::Project& p) { p.clips.at("c").as<MediaClip>()->audio_muted = true; }},
        {"a kept caption over some words",
         [](core::Project& p) {
             put(p, caption("kept", p.tracks.front().id, 2.05, 0.9, std::string("edited")))
                 .words.push_back({"fixed", 0.0, 0.9, {}});
         }},
        {"a hidden word",
         [](core::Project& p) {
             p.extra.put("hiddenCaptionWords", Json::parse(R"([["a", 2.1, 2.4]])"));
         }},
        {"another style on the first caption",
         [](core::Project& p) {
             for (auto& [id, clip] : p.clips)
                 if (auto* c = clip.as<core::CaptionClip>()) {
                     c->style = Json{{"font", "anton"}};
                     c->transform.y = 0.2;
                     break;
                 }
         }},
        {"a word heard differently",
         [](core::Project& p) { p.transcripts["a"]["words"][12]["text"] = "other"; }},
        {"one word at a time", [](core::Project&) {}, 1, std::nullopt},
        // Lines of the two clips overlap, so later lines cut into earlier ones.
        {"the clips over each other",
         [](core::Project& p) {
             add_track(p, "v2", core::TrackKind::Video);
             auto& d = *p.clips.at("d").as<MediaClip>();
             d.track_id = "v2";
             d.start = 3.05;
         },
         3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project p = captioned_talk();
        c.edit(p);
        std::set<std::string> before;
        for (const auto& [id, clip] : p.clips)
            if (const auto* caption = clip.as<core::CaptionClip>(); caption && caption->is_automatic())
                before.insert(id);
        // No old caption can be taken back once its words lost their sources.
        core::Project fresh = p;
        for (auto& [id, clip] : fresh.clips)
            if (auto* caption = clip.as<core::CaptionClip>(); caption && caption->is_automatic())
                for (auto& w : caption->words) forget_source(w);

        EXPECT_EQ(rebuild_caption_clips(p, c.max_words, false),
                  rebuild_caption_clips(fresh, c.max_words, false));
        EXPECT_EQ(captions_without_ids(p), captions_without_ids(fresh));
        for (const auto& [id, clip] : p.clips)
            if (!clip.as<core::CaptionClip>()) {
                EXPECT_EQ(clip, fresh.clips.at(id)) << id;
            }
        std::size_t taken_back = 0;
        for (const auto& [id, clip] : p.clips)
            taken_back += clip.as<core::CaptionClip>() && before.contains(id);
        if (c.reuses) {
            EXPECT_EQ(taken_back > 0, *c.reuses) << taken_back;
        }
    }
}

// Lines no old caption can take back are made in the storage of the replaced clips: whatever
// those held (extra keys, word keys in another order or with other values, more or fewer
// words, links, keyframes), each caption is the one a rebuild with no old captions makes.
TEST(RebuildCaptionClips, CaptionsMadeInReplacedClipsAreThoseMadeAnew) {
    core::Project p = captioned_talk();
    const std::string track = p.tracks.front().id;
    core::Project blank = p;
    std::erase_if(blank.clips, [](const auto& e) {
        const auto* c = e.second.template as<core::CaptionClip>();
        return c && c->is_automatic();
    });
    std::set<std::string> old;
    int n = 0;
    for (auto& [id, clip] : p.clips) {
        auto* c = clip.as<core::CaptionClip>();
        if (!c || !c->is_automatic()) continue;
        old.insert(id);
        // The first caption gives style and height to all: the ones a rebuild starts from.
        if (n++ > 0) {
            c->style = Json{{"font", "anton"}};
            c->transform.y = 0.1;
        }
        c->link_id = "l";
        c->keyframes.emplace();
        c->preset = "bold";
        c->highlight_color = "#000000";
        c->extra.put("mood", Json("x"));
        for (std::size_t i = 0; i < c->words.size(); ++i) {
            auto& w = c->words[i];
            switch ((n + i) % 4) {
                case 0:  // a whole source, other values: never taken back
                    w.asset = "b";
                    w.src_start = -0.0;
                    w.src_end = 0.0;
                    break;
                case 1:  // part of a source
                    w.asset.reset();
                    w.src_start = 1.0;
                    w.src_end.reset();
                    break;
                case 2:
                    w.extra.put("more", Json(true));
                    break;
                default:
                    forget_source(w);
            }
            w.text += "!";
        }
        if (n % 3 == 0) c->words.push_back({"extra", 0.0, 0.1, {}});
        if (n % 3 == 1) c->words.resize(1);
    }
    ASSERT_GT(old.size(), 10u);

    EXPECT_EQ(rebuild_caption_clips(p, 3, false), rebuild_caption_clips(blank, 3, false));
    EXPECT_EQ(captions_without_ids(p), captions_without_ids(blank));
    std::size_t captions = 0;
    for (const auto& [id, clip] : p.clips)
        if (const auto* c = clip.as<core::CaptionClip>()) {
            ++captions;
            EXPECT_FALSE(old.contains(id)) << id;
            EXPECT_EQ(c->id, id);
        }
    EXPECT_EQ(captions, old.size());

    // More lines than old clips (one word at a time), and fewer (the second clip shortened):
    // the clips run out, or some are left over.
    struct Case {
        const char* name;
        std::size_t max_words;
        std::function<void(core::Project&)> edit;
    };
    const Case cases[] = {
        {"more lines", 1, [](core::Project&) {}},
        {"fewer lines", 3,
         [](core::Project& q) { q.clips.at("d").as<core::MediaClip>()->duration = 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::Project q = captioned_talk();
        c.edit(q);
        for (auto& [id, clip] : q.clips)
            if (auto* caption = clip.as<core::CaptionClip>())
                for (auto& w : caption->words) w.text += "!";
        core::Project fresh = q;
        std::erase_if(fresh.clips, [](const auto& e) {
            const auto* caption = e.second.template as<core::CaptionClip>();
            return caption && caption->is_automatic();
        });
        rebuild_caption_clips(q, c.max_words, false);
        rebuild_caption_clips(fresh, c.max_words, false);
        EXPECT_EQ(captions_without_ids(q), captions_without_ids(fresh));
    }
}

// The caption step after an edit keeps the clip of every line whose words came back and only
// moves it; what it gives is what captions made afresh from the edited project give.
TEST(RechunkCaptions, KeepsTheClipsOfUnchangedLinesAndMatchesAFreshRebuild) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> edit;
        // Automatic captions whose clips must not survive, by their first word; the rest must.
        std::set<std::string> changed;
    };
    auto hide = [](core::Project& p, double s, double e) {
        Json list = Json::array();
        list.push_back(Json::array({"a", s, e}));
        p.extra.put("hiddenCaptionWords", list);
    };
    // Lines of captioned_talk(): w0 w1 w2 | w3 w4 w5 | w6, | w7 w8 w9 | w10 w11 w12 | w13, ...
    // up to w24 w50 w51 across the two clips, ... | w73 w74.
    const Case cases[] = {
        // Between w5 and w6,: every later line moves 0.06 s, none changes.
        {"a cut before a line", [](core::Project& p) { p.cut_time_ranges({{2.42, 2.48}}); }, {}},
        // Between w4 and w5: the cut splits that line's caption itself, so it is made again.
        {"a cut between the words of a line",
         [](core::Project& p) { p.cut_time_ranges({{2.02, 2.08}}); },
         {"w3"}},
        // w4 goes: its line takes w6, and the lines after it are as before.
        {"a cut through a word of a line",
         [](core::Project& p) { p.cut_time_ranges({{1.7, 2.1}}); },
         {"w3", "w6,"}},
        // w74 goes with the end of the last caption, which keeps w73 and so stays.
        {"a cut after the other lines", [](core::Project& p) { p.cut_time_ranges({{19.65, 20}}); },
         {}},
        // w53 hidden: w52 | w54 w55, in place of w52 w53 w54 | w55,.
        {"a hidden word and a cut",
         [&](core::Project& p) {
             hide(p, 0.1 + 0.4 * 53, 0.4 + 0.4 * 53);
             p.cut_time_ranges({{2.42, 2.48}});
         },
         {"w52", "w55,"}},
        // Over w10 and w11 once the cut (through the first caption) moved them.
        {"a hand-made caption and a cut",
         [](core::Project& p) {
             put(p, caption("kept", p.tracks.front().id, 4.05, 0.9, std::string("edited")))
                 .words.push_back({"fixed", 0.0, 0.9, {}});
             p.cut_time_ranges({{0.42, 0.48}});
         },
         {"w0", "w10", "w13,"}},
        // A title under a line on the captions track: lines are laid one by one and clear it.
        {"a title on the captions track",
         [](core::Project& p) {
             put(p, text("title", p.tracks.front().id, 6.1, 0.2));
             p.cut_time_ranges({{2.42, 2.48}});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ViewFixture f;
        f.b().project = captioned_talk();
        std::map<std::string, std::pair<std::string, const core::Clip*>> before;
        for (const auto& [id, clip] : f.b().project.clips)
            if (const auto* caption = clip.as<core::CaptionClip>())
                before[id] = {caption->words.front().text, &clip};

        const core::Project fresh = rebuilt_after(f.b().project, c.edit);

        f.b().edit(c.edit);
        const core::Project& p = f.b().project;
        EXPECT_EQ(captions_without_ids(p), captions_without_ids(fresh));
        // Cuts give the parts after them new ids.
        EXPECT_EQ(clips_without_ids(p, false), clips_without_ids(fresh, false));
        EXPECT_EQ(f.b().undo_stack.size(), 1u);

        std::size_t still = 0;
        for (const auto& [id, was] : before) {
            const bool changed = c.changed.contains(was.first);
            auto now = p.clips.find(id);
            if (changed) {
                EXPECT_EQ(now, p.clips.end()) << was.first;
                continue;
            }
            if (now == p.clips.end()) continue;
            ++still;
            EXPECT_EQ(&now->second, was.second) << was.first;  // moved, not made again
        }
        EXPECT_EQ(still, before.size() - c.changed.size());
    }
}

// A song's "la la la": dozens of lines share their first word's text, so old captions are
// told apart by where their words were heard. A cut before a line moves every line; each takes
// back its own clip, and no clip goes to another line's words.
TEST(RechunkCaptions, LinesOfOneRepeatedWordTakeBackTheirOwnClips) {
    Words words;
    for (int i = 0; i < 120; ++i) words.emplace_back("la", 0.1 + 0.4 * i, 0.4 + 0.4 * i);
    test::ViewFixture f;
    f.b().project = speech(words);
    f.b().project.clips.at("c").as<core::MediaClip>()->duration = 48;
    rebuild_caption_clips(f.b().project, 3, false);
    // The clip each caption's first word source start names, before the edit.
    std::map<double, const core::Clip*> by_source;
    for (const auto& [id, clip] : f.b().project.clips)
        if (const auto* c = clip.as<core::CaptionClip>())
            by_source[core::caption_word_source(c->words.front())->second] = &clip;
    ASSERT_EQ(by_source.size(), 40u);

    // Between two lines: every caption after it moves 0.06 s earlier.
    const auto cut = [](core::Project& p) { p.cut_time_ranges({{1.22, 1.28}}); };
    const core::Project fresh = rebuilt_after(f.b().project, cut);

    f.b().edit(cut);
    EXPECT_EQ(captions_without_ids(f.b().project), captions_without_ids(fresh));
    std::size_t kept = 0;
    for (const auto& [id, clip] : f.b().project.clips)
        if (const auto* c = clip.as<core::CaptionClip>()) {
            const double source = core::caption_word_source(c->words.front())->second;
            EXPECT_EQ(&clip, by_source.at(source)) << source;
            ++kept;
        }
    EXPECT_EQ(kept, by_source.size());
}

// The two clips of a talk swap places: the later clip's lines come first, though their
// captions were made after the others. Every line still takes back its own clip, wherever in
// the old order it is, and a clip whose texts match is never taken for other words.
TEST(RechunkCaptions, LinesWhoseClipsSwapPlacesTakeBackTheirOwnClips) {
    test::ViewFixture f;
    f.b().project = captioned_talk();
    // Each caption clip by its words, before the edit.
    auto words_of = [](const core::CaptionClip& c) {
        std::string out;
        for (const auto& w : c.words) out += w.text + " ";
        return out;
    };
    std::map<std::string, const core::Clip*> by_words;
    for (const auto& [id, clip] : f.b().project.clips)
        if (const auto* c = clip.as<core::CaptionClip>()) by_words[words_of(*c)] = &clip;
    ASSERT_GT(by_words.size(), 10u);

    const auto swap = [](core::Project& p) {
        p.clips.at("c").base().start = 10;
        p.clips.at("d").base().start = 0;
    };
    const core::Project fresh = rebuilt_after(f.b().project, swap);

    f.b().edit(swap);
    EXPECT_EQ(captions_without_ids(f.b().project), captions_without_ids(fresh));
    ASSERT_EQ(texts(f.b().project).front().substr(0, 3), "w50");
    std::size_t kept = 0;
    for (const auto& [id, clip] : f.b().project.clips)
        if (const auto* c = clip.as<core::CaptionClip>()) {
            const auto was = by_words.find(words_of(*c));
            if (was == by_words.end()) continue;
            EXPECT_EQ(&clip, was->second) << words_of(*c);
            ++kept;
        }
    // Lines fall as before from the first comma of each clip on: w56 to w72 of the clip now
    // first, w7 to w23 of the other.
    EXPECT_EQ(kept, 14u);
}

// A cut at the start of a long talk moves every later line's words along by one, so thousands
// of captions are made again at once: the same as a fresh rebuild.
TEST(RechunkCaptions, ThousandsOfLinesMadeAgainAtOnceMatchAFreshRebuild) {
    Words words;
    for (int i = 0; i < 6000; ++i)
        words.emplace_back("t" + std::to_string(i), 0.1 + 0.4 * i, 0.4 + 0.4 * i);
    test::ViewFixture f;
    f.b().project = speech(words);
    f.b().project.assets.at("a").duration = 2500;
    f.b().project.clips.at("c").as<core::MediaClip>()->duration = 2400;
    rebuild_caption_clips(f.b().project, 3, false);
    ASSERT_EQ(auto_captions(f.b().project).size(), 2000u);
    std::set<std::string> before;
    for (const auto& [id, clip] : f.b().project.clips)
        if (clip.as<core::CaptionClip>()) before.insert(id);

    const auto cut = [](core::Project& p) { p.cut_time_ranges({{1.25, 1.65}}); };
    const core::Project fresh = rebuilt_after(f.b().project, cut);

    f.b().edit(cut);
    EXPECT_EQ(captions_without_ids(f.b().project), captions_without_ids(fresh));
    // t3 goes: only the first line, t0 t1 t2, keeps its clip.
    std::size_t kept = 0;
    for (const auto& [id, clip] : f.b().project.clips)
        if (clip.as<core::CaptionClip>()) kept += before.contains(id);
    EXPECT_EQ(kept, 1u);
}

// Hundreds of lines of which a cut makes one or two again: the new clips join the map among
// all the kept ones, each under its own id, as a fresh rebuild would lay them.
TEST(RechunkCaptions, AFewLinesMadeAgainAmongHundredsMatchAFreshRebuild) {
    struct Case {
        const char* name;
        std::vector<core::Span> cuts;
        std::size_t made;
    };
    // Lines: t0 t1 t2 | t3 t4 t5 | ...; word k lies at 0.1 + 0.4 k. A cut between two words of
    // a line cuts its caption too, so that line is made again; the rest only move.
    const Case cases[] = {
        {"between t0 and t1, in the first line", {{0.42, 0.48}}, 1},
        {"between t301 and t302, in the middle", {{120.82, 120.88}}, 1},
        {"between t598 and t599, in the last line", {{239.62, 239.68}}, 1},
        {"in two lines", {{120.82, 120.88}, {130.42, 130.48}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Words words;
        for (int i = 0; i < 600; ++i)
            words.emplace_back("t" + std::to_string(i), 0.1 + 0.4 * i, 0.4 + 0.4 * i);
        test::ViewFixture f;
        f.b().project = speech(words);
        f.b().project.assets.at("a").duration = 250;
        f.b().project.clips.at("c").as<core::MediaClip>()->duration = 240;
        rebuild_caption_clips(f.b().project, 3, false);
        ASSERT_EQ(auto_captions(f.b().project).size(), 200u);
        std::set<std::string> before;
        for (const auto& [id, clip] : f.b().project.clips)
            if (clip.as<core::CaptionClip>()) before.insert(id);

        const auto cut = [&](core::Project& p) { p.cut_time_ranges(c.cuts); };
        const core::Project fresh = rebuilt_after(f.b().project, cut);

        f.b().edit(cut);
        EXPECT_EQ(captions_without_ids(f.b().project), captions_without_ids(fresh));
        std::size_t kept = 0, made = 0;
        for (const auto& [id, clip] : f.b().project.clips)
            if (const auto* caption = clip.as<core::CaptionClip>()) {
                EXPECT_EQ(caption->id, id);
                (before.contains(id) ? kept : made) += 1;
            }
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(kept + made, auto_captions(fresh).size());
    }
}

// ---- The caption step of every edit.

struct RechunkFixture : test::ViewFixture {
    RechunkFixture() {
        b().project = speech(kFour);
        rebuild_caption_clips(b().project, 3, false);
    }
    std::vector<std::string> caption_ids() {
        std::vector<std::string> out;
        for (const auto& [id, clip] : b().project.clips)
            if (clip.as<core::CaptionClip>()) out.push_back(id);
        return out;
    }
};

TEST(RechunkCaptions, WordsThatMoveAreCaptionedAgainInTheSameUndoStep) {
    RechunkFixture f;
    f.b().edit([](core::Project& p) { p.clips.at("c").as<core::MediaClip>()->start = 5; });
    const auto caps = auto_captions(f.b().project);
    ASSERT_EQ(caps.size(), 2u);
    EXPECT_NEAR(std::get<0>(caps[0]), 6.0, 1e-9);
    EXPECT_EQ(f.b().undo_stack.size(), 1u);
    f.b().undo();
    EXPECT_NEAR(std::get<0>(auto_captions(f.b().project)[0]), 1.0, 1e-9);
}

TEST(RechunkCaptions, StopsWhenNothingAboutTheWordsChanged) {
    struct Case {
        const char* name;
        std::function<void(core::Project&)> op;
    };
    const Case cases[] = {
        {"same words", [](core::Project& p) { p.name = "Renamed"; }},
        // New transcripts are the listening results' business.
        {"changed transcripts",
         [](core::Project& p) {
             p.transcripts["a"] = transcript({{"new", 3.0, 3.5}});
             p.clips.at("c").as<core::MediaClip>()->start = 5;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RechunkFixture f;
        const auto before = f.caption_ids();
        f.b().edit(c.op);
        EXPECT_EQ(f.caption_ids(), before);
    }
    // Without caption clips nothing is made.
    test::ViewFixture plain;
    plain.b().project = speech(kFour);
    plain.b().edit([](core::Project& p) { p.clips.at("c").as<core::MediaClip>()->start = 5; });
    EXPECT_TRUE(auto_captions(plain.b().project).empty());
}

TEST(RechunkCaptions, ADeletedCaptionsWordsStayOutAfterLaterEdits) {
    RechunkFixture f;
    std::string last;
    for (const auto& [id, clip] : f.b().project.clips)
        if (const auto* c = clip.as<core::CaptionClip>(); c && c->words.front().text == "w4")
            last = id;
    f.b().edit([&](core::Project& p) { p.delete_clips({last}); });
    EXPECT_EQ(texts(f.b().project), (std::vector<std::string>{"w1 w2 w3"}));
    f.b().edit([](core::Project& p) { p.clips.at("c").as<core::MediaClip>()->start = 2; });
    EXPECT_EQ(texts(f.b().project), (std::vector<std::string>{"w1 w2 w3"}));
    // Making the captions on request brings it back.
    rebuild_captions(f.b(), false);
    EXPECT_EQ(texts(f.b().project), (std::vector<std::string>{"w1 w2 w3", "w4"}));
}

// An edit starts from the words the edit before it left, unless the project changed between
// the two by other means: here the clip went back and its captions with it, so the second
// move is one the captions must follow again.
TEST(RechunkCaptions, WordsMovedOutsideAnEditAreNotTakenForTheLastEditsWords) {
    RechunkFixture f;
    const auto to_five = [](core::Project& p) { p.clips.at("c").as<core::MediaClip>()->start = 5; };
    f.b().edit(to_five);
    ASSERT_NEAR(std::get<0>(auto_captions(f.b().project).at(0)), 6.0, 1e-9);
    f.b().project.clips.at("c").as<core::MediaClip>()->start = 0;
    rebuild_caption_clips(f.b().project, 3, false);
    ASSERT_NEAR(std::get<0>(auto_captions(f.b().project).at(0)), 1.0, 1e-9);
    f.b().edit(to_five);
    EXPECT_NEAR(std::get<0>(auto_captions(f.b().project).at(0)), 6.0, 1e-9);
}

// A run of edits, undos and a change made outside an edit gives what the same run gives when
// no edit may start from the one before: captions, anchored bleep and every other clip.
TEST(RechunkCaptions, EditsStartingFromTheLastEditsWordsEndAsIfEachStartedAfresh) {
    using Step = std::function<void(Brevel&)>;
    const auto edit = [](std::function<void(core::Project&)> op) {
        return Step([op](Brevel& b) { b.edit(op); });
    };
    const auto move_d = [](double by) {
        return [by](core::Project& p) { p.clips.at("d").as<core::MediaClip>()->start += by; };
    };
    const std::vector<std::pair<const char*, Step>> steps = {
        {"cut", edit([](core::Project& p) { p.cut_time_ranges({{2.02, 2.08}}); })},
        {"transcript changed outside",
         [](Brevel& b) { b.project.transcripts["a"]["words"][55]["start"] = 22.15; }},
        {"move", edit(move_d(0.3))},
        {"split", edit([](core::Project& p) { (void)p.split_at(12.0, {}); })},
        {"move back", edit(move_d(-0.3))},
        {"undo", [](Brevel& b) { b.undo(); }},
        {"move after undo", edit(move_d(1.0))},
        {"undo twice",
         [](Brevel& b) {
             b.undo();
             b.undo();
         }},
        {"redo", [](Brevel& b) { b.redo(); }},
        {"transcript changed again",
         [](Brevel& b) { b.project.transcripts["a"]["words"][58]["text"] = "w58!"; }},
        {"cut after it", edit([](core::Project& p) { p.cut_time_ranges({{0.42, 0.48}}); })},
        {"transcript changed by an edit that moves words", edit([](core::Project& p) {
             p.transcripts["a"]["words"][60]["text"] = "w60?";
             p.clips.at("d").as<core::MediaClip>()->start += 0.2;
         })},
        {"mute outside", [](Brevel& b) { b.project.clips.at("c").as<core::MediaClip>()->audio_muted = true; }},
        {"move after mute", edit(move_d(0.5))},
    };
    core::Project start = captioned_talk();
    (void)start.add_bleep(std::nullopt, core::BleepAnchor{"a", 20.9, 21.2}, 10.9, 11.2);
    test::ViewFixture reusing, afresh;
    reusing.b().project = start;
    afresh.b().project = start;
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step(reusing.b());
        afresh.b().words_memo.reset();
        step(afresh.b());
        EXPECT_EQ(captions_without_ids(reusing.b().project),
                  captions_without_ids(afresh.b().project));
        EXPECT_EQ(clips_without_ids(reusing.b().project, false),
                  clips_without_ids(afresh.b().project, false));
    }
}

TEST(RebuildCaptions, WithoutWordsOnlyTheNoticeChanges) {
    test::ViewFixture f;
    f.b().project = speech({});
    const auto undo = f.b().undo_stack.size();
    rebuild_captions(f.b(), false);
    EXPECT_EQ(f.b().captions->notice, "No speech was heard.");
    EXPECT_EQ(f.b().undo_stack.size(), undo);
    EXPECT_TRUE(auto_captions(f.b().project).empty());
}

// ---- Spoken words on the timeline.

TEST(SpokenWords, CaptionWordsWinOverTheTranscript) {
    core::Project p = speech(kFour);
    add_track(p, "t", core::TrackKind::Text);
    auto& c = put(p, caption("x", "t", 12, 2));
    c.words = {{"hello", 0.5, 0.9, {}}, {"there", 1.0, 1.4, {}}};
    EXPECT_EQ(spoken_words_on_timeline(p),
              (std::vector<SpokenWord>{{"hello", 12.5, 12.9}, {"there", 13.0, 13.4}}));
}

TEST(SpokenWords, BlankCaptionWordsGiveNothingAndDoNotFallBack) {
    core::Project p = speech(kFour);
    add_track(p, "t", core::TrackKind::Text);
    put(p, caption("x", "t", 0, 2)).words = {{" ", 0.0, 0.5, {}}, {"", 0.5, 1.0, {}}};
    EXPECT_TRUE(spoken_words_on_timeline(p).empty());
}

TEST(SpokenWords, MutedMediaStillGivesItsWordsAndOverlapsMergeByStart) {
    core::Project p = speech({{"one", 1.0, 1.5}});
    p.clips.at("c").as<core::MediaClip>()->audio_muted = true;
    EXPECT_EQ(spoken_words_on_timeline(p), (std::vector<SpokenWord>{{"one", 1.0, 1.5}}));

    add_track(p, "t", core::TrackKind::Text);
    put(p, caption("x", "t", 0, 3)).words = {{"a", 0.0, 0.5, {}}, {"c", 2.0, 2.5, {}}};
    put(p, caption("y", "t", 1, 3)).words = {{"b", 0.0, 0.5, {}}};
    std::vector<std::string> order;
    for (const auto& w : spoken_words_on_timeline(p)) order.push_back(w.text);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace tavelin::app
