#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>

#include "tavelin/media/scale_frame.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

using namespace tavelin::media;

namespace {

struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

// A frame of one flat colour in a three-plane format (8 bits, or 16-bit samples when deep).
Frame flat(AVPixelFormat format, int w, int h, int a, int b, int c, bool deep = false) {
    Frame f(av_frame_alloc());
    f->format = format;
    f->width = w;
    f->height = h;
    EXPECT_EQ(av_frame_get_buffer(f.get(), 32), 0);
    const int values[3] = {a, b, c};
    for (int p = 0; p < 3; ++p) {
        const int ph = (p > 0 && format != AV_PIX_FMT_GBRP) ? (h + 1) / 2 : h;
        for (int y = 0; y < ph; ++y) {
            std::uint8_t* row = f->data[p] + f->linesize[p] * y;
            if (deep) {
                for (int x = 0; x < f->linesize[p] / 2; ++x) {
                    row[2 * x] = values[p] & 0xff;
                    row[2 * x + 1] = values[p] >> 8;
                }
            } else {
                std::memset(row, values[p], f->linesize[p]);
            }
        }
    }
    return f;
}

// Fills every plane of a frame with noise, the padding too.
void fill_noise(AVFrame* f, std::uint32_t seed) {
    const int planes = f->format == AV_PIX_FMT_NV12 ? 2 : 3;
    for (int p = 0; p < planes; ++p) {
        const int ph = p == 0 ? f->height : (f->height + 1) / 2;
        for (int y = 0; y < ph; ++y) {
            for (int x = 0; x < f->linesize[p]; ++x) {
                seed = seed * 1664525u + 1013904223u;
                f->data[p][std::size_t(f->linesize[p]) * y + x] = std::uint8_t(seed >> 24);
            }
        }
    }
}

const std::uint8_t* centre(const BgraFrame& f) {
    return f.data.data() + (std::size_t(f.height / 2) * f.width + f.width / 2) * 4;
}

}  // namespace

TEST(ScaleFrame, ColourMatricesFollowTheTagsOrTheSize) {
    struct Case {
        AVPixelFormat format;
        int w, h;
        AVColorSpace space;
        AVColorRange range;
        int y, u, v;  // pure red in that coding
    };
    const Case cases[] = {
        {AV_PIX_FMT_YUV420P, 1280, 720, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, 63, 102, 240},
        {AV_PIX_FMT_YUV420P, 1280, 720, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, 63, 102, 240},
        {AV_PIX_FMT_YUV420P, 640, 360, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, 81, 90, 240},
        {AV_PIX_FMT_YUV420P, 640, 360, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, 63, 102, 240},
        {AV_PIX_FMT_YUV420P, 1280, 720, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, 81, 90, 240},
        {AV_PIX_FMT_YUVJ420P, 640, 360, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_JPEG, 76, 85, 255},
    };
    for (const Case& c : cases) {
        Frame f = flat(c.format, c.w, c.h, c.y, c.u, c.v);
        f->colorspace = c.space;
        f->color_range = c.range;
        ScalerSet scalers;
        auto out = scale_frame(f.get(), 0, {}, 320, 180, 1.5, scalers, false);
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(out->width, 320u);
        EXPECT_EQ(out->time, 1.5);
        const std::uint8_t* p = centre(*out);
        EXPECT_NEAR(p[2], 255, 3) << c.w << "x" << c.h << " space " << c.space;
        EXPECT_NEAR(p[1], 0, 3) << c.w << "x" << c.h << " space " << c.space;
        EXPECT_NEAR(p[0], 0, 3) << c.w << "x" << c.h << " space " << c.space;
        EXPECT_EQ(p[3], 255);
        // The preview's two steps (scale the planes, then convert) give the same colour.
        ScalerSet preview;
        auto two = scale_frame(f.get(), 0, {}, 320, 180, 1.5, preview, true);
        ASSERT_TRUE(two.has_value());
        EXPECT_NEAR(centre(*two)[2], p[2], 2);
        EXPECT_NEAR(centre(*two)[1], p[1], 2);
    }
}

TEST(ScaleFrame, OnlyHdrTransfersAreToneMapped) {
    // Limited-range 10-bit mid grey: 50 % signal.
    auto convert = [](AVColorTransferCharacteristic trc) {
        Frame f = flat(AV_PIX_FMT_YUV420P10LE, 64, 36, 502, 512, 512, true);
        f->colorspace = AVCOL_SPC_BT2020_NCL;
        f->color_trc = trc;
        ScalerSet scalers;
        auto out = scale_frame(f.get(), 0, {}, 64, 36, 0.0, scalers, false);
        EXPECT_TRUE(out.has_value());
        return out ? int(centre(*out)[1]) : -1;
    };
    const int plain = convert(AVCOL_TRC_BT2020_10);
    EXPECT_NEAR(plain, 128, 2);
    // PQ at 50 % is about 92 cd/m2, 0.45 of reference white: sRGB about 179.
    EXPECT_NEAR(convert(AVCOL_TRC_SMPTE2084), 179, 4);
    // HLG at 50 % is 1/12 of scene light, lifted by the display step.
    const int hlg = convert(AVCOL_TRC_ARIB_STD_B67);
    EXPECT_GT(hlg, 120);
    EXPECT_NE(hlg, plain);
}

