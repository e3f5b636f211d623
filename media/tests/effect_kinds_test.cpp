// Properties every effect kind keeps, the digests that pin each kind's picture, and the
// contact sheet a reviewer opens to see them all.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "effects/renderers.h"
#include "frame_fixtures.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/png.h"

using namespace tavelin::media;
using namespace tavelin::media::test;

namespace {

using K = ClipEffectKind;

// The tests walk i from 0 up to kClipEffectKindCount, so the enumerators have to run from 0
// without gaps.
ClipEffectKind kind_at(int i) {
    return static_cast<ClipEffectKind>(i);
}

// The copy into a string also gives the digest test a terminated c_str() to print.
std::string name(ClipEffectKind k) {
    return std::string(clip_effect_kind_name(k));
}

// A 320 x 180 picture with soft gradients, hard-edged blocks (for the edge and tear kinds) and
// a bright band, so every kind has something to move or relight.
BgraFrame picture(std::uint32_t w = 320, std::uint32_t h = 180, std::uint8_t alpha = 255) {
    return make_frame(w, h, [&](std::uint32_t x, std::uint32_t y, std::uint8_t* p) {
        // At 320 x 180 the ramps stay clear of both ends of a byte: blue 40 to 189, green 30 to
        // 189, red 90 to 149. Nothing wraps in the casts, and an effect can still push a channel
        // up or down.
        p[0] = static_cast<std::uint8_t>(40 + (x * 150) / w);
        p[1] = static_cast<std::uint8_t>(30 + (y * 160) / h);
        p[2] = static_cast<std::uint8_t>(90 + ((x + y) * 60) / (w + h));
        // Cells of 40 x 30 pixels, with one diagonal in three turned redder: red 149 becomes 200 -
        // 37 = 163.
        if ((x / 40 + y / 30) % 3 == 0) {
            p[0] = static_cast<std::uint8_t>(p[0] / 3);
            p[2] = static_cast<std::uint8_t>(200 - p[2] / 4);
        }
        // Seven rows for the default height, 87 to 93.
        if (y > h / 2 - 4 && y < h / 2 + 4) p[1] = 235;
        p[3] = alpha;
    });
}

// Full strength with the other settings as effect_with_kind leaves them; the tests change single
// fields from here.
ClipEffect basic(ClipEffectKind k) {
    return effect_with_kind(k, 1.0f);
}

// Seed, colour, direction and place set: kinds that don't read them ignore them.
ClipEffect dressed(ClipEffectKind k) {
    ClipEffect e = effect_with_kind(k, 1.0f);
    e.seed = 7;
    e.colour = std::array<std::uint8_t, 3>{255, 120, 40};
    e.angle = 30.0f;
    e.centre = std::array<float, 2>{0.3f, 0.6f};
    return e;
}

// True when at least one of the settings that dressed() fills in matters to the kind. The digest
// table has dressed rows for these kinds only, as the others would repeat their plain rows.
bool reads_extras(ClipEffectKind k) {
    return effect_uses_setting(k, EffectSetting::Colour) ||
           effect_uses_setting(k, EffectSetting::Direction) ||
           effect_uses_setting(k, EffectSetting::Place) ||
           effect_uses_setting(k, EffectSetting::Reroll);
}

// Hashes the pixel bytes alone, so a change of width and height that keeps the same bytes does not
// show here.
std::uint64_t digest(const BgraFrame& f) {
    return tavelin::test::fnv1a(f.data.data(), f.data.size());
}

// The frame comes in by value, so a caller's source survives to be compared with the result. The
// default picture is built afresh for each call.
BgraFrame rendered(const ClipEffect& e, double tau, BgraFrame f = picture()) {
    apply_clip_effect(e, f, tau);
    return f;
}

}  // namespace

TEST(EffectKinds, LinesComeBackUnchangedAndTinyFramesKeepTheirSize) {
    for (int i = 0; i < kClipEffectKindCount; ++i) {
        for (const ClipEffect& e : {basic(kind_at(i)), dressed(kind_at(i))}) {
            // A frame one pixel wide or high must come back byte for byte, whatever the kind.
            for (auto [w, h] : {std::pair{1u, 1000u}, {1000u, 1u}}) {
                const BgraFrame source = noise_frame(w, h);
                EXPECT_EQ(rendered(e, 0.3, source).data, source.data) << name(e.kind) << " " << w;
            }
            // Tiny frames run every kernel at its edges; the sanitizer build checks the reads.
            for (std::uint32_t n : {2u, 3u, 4u}) {
                for (double tau : {0.0, 0.3, 1.7}) {
                    const BgraFrame out = rendered(e, tau, noise_frame(n, n));
                    EXPECT_EQ(out.width, n) << name(e.kind);
                    EXPECT_EQ(out.height, n) << name(e.kind);
                    EXPECT_EQ(out.data.size(), std::size_t(n) * n * 4) << name(e.kind);
                }
            }
        }
    }
}

