/*
 * Makes chapters from the spoken words on the timeline, lets the user edit them as plain text, and
 * can ask an AI provider for better titles. The text in the library state is the single source:
 * markers, the AI prompt and the returned titles all start by parsing it again, so typed edits
 * count. The AI request runs on its own thread and answers through TitlesReply, which posts back
 * to the app. A link object, shared by the request and the view, both cuts off a dropped request
 * and identifies the current one.
 */
#include <memory>
#include <utility>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/click_notify.h"
#include "input/panel_fields.h"
#include "input/text_input_view.h"
#include "library/captions_drawer.h"
#include "library/captions_panel.h"
#include "library/state.h"
#include "posts/ai_providers.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "tavelin/core/thread.h"
#include "tavelin/core/transcript/chapters_text.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::app {

namespace {

constexpr const char* kUnusableReply =
    "The AI's answer wasn't one title per chapter, so the titles are as they were.";

// The thread's one answer to the view. Going away without one sends "No answer came back.",
// as a channel closed without a message would.
class TitlesReply {
public:
    // The view is held weakly, so a pending request doesn't keep it alive, and the app pointer is
    // not owned. The count is the number of chapters at the time of asking.
    TitlesReply(std::shared_ptr<ChapterTitlesLink> link, ui::App* app, ui::Weak<Brevel> view,
                std::size_t count)
        : link_(std::move(link)), app_(app), view_(std::move(view)), count_(count) {}
    TitlesReply(const TitlesReply&) = delete;
    TitlesReply& operator=(const TitlesReply&) = delete;
    ~TitlesReply() {
        if (!sent_) send(core::fail("No answer came back."));
    }

    void send(core::Result<std::string> answer) {
        // Marked first, so that the destructor doesn't follow a real answer with the "No answer
        // came back." one.
        sent_ = true;
        // The lock is held from the check of cut through the post, so once drop has returned, this
        // request can post nothing more.
        std::lock_guard lock(link_->mu);
        if (link_->cut) return;
        app_->post([link = link_, app = app_, view = view_, count = count_,
                    answer = std::move(answer)]() mutable {
            view.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                // An answer posted before its link was cut can still arrive here. Comparing links
                // discards it if the view has since moved to another request or has finished with
                // this one.
                if (b.library->chapter_titles_task != link) return;
                on_chapter_titles_answer(b, std::move(answer), count);
                cx.notify();
            });
        });
    }

private:
    std::shared_ptr<ChapterTitlesLink> link_;
    ui::App* app_;
    ui::Weak<Brevel> view_;
    std::size_t count_;
    bool sent_ = false;
};

void drop(std::shared_ptr<ChapterTitlesLink>& task) {
    if (!task) return;
    // Cutting under the lock waits for a send in progress. The pointer itself is left in place, so
    // callers reset or replace it themselves.
    std::lock_guard lock(task->mu);
    task->cut = true;
}

}  // namespace

void find_chapters(Brevel& view) {
    const auto words = spoken_words_on_timeline(view.project);
    // Cleared before the outcome is known, since the "Copied" and "Markers added" labels would be
    // untrue of either a new text or an emptied one.
    view.library->chapters_copied = false;
    view.library->chapter_markers_added = false;
    auto made = core::make_chapters(words, view.project.duration());
    // The result is either the chapters with an optional note or an error text. Each branch resets
    // what the other sets, so an old error can't stand beside new chapters, nor an old note beside
    // an error.
    if (auto* found = std::get_if<core::MadeChapters>(&made)) {
        view.library->chapters_text = core::chapters_text(found->chapters);
        view.library->chapters_note = std::move(found->note);
        view.library->chapters_error.reset();
    } else {
        view.library->chapters_text.clear();
        view.library->chapters_note.reset();
        view.library->chapters_error = std::get<std::string>(std::move(made));
    }
    // The field shows the new text the next time it is drawn.
    view.library->chapters_field = {};
}

std::size_t add_chapter_markers(Brevel& view) {
    // Reads the text, not the chapters first found, so retyped times and titles are what become
    // markers. With no readable line it returns 0 before the edit, and so adds no undo step.
    const auto chapters = core::parse_chapter_lines(view.library->chapters_text);
    if (chapters.empty()) return 0;
    view.edit([&](core::Project& p) { core::set_chapter_markers(p, chapters); });
    view.library->chapter_markers_added = true;
    return chapters.size();
}

