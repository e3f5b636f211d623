#pragma once
// The export dialog's own threads: the export, the size estimate, the file check and the one
// HEVC check. The view holds them and, when it ends, sets their stop flags and joins them, so
// no thread outlives the view it reports to. Each reports through a channel, never by
// touching the view.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "brevel/export_thread.h"
#include "export_dialog/dialog_state.h"
#include "export_dialog/export_options.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

class ExportWorkers {
public:
    using Measure = std::function<std::optional<double>(const core::Project&, const ExportOptions&,
                                                        double start, double end, CancelFlag)>;
    // Starts a thread running body; false when it can't be started.
    using Spawn = std::function<std::optional<std::thread>(std::function<void()> body)>;

    ExportWorkers();
    ExportWorkers(const ExportWorkers&) = delete;
    ExportWorkers& operator=(const ExportWorkers&) = delete;
    ~ExportWorkers();

    // name is the thread's name (none for the HEVC check); stop is set when the view ends.
    bool start(const char* name, CancelFlag stop, std::function<void()> body);
    // Threads started and not yet joined.
    std::size_t alive();

    // Replaceable for tests; the real ones encode.
    Measure measure;
    std::function<void(ExportJob)> run_export;
    // The HEVC check an export asks on its own thread before it encodes.
    std::function<bool()> hevc_check;
    Spawn spawn;
    // The HEVC check was started for this view (it runs once a view).
    bool hevc_check_started = false;

private:
    struct Worker {
        std::thread thread;
        CancelFlag stop;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    // Joins the threads that have ended.
    void reap();
    std::vector<Worker> workers_;
};

// Starts the HEVC check on its own thread once per view, so its answer is ready before an
// export needs it.
void start_hevc_check(ExportWorkers& workers);

}  // namespace tavelin::app
