// Random sequences of the main edits: afterwards no two clips of a track lie over each other
// by more than half a frame, and no clip of a locked track has changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "edit/edit_fixture.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

// Moves may leave half a frame of overlap and snapping a start to the grid another half.
constexpr double tolerance = 1.0 / 30;

// These names must match the track ids that starting_project adds. The edits draw from both lists,
// so locked tracks are targeted as well.
const char* const open_tracks[] = {"T", "V", "M", "U"};
const char* const locked_tracks[] = {"LV", "LU"};

// Fills six tracks with six clips each, using the caller's generator so that the project follows
// from the seed. The tracks start free of overlaps, which the main test relies on.
Project starting_project(std::mt19937& rng, bool magnet) {
    Project p = blank_project(magnet);
    add_track(p, "T", TrackKind::Text);
    add_track(p, "LV", TrackKind::Video, true);
    add_track(p, "V", TrackKind::Video);
    add_track(p, "M", TrackKind::Video);
    add_track(p, "U", TrackKind::Audio);
    add_track(p, "LU", TrackKind::Audio, true);
    add_asset(p, "vid", AssetKind::Video, 40);
    add_asset(p, "snd", AssetKind::Audio, 40);
    add_asset(p, "pic", AssetKind::Image, 0, false);
    std::uniform_real_distribution<double> gap(0.0, 1.5);
    std::uniform_real_distribution<double> length(0.2, 4.0);
    int n = 0;
    for (const char* track : {"T", "LV", "V", "M", "U", "LU"}) {
        double t = gap(rng);
        for (int i = 0; i < 6; ++i) {
            // The counter runs on across tracks, so ids stay unique: T0 to T5, then LV6 and so on
            // up to LU35.
            const std::string id = std::string(track) + std::to_string(n++);
            const double d = length(rng);
            if (std::string(track) == "T") {
                put(p, text(id, track, t, d));
            } else {
                // The second character tells LU from LV. For one-letter names it is the string's
                // terminating zero, so the lookup stays within the array.
                MediaClip m =
                    media(id, track, t, d, track[0] == 'U' || track[1] == 'U' ? "snd" : "vid");
                m.source_in = gap(rng);
                put(p, m);
            }
            // The next clip starts at or after this one's end, as the gap is zero or more.
            t += d + gap(rng);
        }
    }
    // Link some clips across tracks, locked ones included.
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::vector<std::string> ids;
    for (const auto& [id, clip] : p.clips) ids.push_back(id);
    for (int g = 0; g < 6; ++g) {
        const std::string link = std::string("g").append(std::to_string(g));
        // Both draws may hit the same clip, or one that already has a link, which the later id
        // then replaces. Groups can therefore end up with fewer than two members.
        p.clips.at(ids[pick(rng) % ids.size()]).set_link_id(link);
        p.clips.at(ids[pick(rng) % ids.size()]).set_link_id(link);
    }
    return p;
}

// Returns an empty string when all is well, otherwise a description of the first fault. It walks
// each track in timeline order and keeps the furthest end so far, so a long clip is checked
// against all that follow it, not just its neighbour. With a clip ending at 5, one starting at
// 4.98 overlaps by 0.02 and passes; one starting at 4.9 overlaps by 0.1 and is reported if it is
// at least that long.
std::string overlap_on(const Project& p) {
    for (const auto& track : p.tracks) {
        const auto ids = p.clips_on_track(track.id);
        // Far below any clip time, so the first clip on a track cannot count as overlapping.
        double reach = -1e300;
        std::string last;
        for (const auto& id : ids) {
            const Clip& c = p.clips.at(id);
            // This has to come before the sliver check, which would otherwise skip clips of zero
            // or negative length without a word.
            if (c.duration() <= 0) return "clip " + id + " has no length";
            // A sliver left by clearing a span counts as lying over nothing, as in the moves.
            if (c.duration() < 0.5 / 30) continue;
            // A clip shorter than the tolerance may lie wholly within another.
            const double overlap = std::min(reach, c.end()) - c.start();
            // The extra 1e-9 absorbs floating-point rounding when an overlap is exactly one frame.
            if (overlap > tolerance + 1e-9)
                return last + " lies over " + id + " on " + track.id + " by " +
                       std::to_string(overlap) + " at " + std::to_string(c.start());
            if (c.end() > reach) {
                reach = c.end();
                last = id;
            }
        }
    }
    return "";
}

// Returns copies, so a snapshot taken before the edits stays as it was. Comparing two snapshots
// shows changed, removed and added clips alike.
std::vector<Clip> locked_clips(const Project& p) {
    std::vector<Clip> out;
    for (const auto& [id, clip] : p.clips)
        if (clip.track_id() == "LV" || clip.track_id() == "LU") out.push_back(clip);
    return out;
}

// Needs at least one clip: the size is unsigned, so subtracting 1 from zero would wrap round to a
// huge upper bound. one_edit handles the empty project before calling this.
std::string any_clip(const Project& p, std::mt19937& rng) {
    std::uniform_int_distribution<std::size_t> pick(0, p.clips.size() - 1);
    return std::next(p.clips.begin(), static_cast<long>(pick(rng)))->first;
}

