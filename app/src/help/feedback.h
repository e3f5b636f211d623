#pragma once
// The Rate and Report-a-problem dialogs' commands, the feedback outbox, the support mail and
// the "About this computer" text. Opening either dialog replaces the other and closes the Help
// panel.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/feedback_outbox.h"
#include "support/feedback_result.h"
#include "tavelin/core/records/feedback.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

void open_rate_dialog(Brevel& view);
// The details are read on the pool and arrive in the dialog when ready.
void open_report_dialog(Brevel& view, std::string prefill, ui::Ctx<Brevel>& cx);
// The report prefilled for the crash; a send that is not refused answers that crash.
void open_crash_report(Brevel& view, std::string crash_id, ui::Ctx<Brevel>& cx);
void submit_rating(Brevel& view, ui::Ctx<Brevel>& cx);
void submit_report(Brevel& view, ui::Ctx<Brevel>& cx);
void email_feedback_instead(Brevel& view, ui::Ctx<Brevel>& cx);
// Nothing closes while a message is on its way; true when a dialog was open.
bool close_feedback_dialogs(Brevel& view);
core::Outgoing fill_system_fields(Brevel& view, core::Outgoing message);
void start_sending_feedback(Brevel& view, core::Outgoing message, bool is_report,
                            ui::Ctx<Brevel>& cx);
// What the report's details take from the data folder's logs.
struct ReportFiles {
    std::optional<std::string> last_crash;
    std::optional<std::string> log_tail;
};
// Waits for the system's name, then reads the logs: slow, so never on the window's thread.
ReportFiles read_report_files(const std::filesystem::path& data_root);
// Tests hold the reading here to see what the window does meanwhile; empty in the program.
extern std::function<void()> report_files_hold;
std::string report_details_text(Brevel& view, const ReportFiles& files);
void apply_gathered_details(Brevel& view, const ReportFiles& files);
void handle_feedback_result(Brevel& view, bool is_report, const FeedbackResult& result,
                            ui::Ctx<Brevel>& cx);
void flush_feedback_outbox(Brevel& view, ui::Ctx<Brevel>& cx);
void on_outbox_sent(Brevel& view);
// The window became active: what waits in the outbox goes, at most once a minute.
void on_window_activated(Brevel& view, ui::Ctx<Brevel>& cx);
FeedbackOutbox feedback_outbox(const Brevel& view);
void email_support(Brevel& view, ui::Ctx<Brevel>& cx);
void open_support_mail(Brevel& view, std::string subject, std::string body, ui::Ctx<Brevel>& cx);
void on_mail_app_opened(Brevel& view, bool opened, const std::string& body, ui::App& app);
// Never blocks: the system's name is empty until it has been read.
std::string system_details_text(Brevel& view);
std::optional<ui::Box> render_feedback_dialogs(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