void start_chapter_titles_ai(Brevel& view, ui::Ctx<Brevel>& cx) {
    // A running request blocks a second one, except while the wait is for the key: then this
    // function has to be entered again to send the request that was put off.
    if (view.library->chapter_titles_running && !view.library->chapter_titles_after_key) return;
    load_ai_settings(view);
    const auto& s = view.posts->account.settings;
    if (!s.provider || !s.model) return;
    const auto chapters = core::parse_chapter_lines(view.library->chapters_text);
    if (chapters.size() < 3) return;
    const AiProvider provider = *s.provider;
    // The wait for the key ends here. If it is still pending the flag is set again below;
    // otherwise the running flag alone guards against a second start.
    view.library->chapter_titles_after_key = false;
    // Asking for the key comes first and the pending check second: a missing key means "wait" if
    // the answer is still on its way and "add your key" if it isn't.
    auto key = provider_key(view, provider, cx);
    if (!key && provider_key_pending(view, provider)) {
        // The keyring answers off this thread; the request goes out when it has.
        view.library->chapter_titles_after_key = true;
        view.library->chapter_titles_running = true;
        view.library->chapters_error.reset();
        return;
    }
    if (!key) {
        view.library->chapter_titles_running = false;
        view.library->chapters_error =
            "Add your " + std::string(ai_provider_name(provider)) + " key in Write post first.";
        return;
    }
    // Sections are cut by the chapter times as they now stand in the text, with the words now on
    // the timeline.
    const auto prompt = core::chapter_titles_prompt(
        core::chapter_section_texts(chapters, spoken_words_on_timeline(view.project)));
    core::Json messages = core::Json::object();
    messages["system"] = prompt.system;
    messages["user"] = prompt.user;
    view.library->chapter_titles_running = true;
    view.library->chapters_error.reset();

    // The older request is cut before its link is replaced, so its thread may finish but its
    // answer goes nowhere.
    drop(view.library->chapter_titles_task);
    auto link = std::make_shared<ChapterTitlesLink>();
    // Shared because std::function needs a copyable callable and TitlesReply can't be copied. This
    // function's own handle goes at return, the thread's after sending.
    auto reply = std::make_shared<TitlesReply>(link, &cx.app(), cx.weak(), chapters.size());
    std::function<void()> run = [reply, provider, key = *key, model = *s.model,
                                 messages = std::move(messages)]() mutable {
        // The request is made on the thread, with copies of the provider, key, model and messages,
        // so nothing in the view is touched from there.
        reply->send(send_ai_request(provider, key, model, messages));
        reply.reset();
    };
    bool started = false;
    // A starter set in the library state takes the place of a real thread and reports by its
    // return value whether the work was started.
    if (view.library->chapters_start_thread) {
        started = view.library->chapters_start_thread("chapters-ai", std::move(run));
    } else if (auto thread = core::start_thread("chapters-ai", std::move(run))) {
        thread->detach();
        started = true;
    }
    if (!started) {
        // The reply dies unsent when this function returns, and its destructor would then post an
        // answer; cutting the link first keeps it silent.
        drop(link);
        view.library->chapter_titles_running = false;
        view.library->chapters_error = "start chapters thread";
        return;
    }
    // Stored once the start has succeeded; from here on, this link is the one whose answer is
    // accepted.
    view.library->chapter_titles_task = std::move(link);
}

void on_chapter_titles_answer(Brevel& view, core::Result<std::string> answer, std::size_t count) {
    // The request is closed before the answer is looked at, so a failure and a success both leave
    // the button ready for another try. The count is passed on to check the titles against the
    // text.
    view.library->chapter_titles_running = false;
    drop(view.library->chapter_titles_task);
    view.library->chapter_titles_task.reset();
    if (!answer) {
        view.library->chapters_error = answer.error().message;
        return;
    }
    apply_ai_chapter_titles(view, *answer, count);
}

void apply_ai_chapter_titles(Brevel& view, std::string_view reply, std::size_t count) {
    auto chapters = core::parse_chapter_lines(view.library->chapters_text);
    const auto titles = core::parse_chapter_titles_reply(reply, count);
    // The text may have been edited during the wait. If 5 chapters were sent and one line was
    // deleted since, 4 is not 5 and nothing is changed, since titles are matched by position and
    // would land on the wrong sections.
    if (!titles || chapters.size() != count) {
        view.library->chapters_error = kUnusableReply;
        return;
    }
    for (std::size_t i = 0; i < chapters.size() && i < titles->size(); ++i)
        chapters[i].title = (*titles)[i];
    // The text is written anew from the parsed chapters, keeping their times and taking the new
    // titles. Emptying the field afterwards makes the next prepare build one that shows them.
    view.library->chapters_text = core::chapters_text(chapters);
    view.library->chapters_copied = false;
    view.library->chapter_markers_added = false;
    view.library->chapters_field = {};
}

