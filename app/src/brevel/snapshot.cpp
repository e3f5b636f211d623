#include "brevel/snapshot.h"
#include "brevel/snapshot_words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace {

// Sees a value's written form as a stream of tokens, numbers as their bits, laid end to end
// in a buffer that keeps its room between values: one small value after another costs no
// allocation. Each token starts with its tag and a text carries its length, so two streams
// are equal exactly when the written forms are.
class TokenSink final : public core::json::Sink {
public:
    void null() override { tag('n'); }
    void boolean(bool v) override { tag(v ? 't' : 'f'); }
    void u64(std::uint64_t v) override { word('u', v); }
    void i64(std::int64_t v) override { word('i', static_cast<std::uint64_t>(v)); }
    void f64(double v) override { word('d', std::bit_cast<std::uint64_t>(v)); }
    void f64_field(double v) override {
        if (!std::isfinite(v)) nonfinite_field = true;
        f64(v);
    }
    void string(std::string_view s) override { text('s', s); }
    void begin_object() override { tag('{'); }
    void key(std::string_view k) override { text('k', k); }
    void end_object() override { tag('}'); }
    void begin_array() override { tag('['); }
    void end_array() override { tag(']'); }
    // The same tokens the base class would send, without a virtual call for each: long
    // transcripts are mostly this.
    void value(const core::Json& v) override { json(v); }

    void clear() {
        size_ = 0;
        nonfinite_field = false;
    }
    std::string_view bytes() const { return {buf_.get(), size_}; }

    bool nonfinite_field = false;

private:
    char* room(std::size_t n) {
        if (size_ + n > capacity_) grow(n);
        char* at = buf_.get() + size_;
        size_ += n;
        return at;
    }
    [[gnu::noinline]] void grow(std::size_t n) {
        const std::size_t capacity = std::max<std::size_t>(4096, 2 * (size_ + n));
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_) std::memcpy(grown.get(), buf_.get(), size_);
        buf_ = std::move(grown);
        capacity_ = capacity;
    }
    // A short copy without a library call: most texts here are keys of a few letters.
    static void copy_short(char* to, const char* from, std::size_t n) {
        if (n >= 8 && n <= 16) {
            std::uint64_t a, b;
            std::memcpy(&a, from, 8);
            std::memcpy(&b, from + n - 8, 8);
            std::memcpy(to, &a, 8);
            std::memcpy(to + n - 8, &b, 8);
        } else if (n >= 4 && n < 8) {
            std::uint32_t a, b;
            std::memcpy(&a, from, 4);
            std::memcpy(&b, from + n - 4, 4);
            std::memcpy(to, &a, 4);
            std::memcpy(to + n - 4, &b, 4);
        } else if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
        } else {
            std::memcpy(to, from, n);
        }
    }
    void tag(char t) { *room(1) = t; }
    void word(char t, std::uint64_t bits) {
        char* at = room(1 + sizeof bits);
        at[0] = t;
        std::memcpy(at + 1, &bits, sizeof bits);
    }
    void text(char t, std::string_view s) {
        // Short texts (nearly every key and name) carry a one-byte length under their own
        // tag, so the stream stays prefix-free.
        if (s.size() < 256) {
            char* at = room(2 + s.size());
            at[0] = static_cast<char>(t | 0x80);
            at[1] = static_cast<char>(s.size());
            copy_short(at + 2, s.data(), s.size());
        } else {
            word(t, s.size());
            std::memcpy(room(s.size()), s.data(), s.size());
        }
    }
    void json(const core::Json& v) {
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

    std::unique_ptr<char[]> buf_;
    std::size_t size_ = 0, capacity_ = 0;
};

