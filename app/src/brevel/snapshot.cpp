/*
 * Takes immutable snapshots of a project that share unchanged parts with the snapshot before,
 * restores them, and tells whether a live project differs. Assets, clips and transcripts are
 * stored as runs: sorted stretches of keys with pointers to held values, where a whole run or a
 * single value can be shared. take builds the runs through share_map, and compare walks them with
 * the same Cursor. Comparisons try a quick look first and settle a difference with the exact one.
 * Shared data is const, so one snapshot can't change another.
 */
#include "brevel/snapshot.h"
#include "brevel/snapshot_words.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "brevel/held_clips.h"
#include "brevel/snapshot_same.h"
#include "brevel/written_form.h"

namespace tavelin::app {

using namespace snapshot_parts;

// The templates behind ProjectSnapshot's methods, kept together because they work on its nested
// types and stored runs.
struct SnapshotAccess {
    using Head = ProjectSnapshot::Head;
    using Change = ProjectSnapshot::Change;

    // Hands back the earlier pointer when the value is the same, so equal pointers in two
    // snapshots mean an entry that was not copied. before may be null, for an entry that has no
    // earlier one.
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
        // A no from same_entry isn't final; this exact comparison decides. An entry equal to the
        // stored one leaves both flags alone even if it holds a non-finite number, so until a
        // change is known writable speaks only for what differs.
        if (before && bits_equal_entry(*before, live)) return;
        change.changed = true;
        if (nonfinite(live)) change.writable = false;
    }

    template <class T>
    using Runs = ProjectSnapshot::Runs<T>;
    template <class T>
    using Run = ProjectSnapshot::Run<T>;
    // The usual length of a run. It has to be a power of two, as ends_run uses kRun - 1 as a bit
    // mask: 63 tests the low six bits, which are all zero for about one key in 64 when hashes
    // spread evenly.
    static constexpr std::size_t kRun = 64;

    // Walks a snapshot's runs in key order, finding keys that only grow.
    template <class T>
    struct Cursor {
        const Runs<T>* runs;
        std::size_t run = 0, at = 0;
        // The cursor stays on the entry it found instead of stepping past it, and share_map reads
        // run and at for its place. Because it never moves back, a whole walk costs one pass over
        // the runs, but a key lower than an earlier one may be missed.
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
                // A stored key past the one asked for means the snapshot lacks that key. The
                // cursor stays put, since the stored key may match the next live one.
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
    // With kRun at 64 the cap is 256 entries, whatever the hashes are.
    static bool ends_run(const std::string& key, std::size_t size) {
        return size >= kMaxRun || (hash_bytes(key) & (kRun - 1)) == 0;
    }

    template <class T>
    static ProjectSnapshot::Ptr<T> hold(const T& live) {
        return std::make_shared<const T>(live);
    }

