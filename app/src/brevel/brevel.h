#pragma once
// The editor's root view: it owns the open project, its undo history, the selection, the
// playhead and playback, the timeline's zoom and scroll and the state of the panels. Handlers
// receive it inside updates on the main thread; the threads it starts never touch it.
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "brevel/area.h"
#include "brevel/save_queue.h"
#include "brevel/snapshot.h"
#include "brevel/startup.h"
#include "tavelin/core/project/project.h"
#include "tavelin/media/audio/playback.h"
#include "tools/context_tool.h"
#include "ui/ui.h"

namespace tavelin::ui {
struct PickOptions;
}

namespace tavelin::app {

// The empty span of a track that the user selected.
struct SelectedGap {
    std::string track_id;
    double start = 0.0;
    double end = 0.0;
};

class QaPortSession;
class TextRenderer;
class ViewClock;
// The timeline's value types (brevel/timeline_types.h).
struct ClipDragKind;
struct CompoundLevel;
struct TimelineCommand;
// The window's layers (brevel/window_layer.h).
enum class WindowLayer : std::uint8_t;
// Each area's state, complete in its own header (app/src/<area>/state.h).
struct CaptionsState;
struct ExportState;
struct GraphicState;
struct HelpState;
struct HomeState;
struct NewProjectRequest;
struct PickerState;
struct PreviewState;
struct InspectorState;
struct LibraryState;
struct PostsState;
struct RecordingState;
struct StageState;
struct TextState;
struct TimelineState;
struct ToolsState;
struct TextInputView;
struct ViewEngines;
struct LayerItem;
struct WordsMemo;

class Brevel {
public:
    inline static constexpr std::size_t UNDO_LIMIT = 200;

    // Builds the view inside the window's build step. Reads the start-up variables and
    // ui.json, opens the sound output and registers the quit save with the application.
    static ui::Entity<Brevel> create(ui::App& app, ui::Window* window);
    // The same from explicit start-up values and folders (tests; create reads the process).
    static ui::Entity<Brevel> create_with(ui::App& app, ui::Window* window, StartupEnv env);

    explicit Brevel(StartupEnv env);
    // Handlers, tasks and the automation port hold the view where it was built.
    Brevel(const Brevel&) = delete;
    Brevel& operator=(const Brevel&) = delete;
    ~Brevel();

    // ---- The areas' state, one member each.
    Area<InspectorState> inspector;
    Area<ToolsState> tools;
    Area<TextState> text;
    Area<GraphicState> graphic;
    Area<LibraryState> library;
    Area<RecordingState> recording;
    Area<PostsState> posts;
    Area<HelpState> help;
    Area<ExportState> exports;
    Area<TimelineState> timeline;
    Area<StageState> stage;
    Area<CaptionsState> captions;
    Area<HomeState> home;

    // The toolkit's entry: the frame's bookkeeping (Home lists, a stale effect range, the layer
    // plan's cache, the prologue), then `render`.
    ui::AnyElement prepare_render(ui::Window& window, ui::Ctx<Brevel>& cx);
    ui::AnyElement render(ui::Window& window, ui::Ctx<Brevel>& cx);