// A 64-bit hash of a byte string (the XXH64 construction: four independent lanes over
// 32-byte stripes, so long streams hash at memory speed).
std::uint64_t hash_bytes(std::string_view bytes) {
    constexpr std::uint64_t P1 = 0x9e3779b185ebca87ULL, P2 = 0xc2b2ae3d27d4eb4fULL,
                            P3 = 0x165667b19e3779f9ULL, P4 = 0x85ebca77c2b2ae63ULL,
                            P5 = 0x27d4eb2f165667c5ULL;
    auto load64 = [](const char* p) {
        std::uint64_t w;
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
    for (; p + 8 <= end; p += 8) h = std::rotl(h ^ round(0, load64(p)), 27) * P1 + P4;
    if (p + 4 <= end) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        h = std::rotl(h ^ (w * P1), 23) * P2 + P3;
        p += 4;
    }
    for (; p < end; ++p) h = std::rotl(h ^ (static_cast<unsigned char>(*p) * P5), 11) * P1;
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

template <class T>
void write_tokens(TokenSink& sink, const T& value) {
    core::json::Codec<T>::write(sink, value);
}
void write_tokens(TokenSink& sink, const core::json::OpenKeys& keys) {
    sink.value(keys.entries());
}

// What the project's own fields write, for the live project and a snapshot's head alike.
template <class H>
void write_head(TokenSink& sink, const H& h) {
    sink.u64(h.schema_version);
    for (const auto* s : {&h.id, &h.name, &h.created_at, &h.updated_at}) sink.string(*s);
    sink.f64_field(h.cover_time);
    write_tokens(sink, h.settings);
    write_tokens(sink, h.markers);
    write_tokens(sink, h.extra);
}

// Whether two values write the same token stream.
template <class A, class B, class Write>
bool forms_equal(const A& a, const B& b, Write write) {
    thread_local TokenSink left, right;
    left.clear();
    right.clear();
    write(left, a);
    write(right, b);
    return left.bytes() == right.bytes();
}
template <class T>
bool bits_equal(const T& a, const T& b) {
    return forms_equal(a, b, [](TokenSink& sink, const T& v) { write_tokens(sink, v); });
}

// ---- Field by field: every number by its bits, every text and key in its place. Equal here
// means the written forms are equal; the converse need not hold (a field a record leaves
// out when it is unset, a non-finite optional written as null), so a difference found here
// is checked against the written forms before it counts.
//
// Each record below names all of its fields. The sizes make a new field fail the build
// here until it is compared too.
static_assert(sizeof(core::ClipBase) == 216 && sizeof(core::MediaClip) == 488 &&
                  sizeof(core::TextClip) == 328 && sizeof(core::CaptionClip) == 384 &&
                  sizeof(core::ShapeClip) == 312 && sizeof(core::BleepClip) == 376 &&
                  sizeof(core::CaptionWord) == 144 && sizeof(core::Keyframe) == 40 &&
                  sizeof(core::Transform) == 40 && sizeof(core::Crop) == 32 &&
                  sizeof(core::FocusZoom) == 152 && sizeof(core::Asset) == 216 &&
                  sizeof(core::Track) == 104 && sizeof(core::Marker) == 128 &&
                  sizeof(core::Settings) == 80 && sizeof(core::Project) == 440,
              "a record changed: compare its new fields in snapshot.cpp");

bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool same(bool a, bool b) {
    return a == b;
}
template <class T>
requires std::is_integral_v<T> || std::is_enum_v<T>
bool same(T a, T b) {
    return a == b;
}
// Equal texts, without a library call for the short ones (nearly every key and id): loads
// that overlap in the middle cover the text and never read past it.
bool same(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char *x = a.data(), *y = b.data();
    auto load8 = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    auto load4 = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8 && n <= 16)
        return load8(x) == load8(y) && load8(x + n - 8) == load8(y + n - 8);
    if (n >= 4 && n < 8) return load4(x) == load4(y) && load4(x + n - 4) == load4(y + n - 4);
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return false;
        return true;
    }
    return std::memcmp(x, y, n) == 0;
}
bool same(const std::string& a, const std::string& b) {
    return same(std::string_view(a), std::string_view(b));
}
bool same(const core::Aspect& a, const core::Aspect& b) {
    return a == b;
}
// Declared ahead of the containers that hold them.
bool same(const core::Json& a, const core::Json& b);
// Copies that still share their value are the same without a look at it.
bool same(const core::SharedJson& a, const core::SharedJson& b) {
    return a.shares(b) || same(a.get(), b.get());
}
bool same(const core::Keyframe& a, const core::Keyframe& b);
bool same(const core::FocusZoom& a, const core::FocusZoom& b);
bool same(const core::CaptionWord& a, const core::CaptionWord& b);
bool same(const core::Clip& a, const core::Clip& b);
bool same(const core::Asset& a, const core::Asset& b);
bool same(const core::Track& a, const core::Track& b);
bool same(const core::Marker& a, const core::Marker& b);
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b);
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b);
template <class T, std::size_t K>
bool same(const std::array<T, K>& a, const std::array<T, K>& b);
template <class T>
bool same(const std::map<std::string, T>& a, const std::map<std::string, T>& b);
bool same(const core::json::OpenKeys& a, const core::json::OpenKeys& b) {
    // Most records keep no keys of their own.
    const auto* x = a.entries().get_ptr<const core::Json::object_t*>();
    const auto* y = b.entries().get_ptr<const core::Json::object_t*>();
    if (x && y && x->empty() && y->empty()) return true;
    return same(a.entries(), b.entries());
}
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b) {
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}
template <class T, std::size_t K>
bool same(const std::array<T, K>& a, const std::array<T, K>& b) {
    for (std::size_t i = 0; i < K; ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}
template <class T>
bool same(const std::map<std::string, T>& a, const std::map<std::string, T>& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (!same(i->first, j->first) || !same(i->second, j->second)) return false;
    return true;
}

bool same(const core::Json& a, const core::Json& b) {
    using K = core::Json::value_t;
    const auto nullish = [](K k) { return k == K::null || k == K::discarded || k == K::binary; };
    if (a.type() != b.type()) return nullish(a.type()) && nullish(b.type());
    switch (a.type()) {
        case K::null:
        case K::discarded:
        case K::binary:
            return true;
        case K::boolean:
            return *a.get_ptr<const bool*>() == *b.get_ptr<const bool*>();
        case K::number_unsigned:
            return *a.get_ptr<const std::uint64_t*>() == *b.get_ptr<const std::uint64_t*>();
        case K::number_integer:
            return *a.get_ptr<const std::int64_t*>() == *b.get_ptr<const std::int64_t*>();
        case K::number_float:
            return same(*a.get_ptr<const double*>(), *b.get_ptr<const double*>());
        case K::string:
            return same(*a.get_ptr<const std::string*>(), *b.get_ptr<const std::string*>());
        case K::array: {
            const auto& x = a.get_ref<const core::Json::array_t&>();
            const auto& y = b.get_ref<const core::Json::array_t&>();
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!same(x[i], y[i])) return false;
            return true;
        }
        case K::object: {
            const auto& x = a.get_ref<const core::Json::object_t&>();
            const auto& y = b.get_ref<const core::Json::object_t&>();
            if (x.size() != y.size()) return false;
            for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
                if (!same(i->first, j->first) || !same(i->second, j->second)) return false;
            return true;
        }
    }
    return false;
}

