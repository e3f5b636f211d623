#pragma once
// The editor's root view: it owns the open project, its undo history, the selection, the
// playhead and playback, the timeline's zoom and scroll and the state of the panels. Handlers
// receive it inside updates on the main thread; the threads it starts never touch it.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "brevel/area.h"
#include "brevel/captions.h"
#include "brevel/home_state.h"
#include "brevel/project_store.h"
#include "brevel/save_queue.h"
#include "brevel/shortcuts.h"
#include "brevel/snapshot.h"
#include "brevel/startup.h"
#include "brevel/timeline_tools.h"
#include "brevel/timeline_types.h"
#include "brevel/view_clock.h"
#include "brevel/voiceover.h"
#include "engine/engine_threads.h"
#include "engine/preview_engine.h"
#include "input/text_input.h"
#include "library/analysis_results.h"
#include "library/pause_review.h"
#include "library/probed_file.h"
#include "tavelin/core/channel.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/brand_kit.h"
#include "tavelin/core/records/library.h"
#include "tavelin/core/records/text_style.h"
#include "tavelin/media/audio/playback.h"
#include "text/text_renderer.h"
#include "tools/context_tool.h"
#include "ui/portal.h"
#include "ui/ui.h"

namespace tavelin::app {

// The empty span of a track that the user selected.
struct SelectedGap {
    std::string track_id;
    double start = 0.0;
    double end = 0.0;
};

// The drawer of the left rail that is open.
enum class OpenTool : std::uint8_t {
    Media = 0,
    Captions = 1,
    Text = 2,
    Words = 3,
    Audio = 4,
    Stickers = 5,
    Infographic = 6,
};

// The window's layers from bottom to top; a later one paints above an earlier one.
enum class WindowLayer : std::uint8_t {
    MenuBar = 1,
    NoticeBanner,
    MainContent,
    FormatMenu,
    ExportDialog,
    TemplatePicker,
    BrandKit,
    RecordingPanel,
    ContextMenu,
    RenameDialog,
    HomeProjectMenu,
    EditorProjectMenu,
    GoToTime,
    HelpPanel,
    PasteLook,
    AddOns,
    PostsPanel,
    BestMoments,
    PodcastDialog,
    Welcome,
    FormatChooser,
    Tour,
    DownloadAsk,
    Settings,
    CaptionLanguage,
    ScreenRecordingSetup,
    ReviewCard,
    Feedback,
    OpenMenu,
    StatusNotice,
};

class QaPortSession;
// Each area's state, complete in its own header (app/src/<area>/state.h).
struct ExportState;
struct GraphicState;
struct HelpState;
struct InspectorState;
struct LibraryState;
struct PostsState;
struct RecordingState;
struct TextState;
struct TimelineState;
struct ToolsState;
struct BrandColourFields;
struct ChapterTitlesLink;
struct TextInputView;
struct ViewEngines;
struct LayerItem;
struct PlanLayer;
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
    ui::Box render_home(ui::Ctx<Brevel>& cx);
    ui::Box render_top_bar(ui::Ctx<Brevel>& cx);
    ui::Box render_stage(ui::Ctx<Brevel>& cx);
    // Stores the height it is drawn with in timeline_drawn_height.
    ui::Box render_timeline(ui::Ctx<Brevel>& cx);
    ui::Box render_library_drawer(ui::Box row, ui::Ctx<Brevel>& cx);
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
    std::optional<std::string> timeline_tool_problem(TimelineTool code) const;
    // Runs the tool, or says in a status message why it can't.
    void run_timeline_tool(TimelineTool code);
    void split_at_playhead();
    // The magnet notice (once while the view lives), then the removal.
    void delete_selected_clips();
    // The selected focus zoom, else the selected clips; no notice.
    void remove_selected_clips();
    // Holds the picture under the playhead of the first selected clip there; false when none.
    bool freeze_frame();
    void reverse_selected_clips();
    void mirror_selected_clips();
    // Opens the context tool, or closes it when it is the one open.
    void select_tool(ContextTool tool);

    bool text_tool_more = false;
    bool titles_more_shown = false;

    // ---- Option chips of the panels.
    // Lines the selected graphics up (0 left … 5 bottom); not built yet, so it changes nothing.
    void align_graphics(std::uint8_t alignment);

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
    void zoom_by(float factor);
    void zoom_to_fit();
    void clamp_timeline_scroll();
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
    void begin_timeline_resize(float pointer_y);
    // Keeps the dragged height in ui.json.
    void end_timeline_resize();
    // Files dropped from outside: on Home they start a new project first.
    void import_dropped(std::vector<std::filesystem::path> paths);
    // Probes the files on the background pool (counted in pending_imports meanwhile), then
    // hands them to on_files_probed in an update of the view.
    void import_files(const std::vector<std::filesystem::path>& paths);

    // ---- Timeline geometry (window px; times in seconds).
    float track_header_width() const { return advanced_mode ? 194.0f : 100.0f; }
    // Rows are compact while the window is known and under 760 px high.
    bool compact_rows() const { return window_height > 0.0f && window_height < 760.0f; }
    float row_height(core::TrackKind kind) const;
    // Rows' pitches added up, plus the last gap.
    float rows_height() const;
    // Width of the track content that shows.
    float visible_content_width() const;
    std::optional<std::string> track_at_y(float y) const;
    double pointer_time(float x) const;
    // Where time t lies in the window.
    float time_x(double t) const;
    // Only while a fit is pending and the width is known; then the follow steps and the clamp.
    void fit_timeline_zoom();
    void on_timeline_scroll_wheel(const ui::ScrollWheelEvent& e);
    // The area's window bounds, from its measuring canvas; true when a fit ran.
    bool on_timeline_bounds(ui::Rect r);

