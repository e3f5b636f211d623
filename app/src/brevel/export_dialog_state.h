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

namespace tavelin::app {

// Shared with the export thread while it runs.
struct ExportShared {
    std::atomic<bool> cancel{false};
};

struct ExportIdle {};
struct ExportRunning {
    std::string output;
    std::shared_ptr<ExportShared> shared;
};
struct ExportStopped {};
struct ExportDone {
    std::string output;
};
struct ExportFailed {
    std::string text;
};
using ExportRun = std::variant<ExportIdle, ExportRunning, ExportStopped, ExportDone, ExportFailed>;

// One message of the export's reply channel: a progress fraction or an error text.
using ExportReply = std::variant<double, std::string>;

struct ExportDialogState {
    std::vector<MissingFile> missing_files;
    std::uint64_t checked_revision = 0;
    std::optional<std::chrono::steady_clock::time_point> checked_at;
    bool checking = false;
    std::map<std::string, double> estimates;
    std::optional<std::string> pending_estimate_key;
    ExportOptions options;
    ExportRun run;
    double progress = 0.0;
    bool stop_question = false;
};

}  // namespace tavelin::app