bool same(const core::Transform& a, const core::Transform& b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.scale, b.scale) &&
           same(a.rotation, b.rotation) && same(a.opacity, b.opacity);
}
bool same(const core::Crop& a, const core::Crop& b) {
    return same(a.top, b.top) && same(a.right, b.right) && same(a.bottom, b.bottom) &&
           same(a.left, b.left);
}
bool same(const core::Keyframe& a, const core::Keyframe& b) {
    return same(a.t, b.t) && same(a.v, b.v) && same(a.extra, b.extra);
}
bool same(const core::FocusZoom& a, const core::FocusZoom& b) {
    return same(a.id, b.id) && same(a.start, b.start) && same(a.end, b.end) && same(a.x, b.x) &&
           same(a.y, b.y) && same(a.w, b.w) && same(a.h, b.h) && same(a.zoom_in, b.zoom_in) &&
           same(a.zoom_out, b.zoom_out) && same(a.ease, b.ease) && same(a.follow, b.follow) &&
           same(a.automatic, b.automatic) && same(a.path, b.path) && same(a.extra, b.extra);
}
bool same(const core::CaptionWord& a, const core::CaptionWord& b) {
    return same(a.start, b.start) && same(a.end, b.end) && same(a.text, b.text) &&
           same(a.src_start, b.src_start) && same(a.src_end, b.src_end) && same(a.asset, b.asset) &&
           same(a.extra, b.extra);
}
bool same_base(const core::ClipBase& a, const core::ClipBase& b) {
    return same(a.start, b.start) && same(a.duration, b.duration) && same(a.id, b.id) &&
           same(a.track_id, b.track_id) && same(a.link_id, b.link_id) &&
           same(a.origin, b.origin) && same(a.keyframes, b.keyframes);
}
bool same(const core::MediaClip& a, const core::MediaClip& b) {
    return same_base(a, b) && same(a.source_in, b.source_in) && same(a.speed, b.speed) &&
           same(a.volume, b.volume) && same(a.fade_in, b.fade_in) &&
           same(a.fade_out, b.fade_out) && same(a.audio_muted, b.audio_muted) &&
           same(a.asset_id, b.asset_id) && same(a.transform, b.transform) &&
           same(a.crop, b.crop) && same(a.reversed, b.reversed) &&
           same(a.speed_ramp, b.speed_ramp) && same(a.transition_in, b.transition_in) &&
           same(a.focus_zooms, b.focus_zooms) && same(a.extra, b.extra);
}
// Texts and captions without their styles, which a snapshot holds apart.
bool same_but_style(const core::TextClip& a, const core::TextClip& b) {
    return same_base(a, b) && same(a.text, b.text) && same(a.transform, b.transform) &&
           same(a.extra, b.extra);
}
bool same_but_style(const core::CaptionClip& a, const core::CaptionClip& b) {
    return same_base(a, b) && same(a.words, b.words) && same(a.preset, b.preset) &&
           same(a.highlight_color, b.highlight_color) && same(a.transform, b.transform) &&
           same(a.extra, b.extra);
}
bool same(const core::TextClip& a, const core::TextClip& b) {
    return same_but_style(a, b) && same(a.style, b.style);
}
bool same(const core::CaptionClip& a, const core::CaptionClip& b) {
    return same_but_style(a, b) && same(a.style, b.style);
}
bool same(const core::ShapeClip& a, const core::ShapeClip& b) {
    return same_base(a, b) && same(a.shape, b.shape) && same(a.transform, b.transform) &&
           same(a.extra, b.extra);
}
bool same(const core::BleepClip& a, const core::BleepClip& b) {
    return same_base(a, b) && same(a.sound, b.sound) && same(a.mute, b.mute) &&
           same(a.asset, b.asset) && same(a.src_start, b.src_start) &&
           same(a.src_end, b.src_end) && same(a.extra, b.extra);
}
bool same(const core::Clip& a, const core::Clip& b) {
    if (a.value.index() != b.value.index()) return false;
    return std::visit(
        [&](const auto& x) {
            return same(x, *std::get_if<std::remove_cvref_t<decltype(x)>>(&b.value));
        },
        a.value);
}
bool same(const core::Asset& a, const core::Asset& b) {
    return same(a.id, b.id) && same(a.kind, b.kind) && same(a.name, b.name) &&
           same(a.duration, b.duration) && same(a.width, b.width) &&
           same(a.height, b.height) && same(a.has_audio, b.has_audio) && same(a.src, b.src) &&
           same(a.proxy_src, b.proxy_src) && same(a.size, b.size) && same(a.extra, b.extra);
}
bool same(const core::Track& a, const core::Track& b) {
    return same(a.id, b.id) && same(a.kind, b.kind) && same(a.name, b.name) &&
           same(a.muted, b.muted) && same(a.solo, b.solo) && same(a.locked, b.locked) &&
           same(a.hidden, b.hidden) && same(a.extra, b.extra);
}
bool same(const core::Marker& a, const core::Marker& b) {
    return same(a.id, b.id) && same(a.time, b.time) && same(a.label, b.label) &&
           same(a.color, b.color) && same(a.extra, b.extra);
}
bool same(const core::Settings& a, const core::Settings& b) {
    return same(a.aspect, b.aspect) && same(a.fps, b.fps) && same(a.background, b.background) &&
           same(a.magnetic, b.magnetic) && same(a.extra, b.extra);
}
template <class A, class B>
bool same_head(const A& a, const B& b) {
    return same(a.schema_version, b.schema_version) && same(a.id, b.id) &&
           same(a.name, b.name) && same(a.created_at, b.created_at) &&
           same(a.updated_at, b.updated_at) && same(a.cover_time, b.cover_time) &&
           same(a.settings, b.settings) && same(a.markers, b.markers) && same(a.extra, b.extra);
}
bool same(const core::Project& a, const core::Project& b) {
    return same_head(a, b) && same(a.tracks, b.tracks) && same(a.assets, b.assets) &&
           same(a.clips, b.clips) && same(a.transcripts, b.transcripts);
}

