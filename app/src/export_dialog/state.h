#pragma once
// The export dialog's state, held by the view (Brevel::exports).
#include <cstdint>
#include <memory>
#include <optional>

#include "export_dialog/dialog_state.h"

namespace tavelin::app {

class ExportWorkers;

struct ExportState {
    // Present while the export dialog is open.
    std::optional<ExportDialog> export_dialog;
    // Exports finished while the view lives, and when the last one was counted (seconds since
    // 1970), towards asking for a rating.
    std::uint32_t exports_for_review = 0;
    std::int64_t last_export_counted_at = 0;
    // The Done phase offers the rating link; cleared whenever the dialog closes.
    bool export_review_ask = false;
    // Made on first use; its threads are stopped and joined when the view ends.
    std::shared_ptr<ExportWorkers> workers;
};

}  // namespace tavelin::app