    // ---- Timeline gestures.
    void begin_clip_drag(std::string clip_id, ClipDragKind kind, float x, float y);
    void begin_move_drag(std::string clip_id, double grab, float x, float y);
    void drag_timeline(float x, float y);
    // The release; true when the magnet notice is due.
    bool end_timeline_drag();
    bool cancel_clip_press();
    void click_timeline_row(float press_x, float press_y, float release_x);
    std::pair<bool, double> snap_time(const core::Project& snapshot, const std::string& pressed,
                                      double t) const;
    // The left press on a clip's body, by modifiers and click count.
    void press_clip_body(const std::string& clip_id, float x, float y, ui::Modifiers mods,
                         int click_count);
    void press_trim_handle(const std::string& clip_id, bool end, float x, float y, bool alt);
    void press_timeline_background(float x, float y, ui::Modifiers mods);
    void timeline_pointer_move(float x, float y, bool left_held);
    // The left release over the timeline (inside) or anywhere else.
    void timeline_release(float x, bool inside);
    void show_magnet_notice();

    // ---- Handlers of the keys, the pointer and the view's timers.
    // Ends the drag the pointer holds: committed as its release would, or (cancel) put back
    // as it was at the press. True when one was held.
    bool end_held_drags(bool cancel);
    // One edit each, by whole frames of the project: the selected clips with their linked
    // clips (main-track clips trade places while the magnet is on), or the primary clip's
    // source under it.
    void nudge_selected_clips(int direction);
    void slip_selected_clip(int direction);
    // The selected clip when the playhead is inside it, else the media clip under the
    // playhead (the main track first), trimmed to it as one edit and then selected; false
    // without one.
    bool trim_selected_to_playhead(bool end);
    // A status message that clears itself after 7 seconds.
    void show_status_str(std::string_view text);
    void show_status_shared(const std::shared_ptr<const std::string>& text);
    // The selected media clip, kept as the source of a look; false without one.
    bool copy_look();
    // The Words drawer's selected words cut as one edit; the seconds removed.
    double cut_selected_words();
    // Puts back the project a template preview replaced; false when none was shown.
    bool exit_template_preview() { return false; }
    void add_default_transition();
    // One step of the playback clock.
    PlaybackTick playback_tick(const PlaybackRun& run, ViewClock::Time now, HeardSound heard);

    // The view's timers; made at the first update that needs one.
    std::shared_ptr<ViewClock> clock;
    std::optional<WordSelection> word_selection;
    // The left button went down on a word and has not come up over the list.
    bool word_drag = false;

    // ---- Words drawer and its review (library/words_drawer.cpp, library/pause_review.cpp).
    ui::Box render_words_drawer(ui::Ctx<Brevel>& cx);
    ui::Box render_word_list(const std::vector<core::TimelineWord>& words,
                             std::optional<std::pair<std::size_t, std::size_t>> run,
                             ui::Ctx<Brevel>& cx);
    ui::Box render_listening_block(ui::Ctx<Brevel>& cx);
    void render_review_tools(ui::Box& tools, bool has_words, bool sound, ui::Ctx<Brevel>& cx);
    ui::Box render_review_block(ui::Ctx<Brevel>& cx);
    // The selected words lo..hi while the selection is current.
    std::optional<std::pair<std::size_t, std::size_t>> current_word_run() const;
    // One bleep per run of the selected words as one edit; the number added.
    std::size_t bleep_selected_words();
    void press_word(std::size_t index, double start, bool shift);
    // True when the held drag moved the selection's end.
    bool drag_over_word(std::size_t index, bool left_held);
    std::vector<float> speech_level_envelope() const;
    std::vector<core::Span> snap_cuts_to_quiet(std::vector<core::Span> spans) const;
    // The count and length the remove-pauses button shows, counted again only when stale.
    const PausePreview& pause_preview();
    // Replaces the review with the pauses or the fillers found; the number of rows.
    std::size_t find_pauses_or_fillers(bool fillers);
    // Cuts the ticked rows as one edit and closes the review; the seconds removed.
    double apply_reviewed_cuts();
    // Plays the spot from a second before it.
    void hear_review_row(double start, ui::Ctx<Brevel>& cx);
    // Pauses and sure fillers cut, music lowered under the voice, captions made.
    MakeShortCleanup cut_pauses_and_fillers();
    WordReview word_review;
    // The status message carries the "Change format" button.
    bool status_offers_format_change = false;

    // ---- Selection commands.
    void toggle_clip_in_selection(const std::string& clip_id);
    void select_all_clips();
    void update_box_selection(float x, float y);
    void group_selected_clips();
    void ungroup_clips();
    bool selection_has_group() const;
    void select_focus_zoom(const std::string& clip_id, const std::string& zoom_id);

    // ---- Timeline commands and the clip menu.
    void apply_timeline_command(TimelineCommand command);
    void open_clip_menu(std::string clip_id, float x, float y);
    bool copy_selected_clips();
    void paste_clips();
    void duplicate_selected_clips();
    // The main track's clip edge (or 0) nearest to t, the earlier one on a tie; t itself
    // without a main track.
    double nearest_main_track_edge(double t) const;
    void toggle_clips_disabled();
    // True when any sound was detached.
    bool extract_audio_of_selected();
    bool can_extract_audio() const;
    bool can_paste_look() const;
    void delete_marker(const std::string& marker_id);
    void close_gap(const std::string& track_id, double a, double b);
    // Flips the magnet and packs the main track when it is now on: always one undo step.
    void toggle_magnet();
    void open_track_menu(float x, float y);