// ---- Whether a value holds a typed float field that is not finite: what the file check
// refuses. Open keys, style values and transcripts are Json, whose non-finite numbers are
// written as null; so is an optional float field.
bool nonfinite(double v) {
    return !std::isfinite(v);
}
bool nonfinite(const core::Keyframe& k);
bool nonfinite(const core::FocusZoom& z);
bool nonfinite(const core::CaptionWord& w);
bool nonfinite(const core::Marker& m);
template <std::size_t K>
bool nonfinite(const std::array<double, K>& a);
template <class T>
bool nonfinite(const std::vector<T>& list);
bool nonfinite(const core::Transform& t) {
    return nonfinite(t.x) || nonfinite(t.y) || nonfinite(t.scale) || nonfinite(t.rotation) ||
           nonfinite(t.opacity);
}
bool nonfinite(const core::Crop& c) {
    return nonfinite(c.top) || nonfinite(c.right) || nonfinite(c.bottom) || nonfinite(c.left);
}
template <class T>
bool nonfinite(const std::vector<T>& list) {
    return std::any_of(list.begin(), list.end(), [](const T& e) { return nonfinite(e); });
}
template <std::size_t K>
bool nonfinite(const std::array<double, K>& a) {
    return std::any_of(a.begin(), a.end(), [](double v) { return nonfinite(v); });
}
bool nonfinite(const core::Keyframe& k) {
    return nonfinite(k.t) || nonfinite(k.v);
}
bool nonfinite(const core::FocusZoom& z) {
    return nonfinite(z.start) || nonfinite(z.end) || nonfinite(z.x) || nonfinite(z.y) ||
           nonfinite(z.w) || nonfinite(z.h) || nonfinite(z.zoom_in) || nonfinite(z.zoom_out) ||
           nonfinite(z.path);
}
// The source numbers are optional: written as null, they read back as no source.
bool nonfinite(const core::CaptionWord& w) {
    return nonfinite(w.start) || nonfinite(w.end);
}
bool nonfinite_base(const core::ClipBase& c) {
    if (nonfinite(c.start) || nonfinite(c.duration)) return true;
    if (c.keyframes)
        for (const auto& [name, list] : *c.keyframes)
            if (nonfinite(list)) return true;
    return false;
}
bool nonfinite(const core::MediaClip& c) {
    return nonfinite_base(c) || nonfinite(c.source_in) || nonfinite(c.speed) ||
           nonfinite(c.volume) || nonfinite(c.fade_in) || nonfinite(c.fade_out) ||
           nonfinite(c.transform) || nonfinite(c.crop) ||
           (c.speed_ramp && nonfinite(*c.speed_ramp)) ||
           (c.focus_zooms && nonfinite(*c.focus_zooms));
}
bool nonfinite(const core::TextClip& c) {
    return nonfinite_base(c) || nonfinite(c.transform);
}
bool nonfinite(const core::CaptionClip& c) {
    return nonfinite_base(c) || nonfinite(c.words) || nonfinite(c.transform);
}
bool nonfinite(const core::ShapeClip& c) {
    return nonfinite_base(c) || nonfinite(c.transform);
}
bool nonfinite(const core::BleepClip& c) {
    return nonfinite_base(c);
}
bool nonfinite(const core::Clip& c) {
    return std::visit([](const auto& x) { return nonfinite(x); }, c.value);
}
bool nonfinite(const core::Asset& a) {
    return nonfinite(a.duration);
}
bool nonfinite(const core::Track&) {
    return false;
}
bool nonfinite(const core::SharedJson&) {
    return false;
}
bool nonfinite(const core::Marker& m) {
    return nonfinite(m.time);
}
template <class H>
requires requires(const H& h) { h.cover_time; }
bool nonfinite(const H& h) {
    return nonfinite(h.cover_time) || nonfinite(h.markers);
}

