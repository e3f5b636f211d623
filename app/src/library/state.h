#pragma once
// The media bin's, the drawers' and the free library's state, held by the view (Brevel::library).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "brevel/area.h"
#include "library/pause_review.h"
#include "library/probed_file.h"
#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/records/library.h"
#include "tavelin/media/audio/playback.h"
#include "ui/element.h"
#include "ui/entity.h"
#include "ui/executor.h"

namespace tavelin::ui {
struct Picture;
}

namespace tavelin::app {

struct ChapterTitlesLink;
struct LibraryViewState;
struct TextInputView;

// A run of the Words drawer's words, and the edit it was made at.
struct WordSelection {
    std::size_t anchor = 0;
    std::size_t end = 0;
    std::uint64_t revision = 0;
};

// The Infographic drawer's search field and the gallery's small pictures with the frame shape
// they were made for.
struct InfographicDrawerState {
    ui::Entity<TextInputView> search;
    std::optional<core::Aspect> aspect;
    std::map<std::string, std::shared_ptr<const ui::Picture>, std::less<>> pictures;
    std::size_t drawn = 0;
};

struct LibraryState {
    // Where the captions drawer's "Every caption" list is scrolled to: it builds the rows in
    // view from it.
    ui::ScrollHandle caption_list_scroll;
    // ---- Bringing media in and the media bin.
    // The files whose probe still runs.
    std::size_t pending_imports = 0;
    // The preview requests already sent, as "thumbnail:", "filmstrip:", "waveform:" or
    // "copy:" and the asset id; a relink forgets them.
    std::set<std::string> previews_asked;
    // The assets whose files could not be found at the last check (open, import, relink, the
    // window coming to the front); the media bin shows them without asking the disk.
    std::set<std::string> missing_assets;
    // Replaceable for tests: receives each job handed off the window's thread, with its
    // purpose, to run it when it likes.
    std::function<void(std::string_view purpose, std::function<void()> job)> job_seam;

    // ---- What the clip analyses bring back. The running noise measurement; while it runs no
    // other starts.
    ui::TaskHandle noise_task;

    // ---- The free library and its drawers.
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
    // Only library_state() reads it, so its readers need not see the rest of this struct; made
    // and destroyed where the view is.
    Area<LibraryViewState> sheets;
    InfographicDrawerState infographic;

    // ---- Words drawer and its review.
    std::optional<WordSelection> word_selection;
    // The left button went down on a word and has not come up over the list.
    bool word_drag = false;
    WordReview word_review;

    // ---- Settings sheet and the preview copies' storage.
    bool settings_open = false;
    std::uint64_t storage_used = 0;
    std::uint32_t preview_limit_gb = 8;
    // Absent while the copies live in the usual folder.
    std::optional<std::filesystem::path> preview_folder_setting;
    // The last clear's outcome, and a start-up notice about the chosen folder.
    std::optional<std::string> storage_message;
    std::optional<std::string> storage_notice;
    // A running move of the copies to another folder: its share done (0 to 1) and the flag
    // its Cancel raises.
    std::optional<double> storage_move_progress;
    std::shared_ptr<std::atomic<bool>> storage_move_cancel;
    ui::TaskHandle storage_move_task;

    // ---- The captions drawer and the chapters panel.
    // The chapters panel's text; "Add chapters" puts it into the YouTube post.
    std::string chapters_text;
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
};

}  // namespace tavelin::app
