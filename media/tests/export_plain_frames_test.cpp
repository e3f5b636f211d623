// A video frame that nothing changes goes to the encoder as it was decoded; anything done to it
// still goes through the compositor.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "export/picture_convert.h"
#include "export_stage_fixtures.h"
#include "plain_frame.h"
#include "tavelin/media/compositor.h"
#include "tavelin/media/export.h"
#include "tavelin/media/frame_ops.h"

namespace tavelin::media::exporting {
namespace {

using tavelin::test::run_capture;
using tavelin::test::TempDir;

// Checks when a decoded frame may skip the compositor, and what reaches the encoder if it does.
// The pass tests run the frame loop for one frame and hand its job to unchanged_decoded_frame,
// which gives the decoded frame or null; one table alters the layer before the loop, the other
// alters the finished job. The backdrop tests compare pixels drawn with and without a skipped
// window. The rest check copying and sharing of 4:2:0 frames and run one whole export with a title
// drawn over it.
RenderLayer plain_layer() {
    RenderLayer layer = clip_layer(0, 1.0);
    layer.path = bt709_clip();
    return layer;
}

// Runs one frame from time 0 at 64 x 36. A failure is recorded and gives an empty job, because
// gtest's ASSERT macros can't be used in a function that returns a value.
FrameJob first_job(const std::vector<RenderLayer>& layers) {
    auto run = run_loop(layers, 1);
    EXPECT_TRUE(run.result);
    if (run.jobs.size() != 1) {
        ADD_FAILURE() << "no job";
        return {};
    }
    return std::move(run.jobs.front());
}

// 64 x 36 is both the clip's own size and run_loop's default, so no scaling stands in the way of a
// pass.
bool passes(const std::vector<RenderLayer>& layers, const FrameJob& job) {
    return unchanged_decoded_frame(layers, job.layers, job.time, 64, 36) != nullptr;
}

TEST(ExportPlainFrames, OnlyAnUntouchedLayerPassesItsFrameOn) {
    ASSERT_FALSE(bt709_clip().empty());
    using Change = std::function<void(RenderLayer&)>;
    // The layer lasts from start to 1.0 and the job under test is for time 0, so a start of 0.5
    // leaves the frame alone and a start of 0.0 changes it. The ranged effects work the same way.
    auto colour_layer = [](double start) {
        auto a = std::make_shared<AdjustmentLayer>();
        a->color.look.exposure = 0.5f;
        a->start = start;
        a->end = 1.0;
        return a;
    };
    const struct {
        const char* name;
        Change change;
        bool plain;
    } cases[] = {
        {"as it is", [](RenderLayer&) {}, true},
        {"an effect later on",
         [](RenderLayer& l) {
             l.ranged_effects.push_back({core::ClipEffect{}, 0.5, 1.0});
         },
         true},
        {"a colour layer later on", [&](RenderLayer& l) { l.adjustments = {colour_layer(0.5)}; },
         true},
        {"bubble off", [](RenderLayer& l) { l.bubble = BubbleShape::Off; }, true},
        {"film strength without a film look",
         [](RenderLayer& l) { l.color.look.film_strength = 0.3f; }, true},
        {"untagged small picture", [](RenderLayer& l) { l.path = short_clip(); }, false},
        {"see-through", [](RenderLayer& l) { l.opacity = 0.9f; }, false},
        {"fading out", [](RenderLayer& l) { l.fade_out = 5.0; }, false},
        {"mirrored", [](RenderLayer& l) { l.flip = true; }, false},
        {"moved", [](RenderLayer& l) { l.x = 0.55; }, false},
        {"smaller", [](RenderLayer& l) { l.scale = 0.5; }, false},
        {"turned", [](RenderLayer& l) { l.rotation = 0.02; }, false},
        {"blurred", [](RenderLayer& l) { l.blur = 0.01f; }, false},
        {"brighter", [](RenderLayer& l) { l.color.look.exposure = 0.2f; }, false},
        {"film bars", [](RenderLayer& l) { l.color.look.bars = 0.5f; }, false},
        {"log footage",
         [](RenderLayer& l) { l.color.look.log_profile = core::LogProfile::SonySLog3; }, false},
        {"graded", [](RenderLayer& l) { l.color.grade = core::Grade{}; }, false},
        {"curves", [](RenderLayer& l) { l.color.curves = core::Curves{}; }, false},
        {"a LUT", [](RenderLayer& l) { l.color.lut = "/nowhere/look.cube"; }, false},
        {"an effect", [](RenderLayer& l) { l.effect = core::ClipEffect{}; }, false},
        {"an effect now",
         [](RenderLayer& l) {
             l.ranged_effects.push_back({core::ClipEffect{}, 0.0, 1.0});
         },
         false},
        {"a colour layer now", [&](RenderLayer& l) { l.adjustments = {colour_layer(0.0)}; }, false},
        {"masked", [](RenderLayer& l) { l.mask = MovingMask{}; }, false},
        {"more masks", [](RenderLayer& l) { l.more_masks.push_back(MovingMask{}); }, false},
        {"keyed", [](RenderLayer& l) { l.chroma_key = core::ChromaKey{}; }, false},
        {"motion blur on a clip that stays put",
         [](RenderLayer& l) {
             // With no keyframes the clip stands still while the shutter is open, so there is
             // nothing to smear and the flag alone must not cost the pass.
             l.motion_blur = true;
             l.shutter_angle = 180.0;
         },
         true},
        {"motion blur while it moves",
         [](RenderLayer& l) {
             l.motion_blur = true;
             l.shutter_angle = 180.0;
             l.keyframes = TransformLanes{};
             // A straight line from -20 at -1 to 21 at 1 gives 0.5 at time 0, so the clip sits in
             // the middle at that instant. It is the travel during the shutter time that has to be
             // noticed, not the position.
             l.keyframes->x = {{-1.0, -20.0, true}, {1.0, 21.0, true}};
         },
         false},
        {"in a bubble", [](RenderLayer& l) { l.bubble = BubbleShape::Circle; }, false},
        {"cropped", [](RenderLayer& l) { l.crop.left = 0.1; }, false},
        {"steadied", [](RenderLayer& l) { l.steady = SteadyData{}; }, false},
        {"a still", [](RenderLayer& l) { l.still = true; }, false},
    };
    for (const auto& c : cases) {
        // A fresh layer for each case keeps changes from adding up, and the change comes before
        // the loop runs so that the job is planned from the changed layer.
        std::vector<RenderLayer> layers = {plain_layer()};
        c.change(layers[0]);
        const FrameJob job = first_job(layers);
        EXPECT_EQ(passes(layers, job), c.plain) << c.name;
    }
}

// Here the layers stay untouched and only the finished job is altered, which shows that the check
// reads the decoded picture and the plan as well as the layers' settings.
TEST(ExportPlainFrames, TheFramesColourPlaceAndCompanyCountToo) {
    ASSERT_FALSE(bt709_clip().empty());
    const std::vector<RenderLayer> layers = {plain_layer()};
    const FrameJob plain = first_job(layers);
    ASSERT_EQ(plain.layers.size(), 1u);
    // Without this baseline, a job that never passed would satisfy every EXPECT_FALSE below.
    ASSERT_TRUE(passes(layers, plain));
    // A changed copy of the decoded frame's tags.
    auto retag = [](LayerFrame& item, const std::function<void(AVFrame*)>& change) {
        auto& d = std::get<DecodedPicture>(item.picture);
        // The clone has its own tags but refers to the same sample buffers. Copies of a job share
        // one frame through d.frame, so changing tags in place would also change plain and the
        // cases that follow.
        AVFrame* f = av_frame_clone(d.frame.get());
        change(f);
        // The frame is held as const, while av_frame_free wants the address of a non-const
        // pointer, hence the cast into a local. Freeing drops only the clone's reference to the
        // samples.
        d.frame.reset(f, [](const AVFrame* g) {
            AVFrame* h = const_cast<AVFrame*>(g);
            av_frame_free(&h);
        });
    };
    using Change = std::function<void(FrameJob&)>;
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"standard-definition colour",
         [&](FrameJob& j) {
             retag(j.layers[0], [](AVFrame* f) { f->colorspace = AVCOL_SPC_SMPTE170M; });
         }},
        {"full range",
         [&](FrameJob& j) {
             retag(j.layers[0], [](AVFrame* f) { f->color_range = AVCOL_RANGE_JPEG; });
         }},
        {"HDR",
         [&](FrameJob& j) {
             retag(j.layers[0], [](AVFrame* f) { f->color_trc = AVCOL_TRC_SMPTE2084; });
         }},
        {"turned by its file",
         [](FrameJob& j) { std::get<DecodedPicture>(j.layers[0].picture).rotation = 90; }},
        {"a part of it",
         [](FrameJob& j) {
             std::get<DecodedPicture>(j.layers[0].picture).rect = CropRectF{0, 0, 0.5, 1};
         }},
        {"scaled", [](FrameJob& j) { std::get<DecodedPicture>(j.layers[0].picture).width = 32; }},
        {"a flash", [](FrameJob& j) { j.layers[0].plan.transition.flash = 0.5f; }},
        {"darkened", [](FrameJob& j) { j.layers[0].plan.transition.darken = 0.2f; }},
        {"squeezed", [](FrameJob& j) { j.layers[0].plan.transition.stretch_x = 0.9f; }},
        {"zoomed", [](FrameJob& j) { j.layers[0].plan.transition.zoom = 1.1; }},
        {"turning", [](FrameJob& j) { j.layers[0].plan.transition.turn = 1.0; }},
        {"half faded", [](FrameJob& j) { j.layers[0].plan.transition.fade = 0.5f; }},
        {"half revealed", [](FrameJob& j) { j.layers[0].plan.transition.reveal = 0.5f; }},
        {"a second layer", [](FrameJob& j) { j.layers.push_back(j.layers[0]); }},
        {"its own alpha", [](FrameJob& j) { j.layers[0].source_alpha = true; }},
        {"decoded smaller", [](FrameJob& j) { j.layers[0].divisor = 2; }},
    };
    for (const auto& c : cases) {
        FrameJob job = plain;
        c.change(job);
        EXPECT_FALSE(passes(layers, job)) << c.name;
    }
}

