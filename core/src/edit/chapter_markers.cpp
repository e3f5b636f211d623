/*
 * Replaces the project's chapter markers with one per given chapter, leaving the other markers in
 * place and the whole list in time order. It first compares the present markers with the chapters
 * and returns early if nothing would change.
 */
#include <algorithm>

#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/chapters_text.h"

namespace tavelin::core {

void set_chapter_markers(Project& project, const std::vector<Chapter>& chapters) {
    auto& markers = project.markers;
    // The same chapters again keep their markers, ids included, so the project does not change.
    std::vector<const Marker*> present;
    for (const auto& m : markers)
        if (m.extra.contains("chapter")) present.push_back(&m);
    // The size test must come first, since std::equal reads as many entries from present as there
    // are chapters.
    const bool same = present.size() == chapters.size() &&
                      std::equal(chapters.begin(), chapters.end(), present.begin(),
                                 [](const Chapter& c, const Marker* m) {
                                     return m->time == c.start && m->label == c.title &&
                                            m->color == "#4da3ff" &&
                                            *m->extra.find("chapter") == Json(true);
                                 });
    // Matching chapters in an unsorted list still go through the rebuild, which sorts it.
    if (same && std::is_sorted(markers.begin(), markers.end(),
                               [](const Marker& a, const Marker& b) { return a.time < b.time; }))
        return;
    project.remove_markers_with_key("chapter");
    for (const auto& c : chapters) {
        Marker m;
        m.id = new_id();
        m.time = c.start;
        m.label = c.title;
        m.color = "#4da3ff";
        m.extra.put("chapter", Json(true));
        markers.push_back(std::move(m));
    }
    // At equal times the stable sort keeps markers that were already there ahead of the new
    // chapter ones.
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.time < b.time; });
}

}  // namespace tavelin::core
