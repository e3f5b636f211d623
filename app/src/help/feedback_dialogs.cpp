// The Rate and Report-a-problem dialogs' commands: opening, the checks, the record built from
// the form, the send and its result, "Email it instead" and closing, which never drops a
// message on its way. Also the support mail and the "About this computer" text.
#include <cstdlib>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/captions_state.h"
#include "help/feedback.h"
#include "help/outbox_clock.h"
#include "help/state.h"
#include "qa/state_values.h"
#include "shell/program_log.h"
#include "shell/system_opener.h"
#include "support/crash_record.h"
#include "support/diagnostics.h"
#include "support/feedback_send.h"
#include "support/support_state.h"
#include "support/system_details.h"
#include "tavelin/captions/caption_choices.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/transcript/words.h"
#include "tavelin/core/utf8.h"
#include "tavelin/media/encoder.h"

namespace tavelin::app {

namespace {

using Kind = FeedbackFormStatus::Kind;

// An empty handle means the dialog has not been drawn yet, since the first render makes the
// fields. It reads as empty text, so the form can be sent or mailed on without a check at each
// field.
std::string field_text(const ui::Entity<TextInputView>& field) {
    return field ? field.read().model.text() : std::string();
}

std::string trimmed(const ui::Entity<TextInputView>& field) {
    return core::trim_unicode_space(field_text(field));
}

// Counts decoded characters, not bytes: "né" is 3 bytes and counts as 2. Each turn moves by the
// length of one decoded step while the loop header does the counting.
std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size(); ++n) at += core::utf8_step(text, at).length;
    return n;
}

constexpr const char* kBadEmail =
    "That email address doesn't look right. Fix it or leave it empty.";

// email_support spells out the same heading in its own body, so a change of the wording belongs in
// both places.
std::string details_section(const std::string& details) {
    return "\n---\nAbout this computer (no files or personal details):\n" + details;
}

// The first three results carry no text into the status. std::get on the last line throws for
// anything but FeedbackRefused, so a new alternative in FeedbackResult needs its own test above
// it.
FeedbackFormStatus status_of(const FeedbackResult& r) {
    if (std::holds_alternative<FeedbackSent>(r)) return {Kind::Sent, {}};
    if (std::holds_alternative<FeedbackOffline>(r)) return {Kind::Offline, {}};
    if (std::holds_alternative<FeedbackWait>(r)) return {Kind::Wait, {}};
    return {Kind::Refused, std::get<FeedbackRefused>(r).message};
}

}  // namespace

std::string feedback_stage_of(const std::optional<RateForm>& rate,
                              const std::optional<ReportForm>& report) {
    // The rating wins if both forms are set, and null stands for no dialog at all.
    const FeedbackFormStatus* status = rate ? &rate->status : report ? &report->status : nullptr;
    if (!status) return feedback_stage_text(std::nullopt);
    using K = FeedbackFormStatus::Kind;
    switch (status->kind) {
        case K::Editing:
            return feedback_stage_text(FeedbackStageKind::Form);
        case K::Sending:
            return feedback_stage_text(FeedbackStageKind::Sending);
        case K::Sent:
            return feedback_stage_text(FeedbackStageKind::Thanks);
        case K::Offline:
            return feedback_stage_text(FeedbackStageKind::Saved);
        case K::Wait:
            return feedback_stage_text(FeedbackStageKind::Waiting);
        // Refused leaves the switch, because its text also needs the service's message, which the
        // last line adds.
        case K::Refused:
            break;
    }
    return feedback_stage_text(FeedbackStageKind::Failed, status->message);
}

