/*
 * Builds a whole PNG in memory from raw pixels and can save it. Pixels become rows that each start
 * with a filter byte, the rows are wrapped in a zlib stream, and chunk() frames that stream with
 * its length, type and checksum. Two different checksums are involved: Adler-32 closes the zlib
 * stream, CRC-32 closes each chunk. The byte hash at the end is independent of the PNG code.
 */
#pragma once
// Writes 8-bit BGRA pixels as an RGBA PNG, uncompressed (stored deflate blocks): enough for
// test pictures a reviewer opens, with no image library.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavelin::test {

namespace png_detail {

// The table is built on the first call. Inverting on entry and on exit lets an earlier result be
// passed as crc to go on over further bytes; with n zero, crc comes back unchanged.
inline std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, the order PNG and zlib use: 0x01020304 is appended as 1, 2, 3, 4.
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// type must point to at least four characters. The length counts only data, while the checksum
// covers type and data but not the length.
inline void chunk(std::vector<std::uint8_t>& out, const char* type,
                  const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Kept as an index, because the inserts below may move the vector's storage.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace png_detail

// The PNG file's bytes for width x height BGRA pixels (rows packed, top first).
inline std::vector<std::uint8_t> encode_png(const std::uint8_t* bgra, std::uint32_t width,
                                            std::uint32_t height) {
    using namespace png_detail;
    std::vector<std::uint8_t> raw;
    // One filter byte plus four bytes per pixel in each row: a 2 x 2 picture takes (2 * 4 + 1) * 2
    // = 18 bytes.
    raw.reserve((std::size_t(width) * 4 + 1) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        const std::uint8_t* p = bgra + std::size_t(y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x, p += 4) {
            raw.insert(raw.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    // The zlib header, read as one big-endian number, must be a multiple of 31: 0x7801 is 30721 =
    // 31 * 991.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    // Adler-32 covers the filter bytes and pixels, not the block headers added below.
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t at = 0;
    // A stored block's length has 16 bits, so 70000 bytes become blocks of 65535 and 4465. The
    // body runs at least once, so empty data still gets a final block.
    do {
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length and its complement go low byte first, unlike put32: 18 gives 12 00 ED FF in
        // hex.
        z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    put32(z, (b << 16) | a);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

// Replaces an existing file. If the path can't be opened, the write does nothing and the result is
// false.
inline bool write_png(const std::filesystem::path& path, const std::uint8_t* bgra,
                      std::uint32_t width, std::uint32_t height) {
    const std::vector<std::uint8_t> bytes = encode_png(bgra, width, height);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

// FNV-1a over bytes: the digest the effect tests and tools print.
inline std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The xor comes before the multiplication, which wraps modulo 2^64; changing that order would
    // change every digest.
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

}  // namespace tavelin::test