TEST(ExportPlainFrames, ThePassedFrameIsWhatComposingWouldHaveGiven) {
    ASSERT_FALSE(bt709_clip().empty());
    const std::vector<RenderLayer> layers = {plain_layer()};
    FrameJob job = first_job(layers);
    // The pointer is borrowed from job and is not freed here, so job has to stay alive until the
    // copy is done.
    const AVFrame* decoded = unchanged_decoded_frame(layers, job.layers, job.time, 64, 36);
    ASSERT_NE(decoded, nullptr);
    auto copied = blank_frame(AV_PIX_FMT_NV12, 64, 36);
    ASSERT_TRUE(copy_yuv420(decoded, copied.get()));
    SpareCanvases spares;
    ScalerCache scalers;
    const BgraFrame pic = compose_layers(layers, job.layers, job.time, 64, 36, {}, spares, scalers);
    auto composed = blank_frame(AV_PIX_FMT_NV12, 64, 36);
    ASSERT_TRUE(bgra_to_yuv420(pic.data.data(), 64, 36, composed.get()));
    double luma_sum = 0.0, chroma_sum = 0.0;
    int far = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 64; ++x) {
            // yuv_at halves the position for chroma, so each chroma sample is counted four times;
            // the divisor counts pixels as well, which keeps the mean right.
            const auto a = yuv_at(copied.get(), x, y), b = yuv_at(composed.get(), x, y);
            luma_sum += std::abs(a[0] - b[0]);
            chroma_sum += std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            far += std::abs(a[0] - b[0]) > 3;
        }
    // Only the round trip's rounding and gamut clipping lie between them: reading the same
    // frame with standard-definition coefficients instead gives 5.4, 3.1 and 1508 here.
    EXPECT_LE(luma_sum / (64 * 36), 2.0);
    EXPECT_LE(chroma_sum / (64 * 36 * 2), 2.5);
    // Integer division gives 2304 / 7 = 329 pixels whose luma may be more than 3 away.
    EXPECT_LE(far, 64 * 36 / 7);
}