// Works on the trimmed text, so blanks around the address do no harm while blanks inside it fail.
// After the at sign, "b.c" passes, "b" fails for want of a dot, ".c" for starting with one and
// "b." for ending with one.
bool looks_like_email(std::string_view raw) {
    const std::string text = core::trim_unicode_space(raw);
    const auto at = text.find('@');
    if (at == std::string::npos || at == 0) return false;
    const std::string_view domain = std::string_view(text).substr(at + 1);
    // The test for empty has to come first: front() on an empty view is undefined.
    if (domain.empty() || domain.find('.') == std::string_view::npos || domain.front() == '.')
        return false;
    if (text.back() == '.') return false;
    // Walks by decoded characters so that blanks outside ASCII are found too. The code point is
    // looked at only when the step is complete.
    for (std::size_t i = 0; i < text.size();) {
        const core::Utf8Step step = core::utf8_step(text, i);
        if (step.kind == core::Utf8Step::Kind::Complete && core::is_white_space(step.code_point))
            return false;
        i += step.length;
    }
    // The limit is in bytes after trimming: 254 pass and 255 do not.
    return text.size() < 255;
}

// Also fills os_name_cache, which fill_system_fields and the mail subjects read afterwards. While
// the name is not ready the cache stays empty and the next call tries again; once filled it is not
// asked for again.
std::string system_details_text(Brevel& view) {
    if (view.help->os_name_cache.empty())
        if (const std::string* name = os_name_if_ready()) view.help->os_name_cache = *name;
    SystemDetails d;
    d.os_name = view.help->os_name_cache;
    d.graphics = view.graphics_device_name;
    d.screen = view.window_description;
    const captions::CaptionSettings& s = view.captions->settings;
    const auto languages = captions::caption_languages();
    // The settings hold an index. One past the end of the list falls back to the first language,
    // so the list must have at least one entry.
    d.captions_language =
        std::string(languages[s.language < languages.size() ? s.language : 0].label);
    static constexpr const char* kModels[] = {"Standard", "Fast", "Best"};
    // A language with its own model overrides the chosen quality. Otherwise the index picks the
    // word, and 3 or more reads as "Best".
    d.captions_model = chosen_speech_model(s).language ? "its own trained model"
                                                       : kModels[s.model < 3 ? s.model : 2];
    d.clips = view.project.clips.size();
    return system_details_text_of(d);
}

// Each call builds a new outbox object, but all of them are given the one lock kept in the help
// state, so jobs on the pool and later calls work under the same lock.
FeedbackOutbox feedback_outbox(const Brevel& view) {
    return feedback_outbox_at(view.projects_dir, view.help->outbox_lock);
}

void open_rate_dialog(Brevel& view) {
    view.help->report_form.reset();
    view.help->rate_form = RateForm{};
    view.help->review_card_visible = false;
    view.help->help_open = false;
}

// Any earlier form goes away with its fields and its typed text. The new one shows the gathering
// text as its details until the job below reports back.
void open_report_dialog(Brevel& view, std::string prefill, ui::Ctx<Brevel>& cx) {
    view.help->rate_form.reset();
    ReportForm form;
    form.prefill = std::move(prefill);
    view.help->report_form = std::move(form);
    view.help->help_open = false;
    // Up to 384 KB of logs, on a disk that may be slow: read on the pool.
    cx.background<ReportFiles>(
          [root = data_root_of(view.projects_dir)] { return read_report_files(root); },
          [](Brevel& b, ReportFiles files, ui::Ctx<Brevel>& lcx) {
              // Runs after the reading is done and fills the report form open at that moment, if
              // there is one.
              apply_gathered_details(b, files);
              lcx.notify();
          })
        .detach();
}

void open_crash_report(Brevel& view, std::string crash_id, ui::Ctx<Brevel>& cx) {
    open_report_dialog(view, "Tavelin ran into a problem last time.", cx);
    // Has to follow open_report_dialog, which puts a fresh ReportForm in place: an id set earlier
    // would be lost with the old form.
    view.help->report_form->crash_id = std::move(crash_id);
}

std::function<void()> report_files_hold;