namespace {

using ui::Box;
using ui::div;
using ui::px;

// The chapters field: its edits are the chapters text.
ui::Entity<TextInputView> make_chapters_field(ui::Ctx<Brevel>& cx, const std::string& text) {
    return make_edited_area(
        cx, text, "0:00 Intro",
        [](Brevel& b) -> const ui::Entity<TextInputView>& { return b.library->chapters_field; },
        [](Brevel& b, std::string edited) {
            // Typing goes straight into the chapters text and takes back the two "done" labels,
            // which spoke of the text before the edit.
            b.library->chapters_text = std::move(edited);
            b.library->chapters_copied = false;
            b.library->chapter_markers_added = false;
            return true;
        });
}

}  // namespace

void prepare_chapters_field(Brevel& view, ui::Ctx<Brevel>& cx) {
    LibraryState& library = *view.library;
    // An existing field is kept so that typing isn't interrupted, and blank text makes none. Code
    // that replaces the text must therefore empty the field, or the old text would stay on screen.
    if (library.chapters_field || core::trim_unicode_space(library.chapters_text).empty()) return;
    library.chapters_field = make_chapters_field(cx, library.chapters_text);
}

// A red line under the chapters for one problem of the list.
Box chapter_notice_line(std::string text) {
    return text_line(std::move(text), 12, palette::danger);
}

Box render_chapters_section(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box block = div();
    qa_tag(block, "chapters");
    block.col().gap(ui::rem(0.5f));
    Box label = div();
    label.text_size(11).weight(600).text_color(rgb(palette::text_dim));
    label.child(ui::text("YOUTUBE CHAPTERS"));
    block.child(std::move(label));
    block.child(text_line(
        "Topic sections from your captions, on this computer. Times are on the edited video.", 12,
        palette::text_muted));
    const bool has_words = !spoken_words_on_timeline(view.project).empty();
    const bool has_text = !core::trim_unicode_space(view.library->chapters_text).empty();
    Box make = primary_button("make-chapters", std::nullopt,
                              has_text ? "Make chapters again" : "Make YouTube chapters");
    make.w(ui::full());
    // Without spoken words the button gets no handler at all; the dimming and the cursor just show
    // it.
    if (has_words) {
        make.on_click(on_click_notify(
            cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { find_chapters(b); }));
    } else {
        make.opacity(0.4f).cursor(ui::Cursor::NotAllowed);
    }
    block.child(std::move(make));
    if (!has_words)
        block.child(qa_tag(text_line("Make captions first (Captions \u2192 Make captions)", 12,
                                     palette::text_muted),
                           "chapters-no-captions"));
    if (view.library->chapters_error)
        block.child(qa_tag(text_line(*view.library->chapters_error, 12, palette::danger),
                           "chapters-error"));
    if (view.library->chapters_note && has_text)
        block.child(qa_tag(text_line(*view.library->chapters_note, 12, palette::text_muted),
                           "chapters-note"));
    // Blank text ends the section here, after the error line, so a failed attempt still shows its
    // reason but no Copy, marker or title buttons.
    if (!has_text) return block;

    // Loaded before the provider and model are read on the next line, as both must be set for the
    // AI button and its explanation to appear.
    load_ai_settings(view);
    const bool ai = view.posts->account.settings.provider && view.posts->account.settings.model;
    Box row = chip_row();
    Box copy = secondary_button("chapters-copy", std::nullopt,
                                view.library->chapters_copied ? "Copied" : "Copy");
    copy.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
        lcx.app().set_clipboard_text(b.library->chapters_text);
        b.library->chapters_copied = true;
    }));
    row.child(std::move(copy));
    Box markers = secondary_button(
        "chapters-markers", std::nullopt,
        view.library->chapter_markers_added ? "Markers added" : "Add markers to the timeline");
    markers.on_click(on_click_notify(
        cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { add_chapter_markers(b); }));
    row.child(std::move(markers));
    if (ai) {
        Box better =
            secondary_button("chapters-ai", std::nullopt,
                             view.library->chapter_titles_running ? "Writing titles\u2026"
                                                                  : "Better titles with AI");
        // The button stays clickable while titles are being written; the check at the start of
        // start_chapter_titles_ai turns away a repeated click.
        better.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
            start_chapter_titles_ai(b, lcx);
        }));
        row.child(std::move(better));
    }
    block.child(std::move(row));
    Box field = div();
    field.id("chapters-text").bg(rgb(palette::raised)).radius(6).min_h(px(96));
    // The render doesn't make the field, so prepare_chapters_field has to have run first; without
    // it the box is drawn empty.
    if (view.library->chapters_field)
        field.child(ui::view_element(ui::view_of(cx.app(), view.library->chapters_field)));
    qa_tag(field, "chapters-text");
    block.child(std::move(field));
    for (auto& problem : parse_chapter_list(view))
        block.child(qa_tag(chapter_notice_line(std::move(problem)), "chapters-problem"));
    if (ai)
        block.child(text_line(
            "Better titles sends only the words of each section to your AI account, no video or "
            "sound.",
            12, palette::text_muted));
    return block;
}

}  // namespace tavelin::app
