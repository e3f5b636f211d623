#pragma once
// Undo snapshots that share what did not change. A snapshot holds each clip, asset, track and
// transcript behind a shared pointer and reuses the previous snapshot's pointer for an entry
// that is still equal, so a long history of small edits on a large project stays small.
//
// Equality here is bitwise: two values are equal when their written forms are, with every
// number compared by its bits. A NaN then equals itself, so one bad value cannot make every
// command count as a change, and -0 differs from 0 as their texts do. Entries are compared
// field by field against the stored copies; the written forms are built only for an entry
// whose fields differ, to tell whether its written form does.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

bool project_equals(const core::Project& a, const core::Project& b);
bool clip_equals(const core::Clip& a, const core::Clip& b);

class ProjectSnapshot {
public:
    ProjectSnapshot() = default;
    // A snapshot of live; entries equal to those of previous share its storage.
    static ProjectSnapshot take(const core::Project& live,
                                const ProjectSnapshot* previous = nullptr);

    core::Project restore() const;
    struct Change {
        bool changed = false;
        // False when a changed entry holds a float field that is not a finite number.
        bool writable = true;
    };
    Change compare(const core::Project& live) const;
    bool same_as(const core::Project& live) const { return !compare(live).changed; }
    // How many entries this snapshot shares with other (clips, assets, tracks, transcripts
    // and the project's own fields counting one each).
    std::size_t shared_entries(const ProjectSnapshot& other) const;
    std::size_t entries() const;
    bool empty() const { return head_ == nullptr; }

private:
    // Everything of the project besides the four keyed lists.
    struct Head {
        std::uint32_t schema_version = 0;
        std::string id, name, created_at, updated_at;
        core::Settings settings;
        std::vector<core::Marker> markers;
        double cover_time = 0.0;
        core::json::OpenKeys extra;
    };
    static Head head_of(const core::Project& p);

    template <class T>
    using Ptr = std::shared_ptr<const T>;
    // A keyed list in key order, cut into shared runs: a snapshot of a project with thousands
    // of clips stores one pointer per run that did not change, not one per clip. Runs end
    // where the keys say, so an added or removed entry leaves the later runs shared.
    template <class T>
    using Run = std::vector<std::pair<std::string, Ptr<T>>>;
    template <class T>
    using Runs = std::vector<std::shared_ptr<const Run<T>>>;

    std::shared_ptr<const Head> head_;
    Runs<core::Asset> assets_;
    std::vector<Ptr<core::Track>> tracks_;
    Runs<core::Clip> clips_;
    Runs<core::SharedJson> transcripts_;

    friend struct SnapshotAccess;
};

}  // namespace tavelin::app