// Waiting here means the name is ready when report_details_text later asks for it without waiting.
// A log that can't be read leaves its field unset.
ReportFiles read_report_files(const std::filesystem::path& data_root) {
    if (report_files_hold) report_files_hold();
    // The details name the system, so they wait for its name too.
    (void)os_name_wait();
    ReportFiles files;
    // Only the tail is read, 256 KB here and 128 KB of the app log below. Of the crash log just
    // the excerpt of its last record is kept.
    if (auto crash = read_file_tail(data_root / "crash.log", 262144))
        if (auto record = last_crash_record(*crash)) files.last_crash = record->excerpt;
    // A log of nothing but blanks counts as no log.
    if (auto log = read_file_tail(data_root / "app.log", 131072);
        log && !core::trim_unicode_space(*log).empty())
        files.log_tail = std::move(*log);
    return files;
}

std::string report_details_text(Brevel& view, const ReportFiles& files) {
    DiagnosticsInput in;
    in.system_details = system_details_text(view);
    in.last_crash = files.last_crash;
    in.log_tail = files.log_tail;
    if (auto label = media::last_encoder_label())
        in.encoder_line =
            *label + (media::hardware_encoder_in_use() ? " (graphics chip)" : " (processor)");
    std::optional<std::string> home;
    // An unset or empty HOME stays nullopt, so no empty string is handed on as the home folder.
    // Both paths go through repair_utf8, since a path on disk need not be valid UTF-8 while the
    // text they are compared with is built as text.
    if (const char* h = std::getenv("HOME"); h && *h) home = core::json::repair_utf8(h);
    const std::filesystem::path root = data_root_of(view.projects_dir);
    return feedback_diagnostics_text(in, home, core::json::repair_utf8(root.string()));
}

void apply_gathered_details(Brevel& view, const ReportFiles& files) {
    // Details that arrive after the dialog closed change nothing.
    if (view.help->report_form) view.help->report_form->details = report_details_text(view, files);
}

// The call to system_details_text is made for its side effect: it fills os_name_cache if the name
// has become ready. Without it the fields could be split from an empty name.
core::Outgoing fill_system_fields(Brevel& view, core::Outgoing message) {
    (void)system_details_text(view);
    const SystemFields f = system_fields_from_name(view.help->os_name_cache);
    message.os = f.os;
    message.os_version = f.os_version;
    return message;
}

void submit_rating(Brevel& view, ui::Ctx<Brevel>& cx) {
    // Once the status is Sending, a second press of Send ends here, so one form starts one send at
    // a time.
    if (!view.help->rate_form || !view.help->rate_form->status.editing()) return;
    RateForm& f = *view.help->rate_form;
    const std::string title = trimmed(f.title_input), message = trimmed(f.message_input),
                      name = trimmed(f.name_input), email = trimmed(f.email_input);
    // The checks stop at the first failure and leave the status at Editing, so the form stays up
    // with that one message.
    if (f.rating == 0) {
        f.error = "Choose a star rating first.";
        return;
    }
    if (!email.empty() && !looks_like_email(email)) {
        f.error = kBadEmail;
        return;
    }
    core::Outgoing m = core::Outgoing::review(f.rating, title, message);
    // The name leaves the form only when the review may be shown. One typed before the box was
    // unticked is dropped here, and a kept one is cut to 60 characters.
    m.display_name = f.share_publicly ? core::first_chars(name, 60) : std::string();
    m.allow_public = f.share_publicly;
    m.contact_email = email;
    m = fill_system_fields(view, std::move(m));
    f.error.reset();
    f.status = {Kind::Sending, {}};
    start_sending_feedback(view, std::move(m), false, cx);
}

void submit_report(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.help->report_form || !view.help->report_form->status.editing()) return;
    ReportForm& f = *view.help->report_form;
    const std::string what = trimmed(f.what_input), doing = trimmed(f.doing_input),
                      email = trimmed(f.email_input);
    // Counted in characters: "éé" is 4 bytes but only 2 characters, so it is turned down.
    if (char_count(what) < 3) {
        f.error = "Tell us what went wrong first.";
        return;
    }
    if (!email.empty() && !looks_like_email(email)) {
        f.error = kBadEmail;
        return;
    }
    // With the box unticked the details are absent from the message, not merely empty.
    core::Outgoing m = core::Outgoing::problem(
        what, doing, f.include_details ? std::optional(f.details) : std::nullopt);
    // Replaces the title that problem() gave the message. Only a form opened by open_crash_report
    // has an id.
    if (f.crash_id) m.title = "Crash report";
    m.contact_email = email;
    m = fill_system_fields(view, std::move(m));
    f.error.reset();
    f.status = {Kind::Sending, {}};
    start_sending_feedback(view, std::move(m), true, cx);
}

