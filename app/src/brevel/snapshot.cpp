#include "brevel/snapshot.h"

#include <cmath>
#include <cstring>

#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace {

// Writes a value as a compact token string: equal strings mean bitwise equal values.
class BitsSink final : public core::json::Sink {
public:
    explicit BitsSink(std::string& out) : out_(out) { out_.clear(); }
    void null() override { out_ += 'n'; }
    void boolean(bool v) override { out_ += v ? 't' : 'f'; }
    void u64(std::uint64_t v) override { raw('u', &v, sizeof v); }
    void i64(std::int64_t v) override { raw('i', &v, sizeof v); }
    void f64(double v) override { raw('d', &v, sizeof v); }
    void f64_field(double v) override {
        if (!std::isfinite(v)) nonfinite_field = true;
        raw('d', &v, sizeof v);
    }
    bool nonfinite_field = false;
    void string(std::string_view s) override { text('s', s); }
    void begin_object() override { out_ += '{'; }
    void key(std::string_view k) override { text('k', k); }
    void end_object() override { out_ += '}'; }
    void begin_array() override { out_ += '['; }
    void end_array() override { out_ += ']'; }

private:
    void raw(char tag, const void* p, std::size_t n) {
        out_ += tag;
        out_.append(static_cast<const char*>(p), n);
    }
    void text(char tag, std::string_view s) {
        const std::uint64_t n = s.size();
        raw(tag, &n, sizeof n);
        out_.append(s);
    }
    std::string& out_;
};

// Gives whether a float field of the value is not finite.
template <class T>
bool write_bits(std::string& out, const T& value) {
    BitsSink sink(out);
    core::json::Codec<T>::write(sink, value);
    return sink.nonfinite_field;
}

bool write_bits(std::string& out, const core::json::OpenKeys& keys) {
    BitsSink sink(out);
    sink.value(keys.entries());
    return sink.nonfinite_field;
}

template <class T>
bool bits_equal(const T& a, const T& b) {
    // Reused between calls: comparing runs on the main thread many times per edit.
    thread_local std::string left, right;
    write_bits(left, a);
    write_bits(right, b);
    return left == right;
}

// Compares a snapshot entry with the live one; a live entry that differs is checked too.
struct ChangeScan {
    ProjectSnapshot::Change change;
    std::string left, right;

    template <class T>
    void entry(const T* before, const T& live) {
        const bool bad = write_bits(right, live);
        if (before) {
            write_bits(left, *before);
            if (left == right) return;
        }
        change.changed = true;
        if (bad) change.writable = false;
    }
    template <class T>
    void entry(const T& before, const T& live) {
        entry(&before, live);
    }
};

template <class K, class V>
void scan_map(ChangeScan& scan, const std::map<K, std::shared_ptr<const V>>& snap,
              const std::map<K, V>& live) {
    if (snap.size() != live.size()) scan.change.changed = true;
    for (const auto& [key, value] : live) {
        auto it = snap.find(key);
        scan.entry(it == snap.end() ? nullptr : it->second.get(), value);
    }
}

template <class K, class V>
std::map<K, std::shared_ptr<const V>> share_map(
    const std::map<K, V>& live, const std::map<K, std::shared_ptr<const V>>* previous) {
    std::map<K, std::shared_ptr<const V>> out;
    for (const auto& [key, value] : live) {
        if (previous) {
            auto it = previous->find(key);
            if (it != previous->end() && bits_equal(*it->second, value)) {
                out.emplace_hint(out.end(), key, it->second);
                continue;
            }
        }
        out.emplace_hint(out.end(), key, std::make_shared<const V>(value));
    }
    return out;
}

template <class K, class V>
std::size_t count_shared(const std::map<K, std::shared_ptr<const V>>& a,
                         const std::map<K, std::shared_ptr<const V>>& b) {
    std::size_t n = 0;
    for (const auto& [key, value] : a) {
        auto it = b.find(key);
        if (it != b.end() && it->second == value) ++n;
    }
    return n;
}

}  // namespace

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

