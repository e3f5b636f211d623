#include "brevel/brevel.h"
#include "brevel/qa_port.h"
#include "qa/stage_items.h"
#include "qa/state_values.h"
#include "qa/view_texts.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace {

using core::Json;

template <class T>
Json opt_text(const std::optional<T>& v) {
    return v ? Json(std::string(*v)) : Json(nullptr);
}

}  // namespace

// Keys whose subsystem the view does not hold yet answer their empty value (null, false, 0
// or []), so a client always finds every key in its place.
Json qa_state_object(const Brevel& v) {
    const core::Project& p = v.project;
    Json export_stage = nullptr;

    Json s = Json::object();
    s["screen"] = v.project_open ? "Editor" : "Home";
    s["mode"] = v.advanced_mode ? "Advanced" : "Simple";
    s["tool"] = opt_text(context_tool_name(v.context_tool));
    s["panel"] = std::string(panel_variant_name(v.open_tool));
    s["playing"] = v.playing;
    s["playhead"] = v.playhead;
    s["duration"] = p.duration();
    s["selection"] = opt_text(v.selected_clip);
    s["alsoSelected"] = v.selected_clips.size();
    s["notice"] = opt_text(v.status_message);
    s["bigPreview"] = v.big_preview;
    s["undo"] = v.undo_stack.size();
    s["redo"] = v.redo_stack.size();
    s["importing"] = 0;
    s["copying"] = v.preview_copies.empty() ? Json() : Json(v.preview_copies.front().second);
    // No stage picture is asked for until the preview engine runs.
    s["pictures"] = stage_item_boxes({}, {}, false, 0, 0).size();
    s["recents"] = v.recent_projects.size();
    s["zoom"] = static_cast<double>(v.pixels_per_second);
    s["timeX0"] = static_cast<double>(
        timeline_time_x0(v.pixels_per_second, v.advanced_mode, v.scroll_x, v.timeline_left));
    Json main = Json::array();
    if (auto track = p.main_track_id())
        for (const auto& id : p.clips_on_track(*track)) main.push_back(id);
    s["mainClips"] = std::move(main);
    s["captionsPending"] = v.captions.wanted;
    s["captionsError"] = opt_text(v.captions.notice);
    s["transcriptError"] = opt_text(v.captions.listening_notice);
    s["posts"] = Json::array();
    s["postsError"] = nullptr;
    s["moments"] = 0;
    s["momentsError"] = nullptr;
    s["export"] = export_stage;
    s["saved"] = v.edit_revision == v.saved_revision;
    s["exportSide"] = nullptr;
    s["exportFps"] = nullptr;
    s["exportFormat"] = nullptr;
    s["exportLevel"] = nullptr;
    s["templatePreview"] = false;
    s["templatePicker"] = v.templates_open;
    s["name"] = p.name;
    s["aspect"] = aspect_variant_name(p.settings.aspect);
    s["transcribing"] = v.captions.listening.has_value();
    auto busy = busy_activity_text(BusyJobs{});
    s["busy"] = busy ? Json(busy->text) : Json(nullptr);
    s["framingOffer"] = false;
    s["formatUndecided"] = format_undecided(p.extra.find("formatUndecided"));
    s["tourStep"] = nullptr;
    s["sampleBar"] = false;
    s["podcastWindow"] = false;
    s["captionsOptions"] = false;
    s["recordSystem"] = nullptr;
    s["recordMic"] = nullptr;
    s["recordCursorFx"] = nullptr;
    s["cameraNames"] = Json::array();
    s["cameraLooking"] = false;
    s["cameraPick"] = nullptr;
    s["cameraProblem"] = nullptr;
    s["recordingsDir"] = core::json::repair_utf8(recordings_folder(v.projects_dir).string());
    s["reportDetails"] = nullptr;
    s["chaptersText"] = "";
    s["chaptersNote"] = nullptr;
    s["chaptersError"] = nullptr;
    s["cameraLook"] = false;
    s["recording"] = false;
    s["countdown"] = nullptr;
    s["bar"] = nullptr;
    s["zoomBoxArmed"] = false;
    s["feedbackStage"] = feedback_stage_text(std::nullopt);
    s["postPlatform"] = 0;
    s["postsWriting"] = false;
    s["voiceover"] = v.voiceover_recorder != nullptr;
    s["saveStatus"] = v.save_status();
    s["exportSize"] = nullptr;
    return s;
}

}  // namespace tavelin::app
