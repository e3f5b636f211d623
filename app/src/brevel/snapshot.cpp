#include "brevel/snapshot.h"
#include "brevel/snapshot_words.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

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

// One sink per thread, reused by every digest: the snapshot code never nests two.
TokenSink& scratch_sink() {
    thread_local TokenSink sink;
    sink.clear();
    return sink;
}

template <class T>
bool bits_equal(const T& a, const T& b) {
    thread_local TokenSink left, right;
    left.clear();
    right.clear();
    write_tokens(left, a);
    write_tokens(right, b);
    return left.bytes() == right.bytes();
}

struct Digest {
    std::uint64_t value;
    bool nonfinite_field;
};

Digest digest_of_sink(const TokenSink& sink) {
    return {hash_bytes(sink.bytes()), sink.nonfinite_field};
}

template <class T>
Digest digest_of(const T& value) {
    TokenSink& sink = scratch_sink();
    write_tokens(sink, value);
    return digest_of_sink(sink);
}

}  // namespace

struct SnapshotAccess {
    using Head = ProjectSnapshot::Head;

    static Digest head_digest(const core::Project& p) {
        TokenSink& sink = scratch_sink();
        sink.u64(p.schema_version);
        for (const auto* s : {&p.id, &p.name, &p.created_at, &p.updated_at}) sink.string(*s);
        sink.f64_field(p.cover_time);
        write_tokens(sink, p.settings);
        write_tokens(sink, p.markers);
        write_tokens(sink, p.extra);
        return digest_of_sink(sink);
    }

    template <class T>
    static ProjectSnapshot::Ptr<T> share(const ProjectSnapshot::Ptr<T>* before, const T& live) {
        const auto d = digest_of(live);
        if (before && (*before)->digest == d.value) return *before;
        return hold(live, d);
    }

    template <class T>
    static void scan(ProjectSnapshot::Change& change, const ProjectSnapshot::Ptr<T>* before,
                     const T& live) {
        const auto d = digest_of(live);
        if (before && (*before)->digest == d.value) return;
        change.changed = true;
        if (d.nonfinite_field) change.writable = false;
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
                if (r[at].first < key) {
                    ++at;
                    continue;
                }
                if (r[at].first == key) return &r[at].second;
                return nullptr;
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
    static ProjectSnapshot::Ptr<T> hold(const T& live, const Digest& d) {
        return std::make_shared<const ProjectSnapshot::Held<T>>(
            ProjectSnapshot::Held<T>{live, d.value});
    }

    template <class T>
    static Runs<T> share_map(const std::map<std::string, T>& live, const Runs<T>* previous) {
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
            const auto d = digest_of(value);
            const bool same = before && (*before)->digest == d.value;
            if (size == 0 && same && cursor.at == 0) {
                borrowing = true;
                borrowed = cursor.run;
                borrowed_n = 1;
            } else if (borrowing && same && cursor.run == borrowed && cursor.at == borrowed_n) {
                ++borrowed_n;
            } else {
                if (borrowing) stop_borrowing();
                own.emplace_back(key, same ? *before : hold(value, d));
            }
            if (ends_run(key, ++size)) flush();
        }
        if (size) flush();
        return out;
    }

    template <class T>
    static void scan_map(ProjectSnapshot::Change& change, const Runs<T>& snap,
                         const std::map<std::string, T>& live) {
        if (size_of(snap) != live.size()) change.changed = true;
        Cursor<T> cursor{&snap};
        for (const auto& [key, value] : live) scan(change, cursor.find(key), value);
    }

    template <class T>
    static void restore_map(const Runs<T>& runs, std::map<std::string, T>& out) {
        for (const auto& r : runs)
            for (const auto& [key, held] : *r) out.emplace_hint(out.end(), key, held->value);
    }

    template <class T>
    static bool same_values(const Runs<T>& runs, const std::map<std::string, T>& live) {
        if (size_of(runs) != live.size()) return false;
        auto it = live.begin();
        for (const auto& r : runs)
            for (const auto& [key, held] : *r) {
                if (it->first != key || !(it->second == held->value)) return false;
                ++it;
            }
        return true;
    }
    static const Runs<core::Json>& transcripts(const ProjectSnapshot& s) { return s.transcripts_; }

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
    return bits_equal(a, b);
}

bool project_equals(const core::Project& a, const core::Project& b) {
    return bits_equal(a, b);
}

ProjectSnapshot::Head ProjectSnapshot::head_of(const core::Project& p) {
    return Head{p.schema_version, p.id,      p.name,       p.created_at, p.updated_at,
                p.settings,       p.markers, p.cover_time, p.extra};
}

ProjectSnapshot ProjectSnapshot::take(const core::Project& live, const ProjectSnapshot* previous) {
    using A = SnapshotAccess;
    if (previous && previous->empty()) previous = nullptr;
    ProjectSnapshot s;
    const auto head = A::head_digest(live);
    s.head_digest_ = head.value;
    s.head_ = previous && previous->head_digest_ == head.value
                  ? previous->head_
                  : std::make_shared<const Head>(head_of(live));
    s.assets_ = A::share_map(live.assets, previous ? &previous->assets_ : nullptr);
    s.clips_ = A::share_map(live.clips, previous ? &previous->clips_ : nullptr);
    s.transcripts_ = A::share_map(live.transcripts, previous ? &previous->transcripts_ : nullptr);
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
    for (const auto& t : tracks_) p.tracks.push_back(t->value);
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
    const auto head = A::head_digest(live);
    if (head.value != head_digest_) {
        change.changed = true;
        if (head.nonfinite_field) change.writable = false;
    }
    if (tracks_.size() != live.tracks.size()) change.changed = true;
    for (std::size_t i = 0; i < live.tracks.size(); ++i)
        A::scan(change, i < tracks_.size() ? &tracks_[i] : nullptr, live.tracks[i]);
    A::scan_map(change, assets_, live.assets);
    A::scan_map(change, clips_, live.clips);
    A::scan_map(change, transcripts_, live.transcripts);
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

std::size_t ProjectSnapshot::entries() const {
    using A = SnapshotAccess;
    return (head_ ? 1 : 0) + A::size_of(assets_) + tracks_.size() + A::size_of(clips_) +
           A::size_of(transcripts_);
}

}  // namespace tavelin::app