bool ProjectSnapshot::head_equals(const Head& a, const Head& b) {
    if (a.schema_version != b.schema_version || a.id != b.id || a.name != b.name ||
        a.created_at != b.created_at || a.updated_at != b.updated_at)
        return false;
    if (std::memcmp(&a.cover_time, &b.cover_time, sizeof(double)) != 0) return false;
    return bits_equal(a.settings, b.settings) && bits_equal(a.markers, b.markers) &&
           bits_equal(a.extra, b.extra);
}

ProjectSnapshot ProjectSnapshot::take(const core::Project& live, const ProjectSnapshot* previous) {
    if (previous && previous->empty()) previous = nullptr;
    ProjectSnapshot s;
    Head head = head_of(live);
    if (previous && head_equals(*previous->head_, head)) {
        s.head_ = previous->head_;
    } else {
        s.head_ = std::make_shared<const Head>(std::move(head));
    }
    s.assets_ = share_map(live.assets, previous ? &previous->assets_ : nullptr);
    s.clips_ = share_map(live.clips, previous ? &previous->clips_ : nullptr);
    s.transcripts_ = share_map(live.transcripts, previous ? &previous->transcripts_ : nullptr);
    s.tracks_.reserve(live.tracks.size());
    for (std::size_t i = 0; i < live.tracks.size(); ++i) {
        // Tracks are matched by place; a moved track is stored anew.
        if (previous && i < previous->tracks_.size() &&
            bits_equal(*previous->tracks_[i], live.tracks[i])) {
            s.tracks_.push_back(previous->tracks_[i]);
        } else {
            s.tracks_.push_back(std::make_shared<const core::Track>(live.tracks[i]));
        }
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
    for (const auto& [k, v] : assets_) p.assets.emplace_hint(p.assets.end(), k, *v);
    for (const auto& t : tracks_) p.tracks.push_back(*t);
    for (const auto& [k, v] : clips_) p.clips.emplace_hint(p.clips.end(), k, *v);
    for (const auto& [k, v] : transcripts_) p.transcripts.emplace_hint(p.transcripts.end(), k, *v);
    return p;
}

ProjectSnapshot::Change ProjectSnapshot::compare(const core::Project& live) const {
    ChangeScan scan;
    if (!head_) {
        scan.change.changed = true;
        scan.change.writable = core::check_project_writable(live).has_value();
        return scan.change;
    }
    const Head& h = *head_;
    if (h.schema_version != live.schema_version || h.id != live.id || h.name != live.name ||
        h.created_at != live.created_at || h.updated_at != live.updated_at)
        scan.change.changed = true;
    if (std::memcmp(&h.cover_time, &live.cover_time, sizeof(double)) != 0) {
        scan.change.changed = true;
        if (!std::isfinite(live.cover_time)) scan.change.writable = false;
    }
    scan.entry(h.settings, live.settings);
    scan.entry(h.markers, live.markers);
    scan.entry(h.extra, live.extra);
    if (tracks_.size() != live.tracks.size()) scan.change.changed = true;
    for (std::size_t i = 0; i < live.tracks.size(); ++i)
        scan.entry(i < tracks_.size() ? tracks_[i].get() : nullptr, live.tracks[i]);
    scan_map(scan, assets_, live.assets);
    scan_map(scan, clips_, live.clips);
    scan_map(scan, transcripts_, live.transcripts);
    return scan.change;
}

std::size_t ProjectSnapshot::shared_entries(const ProjectSnapshot& other) const {
    std::size_t n = head_ && head_ == other.head_ ? 1 : 0;
    n += count_shared(assets_, other.assets_) + count_shared(clips_, other.clips_) +
         count_shared(transcripts_, other.transcripts_);
    for (std::size_t i = 0; i < tracks_.size() && i < other.tracks_.size(); ++i)
        if (tracks_[i] == other.tracks_[i]) ++n;
    return n;
}

std::size_t ProjectSnapshot::entries() const {
    return (head_ ? 1 : 0) + assets_.size() + tracks_.size() + clips_.size() + transcripts_.size();
}

}  // namespace tavelin::app