// ---- Clips as a snapshot holds them. A text's or a caption's style is held apart, behind a
// pointer that the clips with equal styles share: a restyle of every caption leaves thousands
// of equal styles, held once by the snapshot rather than once for each caption.
struct HeldClip : core::Clip {
    template <class Record>
    HeldClip(Record&& record, std::shared_ptr<const core::Json> held_style)
        : core::Clip(std::forward<Record>(record)), style(std::move(held_style)) {}
    // Set only for a text or caption whose style is an object or a list; its own style is
    // then left null. A style of a single value stays in the clip.
    std::shared_ptr<const core::Json> style;
};

// Every clip a snapshot holds was made a HeldClip by ClipHolder.
const HeldClip& as_held(const core::Clip& held) {
    return static_cast<const HeldClip&>(held);
}

const core::Json* style_of(const core::Clip& c) {
    if (const auto* t = c.as<core::TextClip>()) return &t->style;
    if (const auto* k = c.as<core::CaptionClip>()) return &k->style;
    return nullptr;
}

// A text or caption with a null style, its style not copied.
core::TextClip without_style(const core::TextClip& t) {
    return {static_cast<const core::ClipBase&>(t), t.text, core::Json(), t.transform, t.extra};
}
core::CaptionClip without_style(const core::CaptionClip& k) {
    return {static_cast<const core::ClipBase&>(k),
            k.words,
            k.preset,
            core::Json(),
            k.highlight_color,
            k.transform,
            k.extra};
}

