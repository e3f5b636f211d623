/*
 * Two sets of overloads walk a project's records from the top down to single texts and numbers:
 * same stops at the first difference between two values, nonfinite at the first typed float that
 * is infinite or NaN. Neither keeps any state, changes its arguments or reports where it stopped.
 * A record's overload asks about its fields, the container templates ask about their elements, and
 * both end in the overloads for plain values. A field therefore has to be named in its record's
 * overload, and the overload for its type declared above the template that calls it, for the walk
 * to reach it.
 */
#include "brevel/snapshot_same.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <variant>

namespace tavelin::app::snapshot_parts {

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
              "a record changed: compare its new fields in snapshot_same.cpp");

// There is no tolerance: 0.1 + 0.2 and 0.3 differ in their last bits, so they are different here.
// Two NaNs are equal only when their sign and payload bits agree too.
bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool same(bool a, bool b) {
    return a == b;
}
// Equal texts, without a library call for the short ones (nearly every key and id): loads
// that overlap in the middle cover the text and never read past it.
bool same(std::string_view a, std::string_view b) {
    // The lengths must match before any byte is read, since every load and loop below uses n for
    // both texts. Two empty texts pass through the loop for short ones without reading anything.
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char *x = a.data(), *y = b.data();
    // The copy through memcpy lets the load start at any address, where a cast pointer would need
    // alignment. Byte order does not matter, because both sides are loaded the same way and only
    // tested for equality.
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
    // With n = 11 the first load covers bytes 0 to 7 and the second bytes 3 to 10. At n = 8 both
    // loads are the same bytes, and at n = 16 they just meet; one byte more would leave a gap, so
    // longer texts go to memcmp.
    if (n >= 8 && n <= 16) return load8(x) == load8(y) && load8(x + n - 8) == load8(y + n - 8);
    // The same trick with half the width: n = 5 reads bytes 0 to 3 and 1 to 4. A text under 4
    // bytes is too short even for this load and is compared byte by byte.
    if (n >= 4 && n < 8) return load4(x) == load4(y) && load4(x + n - 4) == load4(y + n - 4);
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            if (x[i] != y[i]) return false;
        return true;
    }
    return std::memcmp(x, y, n) == 0;
}
// An exact match for std::string, so that no implicit conversion to another type takes part in
// choosing the overload.
bool same(const std::string& a, const std::string& b) {
    return same(std::string_view(a), std::string_view(b));
}
bool same(const core::Aspect& a, const core::Aspect& b) {
    return a == b;
}
// Declared ahead of the containers that hold them.
bool same(const core::Json& a, const core::Json& b);
// The shortcut cannot change the answer, because under these rules each value equals itself, even
// one that holds a NaN. Values stored apart are still walked in full, so equal content in two
// places counts as equal.
bool same(const core::SharedJson& a, const core::SharedJson& b) {
    return a.shares(b) || same(a.get(), b.get());
}
// The templates below find these overloads only if they are declared first. A call inside a
// template is looked up where the template is written, and later only in the namespaces of its
// argument types, which do not include this one.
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
    // get_ptr gives null when the value is not an object, so the shortcut is skipped and the full
    // comparison decides.
    const auto* y = b.entries().get_ptr<const core::Json::object_t*>();
    if (x && y && x->empty() && y->empty()) return true;
    return same(a.entries(), b.entries());
}
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b) {
    // Set against unset is a difference, and two unset values are equal. Once has_value agrees,
    // testing a alone is enough to make both dereferences valid.
    return a.has_value() == b.has_value() && (!a || same(*a, *b));
}
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
    // This check keeps b[i] in range below. Elements are paired by place, so the same elements in
    // another order are a difference.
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
    // Equal sizes let j advance with i without passing its end. Both maps are sorted by key, so
    // equal maps pair up exactly: {a, c} against {a, b} fails at the second key, with no lookup
    // needed.
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (!same(i->first, j->first) || !same(i->second, j->second)) return false;
    return true;
}