// The job gets the message, the outbox and the sender as its own captures, because it runs on the
// pool and must not touch the view. The second function gets the view back and handles the result
// there.
void start_sending_feedback(Brevel& view, core::Outgoing message, bool is_report,
                            ui::Ctx<Brevel>& cx) {
    cx.notify();
    cx.background<FeedbackResult>(
          [message = std::move(message), outbox = feedback_outbox(view),
           sender = view.help->feedback_sender] {
              // A message that was sent or refused is not stored. The storing comes before the
              // return, so the view hears of a waiting message only after add has run.
              FeedbackResult result = sender(message);
              // What could not go yet waits in the outbox; an answered one is gone.
              if (std::holds_alternative<FeedbackOffline>(result) ||
                  std::holds_alternative<FeedbackWait>(result))
                  outbox.add(message);
              return result;
          },
          [is_report](Brevel& b, FeedbackResult result, ui::Ctx<Brevel>& lcx) {
              handle_feedback_result(b, is_report, result, lcx);
          })
        .detach();
}

// A refused message changes only the status shown. Any other result of a report opened for a crash
// marks that crash as handled, and any other result of a rating marks the review as done; waiting
// in the outbox counts for both.
void handle_feedback_result(Brevel& view, bool is_report, const FeedbackResult& result,
                            ui::Ctx<Brevel>& cx) {
    append_app_log(feedback_log_line(result));
    const bool refused = std::holds_alternative<FeedbackRefused>(result);
    const auto state_path = support_state_path(view.projects_dir);
    if (is_report && !refused && view.help->report_form && view.help->report_form->crash_id) {
        // The stored state is read again just before it is changed, so its other fields are
        // written back as they were.
        core::Memory m = read_support_state(state_path);
        m.crash_handled = *view.help->report_form->crash_id;
        write_support_state(m, state_path);
    }
    if (is_report && view.help->report_form) view.help->report_form->status = status_of(result);
    if (!is_report && view.help->rate_form) view.help->rate_form->status = status_of(result);
    if (!is_report && !refused) {
        core::Memory m = read_support_state(state_path);
        m.review_done = true;
        write_support_state(m, state_path);
    }
    // An accepted message shows that the service can be reached, so whatever waits in the outbox
    // is tried now, whatever the time since the last flush.
    if (std::holds_alternative<FeedbackSent>(result)) flush_feedback_outbox(view, cx);
    cx.notify();
}

void flush_feedback_outbox(Brevel& view, ui::Ctx<Brevel>& cx) {
    // One flush at a time: a second job could send the same waiting message again. The flag is set
    // before the job starts and cleared by on_outbox_sent.
    if (view.help->outbox_flushing) return;
    const FeedbackOutbox outbox = feedback_outbox(view);
    view.help->outbox_flushing = true;
    // Stamped at the start and even if the outbox turns out empty, so that on_window_activated
    // counts its minute from the last try.
    view.help->last_outbox_flush = outbox_clock()();
    // Even whether anything waits is a read of the file: the job asks.
    cx.background<std::size_t>(
          [outbox, sender = view.help->feedback_sender] {
              return outbox.is_empty() ? std::size_t{0} : flush_outbox(outbox, sender);
          },
          [](Brevel& b, std::size_t, ui::Ctx<Brevel>& lcx) {
              on_outbox_sent(b);
              lcx.notify();
          })
        .detach();
}

void on_outbox_sent(Brevel& view) {
    view.help->outbox_flushing = false;
}