bool same_held(const HeldClip& held, const core::Clip& live) {
    if (!held.style) return same(static_cast<const core::Clip&>(held), live);
    if (held.value.index() != live.value.index()) return false;
    if (const auto* t = live.as<core::TextClip>())
        return same_but_style(*held.as<core::TextClip>(), *t) && same(*held.style, t->style);
    const auto& k = *live.as<core::CaptionClip>();
    return same_but_style(*held.as<core::CaptionClip>(), k) && same(*held.style, k.style);
}

core::Clip restored(const HeldClip& held) {
    core::Clip out = held;
    if (held.style) {
        if (auto* t = out.as<core::TextClip>()) t->style = *held.style;
        if (auto* k = out.as<core::CaptionClip>()) k->style = *held.style;
    }
    return out;
}

// Makes the held clips of one snapshot. A style is shared with the entry the clip had in the
// snapshot before when equal, else with one of the last few styles held.
class ClipHolder {
public:
    std::shared_ptr<const core::Clip> operator()(const core::Clip& live,
                                                 const std::shared_ptr<const core::Clip>* before) {
        const core::Json* style = style_of(live);
        if (!style || !style->is_structured())
            return std::make_shared<const HeldClip>(live, nullptr);
        std::shared_ptr<const core::Json> held;
        if (before)
            if (const auto& b = as_held(**before).style; b && same(*b, *style)) held = b;
        if (!held)
            for (const auto& r : recent_)
                if (r && same(*r, *style)) {
                    held = r;
                    break;
                }
        if (!held) held = std::make_shared<const core::Json>(*style);
        if (std::find(recent_.begin(), recent_.end(), held) == recent_.end())
            recent_[next_++ % recent_.size()] = held;
        if (const auto* t = live.as<core::TextClip>())
            return std::make_shared<const HeldClip>(without_style(*t), std::move(held));
        return std::make_shared<const HeldClip>(without_style(*live.as<core::CaptionClip>()),
                                                std::move(held));
    }

private:
    std::array<std::shared_ptr<const core::Json>, 4> recent_;
    std::size_t next_ = 0;
};

// The value an entry holds, and comparisons with it; clips through their held form.
template <class T>
bool same_entry(const T& held, const T& live) {
    return same(held, live);
}
bool same_entry(const core::Clip& held, const core::Clip& live) {
    return same_held(as_held(held), live);
}
template <class T>
bool bits_equal_entry(const T& held, const T& live) {
    return bits_equal(held, live);
}
bool bits_equal_entry(const core::Clip& held, const core::Clip& live) {
    return bits_equal(restored(as_held(held)), live);
}
template <class T>
const T& entry_value(const T& held) {
    return held;
}
core::Clip entry_value(const core::Clip& held) {
    return restored(as_held(held));
}

}  // namespace

struct SnapshotAccess {
    using Head = ProjectSnapshot::Head;
    using Change = ProjectSnapshot::Change;

    template <class T>
    static ProjectSnapshot::Ptr<T> share(const ProjectSnapshot::Ptr<T>* before, const T& live) {
        if (before && same(**before, live)) return *before;
        return hold(live);
    }

    // Whether live, stored as before (none when its key is new), changes the written form,
    // and whether that form could be saved. Once a change is known only a non-finite field
    // can tell more, and a look at live's own numbers answers for nearly every entry.
    template <class T>
    static void scan(Change& change, const T* before, const T& live) {
        if (change.changed) {
            if (!change.writable || !nonfinite(live)) return;
        } else if (before && same_entry(*before, live)) {
            return;
        }
        if (before && bits_equal_entry(*before, live)) return;
        change.changed = true;
        if (nonfinite(live)) change.writable = false;
    }

    template <class T>
    using Runs = ProjectSnapshot::Runs<T>;
    template <class T>
    using Run = ProjectSnapshot::Run<T>;
    static constexpr std::size_t kRun = 64;

    // Walks a snapshot's runs in key order, finding keys that only grow.
    template <class T>
    struct Cursor {
        const Runs<T>* runs;
        std::size_t run = 0, at = 0;
        const ProjectSnapshot::Ptr<T>* find(const std::string& key) {
            if (!runs) return nullptr;
            while (run < runs->size()) {
                const auto& r = *(*runs)[run];
                if (at >= r.size()) {
                    ++run;
                    at = 0;
                    continue;
                }
                const int order = r[at].first.compare(key);
                if (order < 0) {
                    ++at;
                    continue;
                }
                return order == 0 ? &r[at].second : nullptr;
            }
            return nullptr;
        }
    };

