#pragma once
// What the view keeps while the export dialog is open, and what the export thread sends back.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "brevel/export_thread.h"
#include "export_dialog/export_options.h"
#include "export_dialog/export_texts.h"
#include "ui/executor.h"

namespace tavelin::app {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

inline CancelFlag new_cancel_flag() {
    return std::make_shared<std::atomic<bool>>(false);
}

namespace export_phase {
struct Choose {};
struct Rendering {
    std::string output;
    std::chrono::steady_clock::time_point started;
    // Shared with the running export thread.
    CancelFlag cancel;
    double progress = 0.0;
};
struct Done {
    std::string output;
};
struct Failed {
    std::string text;
};
}  // namespace export_phase

using ExportPhase = std::variant<export_phase::Choose, export_phase::Rendering, export_phase::Done,
                                 export_phase::Failed>;

struct ExportDialog {
    std::vector<MissingFile> missing_files;
    std::vector<MissingFile> unreadable_files;
    std::uint64_t checked_revision = 0;
    std::optional<std::chrono::steady_clock::time_point> checked_at;
    ui::TaskHandle file_check_task;
    bool file_check_running = false;
    // The estimate in flight.
    std::optional<std::string> size_key;
    ui::TaskHandle size_task;
    // Video bytes by key; sound is added when one is read.
    std::map<std::string, double> size_estimates;
    CancelFlag size_cancel = new_cancel_flag();
    // About the last chosen file name.
    std::optional<std::string> notice;
    ExportPhase phase;
    ui::TaskHandle export_task;
    std::uint32_t preset = 0;
    ExportOptions options;
    bool more_shown = false;
    bool whole_video = false;
    bool confirm_stop = false;
    bool details_shown = false;

    bool choosing() const { return std::holds_alternative<export_phase::Choose>(phase); }
    export_phase::Rendering* exporting() { return std::get_if<export_phase::Rendering>(&phase); }
    const export_phase::Rendering* exporting() const {
        return std::get_if<export_phase::Rendering>(&phase);
    }
};

}  // namespace tavelin::app
