#include "brevel/snapshot.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace {

// Sees a value's written form as a stream of tokens, numbers as their bits.
class TokenSink : public core::json::Sink {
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

    bool nonfinite_field = false;

protected:
    virtual void tag(char t) = 0;
    virtual void word(char t, std::uint64_t bits) = 0;
    virtual void text(char t, std::string_view s) = 0;
};

// The exact token string, for the few whole-value comparisons.
class BitsSink final : public TokenSink {
public:
    explicit BitsSink(std::string& out) : out_(out) { out_.clear(); }

private:
    void tag(char t) override { out_ += t; }
    void word(char t, std::uint64_t bits) override {
        out_ += t;
        out_.append(reinterpret_cast<const char*>(&bits), sizeof bits);
    }
    void text(char t, std::string_view s) override {
        word(t, s.size());
        out_.append(s);
    }
    std::string& out_;
};

// A 64-bit digest of the token stream (two independent multiply-rotate lanes folded).
class DigestSink final : public TokenSink {
public:
    std::uint64_t digest() const {
        return a_ ^ std::rotl(b_, 29) ^ (count_ * 0x9e3779b97f4a7c15ULL);
    }

private:
    void mix(std::uint64_t v) {
        ++count_;
        a_ = std::rotl((a_ ^ v) * 0x9fb21c651e98df25ULL, 31);
        b_ = std::rotl((b_ + v) * 0xc2b2ae3d27d4eb4fULL, 27) ^ count_;
    }
    void tag(char t) override { mix(static_cast<unsigned char>(t)); }
    void word(char t, std::uint64_t bits) override {
        tag(t);
        mix(bits);
    }
    void text(char t, std::string_view s) override {
        word(t, s.size());
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            mix(w);
        }
        if (i < s.size()) {
            std::uint64_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i);
            mix(w);
        }
    }
    std::uint64_t a_ = 0x243f6a8885a308d3ULL, b_ = 0x13198a2e03707344ULL, count_ = 0;
};

template <class T>
void write_tokens(TokenSink& sink, const T& value) {
    core::json::Codec<T>::write(sink, value);
}
void write_tokens(TokenSink& sink, const core::json::OpenKeys& keys) {
    sink.value(keys.entries());
}

template <class T>
bool bits_equal(const T& a, const T& b) {
    // Reused between calls on the main thread.
    thread_local std::string left, right;
    {
        BitsSink s(left);
        write_tokens(s, a);
    }
    {
        BitsSink s(right);
        write_tokens(s, b);
    }
    return left == right;
}

struct Digest {
    std::uint64_t value;
    bool nonfinite_field;
};

template <class T>
Digest digest_of(const T& value) {
    DigestSink sink;
    write_tokens(sink, value);
    return {sink.digest(), sink.nonfinite_field};
}

}  // namespace

struct SnapshotAccess {
    using Head = ProjectSnapshot::Head;

    static Digest head_digest(const core::Project& p) {
        DigestSink sink;
        sink.u64(p.schema_version);
        for (const auto* s : {&p.id, &p.name, &p.created_at, &p.updated_at}) sink.string(*s);
        sink.f64_field(p.cover_time);
        write_tokens(sink, p.settings);
        write_tokens(sink, p.markers);
        write_tokens(sink, p.extra);
        return {sink.digest(), sink.nonfinite_field};
    }

    template <class T>
    static ProjectSnapshot::Ptr<T> share(const ProjectSnapshot::Ptr<T>* before, const T& live) {
        const auto d = digest_of(live);
        if (before && (*before)->digest == d.value) return *before;
        return std::make_shared<const ProjectSnapshot::Held<T>>(
            ProjectSnapshot::Held<T>{live, d.value});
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

    template <class T>
    static Runs<T> share_map(const std::map<std::string, T>& live, const Runs<T>* previous) {
        Runs<T> out;
        Run<T> run;
        auto flush = [&] {
            // The previous snapshot's run at the same place, when it holds the same entries.
            const std::size_t i = out.size();
            if (previous && i < previous->size() && *(*previous)[i] == run) {
                out.push_back((*previous)[i]);
            } else {
                out.push_back(std::make_shared<const Run<T>>(std::move(run)));
            }
            run = Run<T>();
        };
        Cursor<T> cursor{previous};
        for (const auto& [key, value] : live) {
            run.emplace_back(key, share(cursor.find(key), value));
            if (run.size() == kRun) flush();
        }
        if (!run.empty()) flush();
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

std::size_t ProjectSnapshot::entries() const {
    using A = SnapshotAccess;
    return (head_ ? 1 : 0) + A::size_of(assets_) + tracks_.size() + A::size_of(clips_) +
           A::size_of(transcripts_);
}

}  // namespace tavelin::app