    // ---- Pieces of the render pass (each absent piece adds nothing to the window).
    // Brings derived state up to date before anything is built.
    void render_prologue(ui::Window& window, ui::Ctx<Brevel>& cx);
    // Home, the big preview or the editor.
    ui::AnyElement render_main_content(ui::Ctx<Brevel>& cx);
    ui::Box render_rail(ui::Ctx<Brevel>& cx);
    ui::Box render_top_bar(ui::Ctx<Brevel>& cx);
    ui::Box render_bottom_bar(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_status_notice(ui::Ctx<Brevel>& cx);
    // The pieces that are shown, bottom to top; records them in drawn_layers.
    std::vector<std::pair<WindowLayer, ui::AnyElement>> render_layers(ui::Ctx<Brevel>& cx);
    // What the last render_layers composed: Escape closes only an overlay that is on screen.
    std::set<WindowLayer> drawn_layers;

    // ---- Edit transaction and undo (every change of the project is one of these).
    // Runs op on the project; a real change becomes one undo step.
    void edit(const std::function<void(core::Project&)>& op);
    void undo();
    void redo();
    // The transaction's caption step: when the words on the timeline moved, the automatic
    // captions are made again from them.
    void rechunk_captions_after_edit(const core::Project& before);
    // The caption step, then (for edits, not drags) the bleep step, against the snapshot.
    // words_before, when given, holds the media clips, bleeps and tracks as they were before
    // the change (all the steps read of the old project); else the snapshot is restored.
    void after_edit_steps(const ProjectSnapshot& snapshot, bool bleeps,
                          const core::Project* words_before = nullptr);
    // Commits the snapshot of an inspector slider drag.
    void finish_drag_edit();
    // A held slider drag or clip press becomes its own undo step and ends.
    void commit_held_drag();
    // A held slider drag or clip press is undone and ends.
    void cancel_held_drag();
    // The last step every change of the project shares (edit, slider drag, timeline drag):
    // the caption step (and the bleep step for edits), the change test, the undo step with
    // redo cleared and the revision counted, then the selection repair. True on a change.
    bool commit_change(ProjectSnapshot snapshot, bool bleeps, bool trim,
                       const core::Project* words_before = nullptr);
    // After the project was replaced (undo, redo, open): revision, gap, selection, playhead.
    void mark_edited_and_resync();
    // Drops the oldest snapshots beyond the limit (the main render does it too).
    void trim_undo_stack();
    // The project now, as an edit takes it: sharing what is unchanged with what undo restored
    // last, else with the newest undo entry. Drags take it at the press.
    ProjectSnapshot take_snapshot() const;

    // ---- Selection.
    void select_clip(std::string id);
    void select_clip_range(std::string anchor, std::string other);
    void select_forward();
    std::vector<std::string> selected_clip_ids() const;
    void prune_selection();
    void clear_selection();
    // The locked-track notice for the next render when any of the clips is on a locked track.
    void note_locked_targets(const std::vector<std::string>& ids);
    // Whether keyboard focus is on an element other than the editor itself.
    bool text_field_has_focus(const ui::Window& window) const {
        auto f = window.focused();
        return f && !(*f == focus_handle);
    }

    // ---- Playhead and playback.
    void seek_to(double t);
    void start_playback(ui::Ctx<Brevel>& cx, double speed);
    void stop_playback();
    void jump_to_edit(bool forward);
    // Moves the playhead by whole frames of the project.
    void step_frames(int frames);

    // ---- Timeline tools. Why the tool can't act now (none when it can).
    // Opens the context tool, or closes it when it is the one open.
    void select_tool(ContextTool tool);

    // ---- Commands of the keys and menus.
    // The root element's handlers: the editing ones only while the editor shows without the
    // export dialog, the rest always.
    void attach_actions(ui::Box& root, ui::Ctx<Brevel>& cx);
    // Made on the first frame that needs it and kept: Home's (0) and the editor's (1), for the
    // entity they were made for.
    std::shared_ptr<const ui::ActionListeners> root_action_table(ui::Ctx<Brevel>& cx, bool editor);
    std::array<std::shared_ptr<const ui::ActionListeners>, 2> root_actions;
    std::uint64_t root_actions_entity = 0;
    // d is -1 or +1: again in the same direction plays twice as fast, up to 8.
    void shuttle(ui::Ctx<Brevel>& cx, int d);
    void ripple_delete_selected();
    // A new "Untitled" project whose format is chosen later, from its first video.
    void start_new_project();
    // Closes the topmost overlay; false when none was open.
    bool dismiss_overlay(ui::App& app);
    // Esc in the editor once no overlay took it: the first of its steps that finds something.
    void dismiss();
    // Saves what is unsaved and shows Home, whose lists are read again.
    void go_home(ui::Ctx<Brevel>& cx);
    // The root's pointer listeners: they carry a drag on even outside its element.
    void on_root_mouse_move(const ui::MouseMoveEvent& e, ui::Ctx<Brevel>& cx);
    void on_root_mouse_up(float x, ui::Ctx<Brevel>& cx);
    // Files dropped from outside: on Home they start a new project first.
    void import_dropped(std::vector<std::filesystem::path> paths);

    // ---- Timeline gestures.
    void begin_clip_drag(std::string clip_id, ClipDragKind kind, float x, float y);

    // ---- Handlers of the keys, the pointer and the view's timers.
    // Ends the drag the pointer holds: committed as its release would, or (cancel) put back
    // as it was at the press. True when one was held.
    bool end_held_drags(bool cancel);
    // A status message that clears itself after 7 seconds.
    void show_status_str(std::string_view text);
    void show_status_shared(const std::shared_ptr<const std::string>& text);
    // The selected media clip, kept as the source of a look; false without one.
    bool copy_look();
    void add_default_transition();

    // The view's timers; made at the first update that needs one.
    std::shared_ptr<ViewClock> clock;
    // The status message carries the "Change format" button.
    bool status_offers_format_change = false;

    // ---- Timeline commands and the clip menu.
    void apply_timeline_command(TimelineCommand command);

    // ---- Placing media.
    void place_bin_asset(const std::string& asset_id);
    void insert_asset_at_playhead(const std::string& asset_id);
    void replace_selected_clip_media(const std::string& clip_id, const std::string& asset_id);
    void add_adjustment_layer_at_playhead();

    // ---- Compound clips. Opening swaps the open project for the compound's own timeline.
    void enter_compound_clip();
    // Writes the innermost level back; the whole visit is one undo step of the outer level.
    void leave_compound_clip();
    void leave_all_compound_clips();
    // What a save writes: the outermost project with every level's edits folded in.
    core::Project project_to_save() const;
    std::vector<CompoundLevel> compound_stack;

    bool playback_muted = false;

    // ---- Saving.
    // Saves at once, in the background, when the project has edits not yet saved.
    void autosave_if_dirty(ui::Ctx<Brevel>& cx);
    // The render's step: a save 0.6 s after an edit of an open, non-empty project.
    void maybe_start_autosave(ui::Ctx<Brevel>& cx);
    // Quit: waits for a running save, then writes unsaved edits on this thread.
    void save_before_quit();
    // A path handed to the program: a project file is opened, a media file starts a new
    // project holding it.
    void open_path(const std::filesystem::path& path);
    // The assets whose file can't be found; the adjustment layer and "local:" sources are no
    // files.
    static std::size_t count_missing_media(const core::Project& project);
    // After opening a project: how many of its files can't be found (counted off the
    // window's thread), when any.
    void note_missing_media(std::size_t missing);
    bool has_unsaved_edits() const { return edit_revision != saved_revision; }
    // The top bar's save status, as the automation port reports it too.
    std::string save_status() const;
    // Writes the editor's view state into the project's "view" key (no undo step).
    void write_view_state();

    // ---- Project switches and the project's format (project_switch.cpp, format_change.cpp).
    void start_new_project(NewProjectRequest request);
    // Makes the project the open one: what belongs to the project being left ends (its
    // unsaved edits go to the save queue, its writers, listening and analyses stop and what
    // they still send is dropped), then the editor starts afresh around the new one.
    void open_project(core::Project next);
    // The first half of every switch and of Home: a template preview is thrown away, compound
    // clips are left, unsaved edits are saved (save_at_once: on this thread) and playback
    // stops.
    void leave_project(bool save_at_once);
    // The new shape (and the frame rate when set_frame_rate) as one edit, the clips refitted
    // to the new frame.
    void change_project_format(core::Aspect aspect, bool set_frame_rate = false,
                               std::uint32_t frame_rate = 0);
    // The shape and frame rate of the selected video, else of the first one.
    void match_project_format_to_video();

    // ---- Save As and Open (save_as.cpp).
    // Ctrl+S: into the project's own file with a notice, or Save As when it has none.
    void save_project(ui::Window* window, ui::Ctx<Brevel>& cx);
    // Asks the desktop's save window for a .tavelin file; the answer ties the project to it.
    void save_project_as(ui::Window* window, ui::Ctx<Brevel>& cx);
    void save_project_to_file(std::filesystem::path path);
    // Asks the desktop's open window for one file, then opens it.
    void ask_open_project(ui::Window* window, ui::Ctx<Brevel>& cx);
    // What a save the user asked for does once its outcome is back on the window's thread;
    // same_project: the project saved is still the open one.
    using SaveThen =
        std::function<void(Brevel&, const core::Result<void>& result, bool same_project)>;
    // Writes the project into the folder and its file on the save thread, after the saves
    // queued before; the outcome comes back as an update (a bare view writes in the call).
    void save_project_now(SaveThen then = nullptr);
    // Work on the stored files: run on the save thread after the saves queued before it, so
    // it sees them; what it returns is applied to the view as an update. A bare view runs
    // both in the call.
    using StoreJob = std::function<std::function<void(Brevel&)>()>;
    void run_on_save_task(StoreJob job);
    // During a template preview: says that a preview is not saved, and true.
    bool refuse_preview_save();

    bool tools_expanded = false;
    float bottom_bar_height = 0.0f;

    // ---- Top bar (top_bar.cpp).
    // Saves the open project now, with a message when that can't be done.
    void save_draft();

    // The parent of the projects folder (the folder itself when it has none): ai.json's place.
    std::filesystem::path data_root() const {
        return projects_dir.has_parent_path() ? projects_dir.parent_path() : projects_dir;
    }

    // A new project of the kind in the low 16 bits; kinds 4 and 5 carry an aspect above (the
    // stage cards' request).
    void start_new_project(std::uint64_t request);

    // ---- The render plan of the open project. While caching is on (one render long) the
    // first call builds it and later ones share it; otherwise every call builds anew.
    std::shared_ptr<const std::vector<LayerItem>> cached_layer_plan();
    bool layer_plan_caching = false;
    std::shared_ptr<const std::vector<LayerItem>> layer_plan_cache;

    // ---- Fields used across the view (start values as the view starts).
    core::Project project;
    // The view's one text renderer: the stage draws its titles with it, built with the view.
    std::shared_ptr<const TextRenderer> text_renderer;
    std::deque<ProjectSnapshot> undo_stack;
    std::deque<ProjectSnapshot> redo_stack;
    // What undo or redo restored last, which the project equals until its next change: the
    // next edit's snapshot shares all of it.
    std::optional<ProjectSnapshot> restored_snapshot;
    // The word lists the last edit's word steps left, for the next edit to start from.
    std::shared_ptr<WordsMemo> words_memo;
    std::uint64_t edit_revision = 0;
    // The revision last written to disk; a failed save leaves it alone.
    std::uint64_t saved_revision = 0;

    std::optional<std::string> selected_clip;
    std::set<std::string> selected_clips;
    std::optional<std::pair<std::string, std::string>> selection_range;
    std::optional<SelectedGap> selected_gap;
    std::optional<std::pair<std::string, ProjectSnapshot>> slider_drag;

    double playhead = 12.0;
    double play_speed = 1.0;
    bool playing = false;
    ui::TaskHandle play_task;
    std::optional<media::Playback> playback;

    bool loop_playback = false;
    bool big_preview = false;
    std::optional<double> in_point;
    std::optional<double> out_point;

    // Usable viewport (less the in-window menu bar) as of the last render.
    float window_width = 0.0f;
    float window_height = 0.0f;
    bool menu_bar_shown = false;
    std::string window_description;
    std::string graphics_device_name;
    // Held sound peaks (left, right); meter_went_red stays set once a peak passed the threshold.
    std::array<float, 2> meter_levels{0.0f, 0.0f};
    bool meter_went_red = false;
    bool in_render = false;
    float window_scale = 1.0f;
    // ---- The media engine's threads (engine/), and what their replies left (engine/state.h).
    std::unique_ptr<ViewEngines> engines;
    Area<PreviewState> previews;
    // Holds the larger of each taken peak and the decayed held one.
    void hold_peaks(float left, float right);

    // Whether file windows may open, and the tests' stand-ins for them; every open-file
    // window goes through `pick_files` (brevel/pickers.h).
    Area<PickerState> pickers;

    bool project_open = false;
    bool advanced_mode = false;
    std::uint8_t open_tool = 0;
    ContextTool context_tool = ContextTool::None;

    std::filesystem::path projects_dir;
    std::filesystem::path cache_root;
    ui::FocusHandle focus_handle;

    ui::TaskHandle autosave_task;
    bool save_failed = false;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> last_saved_at;

    // A message for the next render to show, from code with no window at hand.
    std::optional<std::string> pending_status;
    std::optional<std::string> status_message;
    ui::TaskHandle status_task;

    // Where the start-up values came from; kept for the deferred start-up steps.
    StartupEnv startup;

    // The automation port while BREVEL_QA_PORT holds a port; it ends with the view.
    std::shared_ptr<QaPortSession> qa_port_session;

    // What the areas' commands reach of where the view was built (create_with sets them): the
    // application, the view itself and its window.
    ui::App* host_app() const { return host_app_; }
    ui::Weak<Brevel> self() const { return self_; }
    ui::Window* host_window() const { return host_window_.get(); }
    void restart_sound_if_playing();

private:
    void push_undo(ProjectSnapshot snapshot, bool trim);
    // serial: the project_serial_ the save was made under.
    // Where a save came from: the autosave whose task it ends (while that task is still the
    // one held), or what a save the user asked for does next.
    struct SaveOrigin {
        std::shared_ptr<ui::detail::TaskState> autosave;
        SaveThen then;
    };
    void on_save_result(std::uint64_t serial, std::uint64_t revision, core::Result<void> result,
                        const SaveOrigin& origin);
    // Stamps the project and hands a copy of it to the save queue.
    void submit_save(ui::Ctx<Brevel>& cx);
    // The copy a save writes: stamped and holding the view, while the live project is not.
    core::Project copy_for_save() const;
    void write_view_state_into(core::Project& target) const;
    // An empty project that was never stored.
    bool nothing_to_save() const;
    // Applies a stored "view", field by field.
    void restore_view_state(const core::Project& opened);
    SaveQueue::Done save_done(SaveOrigin origin) const;
    void show_status(std::string text);

    // What the view's file windows need outside a handler: the application, the view itself
    // and the window it was made for.
    ui::App* host_app_ = nullptr;
    ui::Weak<Brevel> self_;
    ui::WindowHandle host_window_;

    std::shared_ptr<SaveQueue> save_queue_;
    // Brings a save's outcome back to the view on the main thread; set by create_with.
    std::function<void(std::uint64_t, std::uint64_t, core::Result<void>, SaveOrigin)> report_save_;
    // Counts the projects opened: revisions start again at 0 with each.
    std::uint64_t project_serial_ = 0;
    bool save_failed_shown_ = false;
};

}  // namespace tavelin::app