TEST(EffectKinds, AlphaStaysExceptWhereTheHandheldShakeMakesItOpaque) {
    for (int i = 0; i < kClipEffectKindCount; ++i) {
        const ClipEffect e = dressed(kind_at(i));
        for (double tau : {0.3, 0.8, 1.7}) {
            const BgraFrame out = rendered(e, tau, picture(320, 180, 200));
            // An input alpha of 200 tells a kept value from one forced to 255 or cleared to 0.
            // effect_with_kind turns the handheld variant on, so CameraShake is the one exception.
            const std::uint8_t want = e.kind == K::CameraShake ? 255 : 200;
            for (std::size_t p = 3; p < out.data.size(); p += 4) {
                ASSERT_EQ(out.data[p], want) << name(e.kind) << " at " << tau << " byte " << p;
            }
        }
    }
}

TEST(EffectKinds, SameSettingsSameBytesAndOnlySeededKindsFollowTheSeed) {
    for (int i = 0; i < kClipEffectKindCount; ++i) {
        const K k = kind_at(i);
        ClipEffect a = basic(k);
        const BgraFrame first = rendered(a, 0.3);
        // A second run with equal settings catches a renderer that carries state or unseeded
        // randomness between calls.
        EXPECT_EQ(rendered(a, 0.3).data, first.data) << name(k);
        a.seed = 7;
        const bool seeded = effect_uses_setting(k, EffectSetting::Reroll);
        // Comparing the two booleans tests both directions: a kind with a reroll setting must
        // change with the seed, and a kind without one must not.
        EXPECT_EQ(rendered(a, 0.3).data != first.data, seeded) << name(k);
    }
}

TEST(EffectKinds, NonFiniteTimeRendersAsTimeZero) {
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (int i = 0; i < kClipEffectKindCount; ++i) {
        ClipEffect e = dressed(kind_at(i));
        e.handheld = false;  // the steady shake and heartbeat took W - w of NaN sizes
        const BgraFrame at_zero = rendered(e, 0.0);
        for (double tau : odd) {
            const BgraFrame out = rendered(e, tau);
            EXPECT_EQ(out.width, 320u);
            EXPECT_EQ(out.data, at_zero.data) << name(e.kind) << " at " << tau;
        }
    }
    // A huge time times the speed overflows to infinity.
    ClipEffect fast = basic(K::Heartbeat);
    fast.speed = 2.0f;
    // Twice the largest double is infinity, so the time has to be checked after the speed is
    // applied, not only on entry.
    EXPECT_EQ(rendered(fast, std::numeric_limits<double>::max()).data, rendered(fast, 0.0).data);
}

TEST(EffectKinds, FrameWhoseBytesDisagreeWithItsSizeIsLeftAlone) {
    for (int i = 0; i < kClipEffectKindCount; ++i) {
        // The right length is 230400 bytes. These lengths are one pixel short, far too short,
        // empty and two pixels too long; each is a multiple of four, so a test for whole pixels
        // alone would let them through.
        for (std::size_t len : {std::size_t(320 * 180 * 4 - 4), std::size_t(100), std::size_t(0),
                                std::size_t(320 * 180 * 4 + 8)}) {
            BgraFrame f = picture();
            f.data.resize(len, 9);
            const std::vector<std::uint8_t> before = f.data;
            apply_clip_effect(dressed(kind_at(i)), f, 0.3);
            EXPECT_EQ(f.data, before) << name(kind_at(i)) << " with " << len << " bytes";
            EXPECT_EQ(f.width, 320u);
        }
    }
}

namespace {

// One row of the digest table. Rows are matched by position, so they must follow the loop order of
// the test: kind, then plain before dressed, then the three times.
struct Digest {
    const char* kind;
    bool dressed;
    double tau;
    std::uint64_t value;
};

// Taken from the renderers as built; a change here is a change of some kind's picture.
const Digest kDigests[] = {
#include "effect_digests.inc"
};

}  // namespace