bool same(const core::Json& a, const core::Json& b) {
    using K = core::Json::value_t;
    // These three kinds count as one value: a null equals a binary, and two binaries are equal
    // whatever bytes they hold.
    const auto nullish = [](K k) { return k == K::null || k == K::discarded || k == K::binary; };
    // Numbers of different kinds differ even when their values agree: a signed 1, an unsigned 1
    // and 1.0 are three different values here.
    if (a.type() != b.type()) return nullish(a.type()) && nullish(b.type());
    // Both values have the same type from here on, so the pointer or reference taken from b is as
    // valid as the one from a.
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
            // Members are paired by their place in each object's own iteration order, and both key
            // and value must match. Nested objects and arrays come back through this function, so
            // the recursion goes as deep as the value is nested.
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
// The part that all clip kinds share. It has its own name because a call to same(a, b) from inside
// a clip's overload would choose that overload again and never end. Keyframes come last, so their
// lists are walked only when the cheaper fields agree.
bool same_base(const core::ClipBase& a, const core::ClipBase& b) {
    return same(a.start, b.start) && same(a.duration, b.duration) && same(a.id, b.id) &&
           same(a.track_id, b.track_id) && same(a.link_id, b.link_id) && same(a.origin, b.origin) &&
           same(a.keyframes, b.keyframes);
}
bool same(const core::MediaClip& a, const core::MediaClip& b) {
    return same_base(a, b) && same(a.source_in, b.source_in) && same(a.speed, b.speed) &&
           same(a.volume, b.volume) && same(a.fade_in, b.fade_in) && same(a.fade_out, b.fade_out) &&
           same(a.audio_muted, b.audio_muted) && same(a.asset_id, b.asset_id) &&
           same(a.transform, b.transform) && same(a.crop, b.crop) && same(a.reversed, b.reversed) &&
           same(a.speed_ramp, b.speed_ramp) && same(a.transition_in, b.transition_in) &&
           same(a.focus_zooms, b.focus_zooms) && same(a.extra, b.extra);
}
// The full comparison of a text clip is this plus its style, so a new field outside the style
// belongs here, where both questions see it.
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
           same(a.asset, b.asset) && same(a.src_start, b.src_start) && same(a.src_end, b.src_end) &&
           same(a.extra, b.extra);
}
bool same(const core::Clip& a, const core::Clip& b) {
    // Clips of different kinds are never equal, even if their common fields are. The check also
    // ensures that get_if below finds the type x has and does not return null.
    if (a.value.index() != b.value.index()) return false;
    return std::visit(
        [&](const auto& x) {
            return same(x, *std::get_if<std::remove_cvref_t<decltype(x)>>(&b.value));
        },
        a.value);
}
bool same(const core::Asset& a, const core::Asset& b) {
    return same(a.id, b.id) && same(a.kind, b.kind) && same(a.name, b.name) &&
           same(a.duration, b.duration) && same(a.width, b.width) && same(a.height, b.height) &&
           same(a.has_audio, b.has_audio) && same(a.src, b.src) && same(a.proxy_src, b.proxy_src) &&
           same(a.size, b.size) && same(a.extra, b.extra);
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
// A plain function that code seeing only the header can call, since the vector template is defined
// in this file. The explicit template argument matters: without it the call would prefer this very
// function and recurse forever.
bool same(const std::vector<core::Marker>& a, const std::vector<core::Marker>& b) {
    return same<core::Marker>(a, b);
}
// The project's own fields go first, so a change in them is found before the lists are walked.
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
    // An empty list holds no bad number, so the answer is false.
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
// One bad number is enough for the whole clip: a NaN in the v of a single keyframe makes its list,
// this base and then the clip answer true. Unset keyframes are skipped.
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
// The visit picks the overload for the kind the clip holds, so each kind in the variant needs one
// above.
bool nonfinite(const core::Clip& c) {
    return std::visit([](const auto& x) { return nonfinite(x); }, c.value);
}
bool nonfinite(const core::Asset& a) {
    return nonfinite(a.duration);
}
// Tracks have no float field to look at, but the overload lets a caller put the same question to
// each kind of entry.
bool nonfinite(const core::Track&) {
    return false;
}
// A NaN inside a transcript can still make it differ under same, yet it does not make the entry
// unwritable.
bool nonfinite(const core::SharedJson&) {
    return false;
}
bool nonfinite(const core::Marker& m) {
    return nonfinite(m.time);
}
// As with same for markers, the explicit argument sends the call to the vector template and not
// back to this function.
bool nonfinite(const std::vector<core::Marker>& markers) {
    return nonfinite<core::Marker>(markers);
}

}  // namespace tavelin::app::snapshot_parts