// Applies one random edit and returns a short label for the failure history. Results of the edits
// are ignored, because a refusal, say on a locked track, is a valid step too. Adding or reordering
// draws changes what every seed does from that point on.
std::string one_edit(Project& p, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 14);
    std::uniform_real_distribution<double> when(0.0, 30.0);
    std::uniform_real_distribution<double> offset(-3.0, 3.0);
    std::uniform_int_distribution<int> track(0, 5);
    auto track_name = [&] {
        const int i = track(rng);
        // Draws 0 to 3 pick an open track, 4 and 5 a locked one, so about a third of the edits
        // that name a track aim at a locked one.
        return std::string(i < 4 ? open_tracks[i] : locked_tracks[i - 4]);
    };
    if (p.clips.empty()) {
        p.add_asset_clip("vid", std::nullopt, when(rng), true);
        return "place";
    }
    const std::string id = any_clip(p, rng);
    switch (kind(rng)) {
        case 0: {
            const char* assets[] = {"vid", "snd", "pic"};
            p.add_asset_clip(assets[track(rng) % 3], track_name(), when(rng), track(rng) % 2);
            return "place";
        }
        case 1:
            p.split_at(when(rng), track(rng) % 2 ? std::vector<std::string>{} : std::vector{id});
            return "split";
        case 2:
            // The time can lie anywhere from 0 to 30, often outside the clip, so out-of-range
            // trims are covered as well.
            p.trim_clips_to_time(id, track(rng) % 2 ? TrimEdge::Start : TrimEdge::End, when(rng));
            return "trim";
        case 3: {
            // A drag of the grabbed clip, maybe to another track.
            p.move_clips({{id, track_name(), p.clips.at(id).start() + offset(rng)}});
            return "move";
        }
        case 4: {
            // A block dragged along its tracks: the clips and their linked clips by one offset.
            // The timeline stops a block drag at time 0 (moves clamp each clip on its own).
            const auto block = p.with_linked_clips(std::vector{id, any_clip(p, rng)});
            double by = offset(rng);
            // Raises the offset until no member would start before 0. With an offset of -2.5 and
            // clips at 1 and 4 it becomes -1, giving 0 and 3; clamped one by one they would land
            // at 0 and 1.5 and could run into each other.
            for (const auto& member : block) by = std::max(by, -p.clips.at(member).start());
            std::vector<ClipMove> moves;
            for (const auto& member : block) {
                const Clip& c = p.clips.at(member);
                moves.push_back({member, c.track_id(), c.start() + by});
            }
            p.move_clips(moves);
            std::string named = "drag block " + std::to_string(by);
            for (const auto& m : moves) named += " " + m.clip_id;
            return named;
        }
        case 5:
            p.delete_clips({id});
            return "delete";
        case 6: {
            auto other = any_clip(p, rng);
            // Both draws may pick the same clip, so a repeated id is part of the test.
            p.ripple_delete_clips({id, other});
            return "ripple delete " + id + "," + other;
        }
        case 7:
            // Adding 3 turns the offset's range of -3 to 3 into a length of 0 to 6. The text,
            // clear and shift cases below do the same.
            p.insert_freeze_frame(id, when(rng), offset(rng) + 3);
            return "freeze";
        case 8: {
            const auto gaps = p.track_gaps(p.clips.at(id).track_id());
            // A track may have no gaps, and reading the first entry of an empty list would be
            // undefined.
            if (!gaps.empty())
                p.close_track_gap(p.clips.at(id).track_id(), gaps[0].start, gaps[0].end);
            return "close gap";
        }
        case 9:
            p.nudge_main_track_clips(
                {id}, track(rng) % 2 ? NudgeDirection::Forward : NudgeDirection::Backward);
            return "nudge";
        case 10:
            p.add_text_clip("t", when(rng), offset(rng) + 3);
            return "text";
        case 11: {
            // Caption rebuilding and moves clear spans on any track, locked ones included.
            const double a = when(rng);
            p.clear_range(track_name(), {}, a, a + offset(rng) + 3);
            return "clear";
        }
        case 12:
            p.open_track_gap(track_name(), when(rng), offset(rng) + 3);
            return "shift";
        case 13:
            if (track(rng) % 2)
                p.add_music_clip("snd", when(rng));
            else
                p.add_audio_clip("snd", when(rng));
            return "sound";
        // Takes the one value left, 14, so all fifteen kinds are equally likely.
        default:
            p.add_overlay_clip("pic", when(rng));
            return "overlay";
    }
}

// Runs 300 seeds of 25 edits each and checks both rules after every single edit, so a failure
// points at the last step in the history. The seed in the message is enough to repeat a run with
// the same standard library; the distributions may give other values with a different one.
TEST(RandomEdits, NoOverlapsAndLockedTracksUntouched) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        // Two seeds out of three start with the magnet on, as inserting and overwriting take
        // different paths on the main track.
        Project p = starting_project(rng, seed % 3 != 0);
        // Rules out a faulty starting project, so that a later failure can be put down to an edit.
        ASSERT_EQ(overlap_on(p), "") << "seed " << seed;
        const auto locked_before = locked_clips(p);
        std::string history;
        for (int step = 0; step < 25; ++step) {
            // Read before the edit, so that the plus sign in the history shows the setting the
            // edit ran under.
            const bool magnet = p.settings.magnet_on();
            history += one_edit(p, rng) + (magnet ? "+ " : " ");
            const std::string fault = overlap_on(p);
            ASSERT_EQ(fault, "") << "seed " << seed << " after " << history;
            ASSERT_EQ(locked_clips(p), locked_before) << "seed " << seed << " after " << history;
        }
    }
}

}  // namespace
