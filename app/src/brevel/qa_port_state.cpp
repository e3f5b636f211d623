/*
 * Builds the JSON object that answers the "state" command, a flat picture of the editor taken in
 * one pass. qa_state_object reads the view and the sub-states it points to, and small helpers turn
 * enums, optionals and the export phase into JSON values. Most optional values become null when
 * absent, so a client can tell "not there" from zero, false or an empty text. Texts from the
 * system, such as paths and device names, pass through repair_utf8 before they become JSON.
 */
#include "brevel/brevel.h"
#include "brevel/captions_state.h"
#include "brevel/home_commands.h"
#include "brevel/qa_port.h"
#include "brevel/stage.h"
#include "brevel/stage_cards.h"
#include "brevel/timeline_state.h"
#include "engine/state.h"
#include "export_dialog/commands.h"
#include "export_dialog/state.h"
#include "help/state.h"
#include "library/state.h"
#include "posts/state.h"
#include "qa/state_values.h"
#include "qa/view_texts.h"
#include "recording/recording_files.h"
#include "recording/state.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/project.h"
#include "text/state.h"
#include "text/template_commands.h"
#include "tools/framing_offer.h"

namespace tavelin::app {

namespace {

using core::Json;

// Null means there is no value; a value that holds an empty text gives "" instead. T must convert
// explicitly to std::string.
template <class T>
Json opt_text(const std::optional<T>& v) {
    return v ? Json(std::string(*v)) : Json(nullptr);
}

// The keys depend on the phase, so a client reads "phase" first: "progress" exists only while
// rendering, "path" while rendering and when done, "why" only after a failure. A phase that
// matches none of the three tests reports "choose".
Json export_stage_of(const ExportDialog& d) {
    Json e = Json::object();
    if (const auto* run = d.exporting()) {
        e["phase"] = "rendering";
        e["progress"] = run->progress;
        e["path"] = core::json::repair_utf8(run->output);
    } else if (const auto* done = std::get_if<export_phase::Done>(&d.phase)) {
        e["phase"] = "done";
        e["path"] = core::json::repair_utf8(done->output);
    } else if (const auto* failed = std::get_if<export_phase::Failed>(&d.phase)) {
        e["phase"] = "failed";
        e["why"] = failed->text;
    } else {
        e["phase"] = "choose";
    }
    return e;
}

// The switch has no default, so a compiler that checks enum switches can point out a new format.
// Until it gets a case, such a format would be reported as "Mp4".
const char* format_name(ExportFormat f) {
    switch (f) {
        case ExportFormat::Hevc:
            return "Hevc";
        case ExportFormat::Audio:
            return "Audio";
        case ExportFormat::ProRes:
            return "ProRes";
        case ExportFormat::Mp4:
            break;
    }
    return "Mp4";
}

// Levels from 2 up all read "High": 0 gives "Smaller", 1 gives "Standard", 2 and 7 both give
// "High".
const char* level_name(std::uint8_t level) {
    return level == 0 ? "Smaller" : level == 1 ? "Standard" : "High";
}

}  // namespace

// Keys whose subsystem the view does not hold yet answer their empty value (null, false, 0
// or []), so a client always finds every key in its place.
Json qa_state_object(Brevel& v) {
    const core::Project& p = v.project;
    // Points into the optional the view owns, so it holds only while the dialog is not reset. Null
    // means no dialog is open, and then "export" and the side, fps, format and level keys are all
    // null.
    const ExportDialog* dialog = v.exports->export_dialog ? &*v.exports->export_dialog : nullptr;
    Json export_stage = dialog ? export_stage_of(*dialog) : Json(nullptr);

    Json s = Json::object();
    s["screen"] = v.project_open ? "Editor" : "Home";
    s["mode"] = v.advanced_mode ? "Advanced" : "Simple";
    s["tool"] = opt_text(context_tool_name(std::uint8_t(v.context_tool)));
    s["panel"] = std::string(panel_variant_name(v.open_tool));
    s["playing"] = v.playing;
    s["playhead"] = v.playhead;
    s["duration"] = p.duration();
    s["selection"] = opt_text(v.selected_clip);
    // A count, unlike "selection", which carries the selected clip's own text.
    s["alsoSelected"] = v.selected_clips.size();
    s["notice"] = opt_text(v.status_message);
    s["bigPreview"] = v.big_preview;
    s["undo"] = v.undo_stack.size();
    s["redo"] = v.redo_stack.size();
    s["importing"] = v.library->pending_imports;
    // Reports only the first copy in the list, by the second member of its pair; further copies do
    // not show here.
    s["copying"] = v.previews->preview_copies.empty()
                       ? Json()
                       : Json(v.previews->preview_copies.front().second);
    s["pictures"] = stage_picture_count(v);
    s["recents"] = v.home->recent_projects.size();
    s["zoom"] = static_cast<double>(v.timeline->pixels_per_second);
    // Uses the same pixels_per_second as "zoom" above, together with the mode, the scroll and the
    // timeline's left edge, so read both keys from one reply.
    s["timeX0"] =
        static_cast<double>(timeline_time_x0(v.timeline->pixels_per_second, v.advanced_mode,
                                             v.timeline->scroll_x, v.timeline->timeline_left));
    const auto track = p.main_track_id();
    // A project without a main track gives an empty list, not null.
    s["mainClips"] =
        core::json_array_from_texts(track ? p.clips_on_track(*track) : std::vector<std::string>{});
    s["captionsPending"] = v.captions->wanted;
    s["captionsError"] = opt_text(v.captions->notice);
    s["transcriptError"] = opt_text(v.captions->listening_notice);
    s["posts"] = core::json_array_from_texts(v.posts->post_texts);
    s["postsError"] = opt_text(v.posts->error);
    s["moments"] = v.posts->moments.moments.size();
    s["momentsError"] = opt_text(v.posts->moments.note);
    s["export"] = export_stage;
    // Compares revisions, not contents: edit revision 7 with saved revision 6 gives false, and 7
    // with 7 gives true.
    s["saved"] = v.edit_revision == v.saved_revision;
    s["exportSide"] = dialog ? Json(dialog->options.short_side) : Json(nullptr);
    s["exportFps"] = dialog ? Json(dialog->options.fps) : Json(nullptr);
    s["exportFormat"] = dialog ? Json(format_name(dialog->options.format)) : Json(nullptr);
    s["exportLevel"] = dialog ? Json(level_name(dialog->options.level)) : Json(nullptr);
    s["templatePreview"] = v.text->templates.preview.has_value();
    s["templatePicker"] = v.text->template_picker_open;
    s["name"] = p.name;
    s["aspect"] = aspect_variant_name(p.settings.aspect);
    s["transcribing"] = v.captions->listening.has_value();
    // Computed once and tested before use, because there may be no busy job to name.
    auto busy = busy_activity_text(busy_jobs_of(v));
    s["busy"] = busy ? Json(busy->text) : Json(nullptr);
    s["framingOffer"] = framing_offer_valid(v);
    s["formatUndecided"] = format_undecided(p.extra.find("formatUndecided"));
    // The test is for presence, so step 0 is reported as 0 and null means no tour is running.
    s["tourStep"] = v.help->tour_step ? Json(*v.help->tour_step) : Json(nullptr);
    s["sampleBar"] = sample_bar_shown(v);
    s["podcastWindow"] = v.posts->podcast_panel.has_value();
    s["captionsOptions"] = v.captions->options_open;
    // The three record keys share one condition: null says there is no screen setup, while false
    // says the setup exists with that choice off.
    s["recordSystem"] =
        v.recording->screen_setup ? Json(v.recording->screen_setup->system) : Json(nullptr);
    s["recordMic"] =
        v.recording->screen_setup ? Json(v.recording->screen_setup->mic) : Json(nullptr);
    s["recordCursorFx"] =
        v.recording->screen_setup ? Json(v.recording->screen_setup->cursor_fx) : Json(nullptr);
    // The names are repaired one by one into a list of their own, which leaves the stored device
    // names as they are.
    std::vector<std::string> camera_names;
    for (const auto& c : v.recording->camera_devices)
        camera_names.push_back(core::json::repair_utf8(c.name));
    s["cameraNames"] = core::json_array_from_texts(camera_names);
    s["cameraLooking"] = v.recording->looking_for_cameras;
    // A pick of 0 is a real choice and is sent as 0; null means nothing is picked.
    s["cameraPick"] = v.recording->recording_camera
                          ? Json(static_cast<std::uint64_t>(*v.recording->recording_camera))
                          : Json(nullptr);
    s["cameraProblem"] = v.recording->camera_problem
                             ? Json(core::json::repair_utf8(*v.recording->camera_problem))
                             : Json(nullptr);
    s["recordingsDir"] = core::json::repair_utf8(recordings_folder(v.projects_dir).string());
    s["reportDetails"] =
        v.help->report_form ? core::Json(v.help->report_form->details) : core::Json(nullptr);
    s["chaptersText"] = core::json::repair_utf8(v.library->chapters_text);
    s["chaptersNote"] = v.library->chapters_note ? Json(*v.library->chapters_note) : Json(nullptr);
    s["chaptersError"] =
        v.library->chapters_error ? Json(*v.library->chapters_error) : Json(nullptr);
    // The presence test must come first, since the picture is read through the preview. A preview
    // that has no picture yet gives false.
    s["cameraLook"] =
        v.recording->camera_preview.has_value() && v.recording->camera_preview->picture != nullptr;
    s["recording"] = v.recording->screen_recording != nullptr;
    // A finished countdown gives null even while its object still exists, so its last seconds_left
    // is not reported.
    s["countdown"] = v.recording->countdown && !v.recording->countdown->finished
                         ? Json(static_cast<std::int64_t>(v.recording->countdown->seconds_left))
                         : Json(nullptr);
    // Needs both the bar and its measured bounds; bounds without a bar, or a bar not yet measured,
    // give null. The array order is x, y, width, height.
    if (v.recording->recording_bar && v.recording->recording_bar_bounds) {
        const ui::Rect& r = *v.recording->recording_bar_bounds;
        Json bar = Json::array();
        for (const float f : {r.x, r.y, r.w, r.h}) bar.push_back(static_cast<double>(f));
        s["bar"] = std::move(bar);
    } else {
        s["bar"] = nullptr;
    }
    // True for each mode other than Off, so the reply does not tell the armed modes apart.
    s["zoomBoxArmed"] = v.stage->zoom_box_mode != ZoomBoxMode::Off;
    s["feedbackStage"] = feedback_stage_of(v.help->rate_form, v.help->report_form);
    s["postPlatform"] = static_cast<std::uint64_t>(v.posts->platform);
    // Already true while the job waits for a transcript, before the job itself exists.
    s["postsWriting"] = v.posts->job.has_value() || v.posts->waiting_for_transcript;
    s["voiceover"] = v.recording->voiceover_recorder != nullptr;
    s["saveStatus"] = v.save_status();
    s["exportSize"] = opt_text(export_summary_text(v));
    return s;
}

}  // namespace tavelin::app
