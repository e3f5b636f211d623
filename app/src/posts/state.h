#pragma once
// The posts area's state, held by the view (Brevel::posts): the posts panel with its writing
// job, the five posts and the AI account; the best moments; the podcast cut; Make my Short.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "posts/ai_account.h"
#include "posts/moments_asks.h"
#include "posts/moments_state.h"
#include "posts/posts_messages.h"
#include "posts/writer_client.h"
#include "ui/ui.h"

namespace tavelin::app {

struct TextInputView;

enum class PostsQuality : std::uint8_t { Fast = 0, Better = 1, Account = 2 };

// The link from a posts thread to the view: cut when the job ends or is dropped, so what the
// thread still sends is never applied.
struct PostsLink {
    std::mutex mu;
    std::function<void(std::function<void()>)> post;
    bool cut = false;
    // Written by the online account (its empty failure is kept as it came).
    bool online = false;
};

struct PostsState {
    // ---- The posts panel. It reads the AI settings when it opens.
    bool posts_panel_open = false;
    std::optional<PostsJob> job;
    std::shared_ptr<PostsLink> task;
    WriterJob writer;
    std::vector<std::string> post_texts;
    std::optional<std::string> error;
    AiAccount account;
    std::size_t platform = 0;
    std::size_t tone = 0;
    PostsQuality quality = PostsQuality::Fast;
    ui::Entity<TextInputView> post_input;
    bool waiting_for_transcript = false;
    bool copied = false;
    // What to write once the words are heard, or once the key lookup answers.
    std::optional<PostsTarget> remembered;
    std::optional<PostsTarget> after_key_lookup;
    // ai.json read off the window's thread when the panel first shows.
    ui::TaskHandle ai_settings_task;
    // Whether the quick and the better writer models are there, asked when the panel shows
    // and again once a writing job (which may download one) ends; none until answered.
    std::optional<std::pair<bool, bool>> writer_models_present;
    ui::TaskHandle writer_models_task;
    // The platform the panel was last drawn with: the one "posts-write" writes.
    std::size_t drawn_platform = 0;
    // Starts a job's thread by its name; false when it could not be started. Tests replace
    // it; by default the thread runs detached and talks only through its link.
    std::function<bool(std::string name, std::function<void()>)> start_thread;

    // ---- Best moments.
    MomentsState moments;
    // The moments flow a yes on the download sheet resumes, while the view's one pending
    // download is the moments'.
    std::optional<MomentsDownloadAsk> moments_ask;

    // The Shorts being saved as projects off the window's thread; present until they are.
    ui::TaskHandle shorts_save_task;

    // ---- The podcast cut. The panel is present while it is open: the camera files chosen so
    // far.
    bool podcast_import_waiting = false;
    // The line-up whose result is still wanted, and the stop of the one running.
    std::uint64_t podcast_line_up_run = 0;
    std::shared_ptr<std::atomic<bool>> podcast_line_up_stop;
    std::optional<std::vector<std::filesystem::path>> podcast_panel;
    std::optional<std::string> podcast_message;
    // The picked camera files being checked off the window's thread.
    ui::TaskHandle podcast_probe_task;
    // The project's videos with sound whose files are there, as (name, path), checked when
    // the dialog opens; none until the check answers.
    std::optional<std::vector<std::pair<std::string, std::string>>> podcast_candidates;
    ui::TaskHandle podcast_candidates_task;
    bool cameras_panel_open = false;

    // ---- Make my Short: 0 bringing in the video, 1 following the face, 2 listening, 3 cutting
    // and captions; 255 none.
    std::uint8_t short_stage = 255;
    ui::TaskHandle short_task;
    std::uint32_t short_tries = 0;
    // The picker's answer waits for the import through this task.
    ui::TaskHandle short_import_wait;

    PostsState() = default;
    PostsState(PostsState&&) noexcept = default;
    PostsState& operator=(PostsState&&) noexcept = default;
    // Cuts the link and ends a running writer.
    ~PostsState();
};

}  // namespace tavelin::app
