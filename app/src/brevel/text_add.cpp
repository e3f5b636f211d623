// Adding a text clip at the playhead.
#include "brevel/brevel.h"
#include "tavelin/core/records/text_style.h"

namespace tavelin::app {

namespace {

constexpr double kNewTextSeconds = 3.0;

}  // namespace

// The id is filled in while the edit runs, so it is read only afterwards. Adding the clip and
// styling it share one edit, and a clip that isn't in the project afterwards isn't selected.
std::string Brevel::add_text(const core::TextStyle& style, std::string text) {
    std::string id;
    edit([&](core::Project& p) {
        id = p.add_text_clip(std::move(text), playhead, kNewTextSeconds);
        if (auto it = p.clips.find(id); it != p.clips.end())
            if (auto* t = it->second.as<core::TextClip>()) t->style = core::json::to_value(style);
    });
    if (project.clips.contains(id)) select_clip(id);
    return id;
}

}  // namespace tavelin::app