TEST(ScaleFrame, CropOfARotatedFrameCutsCodedRows) {
    // Coded 4 x 8: red = 60 x column, green = 30 x row. Turned 90 it shows 8 wide, 4 high.
    Frame f(av_frame_alloc());
    f->format = AV_PIX_FMT_GBRP;
    f->width = 4;
    f->height = 8;
    ASSERT_EQ(av_frame_get_buffer(f.get(), 32), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) {
            f->data[0][f->linesize[0] * y + x] = static_cast<std::uint8_t>(30 * y);  // green
            f->data[1][f->linesize[1] * y + x] = 0;                                  // blue
            f->data[2][f->linesize[2] * y + x] = static_cast<std::uint8_t>(60 * x);  // red
        }
    ScalerSet scalers;
    auto out = scale_frame(f.get(), 90, {0.25, 0, 0.75, 1}, 4, 4, 2.0, scalers, false);
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->width, 4u);
    ASSERT_EQ(out->height, 4u);
    std::set<int> greens, reds;
    for (std::size_t i = 0; i < out->data.size(); i += 4) {
        greens.insert(out->data[i + 1]);
        reds.insert(out->data[i + 2]);
    }
    EXPECT_EQ(greens, (std::set<int>{60, 90, 120, 150}));  // coded rows 2..5
    EXPECT_EQ(reds, (std::set<int>{0, 60, 120, 180}));     // every coded column
    // Clockwise: the top displayed row is coded column 0 read from the bottom up.
    EXPECT_EQ(out->data[1], 150);
    EXPECT_EQ(out->data[2], 0);
}

// A large 4:2:0 picture converted at its own size goes in bands; it gives the bytes of the
// one-pass road (the preview's, at its own size): no seam where the bands meet, chroma rows
// read from the right band.
TEST(ScaleFrame, BandsOfALargePictureMatchOnePass) {
    for (const auto& [format, w, h] :
         {std::tuple{AV_PIX_FMT_YUV420P, 1920, 1080}, std::tuple{AV_PIX_FMT_YUV420P, 1280, 1082},
          std::tuple{AV_PIX_FMT_YUV420P, 1436, 1082}, std::tuple{AV_PIX_FMT_YUV420P, 1080, 1920},
          std::tuple{AV_PIX_FMT_YUVJ420P, 1024, 600}}) {
        Frame f = flat(format, w, h, 0, 0, 0);
        f->colorspace = AVCOL_SPC_BT709;
        std::uint32_t seed = 7;
        for (int p = 0; p < 3; ++p) {
            const int ph = p == 0 ? h : h / 2;
            for (int y = 0; y < ph; ++y) {
                for (int x = 0; x < f->linesize[p]; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    f->data[p][std::size_t(f->linesize[p]) * y + x] = std::uint8_t(seed >> 24);
                }
            }
        }
        ScalerSet banded, single;
        auto a = scale_frame(f.get(), 0, CropRectF{}, w, h, 0.0, banded, false);
        auto b = scale_frame(f.get(), 0, CropRectF{}, w, h, 0.0, single, true);
        ASSERT_TRUE(a.has_value() && b.has_value()) << w << "x" << h;
        ASSERT_EQ(a->data.size(), std::size_t(w) * h * 4);
        EXPECT_TRUE(a->data == b->data) << w << "x" << h;
    }
}

// A picture whose width is a multiple of 16 is converted straight into its own rows; one of
// another width goes through padded rows. Converted at its own size, each pixel depends only
// on its own column (and its pair's chroma), so a picture 8 columns wider with the same
// left part must give the same left part: a row written at the wrong place or a group of
// pixels spilling into the next row shows as a difference.
TEST(ScaleFrame, PicturesWrittenIntoTheirOwnRowsMatchPaddedOnes) {
    for (const auto& [format, w, h] :
         {std::tuple{AV_PIX_FMT_YUV420P, 1920, 1080}, std::tuple{AV_PIX_FMT_YUVJ420P, 1024, 600},
          std::tuple{AV_PIX_FMT_YUV420P, 640, 200}, std::tuple{AV_PIX_FMT_NV12, 640, 360}}) {
        Frame narrow(av_frame_alloc());
        Frame wide(av_frame_alloc());
        for (auto* f : {narrow.get(), wide.get()}) {
            f->format = format;
            f->width = f == narrow.get() ? w : w + 8;
            f->height = h;
            f->colorspace = AVCOL_SPC_BT709;
            ASSERT_EQ(av_frame_get_buffer(f, 32), 0);
        }
        fill_noise(wide.get(), 11);
        const int planes = format == AV_PIX_FMT_NV12 ? 2 : 3;
        for (int p = 0; p < planes; ++p) {
            const int ph = p == 0 ? h : h / 2;
            const int bytes = p == 0 || format == AV_PIX_FMT_NV12 ? w : w / 2;
            for (int y = 0; y < ph; ++y) {
                std::memcpy(narrow->data[p] + std::size_t(narrow->linesize[p]) * y,
                            wide->data[p] + std::size_t(wide->linesize[p]) * y, bytes);
            }
        }
        ScalerSet a, b;
        auto straight = scale_frame(narrow.get(), 0, CropRectF{}, w, h, 0.0, a, false);
        auto padded = scale_frame(wide.get(), 0, CropRectF{}, w + 8, h, 0.0, b, false);
        ASSERT_TRUE(straight.has_value() && padded.has_value()) << w << "x" << h;
        ASSERT_EQ(straight->data.size(), std::size_t(w) * h * 4);
        int differing = 0;
        for (std::uint32_t y = 0; y < std::uint32_t(h); ++y) {
            if (std::memcmp(straight->row(y), padded->row(y), std::size_t(w) * 4) != 0) {
                ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << w << "x" << h << " format " << format;
    }
}
