/*
 * Computes SHA-256 digests, with the processor's SHA instructions where they exist and plain C++
 * elsewhere. update() gathers bytes into 64-byte blocks for run_blocks(), which picks one of two
 * block functions on its first call and keeps to it. Both take the state as eight words in the
 * order a to h and must leave the same result. hex_digest() pads through update() and so uses up
 * the object.
 */
#include "tavelin/core/sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
// Defined on x86 only; elsewhere the processor check and the faster function are not compiled.
#define TAVELIN_SHA_NI 1
#endif

namespace tavelin::core {

namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

void portable_blocks(std::uint32_t* state, const std::uint8_t* p, std::size_t count) {
    for (; count > 0; --count, p += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) |
                   (std::uint32_t(p[4 * i + 2]) << 8) | std::uint32_t(p[4 * i + 3]);
        // Each new word needs those 2, 7, 15 and 16 places back, so 16 is the first index that can
        // be worked out.
        for (int i = 16; i < 64; ++i) {
            std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4],
                      f = state[5], g = state[6], h = state[7];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t t1 = h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                               kRound[i] + w[i];
            std::uint32_t t2 =
                (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The shift runs from h down to a, so that each value is copied before it is
            // overwritten; e takes the old d plus t1 before d changes.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#ifdef TAVELIN_SHA_NI

// The processor's SHA instructions: a speech model or a pack of songs is hundreds of megabytes,
// and these hash them several times faster than the rounds above.
__attribute__((target("sha,sse4.1,ssse3"))) void sha_ni_blocks(std::uint32_t* state,
                                                               const std::uint8_t* p,
                                                               std::size_t count) {
    // Reverses the bytes within each 32-bit lane, since the message is big-endian and x86
    // little-endian.
    const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The instructions keep the state as ABEF and CDGH.
    __m128i cdab =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    // Despite its name this holds E, F, G and H until the blend below. abef must be taken from it
    // first, as the blend replaces E and F with C and D.
    __m128i cdgh =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, cdgh, 8);
    cdgh = _mm_blend_epi16(cdgh, cdab, 0xF0);
    for (; count > 0; --count, p += 64) {
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        // A ring of the last sixteen schedule words, four to a vector; from g = 4 on, m[g & 3]
        // holds the oldest four and is replaced once they have been used.
        __m128i m[4];
        for (int g = 0; g < 16; ++g) {
            __m128i w;
            if (g < 4) {
                w = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * g)),
                                     byte_swap);
            } else {
                // For g = 4 this makes words 16 to 19: msg1 combines words 0 to 4, the alignr adds
                // words 9 to 12, and msg2 brings in words 14 and 15 and the new words that depend
                // on them.
                w = _mm_sha256msg1_epu32(m[g & 3], m[(g + 1) & 3]);
                w = _mm_add_epi32(w, _mm_alignr_epi8(m[(g + 3) & 3], m[(g + 2) & 3], 4));
                w = _mm_sha256msg2_epu32(w, m[(g + 3) & 3]);
            }
            m[g & 3] = w;
            const __m128i k =
                _mm_add_epi32(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound + 4 * g)));
            // Each instruction does two rounds with the two low lanes of k and returns the new
            // ABEF, while the old ABEF becomes CDGH. The names therefore swap roles here and are
            // right again after the second call, for which the 0x0E shuffle brings down the upper
            // lanes.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(k, 0x0E));
        }
        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }
    // Undoes the shuffles at the top, so that the state is stored in the order a to h again.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

bool has_sha_ni() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    // Both bits are saved now, because the next query overwrites c.
    const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    // sha_ni_blocks() is built for all three extensions, and running it without one of them would
    // end in an illegal instruction.
    return ssse3 && sse41 && (b & (1u << 29));
}

#endif

using Blocks = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);

Blocks blocks_for_this_machine() {
#ifdef TAVELIN_SHA_NI
    if (has_sha_ni()) return &sha_ni_blocks;
#endif
    return &portable_blocks;
}

void run_blocks(std::uint32_t* state, const std::uint8_t* p, std::size_t count) {
    // A static local is set once, even when several threads arrive together, so the processor is
    // queried a single time.
    static const Blocks chosen = blocks_for_this_machine();
    chosen(state, p, count);
}

}  // namespace

Sha256::Sha256()
    : h_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::update(const void* data, std::size_t size) {
    auto* p = static_cast<const std::uint8_t*>(data);
    total_ += size;
    if (buf_len_ > 0) {
        const std::size_t take = std::min(size, buf_.size() - buf_len_);
        std::memcpy(buf_.data() + buf_len_, p, take);
        buf_len_ += take;
        p += take;
        size -= take;
        if (buf_len_ < buf_.size()) return;
        run_blocks(h_.data(), buf_.data(), 1);
        buf_len_ = 0;
    }
    // Whole blocks straight from the caller's bytes.
    const std::size_t whole = size / 64;
    if (whole > 0) run_blocks(h_.data(), p, whole);
    p += whole * 64;
    size -= whole * 64;
    // Without the test, an empty piece could hand memcpy a null pointer.
    if (size > 0) std::memcpy(buf_.data(), p, size);
    buf_len_ = size;
}
std::string Sha256::hex_digest() {
    // Taken first, because the padding below also passes through update() and raises total_.
    std::uint64_t bits = total_ * 8;
    std::uint8_t pad = 0x80;
    update(&pad, 1);
    std::uint8_t zero = 0;
    while (buf_len_ != 56) update(&zero, 1);
    std::uint8_t len[8];
    for (int i = 0; i < 8; ++i) len[i] = std::uint8_t(bits >> (56 - 8 * i));
    update(len, 8);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint32_t v : h_)
        for (int s = 28; s >= 0; s -= 4) out += digits[(v >> s) & 0xF];
    return out;
}

std::string sha256_hex(std::string_view bytes) {
    Sha256 h;
    h.update(bytes.data(), bytes.size());
    return h.hex_digest();
}

}  // namespace tavelin::core