    // ---- Placing media.
    void place_bin_asset(const std::string& asset_id);
    void insert_asset_at_playhead(const std::string& asset_id);
    void replace_selected_clip_media(const std::string& clip_id, const std::string& asset_id);
    void add_adjustment_layer_at_playhead();
    // The main track's cut nearest to t (0 when it has no clips).
    double snap_to_main_track_cut(double t) const;

    // ---- Compound clips. Opening swaps the open project for the compound's own timeline.
    void make_compound_clip();
    void enter_compound_clip();
    void break_apart_compound_clip();
    // Writes the innermost level back; the whole visit is one undo step of the outer level.
    void leave_compound_clip();
    void leave_all_compound_clips();
    // What a save writes: the outermost project with every level's edits folded in.
    core::Project project_to_save() const;
    std::vector<CompoundLevel> compound_stack;
    // The compound key of the primary selected clip ("" for an asset id of just "compound:").
    std::optional<std::string> selected_compound_id() const;
    // The names of the compound clips being edited, outermost first.
    std::vector<std::string> compound_breadcrumb_label() const;

    // ---- Voice-over.
    void toggle_voiceover(ui::Ctx<Brevel>& cx);
    void stop_voiceover(ui::Ctx<Brevel>& cx);
    void watch_voiceover(ui::Ctx<Brevel>& cx);
    // The take as an audio clip on the "Voiceover" track at `start`; false when not added.
    bool add_voiceover_clip(const std::filesystem::path& path, double start);
    std::unique_ptr<VoiceoverSession> voiceover_recorder;
    // Whether the video is heard while a voice-over records.
    bool hear_while_recording = false;
    bool playback_muted = false;
    // An asset dragged over the timeline.
    void update_drop_target(const DraggedAsset& asset, ui::Point pointer);

