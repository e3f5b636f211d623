#pragma once
// Compound clips: a group of clips packed into one media clip whose own small timeline is kept
// in the project's open key "compounds", and the flattening that turns them back into plain
// clips for the preview and the export.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/result.h"

namespace tavelin::core {

inline constexpr std::string_view kCompoundPrefix = "compound:";

struct CompoundContents {
    std::vector<Track> tracks;
    std::vector<Clip> clips;
};

// The key after "compound:" of a media clip's asset id (an empty key counts); none otherwise.
std::optional<std::string> compound_key_of(const Clip& clip);
bool has_compound_clips(const Project& project);

// Absent when the entry is missing or anything in it does not read.
std::optional<CompoundContents> compound_contents(const Project& project, std::string_view key);
// The entry's "name" when it is a text, else "Compound clip".
std::string compound_name(const Project& project, std::string_view key);
void put_compound_entry(Project& project, std::string_view key, std::string_view name,
                        const std::vector<Track>& tracks, const std::vector<Clip>& clips);

// Packs the clips (and their linked clips) into a new compound clip; its id, or the message
// saying why not (the project is then unchanged).
Result<std::string> make_compound_clip(Project& project, const std::vector<std::string>& ids);

// (a copy of the clip's id, the clip) for each clip, in order: the entries of a clip map.
std::vector<std::pair<std::string, Clip>> clip_id_pairs(std::vector<Clip> clips);

// Open keys less everything but "compounds", as a compound opened for editing keeps them.
void keep_compound_list(json::OpenKeys& keys);

// The compound's own timeline as a project to edit: the outer project with the compound's
// tracks and clips, no markers, and of its open keys only "compounds".
Project compound_inner_project(const Project& outer, const CompoundContents& contents);
// Writes what was edited inside back into the enclosing project, refitting the clips that
// show the compound to its new length.
void store_compound_contents(Project& outer, std::string_view key, Project inner);

// Replaces the compound clip by its content, placed as the clip shows it; false when the id
// is not a compound clip.
bool expand_compound_clips(Project& project, std::string_view clip_id);
// Flattening never makes more clips than this; a compound that would pass it stays out.
inline constexpr std::size_t kMaxFlattenedClips = 100000;

// The compounds whose content holds a clip of themselves, directly or through other
// compounds: they can never be expanded completely.
std::set<std::string> self_containing_compounds(const Project& project);

// What flattening had to leave out, by compound key in the order met.
struct FlattenNotes {
    std::vector<std::string> self_containing;
    std::vector<std::string> too_many_clips;
};

// A copy with every compound clip expanded (six levels deep at most); a copy of the project
// itself when it has none. A compound that holds itself, or whose clips would take the copy
// past kMaxFlattenedClips, is left out like a missing file, and noted when notes is given.
Project flattened_for_render(const Project& project, FlattenNotes* notes = nullptr);
// The sentence that tells the user which compound is left out of the preview and the export,
// when flattening leaves one out.
std::optional<std::string> compound_notice(const Project& project);
// f of the project as the preview and the export see it, copied only when it holds a compound.
template <class F>
auto with_flattened(const Project& project, F&& f) {
    if (!has_compound_clips(project)) return f(project);
    const Project flat = flattened_for_render(project);
    return f(flat);
}

}  // namespace tavelin::core
