/*
 * Builds small projects in memory, turns them into a mix plan with build_preview_mix, and checks
 * either the plan's sources or the samples a Mixer renders from it. The clips read one file of
 * constant level 0.5, so a rendered sample shows the gain applied to it. Tests change the project
 * first and build the plan afterwards, since the plan is a result of the project as it stands at
 * that call. Covered are mute spans, bleeps, transitions, noise reduction, keyframes and speed
 * ramps.
 */
#include "tavelin/media/audio/mix_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/sound_fixtures.h"
#include "tavelin/media/audio/bleep.h"
#include "tavelin/media/audio/mixer.h"

using namespace tavelin;
using namespace tavelin::media;

namespace {

constexpr std::uint32_t kRate = 48000;

// A project with one video track holding a 4 s speech clip of a steady level of 0.5 at 0 s,
// and one audio track for music, both reading `path`.
struct SoundProject {
    tavelin::test::TempDir dir;
    std::string path = (dir / "level.wav").string();
    core::Project p;
    std::string video_track, audio_track;

    // The sound file is made first because the assets point at it. Clips refer to tracks and
    // assets by id, so both are in the project before the voice clip is added.
    SoundProject() {
        media::testing::make_sound("aevalsrc=0.5|0.5:s=48000:d=30", path, {"-c:a", "pcm_f32le"});
        auto video = core::Track::create(core::TrackKind::Video, "Main");
        auto audio = core::Track::create(core::TrackKind::Audio, "Music");
        video_track = video.id;
        audio_track = audio.id;
        p.tracks = {video, audio};
        p.assets["speech"] = asset("speech", core::AssetKind::Video);
        p.assets["music"] = asset("music", core::AssetKind::Audio);
        add_clip("voice", "speech", video_track, 0.0, 4.0);
    }

    core::Asset asset(const std::string& id, core::AssetKind kind) const {
        core::Asset a;
        a.id = id;
        a.src = path;
        a.kind = kind;
        a.has_audio = true;
        // Equals the length of the generated file, so clips can read up to 30 s of it.
        a.duration = 30.0;
        return a;
    }

    // Returns a reference to the clip stored in the project, not to the local c, so a test can set
    // speed, volume or a transition on it before building the plan.
    core::MediaClip& add_clip(const std::string& id, const std::string& asset_id,
                              const std::string& track, double start, double duration) {
        core::MediaClip c;
        c.id = id;
        c.asset_id = asset_id;
        c.track_id = track;
        c.start = start;
        c.duration = duration;
        p.clips[id] = core::Clip(c);
        return *p.clips.at(id).as<core::MediaClip>();
    }