    // Builds the runs for live, reusing what it can at two levels: a whole run when all its
    // entries are unchanged, else the held values of the entries that are. hold makes the holder
    // for a new or changed value and is given the earlier holder, or null for a new key.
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
        // Turns the matched part of the borrowed run into entries of its own. Only keys and
        // pointers are copied; the values stay shared.
        auto stop_borrowing = [&] {
            const auto& from = *(*previous)[borrowed];
            own.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(borrowed_n));
            borrowing = false;
        };
        auto flush = [&] {
            // Matching so far isn't enough to share the run. If the previous run was a, b, c and
            // live ends after b, borrowed_n is 2 of 3, and a new run of a and b is made.
            if (borrowing && borrowed_n == (*previous)[borrowed]->size()) {
                out.push_back((*previous)[borrowed]);
            } else {
                if (borrowing) stop_borrowing();
                out.push_back(std::make_shared<const Run<T>>(std::move(own)));
                // A moved-from vector has no promised content, so the next run starts from a fresh
                // one.
                own = Run<T>();
            }
            borrowing = false;
            size = 0;
        };
        for (const auto& [key, value] : live) {
            const auto* before = cursor.find(key);
            const bool kept = before && same_entry(**before, value);
            // Borrowing starts only where a new run and a previous run both begin; from the middle
            // of either, the two could not be the same run.
            if (size == 0 && kept && cursor.at == 0) {
                borrowing = true;
                borrowed = cursor.run;
                borrowed_n = 1;
            } else if (borrowing && kept && cursor.run == borrowed && cursor.at == borrowed_n) {
                ++borrowed_n;
            } else {
                // With the previous run a, b, c and a changed b, a is borrowed first. Then b
                // differs: a is copied into own, b gets a new holder, and c joins with its old
                // one. The run is new, but two of its three values are shared.
                if (borrowing) stop_borrowing();
                own.emplace_back(key, kept ? *before : hold(value, before));
            }
            if (ends_run(key, ++size)) flush();
        }
        // The last key seldom ends a run by its hash, so what is left is closed here.
        if (size) flush();
        return out;
    }

    template <class T>
    static void scan_map(Change& change, const Runs<T>& snap,
                         const std::map<std::string, T>& live) {
        // This catches removed keys. When the sizes agree, a removed key implies a new one, which
        // scan reports because it has no earlier value.
        if (size_of(snap) != live.size()) change.changed = true;
        Cursor<T> cursor{&snap};
        for (const auto& [key, value] : live) {
            // With both answers known, the rest can't add anything.
            if (change.changed && !change.writable) return;
            const auto* before = cursor.find(key);
            scan(change, before ? before->get() : nullptr, value);
        }
    }

    template <class T>
    static void restore_map(const Runs<T>& runs, std::map<std::string, T>& out) {
        // Runs and their entries are in key order, so inserting at the end takes constant time for
        // each entry.
        for (const auto& r : runs)
            for (const auto& [key, held] : *r) out.emplace_hint(out.end(), key, entry_value(*held));
    }

    template <class T>
    static bool same_values(const Runs<T>& runs, const std::map<std::string, T>& live) {
        // Equal sizes keep the iterator below from running past the end of live.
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

    // Counts entries held by the same pointer; equal values held separately don't count.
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
    // An empty snapshot has no head to compare with, so it is treated as no previous one.
    if (previous && previous->empty()) previous = nullptr;
    ProjectSnapshot s;
    s.head_ = previous && same_head(*previous->head_, live)
                  ? previous->head_
                  : std::make_shared<const Head>(head_of(live));
    // Assets and transcripts are copied whole when they change. Clips go through ClipHolder, which
    // also gets the clip's earlier holder.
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
    // An empty snapshot gives a default project.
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

// Looks through the parts in turn, gathering both answers in one Change that the scans pass along.
// It stops looking at a map once the project is known to be changed and not writable.
ProjectSnapshot::Change ProjectSnapshot::compare(const core::Project& live) const {
    using A = SnapshotAccess;
    Change change;
    // With nothing to compare against, the project counts as changed, and the full check tells
    // whether it can be written.
    if (!head_) {
        change.changed = true;
        change.writable = core::check_project_writable(live).has_value();
        return change;
    }
    // Clips first: most edits change one, after which the rest is a look for non-finite
    // numbers, which transcripts never hold.
    A::scan_map(change, clips_, live.clips);
    if (tracks_.size() != live.tracks.size()) change.changed = true;
    // Tracks past the stored ones have no earlier value and count as new. Removed ones are caught
    // by the size test above.
    for (std::size_t i = 0; i < live.tracks.size(); ++i)
        A::scan(change, i < tracks_.size() ? tracks_[i].get() : nullptr, live.tracks[i]);
    A::scan_map(change, assets_, live.assets);
    A::scan_map(change, transcripts_, live.transcripts);
    // After a change the head can only add that the project isn't writable, so it is looked at
    // only while that is open and live has a non-finite number. Without a change, a quick
    // difference in the head is enough to look closer.
    const bool look =
        change.changed ? change.writable && nonfinite(live) : !same_head(*head_, live);
    // The written forms decide, so a head that differs only in memory is no change.
    if (look &&
        !forms_equal(*head_, live, [](TokenSink& sink, const auto& h) { write_head(sink, h); })) {
        change.changed = true;
        if (nonfinite(live)) change.writable = false;
    }
    return change;
}

// Counts in the same units as entries, with the head as one, so comparing the two numbers shows
// how much of a snapshot is shared. Tracks count only at the same place in both.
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

// Copies the pointers to the runs, not the transcripts. They keep the runs alive, so no other run
// can take over an address that holds_transcripts later compares.
HeldTranscripts held_transcripts(const ProjectSnapshot& snapshot) {
    const auto& runs = SnapshotAccess::transcripts(snapshot);
    return HeldTranscripts(runs.begin(), runs.end());
}

// Compares run pointers only, so it is quick but one-sided: true means the very same transcripts,
// while false can also mean equal ones stored in other runs. same_transcripts compares the values.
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