TEST(EffectKinds, DigestsMatchTheTableWithOnePoolWorkerAndWithAll) {
    std::string table;
    for (bool single : {true, false}) {
        // The limit lasts as long as this object, which dies at the end of the pass; the second
        // pass therefore runs with the pool's usual parallelism. Both passes must give the same
        // digests, so a picture may not depend on how the work is split.
        std::optional<tbb::global_control> one;
        if (single) one.emplace(tbb::global_control::max_allowed_parallelism, 1);
        std::size_t row = 0;
        for (int i = 0; i < kClipEffectKindCount; ++i) {
            const K k = kind_at(i);
            for (bool extras : {false, true}) {
                if (extras && !reads_extras(k)) continue;
                for (double tau : {0.0, 0.5, 1.7}) {
                    const std::uint64_t d = digest(rendered(extras ? dressed(k) : basic(k), tau));
                    char line[128];
                    // Prints in the syntax of the table's own rows, so the output can replace them
                    // after an intended change. One decimal is enough to give back the three times
                    // exactly.
                    std::snprintf(line, sizeof line, "    {\"%s\", %s, %.1f, 0x%016llxull},\n",
                                  name(k).c_str(), extras ? "true" : "false", tau,
                                  static_cast<unsigned long long>(d));
                    // Collected in the first pass only, or each row would be printed twice.
                    if (single) table += line;
                    if (row >= std::size(kDigests)) {
                        ADD_FAILURE() << "no table row for " << line;
                        // Going on after the failure keeps the printed table complete when a new
                        // kind has no rows yet.
                        continue;
                    }
                    const Digest& want = kDigests[row++];
                    // name() returns a std::string, so this compares the text and not the
                    // pointers.
                    EXPECT_EQ(want.kind, name(k));
                    EXPECT_EQ(want.dressed, extras);
                    EXPECT_EQ(want.tau, tau);
                    EXPECT_EQ(want.value, d) << line << (single ? "one worker" : "all workers");
                }
            }
        }
        // Catches rows left over at the end of the table, which the lookups above would not reach.
        EXPECT_EQ(row, std::size(kDigests));
    }
    if (HasFailure()) std::printf("rendered digests:\n%s", table.c_str());
}

TEST(EffectKinds, ContactSheetShowsEveryKindAtOnePointSeven) {
    // The grid has 6 x 5 = 30 places, and the kind count must not exceed that, since the copy
    // below writes by index.
    const std::uint32_t tw = 320, th = 180, cols = 6, rows = 5;
    const BgraFrame source = picture(tw, th);
    BgraFrame sheet = blank_frame(tw * cols, th * rows);
    // At 1.7 s these kinds are between their bursts by design: bw-flash in its dark half
    // period, heartbeat between beats, lightning 1.7 s after its strike; glitch's tick may rest.
    const std::set<K> resting = {K::BwFlash, K::Heartbeat, K::Lightning};
    for (int i = 0; i < kClipEffectKindCount; ++i) {
        const K k = kind_at(i);
        const BgraFrame tile = rendered(dressed(k), 1.7, source);
        // Asks the renderer's own tick decision, so the expectation follows it if the tearing rule
        // changes.
        if (resting.count(k) || (k == K::Glitch && !effects::glitch_tick_tears(1.7))) {
            EXPECT_EQ(tile.data, source.data) << name(k);
        } else {
            EXPECT_NE(tile.data, source.data) << name(k) << " drew nothing at 1.7 s";
        }
        // Kind 8 lands in column 2 of row 1, so its tile starts at x = 640, y = 180.
        const std::uint32_t ox = (i % cols) * tw, oy = (i / cols) * th;
        for (std::uint32_t y = 0; y < th; ++y) {
            std::copy(tile.row(y), tile.row(y) + tile.row_bytes(), sheet.row(oy + y) + ox * 4);
        }
    }
    const std::filesystem::path dir =
        std::filesystem::path(TAVELIN_BINARY_DIR) / "test-output" / "effects";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "contact_sheet.png";
    ASSERT_TRUE(tavelin::test::write_png(file, sheet.data.data(), sheet.width, sheet.height));
    // The file decodes to the sheet's own bytes.
    auto reader = VideoReader::open(file, sheet.width, sheet.height);
    ASSERT_TRUE(reader.has_value());
    auto back = reader->frame_at(0.0);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, sheet.width);
    EXPECT_EQ(back->data, sheet.data);
    std::printf("contact sheet: %s (kinds in stored order, six a row)\n", file.c_str());
}
