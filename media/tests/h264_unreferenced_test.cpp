#include "h264_unreferenced.h"

#include <gtest/gtest.h>

#include <vector>

using tavelin::media::detail::h264_length_size;
using tavelin::media::detail::h264_unreferenced_picture;

namespace {

using Bytes = std::vector<std::uint8_t>;

// NAL unit headers: nal_ref_idc in bits 5-6, the type in bits 0-4.
constexpr std::uint8_t kUnrefSlice = 0x01;
constexpr std::uint8_t kRefSlice = 0x21;
constexpr std::uint8_t kIdr = 0x65;
constexpr std::uint8_t kSei = 0x06;
constexpr std::uint8_t kAud = 0x09;
constexpr std::uint8_t kSps = 0x67;
constexpr std::uint8_t kPps = 0x68;
constexpr std::uint8_t kFiller = 0x0c;

// Units of three bytes each (the header and two of payload) with 4-byte lengths.
Bytes with_lengths(std::initializer_list<std::uint8_t> headers) {
    Bytes out;
    for (std::uint8_t h : headers) out.insert(out.end(), {0, 0, 0, 3, h, 0x9a, 0x01});
    return out;
}

// The same units behind start codes, the first a 4-byte one.
Bytes with_start_codes(std::initializer_list<std::uint8_t> headers) {
    Bytes out;
    bool first = true;
    for (std::uint8_t h : headers) {
        if (first) out.push_back(0);
        first = false;
        out.insert(out.end(), {0, 0, 1, h, 0x9a, 0x01});
    }
    return out;
}

}  // namespace

TEST(H264Unreferenced, OnlyUnreferencedSlicesWithDelimitersOrFillerQualify) {
    struct Case {
        std::initializer_list<std::uint8_t> units;
        bool unreferenced;
    };
    const Case cases[] = {
        {{kUnrefSlice}, true},
        {{kAud, kUnrefSlice, kUnrefSlice}, true},
        {{kUnrefSlice, kFiller}, true},
        {{kRefSlice}, false},
        {{kUnrefSlice, kRefSlice}, false},  // a field pair whose second field is referred to
        {{kIdr}, false},
        {{kSei, kUnrefSlice}, false},
        {{kSps, kPps, kUnrefSlice}, false},
        {{kAud}, false},  // no picture at all
        {{0x81}, false},  // forbidden bit set
        {{0x02}, false},  // a data partition
    };
    for (const Case& c : cases) {
        const Bytes lengths = with_lengths(c.units);
        const Bytes codes = with_start_codes(c.units);
        EXPECT_EQ(h264_unreferenced_picture(lengths, 4), c.unreferenced) << int(*c.units.begin());
        EXPECT_EQ(h264_unreferenced_picture(codes, 0), c.unreferenced) << int(*c.units.begin());
    }
}

TEST(H264Unreferenced, MalformedPacketsAreNeverLeftUnsent) {
    Bytes packet = with_lengths({kUnrefSlice});
    EXPECT_TRUE(h264_unreferenced_picture(packet, 4));
    EXPECT_FALSE(h264_unreferenced_picture(packet, -1));
    packet.pop_back();  // the length runs past the end
    EXPECT_FALSE(h264_unreferenced_picture(packet, 4));
    EXPECT_FALSE(h264_unreferenced_picture({}, 4));
    EXPECT_FALSE(h264_unreferenced_picture(Bytes{0, 0, 0, 0}, 4));  // an empty unit
    // Two-byte lengths read as such.
    EXPECT_TRUE(h264_unreferenced_picture(Bytes{0, 2, kUnrefSlice, 0x80, 0, 1, kAud}, 2));
    // Start-code packets must begin with one.
    EXPECT_FALSE(h264_unreferenced_picture(Bytes{0x55, 0, 0, 1, kUnrefSlice, 0x80}, 0));
}

TEST(H264Unreferenced, LengthSizeComesFromTheAvcHeader) {
    EXPECT_EQ(h264_length_size(Bytes{1, 0x64, 0, 0x28, 0xff, 0xe1, 0}), 4);
    EXPECT_EQ(h264_length_size(Bytes{1, 0x64, 0, 0x28, 0xfd, 0xe1, 0}), 2);
    EXPECT_EQ(h264_length_size(Bytes{1, 0x64, 0, 0x28, 0xfe, 0xe1, 0}), -1);  // 3 bytes: invalid
    EXPECT_EQ(h264_length_size(Bytes{1, 0x64, 0}), -1);
    EXPECT_EQ(h264_length_size(Bytes{}), 0);
    EXPECT_EQ(h264_length_size(Bytes{0, 0, 0, 1, kSps}), 0);
    EXPECT_EQ(h264_length_size(Bytes{0, 0, 1, kSps}), 0);
    EXPECT_EQ(h264_length_size(Bytes{7, 7, 7, 7}), -1);
}