TEST(ExportBackdrop, ScalingLeavesOutOnlyTheCoveredWindow) {
    BgraFrame src = media::blank_frame(9, 7);
    // 9 x 7 x 4 is 252 bytes, and the odd step 37 doesn't repeat a value within 256 steps, so
    // every source byte is different and a misplaced sample can show.
    for (std::size_t i = 0; i < src.data.size(); ++i) src.data[i] = std::uint8_t(i * 37 + 11);
    const BgraFrame whole = scale_frame_region(src, 40, 30, 3, 37, 2, 28);
    const PixelWindow skip{10, 25, 5, 20};
    const BgraFrame holed = scale_frame_region(src, 40, 30, 3, 37, 2, 28, &skip);
    ASSERT_EQ(holed.width, whole.width);
    ASSERT_EQ(holed.height, whole.height);
    for (std::uint32_t y = 0; y < whole.height; ++y)
        for (std::uint32_t x = 0; x < whole.width; ++x) {
            // The window is in coordinates of the full 40 x 30 picture, while the returned region
            // starts at its column 3 and row 2. Column 10 is therefore x = 7 here, and column 25,
            // x = 22, is already outside because the right edge is excluded.
            const bool inside = skip.x0 <= x + 3 && x + 3 < skip.x1 && skip.y0 <= y + 2 &&
                                y + 2 < skip.y1;
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(holed.row(y)[x * 4 + c], inside ? 0 : whole.row(y)[x * 4 + c])
                    << x << "," << y;
        }
}