void on_window_activated(Brevel& view, ui::Ctx<Brevel>& cx) {
    using namespace std::chrono;
    // With no flush so far it goes at once. After one at 0 s, becoming active at 59 s does nothing
    // and at 60 s flushes.
    if (!view.help->last_outbox_flush ||
        outbox_clock()() - *view.help->last_outbox_flush >= seconds(60))
        flush_feedback_outbox(view, cx);
}

// True means a dialog was there, not that it closed: during a send it returns true and leaves the
// form. A caller that needs to know looks at the forms afterwards.
bool close_feedback_dialogs(Brevel& view) {
    if (!view.help->rate_form && !view.help->report_form) return false;
    if ((view.help->rate_form && view.help->rate_form->status.sending()) ||
        (view.help->report_form && view.help->report_form->status.sending()))
        return true;
    view.help->rate_form.reset();
    view.help->report_form.reset();
    return true;
}

void email_feedback_instead(Brevel& view, ui::Ctx<Brevel>& cx) {
    // Called before the subject is built, since it may fill the os_name_cache that the subject
    // reads. It is needed even when the details are left out of the body.
    const std::string details = system_details_text(view);
    if (view.help->rate_form) {
        std::string body =
            "Rating: " + std::to_string(view.help->rate_form->rating) + " out of 5\n";
        if (const std::string title = trimmed(view.help->rate_form->title_input); !title.empty())
            body += title + "\n";
        body +=
            "\n" + trimmed(view.help->rate_form->message_input) + "\n" + details_section(details);
        open_support_mail(view, "Tavelin feedback", std::move(body), cx);
    } else if (view.help->report_form) {
        std::string body = "What went wrong:\n" + trimmed(view.help->report_form->what_input) +
                           "\n\nWhat I was doing:\n" +
                           trimmed(view.help->report_form->doing_input) + "\n";
        // Only the short system text goes into the mail, not the logs gathered for the form.
        if (view.help->report_form->include_details) body += details_section(details);
        open_support_mail(view,
                          std::string("Tavelin problem report (") + kAppVersion + ", " +
                              view.help->os_name_cache + ")",
                          std::move(body), cx);
    }
}

void email_support(Brevel& view, ui::Ctx<Brevel>& cx) {
    // Comes first for the same reason as in email_feedback_instead: the subject reads the name
    // this call may have just cached.
    const std::string details = system_details_text(view);
    const std::string subject = std::string("Tavelin help (") + kAppVersion + ", " +
                                view.help->os_name_cache + ", " + build_architecture() + ")";
    std::string body =
        "What happened:\n\n\n\n---\nAbout this computer (no files or personal "
        "details):\n" +
        details;
    open_support_mail(view, subject, std::move(body), cx);
}

void open_support_mail(Brevel& view, std::string subject, std::string body, ui::Ctx<Brevel>& cx) {
    // The address is made from the body before the body is moved into the callback, which keeps it
    // for the clipboard in case no mail app opens.
    std::string address = support_mailto_url(subject, body);
    UrlOpener opener = view.help->mail_opener;
    // An opener set in the help state takes the place of the system's. It is copied into the job,
    // as it runs on the pool.
    if (!opener) opener = [](const std::string& a) { return open_with_system_opener(a); };
    cx.background<bool>([address = std::move(address), opener] { return opener(address); },
                        [body = std::move(body)](Brevel& b, bool opened, ui::Ctx<Brevel>& lcx) {
                            on_mail_app_opened(b, opened, body, lcx.app());
                            lcx.notify();
                        })
        .detach();
}

void on_mail_app_opened(Brevel& view, bool opened, const std::string& body, ui::App& app) {
    if (opened) {
        view.show_status_str(mail_opened_message());
        return;
    }
    // The text is not lost when no mail app opens: the whole body goes to the clipboard for
    // pasting by hand.
    app.set_clipboard_text(body);
    view.show_status_str(mail_failed_message());
}

}  // namespace tavelin::app
