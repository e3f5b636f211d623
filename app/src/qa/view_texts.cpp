/*
 * Picks one line of text from a snapshot of save state or of running jobs, by testing conditions
 * in order of priority.
 */
#include "qa/view_texts.h"

#include <cstdio>

#include "tavelin/core/project/timestamp.h"

namespace tavelin::app {

std::string save_status_text(const SaveState& s, bool project_empty) {
    // Tested first because the saved revision is that of the last attempt: after a failed one the
    // revisions can match with nothing written.
    if (s.save_failed) return "\u26a0 Couldn't save \u00b7 Retry";
    bool saved = s.edit_revision == s.saved_revision;
    if (!saved && !project_empty) return "Saving\u2026";
    if (saved && !project_empty && s.last_saved_at) {
        return "Saved " + core::format_clock_time(s.last_saved_at->first, s.last_saved_at->second) +
               " \u2713";
    }
    // Reached by an empty project, and by a saved one without a save time.
    return "All changes saved \u2713";
}

std::optional<BusyText> busy_activity_text(const BusyJobs& jobs) {
    if (jobs.face_follow) {
        char buf[32];
        // The fraction is rounded to a whole percent: 0.456 shows as 46%.
        std::snprintf(buf, sizeof buf, "%.0f%%", *jobs.face_follow * 100);
        return BusyText{0, std::string("Following the face\u2026 ") + buf};
    }
    if (jobs.object_follow) return BusyText{1, "Following what's in the picture\u2026"};
    if (jobs.face_blur) return BusyText{2, "Finding the face to blur\u2026"};
    if (jobs.colour) return BusyText{3, "Working out the colour\u2026"};
    if (jobs.beat) return BusyText{4, "Finding the beat\u2026"};
    if (jobs.noise) return BusyText{5, "Listening for the background noise\u2026"};
    return std::nullopt;
}

}  // namespace tavelin::app