    template <class T>
    static std::size_t size_of(const Runs<T>& runs) {
        std::size_t n = 0;
        for (const auto& r : runs) n += r->size();
        return n;
    }

    // A run ends after a key whose hash picks it, so where runs end depends on the keys
    // alone: a clip added or removed changes the one run around it, and every later run
    // lines up with the previous snapshot's again. The cap bounds a run of unlucky keys.
    static constexpr std::size_t kMaxRun = 4 * kRun;
    static bool ends_run(const std::string& key, std::size_t size) {
        return size >= kMaxRun || (hash_bytes(key) & (kRun - 1)) == 0;
    }

    template <class T>
    static ProjectSnapshot::Ptr<T> hold(const T& live) {
        return std::make_shared<const T>(live);
    }

    template <class T, class Hold>
    static Runs<T> share_map(const std::map<std::string, T>& live, const Runs<T>* previous,
                             Hold&& hold) {
        Runs<T> out;
        Cursor<T> cursor{previous};
        // The run being built repeats a run of the previous snapshot entry for entry until
        // it differs; only then are its entries copied into a run of its own.
        std::size_t borrowed = 0, borrowed_n = 0, size = 0;
        bool borrowing = false;
        Run<T> own;
        auto stop_borrowing = [&] {
            const auto& from = *(*previous)[borrowed];
            own.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(borrowed_n));
            borrowing = false;
        };
        auto flush = [&] {
            if (borrowing && borrowed_n == (*previous)[borrowed]->size()) {
                out.push_back((*previous)[borrowed]);
            } else {
                if (borrowing) stop_borrowing();
                out.push_back(std::make_shared<const Run<T>>(std::move(own)));
                own = Run<T>();
            }
            borrowing = false;
            size = 0;
        };
        for (const auto& [key, value] : live) {
            const auto* before = cursor.find(key);
            const bool kept = before && same_entry(**before, value);
            if (size == 0 && kept && cursor.at == 0) {
                borrowing = true;
                borrowed = cursor.run;
                borrowed_n = 1;
            } else if (borrowing && kept && cursor.run == borrowed && cursor.at == borrowed_n) {
                ++borrowed_n;
            } else {
                if (borrowing) stop_borrowing();
                own.emplace_back(key, kept ? *before : hold(value, before));
            }
            if (ends_run(key, ++size)) flush();
        }
        if (size) flush();
        return out;
    }

    template <class T>
    static void scan_map(Change& change, const Runs<T>& snap,
                         const std::map<std::string, T>& live) {
        if (size_of(snap) != live.size()) change.changed = true;
        Cursor<T> cursor{&snap};
        for (const auto& [key, value] : live) {
            if (change.changed && !change.writable) return;
            const auto* before = cursor.find(key);
            scan(change, before ? before->get() : nullptr, value);
        }
    }

    template <class T>
    static void restore_map(const Runs<T>& runs, std::map<std::string, T>& out) {
        for (const auto& r : runs)
            for (const auto& [key, held] : *r) out.emplace_hint(out.end(), key, entry_value(*held));
    }

    template <class T>
    static bool same_values(const Runs<T>& runs, const std::map<std::string, T>& live) {
        if (size_of(runs) != live.size()) return false;
        auto it = live.begin();
        for (const auto& r : runs)
            for (const auto& [key, held] : *r) {
                if (it->first != key || !same_entry(*held, it->second)) return false;
                ++it;
            }
        return true;
    }
    static const Runs<core::SharedJson>& transcripts(const ProjectSnapshot& s) {
        return s.transcripts_;
    }

    template <class T>
    static std::size_t count_shared(const Runs<T>& a, const Runs<T>& b) {
        std::size_t n = 0;
        Cursor<T> cursor{&b};
        for (const auto& r : a)
            for (const auto& [key, held] : *r)
                if (auto other = cursor.find(key); other && *other == held) ++n;
        return n;
    }
};

bool clip_equals(const core::Clip& a, const core::Clip& b) {
    return same(a, b) || bits_equal(a, b);
}

bool project_equals(const core::Project& a, const core::Project& b) {
    return same(a, b) || bits_equal(a, b);
}

ProjectSnapshot::Head ProjectSnapshot::head_of(const core::Project& p) {
    return Head{p.schema_version, p.id,      p.name,       p.created_at, p.updated_at,
                p.settings,       p.markers, p.cover_time, p.extra};
}