namespace {

// One frame of a blurred backdrop and the clip over it, 320 x 180 so the backdrop takes the
// small decode and the scale back up.
FrameJob backdrop_job(const std::vector<RenderLayer>& layers) {
    // A failed run yields an empty job, and the callers' check for two layers then stops the test
    // before it indexes them.
    auto run = run_loop(layers, 1, 1, 0.0, 320, 180);
    EXPECT_TRUE(run.result && run.jobs.size() == 1);
    return run.jobs.empty() ? FrameJob{} : std::move(run.jobs.front());
}

// The order is the drawing order: the fill is at index 0 and the clip lies over it at index 1,
// where the test cases change it. At 0.85 the clip leaves a border in which the fill stays
// visible.
std::vector<RenderLayer> backdrop_layers() {
    RenderLayer clip = clip_layer(0, 1.0);
    clip.scale = 0.85;
    clip.color.look.exposure = 0.3f;
    RenderLayer fill = clip_layer(0, 1.0);
    fill.scale = 1.12;
    fill.blur = 0.022f;
    fill.color.look.exposure = -0.25f;
    return {fill, clip};
}

}  // namespace

// compose_layers may skip backdrop pixels that it reckons are hidden. The reference draws each
// layer in full with compose_frame, and the two must agree byte for byte.
TEST(ExportBackdrop, AFillUnderAnOpaqueClipComposesAsDrawingItWhole) {
    ASSERT_FALSE(short_clip().empty());
    struct Case {
        const char* name;
        std::function<void(std::vector<RenderLayer>&)> layers;
        std::function<void(FrameJob&)> job;
    };
    const Case cases[] = {
        {"centred", [](auto&) {}, [](FrameJob&) {}},
        {"past the right edge", [](auto& l) { l[1].x = 0.8; }, [](FrameJob&) {}},
        {"half see-through", [](auto& l) { l[1].opacity = 0.5f; }, [](FrameJob&) {}},
        {"turned", [](auto& l) { l[1].rotation = 10; }, [](FrameJob&) {}},
        {"flipped", [](auto& l) { l[1].flip = true; }, [](FrameJob&) {}},
        // The cover is reckoned too wide: the uncovered strip comes from the backdrop.
        {"misjudged cover", [](auto&) {},
         [](FrameJob& j) { j.layers[1].plan.src_w += 60; }},
    };
    for (const Case& c : cases) {
        auto layers = backdrop_layers();
        c.layers(layers);
        FrameJob job = backdrop_job(layers);
        ASSERT_EQ(job.layers.size(), 2u) << c.name;
        c.job(job);
        // Copied after the case's change and before composing, so both drawings start from the
        // same plan and nothing compose_layers does to job's layers reaches the reference.
        FrameJob alone = job;
        SpareCanvases spares;
        ScalerCache scalers;
        const BgraFrame got =
            compose_layers(layers, job.layers, job.time, 320, 180, {}, spares, scalers);
        Canvas want;
        want.picture = media::blank_frame(320, 180);
        for (LayerFrame& item : alone.layers)
            compose_frame(layers, item, 320, 180, job.time, want, spares, scalers);
        ASSERT_EQ(got.data.size(), want.picture.data.size()) << c.name;
        EXPECT_TRUE(got.data == want.picture.data) << c.name;
    }
}

