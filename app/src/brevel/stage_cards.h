#pragma once
// The texts of the cards that float over the stage, apart from their elements.
#include <string>
#include <utility>
#include <vector>

#include "brevel/brevel.h"
#include "qa/view_texts.h"

namespace tavelin::app {

// "Preparing smooth preview · 40%", or "… of 2 videos · 50%"; the copies' mean progress.
std::string preview_copy_note_text(const std::vector<std::pair<std::string, double>>& copies);
// "42%" of a fraction 0..1, to the nearest whole per cent.
std::string whole_percent(double fraction);

// One row of the Short card.
struct ShortStepRow {
    std::string text;
    bool done = false;
    bool active = false;
};
// The card's five steps for the view's step, face job and listening.
std::vector<ShortStepRow> short_step_rows(const Brevel& view);

// The running analysis the busy bar shows, by the view's jobs.
BusyJobs busy_jobs_of(const Brevel& view);

}  // namespace tavelin::app