ProjectSnapshot ProjectSnapshot::take(const core::Project& live, const ProjectSnapshot* previous) {
    using A = SnapshotAccess;
    if (previous && previous->empty()) previous = nullptr;
    ProjectSnapshot s;
    s.head_ = previous && same_head(*previous->head_, live)
                  ? previous->head_
                  : std::make_shared<const Head>(head_of(live));
    const auto copy = [](const auto& value, const auto*) { return A::hold(value); };
    s.assets_ = A::share_map(live.assets, previous ? &previous->assets_ : nullptr, copy);
    s.clips_ = A::share_map(live.clips, previous ? &previous->clips_ : nullptr, ClipHolder());
    s.transcripts_ =
        A::share_map(live.transcripts, previous ? &previous->transcripts_ : nullptr, copy);
    s.tracks_.reserve(live.tracks.size());
    for (std::size_t i = 0; i < live.tracks.size(); ++i) {
        // Tracks are matched by place; a moved track is stored anew.
        const bool had = previous && i < previous->tracks_.size();
        s.tracks_.push_back(A::share(had ? &previous->tracks_[i] : nullptr, live.tracks[i]));
    }
    return s;
}

core::Project ProjectSnapshot::restore() const {
    core::Project p;
    if (!head_) return p;
    p.schema_version = head_->schema_version;
    p.id = head_->id;
    p.name = head_->name;
    p.created_at = head_->created_at;
    p.updated_at = head_->updated_at;
    p.settings = head_->settings;
    p.markers = head_->markers;
    p.cover_time = head_->cover_time;
    p.extra = head_->extra;
    SnapshotAccess::restore_map(assets_, p.assets);
    for (const auto& t : tracks_) p.tracks.push_back(*t);
    SnapshotAccess::restore_map(clips_, p.clips);
    SnapshotAccess::restore_map(transcripts_, p.transcripts);
    return p;
}

ProjectSnapshot::Change ProjectSnapshot::compare(const core::Project& live) const {
    using A = SnapshotAccess;
    Change change;
    if (!head_) {
        change.changed = true;
        change.writable = core::check_project_writable(live).has_value();
        return change;
    }
    // Clips first: most edits change one, after which the rest is a look for non-finite
    // numbers, which transcripts never hold.
    A::scan_map(change, clips_, live.clips);
    if (tracks_.size() != live.tracks.size()) change.changed = true;
    for (std::size_t i = 0; i < live.tracks.size(); ++i)
        A::scan(change, i < tracks_.size() ? tracks_[i].get() : nullptr, live.tracks[i]);
    A::scan_map(change, assets_, live.assets);
    A::scan_map(change, transcripts_, live.transcripts);
    const bool look =
        change.changed ? change.writable && nonfinite(live) : !same_head(*head_, live);
    if (look &&
        !forms_equal(*head_, live, [](TokenSink& sink, const auto& h) { write_head(sink, h); })) {
        change.changed = true;
        if (nonfinite(live)) change.writable = false;
    }
    return change;
}

std::size_t ProjectSnapshot::shared_entries(const ProjectSnapshot& other) const {
    using A = SnapshotAccess;
    std::size_t n = head_ && head_ == other.head_ ? 1 : 0;
    n += A::count_shared(assets_, other.assets_) + A::count_shared(clips_, other.clips_) +
         A::count_shared(transcripts_, other.transcripts_);
    for (std::size_t i = 0; i < tracks_.size() && i < other.tracks_.size(); ++i)
        if (tracks_[i] == other.tracks_[i]) ++n;
    return n;
}

bool same_transcripts(const ProjectSnapshot& snapshot, const core::Project& live) {
    return SnapshotAccess::same_values(SnapshotAccess::transcripts(snapshot), live.transcripts);
}

HeldTranscripts held_transcripts(const ProjectSnapshot& snapshot) {
    const auto& runs = SnapshotAccess::transcripts(snapshot);
    return HeldTranscripts(runs.begin(), runs.end());
}

bool holds_transcripts(const ProjectSnapshot& snapshot, const HeldTranscripts& held) {
    const auto& runs = SnapshotAccess::transcripts(snapshot);
    return runs.size() == held.size() &&
           std::equal(runs.begin(), runs.end(), held.begin(),
                      [](const auto& run, const auto& h) { return run.get() == h.get(); });
}

std::size_t ProjectSnapshot::entries() const {
    using A = SnapshotAccess;
    return (head_ ? 1 : 0) + A::size_of(assets_) + tracks_.size() + A::size_of(clips_) +
           A::size_of(transcripts_);
}

}  // namespace tavelin::app