// Hands compose_frame a covered window outright, so the skipping is seen directly. Equal pictures
// in the test above would also come from a compositor that skipped nothing.
TEST(ExportBackdrop, TheCoveredPartIsLeftUndrawn) {
    ASSERT_FALSE(short_clip().empty());
    const auto layers = backdrop_layers();
    FrameJob job = backdrop_job(layers);
    ASSERT_EQ(job.layers.size(), 2u);
    SpareCanvases spares;
    ScalerCache scalers;
    Canvas canvas;
    canvas.picture = media::blank_frame(320, 180);
    const PixelWindow covered{40, 280, 20, 160};
    compose_frame(layers, job.layers[0], 320, 180, job.time, canvas, spares, scalers, &covered);
    // Alpha is the fourth byte of a pixel, so (160, 90) is read at (90 * 320 + 160) * 4 + 3 =
    // 115843. An undrawn pixel keeps 0 and one under the fill becomes 255.
    const auto alpha = [&](std::uint32_t x, std::uint32_t y) {
        return canvas.picture.data[(std::size_t(y) * 320 + x) * 4 + 3];
    };
    EXPECT_EQ(alpha(160, 90), 0);
    // The window's first and last pixels are checked along with neighbours just outside, which
    // pins 40 and 20 as included and 280 and 160 as excluded.
    EXPECT_EQ(alpha(40, 20), 0);
    EXPECT_EQ(alpha(279, 159), 0);
    EXPECT_EQ(alpha(39, 90), 255);
    EXPECT_EQ(alpha(280, 90), 255);
    EXPECT_EQ(alpha(160, 19), 255);
    EXPECT_EQ(alpha(160, 160), 255);
}

TEST(ExportPlainFrames, CopiesKeepEverySampleInEitherLayout) {
    // Rows of 10 bytes are shorter than the 32-byte alignment of blank_frame, so linesize exceeds
    // the width and a copy that ignored it would go wrong.
    const int w = 10, h = 6;
    auto fill = [&](int format) {
        auto f = blank_frame(format, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                f->data[0][y * f->linesize[0] + x] = std::uint8_t(x + 16 * y);
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x) {
                // U runs from 100 to 124 and V from 176 to 200. The ranges don't meet, so swapped
                // planes or a swapped pair in NV12 would show.
                const auto u = std::uint8_t(100 + x + 10 * y), v = std::uint8_t(200 - x - 10 * y);
                if (format == AV_PIX_FMT_NV12) {
                    f->data[1][y * f->linesize[1] + 2 * x] = u;
                    f->data[1][y * f->linesize[1] + 2 * x + 1] = v;
                } else {
                    f->data[1][y * f->linesize[1] + x] = u;
                    f->data[2][y * f->linesize[2] + x] = v;
                }
            }
        return f;
    };
    for (int from : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12})
        for (int to : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12}) {
            auto src = fill(from);
            auto dst = blank_frame(to, w, h);
            ASSERT_TRUE(copy_yuv420(src.get(), dst.get())) << from << " to " << to;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(yuv_at(dst.get(), x, y), yuv_at(src.get(), x, y))
                        << from << " to " << to << " at " << x << "," << y;
        }
    auto src = fill(AV_PIX_FMT_YUV420P);
    // Two more columns keep the width even for 4:2:0, so it is the size mismatch that is refused.
    auto wide = blank_frame(AV_PIX_FMT_NV12, w + 2, h);
    EXPECT_FALSE(copy_yuv420(src.get(), wide.get()));
    auto deep = blank_frame(AV_PIX_FMT_YUV422P10LE, w, h);
    EXPECT_FALSE(copy_yuv420(src.get(), deep.get()));
}

