#pragma once
// The captions and listening state of the editor view: the drawer's choices, the listening run
// under way and the asks it waits on.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "brevel/pending_download.h"
#include "tavelin/captions/caption_settings.h"
#include "tavelin/captions/heard_words.h"
#include "tavelin/core/project/project.h"
#include "ui/ui.h"

namespace tavelin::app {

struct ListeningPhase {
    enum class Kind : std::uint8_t { Downloading, Preparing, Listening } kind = Kind::Preparing;
    double fraction = 0.0;
};

// The link from a run's thread to the view: cut when the run ends or the view goes, so the
// thread's later messages are dropped.
struct TranscriptLink {
    std::mutex mu;
    std::function<void(std::function<void()>)> post;
    bool cut = false;
};

// The captions and listening state of the editor view.
struct CaptionsState {
    captions::CaptionSettings settings;
    std::size_t words_at_a_time = 1;
    std::size_t kept_count = 0;
    bool wanted = false;
    bool options_open = false;
    std::optional<std::string> notice;

    std::optional<ListeningPhase> listening;
    captions::ListenProgress progress;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<TranscriptLink> link;
    std::optional<std::string> listening_notice;
    std::optional<core::Project> snapshot;
    std::map<std::string, std::vector<captions::HeardWord>> heard_words;
    std::map<std::string, std::pair<double, double>> ranges;
    std::optional<std::string> language_to_ask;
    std::optional<PendingDownload> pending_download;
    bool download_agreed = false;
    // Whether each speech source's file is there, by path, as a job last found it; the check
    // is asked again once the project or its sources changed.
    std::map<std::string, bool> sources_present;
    // What the last check asked about: the revision and the sorted paths.
    std::uint64_t sources_revision = 0;
    std::vector<std::string> sources_paths;
    bool sources_asked = false;
    ui::TaskHandle sources_task;
    // Whether each speech model's file is in the model folder, by file name, as a job last
    // found it. Asked again once the files may have changed: the drawer opened, a download
    // ended, a choice was made or the window came back from another program.
    std::map<std::string, bool> models_present;
    bool models_stale = true;
    bool models_drawer_open = false;
    ui::TaskHandle models_task;

    // Starts the run's thread; false when it could not be started. Tests replace it.
    std::function<bool(std::function<void()>)> start_thread;
    // The runs' own threads, each joined once it has ended. A thread that ends asks for that
    // through the ender link, cut when the view goes (the view then joins what is left).
    struct ListeningThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<ListeningThread> threads;
    std::shared_ptr<TranscriptLink> ender;

    CaptionsState();
    CaptionsState(CaptionsState&&) noexcept;
    CaptionsState& operator=(CaptionsState&&) noexcept;
    // Stops a running thread and waits for it.
    ~CaptionsState();
};

// Joins the listening threads that have ended.
void join_ended_listening(CaptionsState& c);

}  // namespace tavelin::app
