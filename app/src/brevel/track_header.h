#pragma once
// The small switches in a track row's header: mute, hide, lock and delete.
#include <cstddef>
#include <string>
#include <vector>

#include "brevel/timeline_types.h"
#include "tavelin/core/project/project.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

struct TrackHeaderButton {
    std::string name;
    std::string icon;
    bool on = false;
    std::string tooltip;
    TimelineCommand command;
};

// The buttons the track gets, in their order: Simple mode shows only mute.
std::vector<TrackHeaderButton> track_header_buttons(const core::Track& track, bool advanced);

// One 22-px button; each click sends a fresh copy of the command.
ui::Box render_track_header_button(const TrackHeaderButton& button, std::size_t track_index,
                                   ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