TEST(ExportPlainFrames, ASharedPictureKeepsTheSamplesAndDropsTheDecodersMarks) {
    auto src = blank_frame(AV_PIX_FMT_YUV420P, 10, 6);
    for (int p = 0; p < 3; ++p) src->data[p][0] = std::uint8_t(40 + p);
    // The picture type, the missing colour tag and the side data stand for what a decoder leaves
    // behind; each has a counterpart below.
    src->pict_type = AV_PICTURE_TYPE_I;
    src->colorspace = AVCOL_SPC_UNSPECIFIED;
    ASSERT_NE(av_frame_new_side_data(src.get(), AV_FRAME_DATA_SEI_UNREGISTERED, 20), nullptr);
    detail::FramePtr shared(share_yuv420(src.get(), AV_PIX_FMT_YUV420P));
    ASSERT_NE(shared, nullptr);
    for (int p = 0; p < 3; ++p) {
        // Equal addresses prove that the samples are shared and not copied.
        EXPECT_EQ(shared->data[p], src->data[p]) << p;
        EXPECT_EQ(shared->linesize[p], src->linesize[p]) << p;
    }
    // A forced picture type would make the encoder copy the source's frame types.
    EXPECT_EQ(shared->pict_type, AV_PICTURE_TYPE_NONE);
    EXPECT_EQ(shared->nb_side_data, 0);
    EXPECT_EQ(shared->colorspace, AVCOL_SPC_BT709);
    EXPECT_EQ(shared->color_range, AVCOL_RANGE_MPEG);
    // The samples outlive the decoder's frame.
    src.reset();
    EXPECT_EQ(shared->data[2][0], 42);

    auto nv12 = blank_frame(AV_PIX_FMT_NV12, 10, 6);
    // Sharing can't rearrange planes, so a layout other than the one asked for gives null, where
    // copy_yuv420 would convert it.
    EXPECT_EQ(share_yuv420(nv12.get(), AV_PIX_FMT_YUV420P), nullptr);
    auto deep = blank_frame(AV_PIX_FMT_YUV420P10LE, 10, 6);
    EXPECT_EQ(share_yuv420(deep.get(), AV_PIX_FMT_YUV420P10LE), nullptr);
}

// Bytes of a video's frames as 8-bit 4:2:0.
std::string raw_frames(const std::string& file) {
    // The frames arrive on standard output end to end with no headers, so frame n starts at n
    // times the frame size. A failed ffmpeg run shows up as a wrong length in the caller's checks.
    return run_capture({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", file, "-f", "rawvideo",
                        "-pix_fmt", "yuv420p", "-"})
        .out;
}

TEST(ExportPlainFrames, TitlesStillDrawOverPlainFrames) {
    ASSERT_FALSE(bt709_clip().empty());
    TempDir dir;
    ExportJob job;
    ExportSettings& s = job.settings;
    s.output = dir / "titled.mp4";
    s.width = 64;
    s.height = 36;
    s.duration = 1.0;
    s.layers = {plain_layer()};
    // A white square in the top-left corner from half a second on.
    s.draw = [](std::span<std::uint8_t> px, std::uint32_t w, std::uint32_t, double t) {
        if (t < 0.5) return;
        for (std::uint32_t y = 0; y < 16; ++y) std::memset(&px[y * w * 4], 255, 16 * 4);
    };
    ASSERT_TRUE(run_export(job));
    const std::string out = raw_frames(s.output.string());
    const std::string src = raw_frames(bt709_clip());
    // A full luma plane and two quarter-size chroma planes make 2304 * 3 / 2 = 3456 bytes.
    const std::size_t frame = 64 * 36 * 3 / 2;
    ASSERT_EQ(out.size(), 30 * frame);
    ASSERT_EQ(src.size(), 30 * frame);
    auto y_at = [&](const std::string& bytes, int n, int x, int y) {
        // char may be signed, in which case white's 235 would read as -21 without the cast.
        return int(static_cast<unsigned char>(bytes[n * frame + y * 64 + x]));
    };
    for (int n = 0; n < 30; ++n) {
        // Frame 15 is at 15 / 30 = 0.5 s, the first for which draw doesn't return early. White in
        // limited range has luma 235, and the tolerance of 6 leaves room for the encoder's loss.
        if (n < 15)
            EXPECT_NEAR(y_at(out, n, 6, 6), y_at(src, n, 6, 6), 6) << n;
        else
            EXPECT_NEAR(y_at(out, n, 6, 6), 235, 6) << n;
        // Outside the square the picture is the source's throughout.
        EXPECT_NEAR(y_at(out, n, 40, 20), y_at(src, n, 40, 20), 6) << n;
    }
}

}  // namespace
}  // namespace tavelin::media::exporting
