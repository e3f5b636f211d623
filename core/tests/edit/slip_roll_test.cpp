/*
 * Checks slip_clip, which shifts the stretch of file a clip shows while the clip stays in place,
 * and roll_cut, which moves the cut between two neighbours while their total length stays. Both
 * clamp the request to what the files and clips allow and return what was applied, so the tests
 * compare that result with the clips' new fields. A request naming an unknown clip comes back
 * unchanged.
 */
#include <gtest/gtest.h>

#include "edit_fixture.h"

using namespace tavelin::core;
using namespace tavelin::core::testing;

namespace {

Project with_files() {
    Project p = four_tracks(false);
    add_asset(p, "ten", AssetKind::Video, 10);
    add_asset(p, "pic", AssetKind::Image, 0);
    return p;
}

double source_in(const Project& p, const std::string& id) {
    return p.clips.at(id).as<MediaClip>()->source_in;
}

TEST(Slip, StopsAtTheFileEdges) {
    struct Case {
        const char* what;
        double source_in, speed, duration;
        bool reversed;
        std::string asset;
        double amount, applied, new_source_in;
    };
    const double frame = 1.0 / 30;
    // Amounts are timeline seconds, so source_in moves by amount times speed, and room in the file
    // is divided by speed. From 1 at speed 2, a 2 s clip shows 1..5 of 10 s; the 5 s left give 2.5
    // s of slip and source_in 6. A reversed clip moves source_in the other way, which makes
    // source_in itself the limit for showing later file.
    const Case cases[] = {
        {"earlier than the file start", 0.5, 1, 4, false, "ten", -1, -0.5, 0},
        {"later, within the file", 1, 2, 2, false, "ten", 1, 1, 3},
        {"later, up to the end at speed 2", 1, 2, 2, false, "ten", 5, 2.5, 6},
        {"already past the file's end", 8, 1, 4, false, "ten", 1, 0, 8},
        {"past the end, but earlier is fine", 8, 1, 4, false, "ten", -1, -1, 7},
        {"reversed shows later file by lowering sourceIn", 2, 1.5, 2, true, "ten", frame, frame,
         2 - 1.5 * frame},
        {"reversed: later is limited by sourceIn", 1, 1, 2, true, "ten", 3, 1, 0},
        {"a picture is never limited", 0, 1, 5, false, "pic", -7, -7, 0},
        {"a clip whose file was removed", 2, 1, 2, false, "gone", -1, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project p = with_files();
        auto& m = put(p, media("c", "V", 3, c.duration, c.asset));
        m.source_in = c.source_in;
        m.speed = c.speed;
        if (c.reversed) m.reversed = true;
        EXPECT_NEAR(p.slip_clip("c", c.amount), c.applied, 1e-12);
        EXPECT_NEAR(source_in(p, "c"), c.new_source_in, 1e-12);
        EXPECT_EQ(start_of(p, "c"), 3);
        EXPECT_EQ(end_of(p, "c"), 3 + c.duration);
    }
}

TEST(Slip, FreezeFramesAndUnknownIds) {
    Project p = with_files();
    auto& m = put(p, media("c", "V", 0, 4, "ten"));
    m.source_in = 9;
    m.extra.put("freeze", Json(true));
    // With the freeze mark the 10 s file sets no limit, although source_in 9 plus 4 s already runs
    // past it.
    EXPECT_EQ(p.slip_clip("c", 30), 30);
    EXPECT_EQ(p.slip_clip("nothing", 0.25), 0.25);
    EXPECT_EQ(p.slip_clip("nothing", -0.25), -0.25);
}

TEST(Slip, LinkedClipsMoveTogetherWithinTheSmallerRoom) {
    Project p = with_files();
    add_asset(p, "sound", AssetKind::Audio, 6);
    auto& v = put(p, media("v", "M", 0, 4, "ten"), "g");
    v.source_in = 1;
    auto& a = put(p, media("a", "U", 0, 2, "sound"), "g");
    a.speed = 2;  // 4 s of its 6 s file; 1 s of timeline room later
    a.source_in = 0;
    put(p, text("t", "T", 0, 4), "g");  // sets no limit
    // "v" has 5 s of file left, "a" has 2 s, which is 1 s at speed 2. The smaller room holds for
    // the group, and source_in grows by 1 for "v" and by 2 for "a".
    EXPECT_EQ(p.slip_clip("v", 3), 1.0);
    EXPECT_EQ(source_in(p, "v"), 2.0);
    EXPECT_EQ(source_in(p, "a"), 2.0);
    // Locks are not looked at.
    p.tracks[3].locked = true;
    EXPECT_EQ(p.slip_clip("v", -0.5), -0.5);
    EXPECT_EQ(source_in(p, "a"), 1.0);
}

}  // namespace

namespace {

// L 0..4 (sourceIn 0) and R 4..6 (sourceIn 3) of one 10 s file, speed 1.
Project cut_at_four() {
    Project p = with_files();
    put(p, media("L", "V", 0, 4, "ten"));
    put(p, media("R", "V", 4, 2, "ten")).source_in = 3;
    return p;
}

TEST(Roll, KeepsTheCutWithinBothFiles) {
    struct Case {
        double time, cut;
    };
    // At 0.5 the right clip would need 3.5 s of earlier file; its source_in of 3 stops the cut at
    // 4 - 3 = 1.
    const Case cases[] = {
        {9, 6 - 1.0 / 30},  // the right clip keeps one frame
        {0.5, 1},           // the right clip can show only 3 s more before its start
        {5.01, 5},          // snapped to the frame grid before the limits
        {4, 4},
    };
    for (const auto& c : cases) {
        Project p = cut_at_four();
        EXPECT_NEAR(p.roll_cut("L", "R", c.time), c.cut, 1e-9) << c.time;
        EXPECT_NEAR(end_of(p, "L"), c.cut, 1e-9);
        EXPECT_NEAR(start_of(p, "R"), c.cut, 1e-9);
        EXPECT_NEAR(end_of(p, "R"), 6, 1e-9);  // total length unchanged
        EXPECT_NEAR(source_in(p, "R"), 3 + (c.cut - 4), 1e-9);
    }
}

TEST(Roll, TextClipOnTheLeftCannotGrow) {
    for (const auto& [time, cut] : {std::pair{5.0, 4.0}, {2.0, 2.0}, {-3.0, 1.0 / 30}}) {
        Project p = with_files();
        put(p, text("T1", "T", 0, 4));
        // source_in 5 leaves more earlier file than the 4 s before the cut, so the limits seen
        // here come from the text clip.
        put(p, media("R", "T", 4, 2, "ten")).source_in = 5;
        // Earlier only, and never closer than one frame after the text clip's start.
        EXPECT_NEAR(p.roll_cut("T1", "R", time), cut, 1e-9) << time;
    }
}

TEST(Roll, LinkedClipsAreCutAtTheSameTime) {
    Project p = with_files();
    put(p, media("L", "V", 0, 4, "ten"), "g");
    put(p, media("La", "U", 0, 4, "ten"), "g");
    put(p, media("R", "V", 4, 2, "ten"), "h").source_in = 3;
    put(p, media("Ra", "U", 4, 2, "ten"), "h").source_in = 3;
    EXPECT_EQ(p.roll_cut("L", "R", 5), 5);
    EXPECT_EQ(end_of(p, "La"), 5);
    EXPECT_EQ(start_of(p, "Ra"), 5);
    // With one clip unknown nothing moves, and the cut stays at 5 from the call before.
    EXPECT_EQ(p.roll_cut("L", "gone", 2.2), 2.2);
    EXPECT_EQ(end_of(p, "L"), 5);
}

}  // namespace