    // Takes an end time but stores a duration. The bleep sits on the video track, and `mute` says
    // which sounds it silences.
    void add_bleep(const std::string& id, double start, double end, const std::string& sound,
                   const std::string& mute = "main") {
        core::BleepClip b;
        b.id = id;
        b.track_id = video_track;
        b.start = start;
        b.duration = end - start;
        b.sound = sound;
        b.mute = mute;
        p.clips.emplace(id, core::Clip(b));
    }
};

// The left channel of the plan mixed from 0 s for `seconds`.
std::vector<float> render(MixPlan plan, double seconds) {
    Mixer mixer(std::move(plan), kRate, 0.0);
    // Two interleaved values make a frame, so a full chunk of 1024 values is 512 frames. The last
    // chunk may be shorter: 3 s are 288000 values, 281 full chunks and one of 256.
    std::vector<float> out(2 * static_cast<std::size_t>(seconds * kRate));
    for (std::size_t at = 0; at < out.size(); at += 1024) {
        mix_audio_chunk(mixer, out.data() + at, std::min<std::size_t>(1024, out.size() - at));
    }
    return media::testing::left_of(out);
}

// Looks at the samples of [from, to) and gives 0 when the range is empty. The render must reach at
// least to `to`, as the index is not checked.
float largest_between(const std::vector<float>& left, double from, double to) {
    float m = 0.0f;
    for (auto i = std::size_t(from * kRate); i < std::size_t(to * kRate); ++i)
        m = std::max(m, std::abs(left[i]));
    return m;
}

TEST(MixBuilder, MuteSpansComeMergedFromTheProjectsBleepPlan) {
    SoundProject s;
    s.add_clip("song", "music", s.audio_track, 0.0, 4.0);
    s.add_bleep("b2", 1.5, 2.5, "silence");
    s.add_bleep("b1", 0.5, 1.5, "silence", "all");  // touches b2: one span for speech
    s.add_bleep("b3", 3.0, 3.5, "silence");
    const MixPlan plan = build_preview_mix(s.p);
    ASSERT_EQ(plan.sources.size(), 2u);
    for (const auto& src : plan.sources) {
        ASSERT_TRUE(src.mute_spans);
        // Both clips start at 0 s, so the number of spans tells them apart: speech has 0.5 to 2.5
        // and 3.0 to 3.5, music just 0.5 to 1.5 from b1.
        const bool music = src.start == 0.0 && src.mute_spans->size() == 1;
        if (music) {
            EXPECT_EQ(src.mute_spans->at(0).end, 1.5);  // only the bleep muting all
            continue;
        }
        ASSERT_EQ(src.mute_spans->size(), 2u);
        EXPECT_EQ(src.mute_spans->at(0).start, 0.5);
        EXPECT_EQ(src.mute_spans->at(0).end, 2.5);
    }
}

TEST(MixBuilder, SpeechUnderASilenceBleepIsSilentAndComesBackAfterIt) {
    SoundProject s;
    s.add_bleep("b1", 1.0, 2.0, "silence");
    const MixPlan plan = build_preview_mix(s.p);
    ASSERT_EQ(plan.sources.size(), 1u);  // a silence bleep adds no sound of its own
    const std::vector<float> left = render(plan, 3.0);
    // Compared exactly: inside the span the gain factor is zero, not merely small.
    EXPECT_EQ(largest_between(left, 1.0, 2.0), 0.0f);
    // The mute ramps in and out over a few milliseconds, not as a click.
    EXPECT_GT(std::abs(left[std::size_t(0.996 * kRate)]), 0.05f);
    // 4 ms before the span the 8 ms mute ramp is half way, so the level is about 0.25, clear of
    // both silence and the full 0.5.
    EXPECT_LT(std::abs(left[std::size_t(0.996 * kRate)]), 0.45f);
    EXPECT_NEAR(left[std::size_t(0.5 * kRate)], 0.5f, 1e-4);
    EXPECT_NEAR(left[std::size_t(2.5 * kRate)], 0.5f, 1e-4);
}

TEST(MixBuilder, UnderASoundingBleepOnlyTheBleepIsHeard) {
    SoundProject s;
    s.add_bleep("b1", 1.0, 2.0, "tone");
    MixPlan plan = build_preview_mix(s.p);
    ASSERT_EQ(plan.sources.size(), 2u);
    const std::vector<float> mixed = render(plan, 2.5);
    MixPlan bleep_only;
    // The bleep's source comes after the clip's. Played alone it gives the samples the full mix
    // must match, so speech leaking through the mute would show as a difference.
    bleep_only.sources.push_back(plan.sources.back());
    ASSERT_NE(bleep_only.sources[0].bleep_sound, kNotABleep);
    const std::vector<float> alone = render(bleep_only, 2.5);
    for (auto i = std::size_t(1.0 * kRate); i < std::size_t(2.0 * kRate); ++i)
        ASSERT_FLOAT_EQ(mixed[i], alone[i]) << "sample " << i;
    // Without this the comparison would also pass if both renders were silent.
    EXPECT_GT(largest_between(alone, 1.0, 2.0), 0.1f);
}

TEST(MixBuilder, MusicIsMutedOnlyByBleepsThatMuteEverything) {
    struct Case {
        const char* mute;
        bool music_silent;
    };
    for (const Case c : {Case{"main", false}, Case{"all", true}, Case{"other", false}}) {
        SoundProject s;
        // With the voice gone, what is left between 1 and 2 s comes from the music alone.
        s.p.clips.erase("voice");
        s.add_clip("song", "music", s.audio_track, 0.0, 3.0);
        s.add_bleep("b1", 1.0, 2.0, "silence", c.mute);
        const std::vector<float> left = render(build_preview_mix(s.p), 2.5);
        if (c.music_silent) {
            EXPECT_EQ(largest_between(left, 1.0, 2.0), 0.0f) << c.mute;
        } else {
            EXPECT_NEAR(largest_between(left, 1.0, 2.0), 0.5f, 1e-4) << c.mute;
        }
    }
}

TEST(MixBuilder, TransitionsAreReadAsTheRecordReadsThem) {
    struct Case {
        const char* what;
        core::Json value;
        double fade_end;  // end of the incoming clip's rising edge; 0: no transition
    };
    // The incoming clip starts at 4.0, so fade_end is 4.0 plus the duration: 0.25 gives 4.25. A
    // missing duration counts as 0.5 and gives 4.5, in the object and the array form alike. Kind
    // none, or a duration written as text, gives no transition at all rather than a default one.
    const Case cases[] = {
        {"object", core::Json{{"kind", "fade"}, {"duration", 0.25}}, 4.25},
        {"no duration", core::Json{{"kind", "fade"}}, 4.5},
        {"one-key kind", core::Json{{"kind", {{"zoom", nullptr}}}, {"duration", 0.3}}, 4.3},
        {"array", core::Json::array({"dissolve", 0.4}), 4.4},
        {"array, kind only", core::Json::array({"fade"}), 4.5},
        {"kind none", core::Json{{"kind", "none"}, {"duration", 1}}, 0.0},
        {"unreadable", core::Json{{"kind", "fade"}, {"duration", "1"}}, 0.0},
    };
    for (const Case& c : cases) {
        SoundProject s;
        // The new clip starts exactly where the voice clip ends, so the transition has an outgoing
        // clip whose tail can sound under it.
        s.add_clip("wave", "speech", s.video_track, 4.0, 2.0).transition_in = c.value;
        const MixPlan plan = build_preview_mix(s.p);
        // The in point is matched too, because the outgoing clip's tail can sound from the same
        // time; the incoming clip reads its file from 0.
        const auto incoming =
            std::find_if(plan.sources.begin(), plan.sources.end(),
                         [](const MixSource& m) { return m.start == 4.0 && m.in_point == 0.0; });
        ASSERT_NE(incoming, plan.sources.end()) << c.what;
        if (c.fade_end == 0.0) {
            EXPECT_EQ(incoming->ramp_a.kind, RampKind::None) << c.what;
            EXPECT_EQ(plan.sources.size(), 2u) << c.what;
            continue;
        }
        EXPECT_EQ(incoming->ramp_a.kind, RampKind::Rising) << c.what;
        EXPECT_DOUBLE_EQ(incoming->ramp_a.end, c.fade_end) << c.what;
        EXPECT_EQ(plan.sources.size(), 3u) << c.what;  // with the outgoing clip's tail
    }
}

TEST(MixBuilder, DenoiseIsReadThroughItsRecord) {
    struct Case {
        const char* what;
        core::Json value;
        bool read;
    };
    // Both keys are required and the bands must all be numbers. One bad band drops the whole
    // setting, while unknown keys do no harm.
    const Case cases[] = {
        {"object", core::Json{{"amount", 0.5}, {"bands", {1, 2.5}}}, true},
        {"other keys kept aside", core::Json{{"bands", {1}}, {"amount", 1}, {"note", "x"}}, true},
        {"no amount", core::Json{{"bands", {1}}}, false},
        {"no bands", core::Json{{"amount", 0.5}}, false},
        {"text in bands", core::Json{{"amount", 0.5}, {"bands", {1, "2"}}}, false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases) {
        SoundProject s;
        // The value is stored under its plain name as raw JSON, so reading and checking it is left
        // to the build of the plan.
        s.p.clips.at("voice").set_extra("denoise", c.value);
        const MixPlan plan = build_preview_mix(s.p);
        ASSERT_EQ(plan.sources.size(), 1u);
        EXPECT_EQ(plan.sources[0].noise != nullptr, c.read) << c.what;
    }
    SoundProject s;
    s.p.clips.at("voice").set_extra("denoise", core::Json{{"amount", 0.85}, {"bands", {1, 2.5}}});
    // The plan is a temporary; the copied pointer keeps the settings alive after it is gone.
    // Integer bands arrive as floats, 1 as 1.0f.
    const auto noise = build_preview_mix(s.p).sources.at(0).noise;
    ASSERT_TRUE(noise);
    EXPECT_FLOAT_EQ(noise->amount, 0.85f);
    EXPECT_EQ(noise->bands, (std::vector<float>{1.0f, 2.5f}));
}

TEST(MixBuilder, ClipsSoundWhereTheyStandWithSortedVolumeKeyframes) {
    SoundProject s;
    // The reference reaches the stored clip, so the three fields set below are in the project when
    // the plan is built.
    auto& fast = s.add_clip("fast", "speech", s.audio_track, 5.0, 2.0);
    fast.speed = 2.0;
    fast.source_in = 10.0;
    fast.volume = 0.5;
    s.add_clip("keyed", "speech", s.audio_track, 20.0, 2.0);
    // Stored out of time order: the plan must hold them sorted.
    s.p.clips.at("keyed").replace_keyframes("volume", {{1.0, 1.0, true}, {0.0, 0.0, true}});
    const MixPlan plan = build_preview_mix(s.p);
    ASSERT_EQ(plan.sources.size(), 3u);  // id order: fast, keyed, voice
    EXPECT_DOUBLE_EQ(plan.sources[0].start, 5.0);
    EXPECT_DOUBLE_EQ(plan.sources[0].speed, 2.0);
    EXPECT_DOUBLE_EQ(plan.sources[0].in_point, 10.0);
    ASSERT_TRUE(plan.sources[1].volume_keyframes);
    EXPECT_DOUBLE_EQ((*plan.sources[1].volume_keyframes)[0].time, 0.0);
    EXPECT_TRUE((*plan.sources[1].volume_keyframes)[0].linear);

    // At 5.5 s the voice has ended and "keyed" has not begun, so only "fast" sounds: level 0.5 ×
    // volume 0.5 = 0.25. Its speed does not change a constant level.
    Mixer mixer(plan, kRate, 5.5);
    std::vector<float> chunk(1024);
    mix_audio_chunk(mixer, chunk.data(), chunk.size());
    EXPECT_FLOAT_EQ(chunk[0], 0.25f);
}

}  // namespace

// A ramped clip plays as pieces of at most 0.2 s, between 4 and 400 of them; a piece that
// would read no source is left out.
TEST(MixBuilder, ARampedClipPlaysAsPiecesOfConstantSpeed) {
    struct Case {
        double duration, speed;
        std::size_t pieces;
        double piece_length;
    };
    // The count is the duration over 0.2 s, rounded up and kept in range: 0.5 s needs 3 and gets 4
    // of 0.125 s, 0.9 s gets 5 of 0.18 s. 200 s would need 1000 and gets 400, so there the pieces
    // grow to 0.5 s, past the usual 0.2 s.
    const Case cases[] = {{0.5, 1.0, 4, 0.125}, {200.0, 0.1, 400, 0.5}, {0.9, 1.0, 5, 0.18}};
    for (const Case& c : cases) {
        SoundProject s;
        auto& voice = *s.p.clips.at("voice").as<core::MediaClip>();
        voice.duration = c.duration;
        voice.speed = c.speed;
        voice.source_in = 1.0;
        // A flat ramp leaves the clip's speed as it is, so file positions advance evenly. In the
        // first case piece 2 starts at 0.25 s and reads from 1.0 + 0.25 = 1.25 s. The 200 s case
        // at speed 0.1 reads just 20 s of the file.
        voice.speed_ramp = std::vector<double>{1.0, 1.0, 1.0, 1.0, 1.0};
        const MixPlan plan = build_preview_mix(s.p);
        ASSERT_EQ(plan.sources.size(), c.pieces) << c.duration;
        for (std::size_t i = 0; i < plan.sources.size(); ++i) {
            const MixSource& piece = plan.sources[i];
            EXPECT_NEAR(piece.duration, c.piece_length, 1e-9) << c.duration;
            EXPECT_NEAR(piece.start, double(i) * c.piece_length, 1e-9) << c.duration;
            EXPECT_NEAR(piece.in_point, 1.0 + double(i) * c.piece_length * c.speed, 1e-6);
            EXPECT_NEAR(piece.speed, c.speed, 1e-6) << c.duration;
            // The short fade softens the joint between neighbouring pieces. Pitch is not kept, so
            // a piece is resampled to its speed instead of stretched.
            EXPECT_DOUBLE_EQ(piece.fade_in, 0.004);
            EXPECT_FALSE(piece.keep_pitch);
        }
    }
    SoundProject s;
    auto& voice = *s.p.clips.at("voice").as<core::MediaClip>();
    voice.speed_ramp = std::vector<double>{1.0, 2.0};
    const core::Clip& clip = s.p.clips.at("voice");
    // Taken once while the ramp is set and reused below, so the later calls differ only in the
    // clip. A speed of zero or a clip without a ramp gives no piece.
    const MixSource own = *preview_mix_item(s.p, voice);
    EXPECT_TRUE(ramp_mix_piece(0, 4, clip, own));
    voice.speed = 0.0;
    EXPECT_FALSE(ramp_mix_piece(0, 4, s.p.clips.at("voice"), own));
    voice.speed = 1.0;
    voice.speed_ramp.reset();
    EXPECT_FALSE(ramp_mix_piece(0, 4, s.p.clips.at("voice"), own));
}

// A piece's volume is the clip's at the piece's middle, faded in and out as the clip is.
TEST(MixBuilder, ARampPieceTakesTheVolumeAndFadesAtItsMiddle) {
    SoundProject s;
    auto& voice = *s.p.clips.at("voice").as<core::MediaClip>();
    voice.duration = 2.0;
    voice.volume = 0.8;
    voice.fade_in = 1.0;
    voice.speed_ramp = std::vector<double>{1.0, 1.0};
    const MixSource own = *preview_mix_item(s.p, voice);
    // Ten pieces of 2 s are 0.2 s long, so the first one's middle is at 0.1 s. The 1 s fade in is
    // a tenth up there, giving 0.8 × 0.1 = 0.08.
    const auto first = ramp_mix_piece(0, 10, s.p.clips.at("voice"), own);
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->volume, 0.8 * 0.1, 1e-6);
    // This piece's middle is at 1.9 s, past the fade in and with no fade out set, so the clip's
    // volume stands unchanged.
    const auto last = ramp_mix_piece(9, 10, s.p.clips.at("voice"), own);
    ASSERT_TRUE(last);
    EXPECT_NEAR(last->volume, 0.8, 1e-6);
}
