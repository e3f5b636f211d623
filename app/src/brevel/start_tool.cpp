// BREVEL_TOOL: a tool opened on the first clip two seconds after start, so that the editor
// starts in a known state for a look at that tool.
#include <string>

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/open_tool.h"
#include "brevel/startup_requests.h"
#include "brevel/timeline.h"
#include "brevel/timeline_drop.h"
#include "brevel/timeline_state.h"
#include "inspector/colour_commands.h"
#include "tavelin/media/effect.h"
#include "tools/clip_commands.h"
#include "tools/clip_effects.h"
#include "tools/headline_layout.h"

namespace tavelin::app {

namespace {

// Nothing here is tied to one name: each constant is the context tool its branch in
// on_start_tool_due opens or compares against.
constexpr ContextTool kSpeedTool = ContextTool::Speed;
constexpr ContextTool kVolumeTool = ContextTool::Volume;
constexpr ContextTool kFramingTool = ContextTool::Framing;
constexpr ContextTool kLookTool = ContextTool::Look;
constexpr ContextTool kTransitionTool = ContextTool::Transition;
constexpr ContextTool kCinematicTool = ContextTool::Cinematic;
constexpr ContextTool kEffectsTool = ContextTool::Effects;
constexpr std::size_t kFastSpeechModel = 1;

}  // namespace

// The first main-track clip is selected before the name is looked at, so the tools start with a
// selection. "speed", "volume" and "effect" return early; any other name, known or not, passes the
// framing step before it reaches its own branch.
void on_start_tool_due(Brevel& b, const std::string& name, ui::Ctx<Brevel>& cx) {
    std::vector<std::string> main_clips;
    if (const auto main = b.project.main_track_id()) main_clips = b.project.clips_on_track(*main);
    // With no main track, or an empty one, selected_clip is left empty for the branches below.
    if (main_clips.empty()) {
        b.select_clip({});
        b.selected_clip.reset();
    } else {
        b.select_clip(main_clips[0]);
    }

    if (name == "speed") {
        b.select_tool(kSpeedTool);
        return;
    }
    if (name == "volume") {
        b.select_tool(kVolumeTool);
        return;
    }
    if (name == "effect") {
        b.context_tool = ContextTool::None;
        b.select_tool(kEffectsTool);
        set_clip_effect(b, media::effect_with_kind(core::ClipEffectKind::Glitch, 1.0f));
        return;
    }
    // Where framing applies, this flips it: open, it closes; otherwise it opens. A name that
    // matches no branch below ends with just this change.
    if (tool_applies(b, kFramingTool))
        b.context_tool = b.context_tool == kFramingTool ? ContextTool::None : kFramingTool;
    else
        b.show_status_str("Select a video or photo on the timeline first.");

    if (name == "fill") {
        set_clip_framing(b, true);
    } else if (name == "menu") {
        // The selection is empty when the main track has no clips, and the menu needs a clip id.
        if (!b.selected_clip) return;
        b.context_tool = ContextTool::None;
        // The x position lies one second of timeline past a fixed offset, less the scroll. At 80
        // pixels per second, with scroll_x and timeline_left at 0, it is 112 + 80 = 192 outside
        // advanced mode.
        open_clip_menu(b, *b.selected_clip,
                       (b.advanced_mode ? 206.0f : 112.0f) + b.timeline->pixels_per_second -
                           b.timeline->scroll_x + b.timeline->timeline_left,
                       b.timeline->timeline_top + 70.0f);
    } else if (name == "look") {
        b.context_tool = ContextTool::None;
        b.select_tool(kLookTool);
        apply_vintage_filter(b);
    } else if (name == "overlay") {
        // The loop stops after the first image asset, so at most one overlay is added, and none
        // when the project holds no image.
        for (const auto& [id, asset] : b.project.assets)
            if (asset.kind == core::AssetKind::Image) {
                add_asset_overlay(b, id);
                break;
            }
    } else if (name == "headline") {
        apply_headline_layout(b);
    } else if (name == "captions") {
        b.open_tool = static_cast<std::uint8_t>(OpenTool::Captions);
        b.captions->settings.model = kFastSpeechModel;
        make_captions(b, cx);
    } else if (name == "cinematic") {
        b.context_tool = ContextTool::None;
        b.select_tool(kCinematicTool);
        toggle_cinematic(b);
    } else if (name == "transition") {
        // The transition goes between the first two clips, so a lone clip ends the request here.
        if (main_clips.size() < 2) return;
        // The two calls below are given no clip id, so the second clip is made the selected one
        // first.
        b.select_clip(main_clips[1]);
        set_transition_in(b, core::TransitionKind::Slide, false, 1.0);
        set_transition_direction(b, core::Direction::Up);
        b.context_tool = kTransitionTool;
        // Half a second into the second clip: one starting at 4.0 puts the playhead at 4.5.
        if (const auto* c = b.project.clips.at(main_clips[1]).as<core::MediaClip>())
            b.seek_to(c->start + 0.5);
    }
}

}  // namespace tavelin::app