    // ---- The go-to-time and track-rename fields, floating over the window.
    // Each opening starts with a new, empty field.
    void open_go_to_time();
    // A rename field at a window point (0, 0 without a menu) holding the track's name.
    void open_track_rename(std::string track_id, float x, float y);
    // A field's event; true when the view changed. Events of a field already closed are
    // dropped.
    bool on_go_to_time_event(std::uint64_t field_id, TextInputEvent e, ui::Window* window);
    bool on_track_rename_event(std::uint64_t field_id, TextInputEvent e, ui::Window* window);
    std::optional<ui::Box> render_go_to_time(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_track_rename(ui::Ctx<Brevel>& cx);
    bool go_to_time_open = false;
    ui::Entity<TextInputView> go_to_time_input;
    ui::Entity<TextInputView> rename_input;

    // ---- Shortcut recording.
    void start_shortcut_recording(std::string id, ShortcutSlot slot, ui::Window& window,
                                  ui::App& app);
    // True when the key was taken by a recording.
    bool on_shortcut_key(const ui::Keystroke& key, ui::App& app);
    void cancel_shortcut_recording(ui::App& app);
    // Takes the key at that position away from the row; a position past its keys does nothing.
    static void remove_shortcut_binding(std::string_view id, std::size_t position, ui::App& app);

    // ---- Markers. A marker at the playhead, unless one lies within a millisecond of it.
    void add_marker();
    // Every marker with the key "beat", whatever its label.
    void clear_beat_markers();
    // Trimmed of white space; an empty name keeps the old one.
    void rename_track(const std::string& track_id, std::string_view name);
    // The add-track menu at a window point, in place of any open menu.
    void open_add_track_menu(float x, float y);
    // The selected text clip, or every caption clip when a caption is selected.
    void set_text_position_y(double y);
    // ---- Bleeps. Over the range, else half a second at t; the new bleep is selected alone.
    std::optional<std::string> add_bleep_at(std::optional<core::Span> range, double t);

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
    std::size_t count_missing_media() const;
    // After opening a project: how many of its files can't be found, when any.
    void note_missing_media();
    bool has_unsaved_edits() const { return edit_revision != saved_revision; }
    // The top bar's save status, as the automation port reports it too.
    std::string save_status() const;
    // Writes the editor's view state into the project's "view" key (no undo step).
    void write_view_state();

    // ---- Captions and listening (captions*.cpp).
    // Listens for the speech without words, or rebuilds the captions when every word is known.
    void make_captions(ui::Ctx<Brevel>& cx);
    // With inside_edit the caller handles undo; otherwise the rebuild is an edit of its own.
    void rebuild_captions(bool inside_edit);
    std::vector<std::string> stale_transcripts() const;
    void start_transcription(ui::Ctx<Brevel>& cx);
    void stop_listening();
    void apply_transcript_message(TranscriptMessage message, const captions::SpeechModel& row,
                                  const std::optional<std::string>& language);
    std::vector<ListenJob> collect_untranscribed_speech() const;
    // Whether a clip that can be heard plays a speech source whose file exists.
    bool count_untranscribed_speech() const;
    // True when the caller must wait for the user's yes on the download sheet.
    bool ask_before_download(bool present, std::string name, std::uint64_t megabytes,
                             PendingAction action = PendingAction::Transcript,
                             PostsTarget posts_target = {});
    void resume_pending_download(ui::Ctx<Brevel>& cx);
    void resume_after_transcript();
    void end_busy_with_status(const std::string& text);
    void select_caption_language(std::size_t index);
    void answer_language_ask(const std::string& code, ui::Ctx<Brevel>& cx);
    void decline_language_ask();
    void load_caption_settings();
    void save_caption_settings() const;
    std::string speech_model_download_name() const;
    ui::Box render_captions_drawer(ui::Ctx<Brevel>& cx);
    ui::Box render_caption_options(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_download_ask(ui::Ctx<Brevel>& cx);
    // The download ask's No: the waiting flows end saying what they needed.
    void decline_download();
    std::optional<ui::Box> render_language_ask(ui::Ctx<Brevel>& cx);
    CaptionsState captions;

    // ---- Background tasks of the view.
    // Home's lists, read on the pool while Home shows and they are stale.
    void maybe_read_home_lists(ui::Ctx<Brevel>& cx);
    void on_project_lists_read(std::vector<ProjectSummary> recent,
                               std::vector<ProjectSummary> deleted);
    // After a change Home made itself: the lists are read again before Home is drawn next,
    // and a read already under way (which may predate the change) is dropped.
    void reread_project_lists();
    // A cover picture from the thumbnails thread for each recent project that lacks one.
    void request_project_covers();
    // The listing of one folder of the store; tests hold it to see what shows meanwhile.
    std::function<std::vector<ProjectSummary>(const std::filesystem::path& folder)>
        project_list_seam;
    // The listing task's body: the projects folder, then "Recently deleted".
    static std::pair<std::vector<ProjectSummary>, std::vector<ProjectSummary>> load_project_lists(
        const std::filesystem::path& projects_dir,
        const std::function<std::vector<ProjectSummary>(const std::filesystem::path&)>& list);

    // Asks for the file of an asset that can't be found and points the asset at it.
    void choose_file_for_missing_media(const std::string& asset_id, ui::Window* parent = nullptr);

    // ---- Settings sheet and the preview copies' storage (library/settings_sheet.cpp,
    // library/storage.cpp).
    bool settings_open = false;
    std::uint64_t storage_used = 0;
    std::uint32_t preview_limit_gb = 8;
    // Absent while the copies live in the usual folder.
    std::optional<std::filesystem::path> preview_folder_setting;
    // The last clear's outcome, and a start-up notice about the chosen folder.
    std::optional<std::string> storage_message;
    std::optional<std::string> storage_notice;
    // Opens the sheet and measures the copies off the window's thread.
    void show_storage_settings(ui::Ctx<Brevel>& cx);
    void measure_preview_copies(ui::Ctx<Brevel>& cx);
    // Shows "Clearing…" and notifies; the folder is emptied in the background.
    void begin_clearing_preview_copies(ui::Ctx<Brevel>& cx);
    void clear_preview_copies(std::uint64_t cleared, std::uint64_t left);
    // 2, 8 or 20 GB; anything else changes nothing. Trims to it and saves storage.json.
    void set_preview_copy_limit(std::uint32_t gb, ui::Ctx<Brevel>& cx);
    std::filesystem::path preview_copy_folder() const;
    std::optional<ui::Box> render_settings_sheet(ui::Ctx<Brevel>& cx);

    // ---- Home and menus (home.cpp, menu.cpp).
    void start_new_project(NewProjectRequest request);
    // The stored project of that id, opened; a notice when it can't be read.
    void open_project_by_id(const std::string& id);
    // Makes the project the open one: what belongs to the project being left ends (its
    // unsaved edits go to the save queue, its writers, listening and analyses stop and what
    // they still send is dropped), then the editor starts afresh around the new one.
    void open_project(core::Project next);
    // The first half of every switch and of Home: a template preview is thrown away, compound
    // clips are left, unsaved edits are saved (save_at_once: on this thread) and playback
    // stops.
    void leave_project(bool save_at_once);
    void restore_project(const std::string& id);
    void delete_project(const std::string& id);
    void duplicate_project(const std::string& id);
    // Reads both lists on this thread (the view's own actions read them in the background).
    void refresh_project_lists();
    // The renamed card shows its new name at once; the lists are read again behind it.
    void rename_listed_project(const std::string& id, const std::string& name);
    // The new shape (and the frame rate when set_frame_rate) as one edit, the clips refitted
    // to the new frame.
    void change_project_format(core::Aspect aspect, bool set_frame_rate = false,
                               std::uint32_t frame_rate = 0);
    // The shape and frame rate of the selected video, else of the first one.
    void match_project_format_to_video();
    // Whether the clip tool can act on the primary selection; reads the pointer track once.
    bool tool_applies(ContextTool tool);
    ui::Box render_context_toolbar(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_menu_bar(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_open_menu(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_format_chooser(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_project_menu(ui::Ctx<Brevel>& cx);

    // ---- Renaming, Save As and Open (project_menu.cpp, save_as.cpp).
    // The rename field for a stored project, or for the open one without an id; the menu
    // closes and an earlier rename is dropped.
    void start_rename(std::optional<std::string> id, float x, float y);
    // Trimmed; an empty name does nothing. The open project's rename is one undo step.
    void rename_project(const std::optional<std::string>& id, std::string_view text);
    // The rename field's event; true when the view changed.
    bool on_project_rename_event(std::uint64_t field_id, TextInputEvent e, ui::Window* window);
    std::optional<ui::Box> render_project_rename(ui::Ctx<Brevel>& cx);
    // Ctrl+S: into the project's own file with a notice, or Save As when it has none.
    void save_project(ui::Window* window, ui::Ctx<Brevel>& cx);
    // Asks the desktop's save window for a .tavelin file; the answer ties the project to it.
    void save_project_as(ui::Window* window, ui::Ctx<Brevel>& cx);
    void save_project_to_file(std::filesystem::path path);
    // Asks the desktop's open window for one file, then opens it.
    void ask_open_project(ui::Window* window, ui::Ctx<Brevel>& cx);
    // Writes the project on this thread into the folder and its file; false when either failed.
    bool save_project_now();
    // ---- The text tool (app/src/text).
    // A text clip of 3 s at the playhead with the style, as one edit, then selected and open
    // for typing with the keys in its field; playback stops first. Its id.
    std::string add_text(const core::TextStyle& style, std::string text,
                         ui::Window* window = nullptr, ui::Ctx<Brevel>* cx = nullptr);
    // The selected plain text takes the style whole; otherwise a new text in it.
    void apply_text_preset(core::TextStyle style, std::string text, ui::Window* window,
                           ui::Ctx<Brevel>& cx);
    // Keeps the field bound to the selected text or caption (every render).
    void begin_text_edit(ui::Window* window, ui::Ctx<Brevel>& cx);
    bool on_text_edit_event(std::uint64_t field_id, TextInputEvent e, ui::Window* window);
    void write_edited_text(const std::string& text);
    // Plays the primary clip's entrance (true) or exit once, then stops on a timer.
    void preview_clip_animation(bool entrance, ui::Ctx<Brevel>& cx);
    void finish_animation_preview(double stop, bool entrance, double from);
    // The hover preview ends and the playhead goes back to where it began.
    void end_animation_hover();
    void set_text_accent(core::Accent accent);
    void set_text_motion(core::Loop motion);
    void set_text_animation(bool entrance, core::Anim animation);
    void make_text_smaller();
    void make_text_bigger();
    void set_text_colour(const std::string& colour);
    void set_text_highlight_colour(std::string_view kind, const std::string& colour);
    void toggle_text_box();
    void toggle_text_outline();
    void toggle_text_shadow();
    void toggle_text_caps();
    void set_text_font(const std::string& font);
    void set_graphic_colour(const std::string& colour);
    void cycle_graphic_font();
    void make_graphic_text_smaller();
    void make_graphic_text_bigger();
    void apply_caption_style(core::TextStyle style);
    struct TextEdit {
        std::string clip_id;
        ui::Entity<TextInputView> input;
        bool snapshot_taken = false;
    };
    std::optional<TextEdit> text_edit;
    // The next render gives the keys to the text field (an add, a double click on the stage).
    bool text_edit_focus_wanted = false;
    bool letters_notice_shown = false;
    bool text_motion_picker_open = false;
    bool text_accent_picker_open = false;
    // The last press outside an open chooser: chooser 0 accent, 1 motion.
    struct PickerOutsidePress {
        ViewClock::Time time;
        std::uint8_t chooser = 0;
        float x = 0.0f, y = 0.0f;
    };
    std::optional<PickerOutsidePress> picker_outside_press;
    // 0 the exit's picker, 1 the entrance's, 2 none.
    std::uint8_t anim_picker = 2;
    // Side 0 out, 1 in, 2 none; the animation as its number.
    struct AnimHoverPreview {
        std::uint8_t side = 2;
        std::uint8_t anim = 0;
    };
    AnimHoverPreview anim_hover_preview;
    std::optional<double> anim_preview_return;
    std::optional<ProjectRename> rename;
    ui::Entity<TextInputView> project_rename_input;

    bool tools_expanded = false;
    float bottom_bar_height = 0.0f;
    std::optional<std::size_t> open_menu;
    // Each menu title's left edge as last drawn, by menu; 0 for one not drawn yet.
    std::vector<float> menu_title_x;
    bool format_menu_open = false;
    std::optional<ProjectMenuTarget> project_menu;
    std::optional<std::string> delete_confirmation;
    bool deleted_expanded = false;
    std::shared_ptr<std::mutex> outbox_lock = std::make_shared<std::mutex>();

    // ---- Top bar, format button and menu, voice-over controls (top_bar.cpp,
    // format_menu.cpp, voiceover_controls.cpp).
    ui::Box render_format_button(bool in_top_bar, bool compact, ui::Ctx<Brevel>& cx);
    ui::Box render_voiceover_controls(bool compact, ui::Ctx<Brevel>& cx);
    // The layer under the open format menu that takes a press anywhere else and closes it.
    std::optional<ui::Box> render_format_menu_catcher(ui::Ctx<Brevel>& cx);
    // False when the menu was not open.
    bool close_format_menu();
    // Saves the open project now, with a message when that can't be done.
    void save_draft();

    // The chapters panel's text; "Add chapters" puts it into the YouTube post.
    std::string chapters_text;
    // ---- The captions drawer and the chapters panel (app/src/library).
    std::optional<std::string> chapters_note;
    std::optional<std::string> chapters_error;
    bool chapters_copied = false;
    bool chapter_markers_added = false;
    bool chapter_titles_running = false;
    // The waiting side of a titles request; replacing it drops the earlier answer.
    std::shared_ptr<ChapterTitlesLink> chapter_titles_task;
    // The keyring had not answered at the click: the titles are asked for when it does.
    bool chapter_titles_after_key = false;
    ui::Entity<TextInputView> chapters_field;
    bool caption_styles_expanded = false;
    // Starts the "chapters-ai" thread; tests replace it. False when it could not start.
    std::function<bool(std::string, std::function<void()>)> chapters_start_thread;
    void find_chapters();
    void start_chapter_titles_ai(ui::Ctx<Brevel>& cx);
    void on_chapter_titles_answer(core::Result<std::string> answer, std::size_t count);
    void apply_ai_chapter_titles(std::string_view reply, std::size_t count);
    // One undo step; the number of chapters read from the text.
    std::size_t add_chapter_markers();
    bool project_has_unsupported_text() const;
    void save_captions_file(ui::Window* window, ui::Ctx<Brevel>& cx);
    std::string caption_file_text() const;
    void on_captions_saved(const core::Result<void>& result);
    void click_caption_row(const std::string& clip_id);
    ui::Box render_caption_styles(ui::Ctx<Brevel>& cx);
    ui::Box render_caption_list(ui::Ctx<Brevel>& cx);
    ui::Box render_chapters_section(ui::Ctx<Brevel>& cx);
    // The parent of the projects folder (the folder itself when it has none): ai.json's place.
    std::filesystem::path data_root() const {
        return projects_dir.has_parent_path() ? projects_dir.parent_path() : projects_dir;
    }

    // ---- Stage cards (stage_cards.cpp).
    std::optional<ui::Box> render_cameras_card(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_busy_bar(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_sample_bar(ui::Ctx<Brevel>& cx);
    std::optional<ui::Box> render_preview_copy_note();
    std::optional<ui::Box> render_short_card(ui::Ctx<Brevel>& cx);
    // The template the project was made from while its sample pictures are in, and the undo
    // length then.
    std::optional<std::string> template_sample_key;
    std::size_t template_sample_undo_len = 0;

    // A new project of the kind in the low 16 bits; kinds 4 and 5 carry an aspect above.
    void start_new_project(std::uint64_t request);

    // ---- The render plan of the open project. While caching is on (one render long) the
    // first call builds it and later ones share it; otherwise every call builds anew.
    std::shared_ptr<const std::vector<LayerItem>> cached_layer_plan();
    // The plan's entries as the stage lists them.
    std::vector<PlanLayer> stage_plan();
    bool layer_plan_caching = false;
    std::shared_ptr<const std::vector<LayerItem>> layer_plan_cache;

    // ---- Fields used across the view (start values as the view starts).
    core::Project project;
    // The view's one text renderer: the stage draws its titles with it, built with the view.
    std::shared_ptr<const TextRenderer> text_renderer = load_builtin_fonts();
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

    float pixels_per_second = 28.0f;
    float scroll_x = 0.0f;
    float scroll_y = 0.0f;
    float timeline_width = 0.0f;
    // The height the user dragged the timeline to (kept in ui.json).
    std::optional<float> timeline_height;
    struct DividerDrag {
        float start_y = 0.0f;
        float start_height = 0.0f;
        // The height kept before the press, which a cancelled drag puts back.
        std::optional<float> before;
    };
    std::optional<DividerDrag> timeline_divider_drag;
    std::optional<ui::Rect> stage_bounds;
    bool pointer_over_stage = false;
    bool fit_timeline_pending = true;
    bool snapping = true;
    bool loop_playback = false;
    bool big_preview = false;
    std::optional<double> in_point;
    std::optional<double> out_point;
    std::optional<std::pair<std::string, ShortcutSlot>> shortcut_recording;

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
    float timeline_drawn_height = 0.0f;
    float window_scale = 1.0f;
    std::shared_ptr<PreviewEngine> stage_engine;
    std::shared_ptr<PreviewEngine> camera_engine;
    // ---- The media engine's other threads and what their replies left (engine results).
    std::unique_ptr<ViewEngines> engines;
    PreviewFrame stage_shown;
    PreviewFrame camera_tiles;
    std::map<std::string, std::shared_ptr<const ui::Picture>> thumbnail_cache;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> waveform_cache;
    // Sources being copied and their progress 0..1, in the order they started.
    std::vector<std::pair<std::string, double>> preview_copies;
    // Starts the engine's threads and the loops that apply their replies (create does it).
    static void start_engines(ui::App& app, const ui::Entity<Brevel>& view,
                              media::FreeSpaceQuery free_space = nullptr);
    // Each returns whether the view changed.
    bool on_stage_preview_reply(PreviewFrame frame, ui::App& app);
    bool on_camera_preview_reply(PreviewFrame frame, ui::App& app);
    bool on_tile_reply(TileReply reply);
    bool on_waveform_reply(WaveformReply reply);
    bool on_preview_copy_reply(const media::PreviewCopyProgress& reply);
    // What each asset of the project still lacks of its pictures and sound shape.
    void request_project_previews();
    // While playing forward: the sources of clips starting within the next 2 x max(speed, 1)
    // seconds, each once, so their readers are open before the cut.
    std::vector<PrefetchItem> stage_prefetch();
    // Holds the larger of each taken peak and the decayed held one.
    void hold_peaks(float left, float right);
    // The project frame's size fitted into the stage, in logical pixels.
    std::pair<float, float> preview_frame_rect() const;

    // ---- Timeline state.
    float timeline_left = 0.0f;
    float timeline_top = 0.0f;
    float timeline_area_height = 0.0f;
    std::optional<ClipPress> clip_press;
    std::optional<double> snap_line;
    std::optional<PendingClick> pending_click;
    bool scrubbing_playhead = false;
    BoxSelection box_selection;
    std::optional<DropTarget> drop_target;
    std::optional<std::pair<std::string, std::string>> selected_focus_zoom;
    // ---- The zoom tool.
    // The clip's asset has a pointer recording with clicks in it.
    bool clip_has_cursor_clicks(const core::Clip& clip);
    // One zoom per group of clicks of the selected clip, replacing the automatic ones, as one
    // edit; the count made goes to the status line.
    void auto_zoom_on_clicks();
    void set_selected_zoom_follow(bool on);
    // The tool's elements in order: "zoom-here", the automatic rows when the clip has clicks,
    // then the selected zoom's controls.
    std::vector<ui::Box> render_zoom_tool(ui::Ctx<Brevel>& cx);
    std::vector<ui::Box> render_selected_zoom_controls(ui::Ctx<Brevel>& cx);
    std::optional<ContextMenu> context_menu;
    bool clip_menu_expanded = false;
    // Set the first time Delete closed a gap with the magnet on; never shown again.
    bool magnet_notice_shown = false;
    std::vector<core::Clip> clip_clipboard;
    // The assets of the copied media clips, by id, for a paste into a project without them.
    std::map<std::string, core::Asset> clipboard_assets;
    std::optional<TrackRename> track_rename;
    bool file_pickers_allowed = false;
    // Stand-ins for the desktop's file windows: tests set them to record what was asked and
    // answer; the program leaves them empty and asks the desktop.
    std::function<void(const ui::PickOptions&, std::function<void(ui::PickedPaths)>)>
        open_picker_seam;
    std::function<void(const std::filesystem::path& folder, const std::string& name,
                       std::function<void(ui::PickedPath)>)>
        save_picker_seam;
    // Every open-file window of the view goes through here. Nothing happens while pickers are
    // not allowed; the desktop's failure shows the one failure notice and a cancel does
    // nothing; chosen paths reach on_chosen in an update of the view of their own. The parent
    // is the view's window unless one is given.
    using ChosenPaths =
        std::function<void(Brevel&, ui::Ctx<Brevel>&, std::vector<std::filesystem::path>)>;
    void pick_files(ui::PickOptions options, ChosenPaths on_chosen, ui::Window* parent = nullptr);
    // A window whose prompt is its title and its button; the chosen files are imported.
    void pick_files_to_import(const std::string& prompt, bool several,
                              ui::Window* parent = nullptr);
    // "Replace": the chosen file is imported and the clip (with its linked clips) plays it.
    void pick_replacement_file(const std::string& clip_id, ui::Window* parent = nullptr);
    // The clip whose media the next import replaces; every import takes it.
    std::optional<std::string> pending_replacement;

    // ---- Bringing media in and the media bin (app/src/library).
    // The import's result: pending imports fall, unplayable videos are reported, the rest
    // goes to add_media_files.
    void on_files_probed(std::vector<ProbedFile> probed);
    // Readable files become assets and, where the project asks for it, clips; the frame is
    // decided by the first video and the new clips framed; waiting flows get the new assets.
    void add_media_files(std::vector<ProbedFile> files);
    // The files whose probe still runs.
    std::size_t pending_imports = 0;
    std::optional<PendingLibraryAdd> pending_library_add;
    // The asset's row of the media list.
    ui::Box render_media_bin(const core::Asset& asset, ui::Ctx<Brevel>& cx);
    // The asset's menu, in place of any open context menu, at a window point.
    void render_asset_menu(const std::string& asset_id, float x, float y);
    // Asks the preview workers for what the asset still lacks; nothing for a missing file.
    void request_asset_previews(const core::Asset& asset);
    void request_preview_copy(const core::Asset& asset);
    // The preview requests already sent, as "thumbnail:", "filmstrip:", "waveform:" or
    // "copy:" and the asset id; a relink forgets them.
    std::set<std::string> previews_asked;
    // Not "local:", not the adjustment layer, and the file's metadata can't be read.
    bool asset_is_missing(const core::Asset& asset) const;
    // Points the asset at the chosen file and every other missing file at its namesake in the
    // same folder, as one edit.
    void relink_missing_files(const std::string& asset_id, const std::filesystem::path& chosen);
    ui::Box render_media_drawer(ui::Ctx<Brevel>& cx);
    ui::Box render_audio_drawer(ui::Ctx<Brevel>& cx);
    ui::Box render_stickers_drawer(ui::Ctx<Brevel>& cx);
    // The Media drawer's "add-brand"; the names of the parts added.
    void add_my_brand();
    std::vector<std::string> add_brand_to_video();
    // The movement chip: later stickers, and the selected sticker as one edit.
    void choose_sticker_motion(core::MotionPreset preset);
    // Copies the library file into the data folder and imports it as the pending add.
    void add_free_library_item(LibraryAddKind kind, const core::LibraryItem& item);
    void listen_library_item(const core::LibraryItem& item);
    // Silences the library item being heard, if any, and forgets it.
    void stop_library_preview();
    // The "template-insert" button: playback stops and the picker opens for the playhead.
    void open_template_insert();
    void add_podcast_camera_files(const std::vector<std::filesystem::path>& paths);
    void import_for_best_moments(const std::vector<std::filesystem::path>& paths);
    bool speech_waveforms_ready() const;
    // ---- What the clip analyses bring back (app/src/library/analysis_results.cpp).
    // The running noise measurement; while it runs no other starts.
    ui::TaskHandle noise_task;
    // Runs the measurement on the background pool as the noise task; its results come back
    // to on_noise_reduction_result, or are dropped when the view is gone.
    void listen_for_noise(std::function<std::vector<NoiseResult>()> measure);
    void on_noise_reduction_result(const std::vector<NoiseResult>& results);
    // Stores each measured clip's "denoise" as one edit; the first error of a clip whose
    // sound couldn't be read.
    std::optional<std::string> apply_noise_reduction_results(
        const std::vector<NoiseResult>& results);
    // Runs the search on the background pool; its colour goes onto the job's clip.
    void find_key_colour(KeyColourJob job, std::function<std::optional<core::ChromaKey>()> search);
    void on_key_colour_found(const KeyColourJob& job, const std::optional<core::ChromaKey>& found);
    // The key (or none) on the clip, or on every selected clip when it is one of them, as
    // one edit; locked clips, sound and anything but media are left alone.
    void set_chroma_key(const std::string& clip_id, const std::optional<core::ChromaKey>& key);
    // The one kit of the run, read from brand.json when the view is built.
    core::BrandKit brand_kit;
    // brand.json after a change; a failed save keeps the kit for the run and logs one line.
    void save_brand_kit_file();
    // The colour code of brand slot `slot` (0 text, 1 box, 2 accent) as typed: a whole code
    // is stored and saved, an empty text clears the slot.
    void commit_brand_colour(std::size_t slot, std::optional<std::string> colour);
    // ---- The brand kit dialog (app/src/text/brand_dialog.cpp). Each setter saves the kit.
    struct BrandDialogState {
        bool shown = false;
        ui::Entity<TextInputView> name_field;
        std::shared_ptr<BrandColourFields> colours;
        // The slot the palette circles fill.
        std::size_t chosen_slot = 0;
        bool reset_confirmation = false;
    };
    BrandDialogState brand_dialog;
    std::optional<ui::Box> render_brand_kit_dialog(ui::Ctx<Brevel>& cx);
    void set_brand_name(std::string name);
    // Kind 0 logo, 1 intro, 2 outro; none clears it.
    void set_brand_media(std::uint8_t kind, std::optional<std::string> path);
    void set_brand_font(std::string id);
    void set_brand_logo_corner(core::LogoCorner corner);
    void set_brand_logo_size(core::LogoSize size);
    void set_brand_logo_opacity(float opacity);
    // Back to the fallback kit; the dialog's fields start again from it.
    void reset_brand_kit();
    // The file window for one file; the chosen path becomes the kit's file of that kind.
    void choose_brand_file(std::uint8_t kind);
    core::FreeLibrary free_library;
    // The Audio drawer's tab: 0 music, 1 sound effects.
    std::uint8_t audio_tab = 0;
    ui::Entity<TextInputView> library_search;
    // The sound output of library previews, made on the first Listen; none in a view started
    // without sound.
    std::optional<media::Playback> library_preview;
    // The library item playing as a preview and when it stops.
    std::optional<LibraryPreview> library_preview_item;
    core::MotionPreset sticker_motion = core::MotionPreset::None;
    bool catalog_fetch_failed = false;
    // 0 at the start, 1 at the playhead, 2 at the end, 255 none.
    std::uint8_t template_insert_position = 255;
    // What the follow steps saw last time.
    std::size_t tracks_seen = 0;
    double playhead_seen = -1.0;

    bool project_open = false;
    bool advanced_mode = false;
    std::uint8_t open_tool = 0;
    ContextTool context_tool = ContextTool::None;
    bool format_chooser_open = false;
    bool template_picker_open = false;
    bool brand_kit_open = false;

    std::filesystem::path projects_dir;
    std::filesystem::path cache_root;
    ui::FocusHandle focus_handle;

    ui::TaskHandle autosave_task;
    bool save_failed = false;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> last_saved_at;
    // Home's lists are read again, off the main thread, before Home is drawn next.
    bool home_lists_stale = false;
    ui::TaskHandle home_lists_task;
    // Raised by every listing started and every change Home makes: lists read under a lower
    // number are older than what Home shows, and are dropped.
    std::uint64_t home_lists_generation = 0;
    std::vector<ProjectSummary> recent_projects;
    std::vector<ProjectSummary> deleted_projects;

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
    // autosave: the result of the view's own autosave, whose task it ends. serial: the
    // project_serial_ the save was made under.
    void on_save_result(std::uint64_t serial, std::uint64_t revision, core::Result<void> result,
                        bool autosave);
    // Stamps the project and hands a copy of it to the save queue.
    void submit_save(ui::Ctx<Brevel>& cx);
    // The copy a save writes: stamped and holding the view, while the live project is not.
    core::Project copy_for_save() const;
    void write_view_state_into(core::Project& target) const;
    // An empty project that was never stored.
    bool nothing_to_save() const;
    // Applies a stored "view", field by field.
    void restore_view_state(const core::Project& opened);
    SaveQueue::Done save_done(bool autosave) const;
    void show_status(std::string text);

    // What the view's file windows need outside a handler: the application, the view itself
    // and the window it was made for.
    ui::App* host_app_ = nullptr;
    ui::Weak<Brevel> self_;
    ui::WindowHandle host_window_;

    std::shared_ptr<SaveQueue> save_queue_;
    // Brings a save's outcome back to the view on the main thread; set by create_with.
    std::function<void(std::uint64_t, std::uint64_t, core::Result<void>, bool)> report_save_;
    // Counts the projects opened: revisions start again at 0 with each.
    std::uint64_t project_serial_ = 0;
    bool save_failed_shown_ = false;
};

// A typed time in seconds: s, m:s, m:s:f or h:m:s:f (':' or ';' between), each piece a plain
// decimal of 0 or more, f counted in frames of fps; none for anything else.
std::optional<double> parse_typed_time(std::string_view text, double fps);
// Text without the Unicode white space at its ends.
std::string trim_white_space(std::string_view text);
// A text clip from 0 to end on a free text track, tagged with the layout's name; runs inside
// the caller's edit. Returns the new clip's id.
std::string add_layout_text_clip(core::Project& project, const std::string& layout,
                                 std::string text, double end, double y,
                                 const core::TextStyle& style);

}  // namespace tavelin::app
