/*
 * Grows the token buffer, walks a JSON value into tokens and hashes a finished byte string. The
 * sink's inline writers come to the growing step when their room runs out. The JSON walk sends
 * scalars to those writers and calls itself for nested values. The hash keeps no state and takes
 * any bytes, a sink's stream among them.
 */
#include "brevel/written_form.h"

namespace tavelin::app::snapshot_parts {

// Doubles what is needed, so that many small appends cause few copies: with 4000 bytes used and
// 200 more asked for, the new capacity is 2 * 4200 = 8400.
void TokenSink::grow(std::size_t n) {
    const std::size_t capacity = std::max<std::size_t>(4096, 2 * (size_ + n));
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    // Before the first growth there is no old buffer, and memcpy must not get a null pointer even
    // for zero bytes.
    if (size_) std::memcpy(grown.get(), buf_.get(), size_);
    buf_ = std::move(grown);
    capacity_ = capacity;
}

void TokenSink::json(const core::Json& v) {
    using K = core::Json::value_t;
    switch (v.type()) {
        case K::null:
        case K::discarded:
        case K::binary:
            null();
            break;
        case K::boolean:
            boolean(v.get<bool>());
            break;
        case K::number_unsigned:
            u64(v.get<std::uint64_t>());
            break;
        case K::number_integer:
            i64(v.get<std::int64_t>());
            break;
        case K::number_float:
            f64(v.get<double>());
            break;
        case K::string:
            string(v.get_ref<const std::string&>());
            break;
        case K::array:
            begin_array();
            for (const auto& e : v.get_ref<const core::Json::array_t&>()) json(e);
            end_array();
            break;
        case K::object:
            begin_object();
            for (const auto& [k, e] : v.get_ref<const core::Json::object_t&>()) {
                key(k);
                json(e);
            }
            end_object();
            break;
    }
}

std::uint64_t hash_bytes(std::string_view bytes) {
    constexpr std::uint64_t P1 = 0x9e3779b185ebca87ULL, P2 = 0xc2b2ae3d27d4eb4fULL,
                            P3 = 0x165667b19e3779f9ULL, P4 = 0x85ebca77c2b2ae63ULL,
                            P5 = 0x27d4eb2f165667c5ULL;
    auto load64 = [](const char* p) {
        std::uint64_t w;
        // Copied because the bytes may start at any alignment. The word keeps the machine's byte
        // order, so the hash does too.
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    auto round = [](std::uint64_t acc, std::uint64_t in) {
        return std::rotl(acc + in * P2, 31) * P1;
    };
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::uint64_t h;
    if (bytes.size() >= 32) {
        std::uint64_t v1 = P1 + P2, v2 = P2, v3 = 0, v4 = 0 - P1;
        for (; p + 32 <= end; p += 32) {
            v1 = round(v1, load64(p));
            v2 = round(v2, load64(p + 8));
            v3 = round(v3, load64(p + 16));
            v4 = round(v4, load64(p + 24));
        }
        h = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
        for (const std::uint64_t v : {v1, v2, v3, v4}) h = (h ^ round(0, v)) * P1 + P4;
    } else {
        h = P5;
    }
    h += bytes.size();
    // The tail goes in ever smaller steps: 45 bytes are one 32-byte stripe, then one word of 8,
    // one of 4 and a single byte.
    for (; p + 8 <= end; p += 8) h = std::rotl(h ^ round(0, load64(p)), 27) * P1 + P4;
    if (p + 4 <= end) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        h = std::rotl(h ^ (w * P1), 23) * P2 + P3;
        p += 4;
    }
    // Without the cast, a byte of 0x80 or more could be sign-extended and give another hash.
    for (; p < end; ++p) h = std::rotl(h ^ (static_cast<unsigned char>(*p) * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

}  // namespace tavelin::app::snapshot_parts
