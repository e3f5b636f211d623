#pragma once
// Help's, feedback's and the support checks' state, held by the view (Brevel::help).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "brevel/shortcuts.h"
#include "help/feedback_forms.h"
#include "support/feedback_result.h"
#include "ui/ui.h"

namespace tavelin::app {

struct TextInputView;

// The tabs of the Help panel.
enum class HelpTab : std::uint8_t { Features = 0, Shortcuts = 1, Support = 2 };

// A newer release found by the update check; link is what Download opens.
struct UpdateNotice {
    std::string version;
    std::string notes;
    std::string link;
};

// Opens an address with the system's opener; true when it was handed over.
using UrlOpener = std::function<bool(const std::string&)>;

struct HelpState {
    // Held while the feedback outbox is read or written.
    std::shared_ptr<std::mutex> outbox_lock = std::make_shared<std::mutex>();
    // The shortcut row and slot whose next key press becomes a binding.
    std::optional<std::pair<std::string, ShortcutSlot>> shortcut_recording;
    // ---- Help panel (help_panel.cpp). The tab, the search text and the credits box survive
    // closing; the card budget is help_rows_shown.
    bool help_open = false;
    HelpTab help_tab = HelpTab::Features;
    ui::Entity<TextInputView> help_search;
    bool credits_open = false;
    std::size_t help_rows_shown = 0;
    ui::TaskHandle help_reveal_task;

    // ---- The tour (tour.cpp): its step, and each anchor's window bounds as last drawn.
    std::optional<std::uint32_t> tour_step;
    std::map<std::string, ui::Rect> tour_anchor_bounds;

    // ---- Notices (support_notices.cpp, update_check.cpp, startup_checks.cpp).
    // The header of the crash record the crash notice is about, while it shows.
    std::optional<std::string> crash_notice;
    std::optional<UpdateNotice> pending_update;
    bool update_check_running = false;
    bool review_card_visible = false;
    bool rate_link_visible = false;
    // The system's opener by default; tests hand a fake one.
    UrlOpener url_opener;

    // ---- The Rate and Report-a-problem dialogs and the outbox (feedback_dialogs.cpp).
    std::optional<ReportForm> report_form;
    std::optional<RateForm> rate_form;
    bool feedback_dialog_was_open = false;
    FeedbackSender feedback_sender = default_feedback_sender();
    bool outbox_flushing = false;
    std::optional<std::chrono::steady_clock::time_point> last_outbox_flush;
    std::string os_name_cache;
    // "xdg-open" by default; tests hand a fake one. Called off the window's thread.
    UrlOpener mail_opener;
    // The window's activation, which sends what waits in the outbox.
    ui::Subscription activation_watch;
};

}  // namespace tavelin::app
