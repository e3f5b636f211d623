/*
 * Drives the rating and report dialogs in a shown window and checks what they send, store and
 * display. A test puts its own sender or mail opener into b.help, opens a dialog, fills its fields
 * and submits. Senders and openers run away from the window's thread, so results are awaited with
 * pump_until and data they share with the test sits behind a mutex. Elements are found as last
 * drawn, so a change made directly to a form needs a redraw before has or click can see it.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>

#include "brevel/actions.h"
#include "brevel/shown_window.h"
#include "help/feedback.h"
#include "help/state.h"
#include "support/feedback_outbox.h"
#include "support/feedback_send.h"
#include "support/support_state.h"
#include "support/system_details.h"
#include "tavelin_test/loopback_http.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

using Kind = FeedbackFormStatus::Kind;

struct Dialogs : ::testing::Test {
    test::Shown s{std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}};
    // Refers into s, so s has to be declared first: members are built in the order they are
    // declared.
    Brevel& b = s.f.b();

    void type(const ui::Entity<TextInputView>& field, const std::string& text) {
        // A failed ASSERT leaves this helper, not the calling test. Opening the dialog through
        // with() gives the render that makes the field.
        ASSERT_TRUE(field) << "the field is made by the first render";
        auto copy = field;
        copy.update(s.f.app,
                    [&](TextInputView& v, ui::Ctx<TextInputView>&) { v.model.set_text(text); });
    }
    // Redraws after the change, so fields and buttons of a dialog opened in f exist when the next
    // step uses them.
    void with(const std::function<void(Brevel&, ui::Ctx<Brevel>&)>& f) {
        s.f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) { f(v, cx); });
        s.redraw();
    }
    void answer_with(FeedbackResult r) {
        // The result is captured by value because the sender stays installed after this function
        // has returned.
        b.help->feedback_sender = [r](const core::Outgoing&) { return r; };
    }
    // Sends the open form through a sender that keeps the record; the record it got.
    core::Outgoing send(bool report) {
        // Shared ownership keeps the record and its lock alive for as long as the installed sender
        // exists, which is longer than this call.
        auto got = std::make_shared<std::optional<core::Outgoing>>();
        auto lock = std::make_shared<std::mutex>();
        b.help->feedback_sender = [got, lock](const core::Outgoing& m) {
            std::lock_guard hold(*lock);
            *got = m;
            return FeedbackResult{FeedbackSent{"x"}};
        };
        with([report](Brevel& v, auto& cx) {
            if (report)
                submit_report(v, cx);
            else
                submit_rating(v, cx);
        });
        // The wait ends once the sender has been called. The form may not have taken in the result
        // yet, so a test that needs its status has to wait for that separately.
        EXPECT_TRUE(s.f.pump_until([&] {
            std::lock_guard hold(*lock);
            return got->has_value();
        }));
        std::lock_guard hold(*lock);
        // If the wait failed, an empty record comes back and the caller's own checks fail, instead
        // of an empty optional being read.
        return got->value_or(core::Outgoing{});
    }
    std::filesystem::path root() const { return s.f.dir.path(); }
};

TEST(LooksLikeEmail, TheCases) {
    struct Row {
        std::string text;
        bool ok;
    };
    // Space around the address is ignored, but space inside it, a non-breaking one included, is
    // refused. The part after the at sign needs a dot that is neither its first nor its last
    // character. Length counts too: 248 + 5 = 253 characters pass and 250 + 5 = 255 don't.
    for (const Row& r : std::vector<Row>{{"a@b.c", true},
                                         {"  a@b.c \t", true},
                                         {"a@b@c.d", true},
                                         {"@b.c", false},
                                         {"a@bc", false},
                                         {"a@.bc", false},
                                         {"a@b.c.", false},
                                         {"a @b.c", false},
                                         {"a@b.c\u00a0x", false},
                                         {"a@", false},
                                         {std::string(250, 'a') + "@b.cd", false},
                                         {std::string(248, 'a') + "@b.cd", true}})
        EXPECT_EQ(looks_like_email(r.text), r.ok) << r.text;
}

TEST_F(Dialogs, ChecksComeInOrderWithTheirMessages) {
    with([](Brevel& v, auto&) { open_rate_dialog(v); });
    // The bad address is typed before any star is chosen, so both checks would fail and the
    // message shows which one comes first.
    type(b.help->rate_form->email_input, "not an address");
    with([](Brevel& v, auto& cx) { submit_rating(v, cx); });
    EXPECT_EQ(b.help->rate_form->error, "Choose a star rating first.");
    EXPECT_TRUE(s.has("rate-error"));
    s.click("rate-star-2");
    EXPECT_EQ(b.help->rate_form->rating, 2);
    EXPECT_FALSE(b.help->rate_form->error) << "a star clears the message";
    with([](Brevel& v, auto& cx) { submit_rating(v, cx); });
    EXPECT_EQ(b.help->rate_form->error,
              "That email address doesn't look right. Fix it or leave it empty.");
    // A failed check leaves the form open for editing and starts no send.
    EXPECT_TRUE(b.help->rate_form->status.editing());

    with([](Brevel& v, auto& cx) { open_report_dialog(v, "", cx); });
    EXPECT_FALSE(b.help->rate_form) << "one dialog at a time";
    struct Row {
        std::string what;
        std::optional<std::string> error;
    };
    // Trimming comes before the length check: "  ab  " leaves two letters, which is too few, while
    // three accented letters are enough.
    for (const Row& r : std::vector<Row>{{"  ab  ", "Tell us what went wrong first."},
                                         {"   a", "Tell us what went wrong first."},
                                         {"\u00e9\u00e8\u00e0", std::nullopt}}) {
        // Each row starts from an editing form, whatever state the row before left it in.
        b.help->report_form->status = {};
        type(b.help->report_form->what_input, r.what);
        b.help->feedback_sender = [](const core::Outgoing&) {
            return FeedbackResult{FeedbackSent{}};
        };
        with([](Brevel& v, auto& cx) { submit_report(v, cx); });
        // Read straight after submitting, with no wait: the checks run within the submit call
        // itself. The last row also shows that a message from an earlier row is cleared.
        EXPECT_EQ(b.help->report_form->error, r.error) << r.what;
    }
}

TEST_F(Dialogs, ARatingCarriesTheNameOnlyWhenShared) {
    with([](Brevel& v, auto&) { open_rate_dialog(v); });
    type(b.help->rate_form->name_input, std::string(70, 'n'));
    type(b.help->rate_form->title_input, "  Nice ");
    type(b.help->rate_form->message_input, " Good app ");
    type(b.help->rate_form->email_input, " me@x.io ");
    b.help->rate_form->rating = 4;
    core::Outgoing m = send(false);
    EXPECT_EQ(m.kind, "review");
    EXPECT_EQ(m.rating, 4);
    EXPECT_EQ(m.title, "Nice");
    EXPECT_EQ(m.message, "Good app");
    EXPECT_EQ(m.contact_email, "me@x.io");
    // A name was typed, but sharing is off, so it is held back along with the permission to
    // publish.
    EXPECT_EQ(m.display_name, "");
    EXPECT_FALSE(m.allow_public);
    EXPECT_EQ(m.os, "linux");

    with([](Brevel& v, auto&) { open_rate_dialog(v); });
    type(b.help->rate_form->name_input, std::string(70, 'n'));
    b.help->rate_form->rating = 5;
    s.click("rate-share");
    EXPECT_TRUE(b.help->rate_form->share_publicly);
    m = send(false);
    // The 70 letters typed are cut to 60.
    EXPECT_EQ(m.display_name, std::string(60, 'n'));
    EXPECT_TRUE(m.allow_public);
}

TEST_F(Dialogs, AReportsTitleAndDetailsFollowTheForm) {
    with([](Brevel& v, auto& cx) { open_crash_report(v, "Tavelin 1.0.0 on linux \u00b7 t", cx); });
    EXPECT_EQ(b.help->report_form->prefill, "Tavelin ran into a problem last time.");
    // Nothing is typed here, so the prefilled sentence goes out as the whole message. With the
    // second field empty, its heading is left out as well.
    core::Outgoing m = send(true);
    EXPECT_EQ(m.title, "Crash report");
    EXPECT_EQ(m.message, "Tavelin ran into a problem last time.");
    ASSERT_TRUE(m.diagnostics);
    EXPECT_FALSE(m.rating);

    // Opening an ordinary report after a crash report must not carry over the crash title, which
    // the empty title below confirms.
    with([](Brevel& v, auto& cx) { open_report_dialog(v, "", cx); });
    type(b.help->report_form->what_input, "It froze");
    type(b.help->report_form->doing_input, "exporting");
    s.click("report-include");
    EXPECT_FALSE(b.help->report_form->include_details);
    m = send(true);
    EXPECT_EQ(m.title, "");
    EXPECT_FALSE(m.diagnostics);
    // Both answers travel in one message, the second under its own heading.
    EXPECT_EQ(m.message, "It froze\n\nWhat I was doing:\nexporting");
}

TEST_F(Dialogs, EmailInsteadLeavesTheDetailsOutWhenTheyAreOff) {
    auto opened = std::make_shared<std::vector<std::string>>();
    auto lock = std::make_shared<std::mutex>();
    b.help->mail_opener = [opened, lock](const std::string& a) {
        std::lock_guard hold(*lock);
        opened->push_back(a);
        // Reports that no mail program opened. The text must then still be on the clipboard, and
        // the status message must tell the user about the failure.
        return false;
    };
    auto mails = [&] {
        std::lock_guard hold(*lock);
        return opened->size();
    };
    with([](Brevel& v, auto& cx) { open_report_dialog(v, "", cx); });
    type(b.help->report_form->what_input, " froze ");
    with([](Brevel& v, auto& cx) { email_feedback_instead(v, cx); });
    ASSERT_TRUE(s.f.pump_until([&] { return mails() == 1 && b.status_message; }));
    EXPECT_NE(s.f.app.clipboard_text().find("About this computer"), std::string::npos);
    // Finding the text with rfind at position 0 is a test for how the clipboard begins. The typed
    // spaces around "froze" are gone, and the unanswered question keeps its heading.
    EXPECT_EQ(s.f.app.clipboard_text().rfind("What went wrong:\nfroze\n\nWhat I was doing:\n\n", 0),
              0u);
    EXPECT_EQ(*b.status_message, mail_failed_message());
    b.help->report_form->include_details = false;
    with([](Brevel& v, auto& cx) { email_feedback_instead(v, cx); });
    // The status message is still set from the first mail, so it can't signal the second one; the
    // number of opened mails does.
    ASSERT_TRUE(s.f.pump_until([&] { return mails() == 2; }));
    // Until the second text is copied the clipboard holds the first, whose details follow a "---"
    // line. Waiting for that line to vanish avoids comparing the old text.
    ASSERT_TRUE(
        s.f.pump_until([&] { return s.f.app.clipboard_text().find("---") == std::string::npos; }));
    EXPECT_EQ(s.f.app.clipboard_text(), "What went wrong:\nfroze\n\nWhat I was doing:\n\n");
    {
        std::lock_guard hold(*lock);
        EXPECT_EQ(opened->back().rfind("mailto:support@tavelin.app?subject=Tavelin%20problem", 0),
                  0u);
    }
    EXPECT_TRUE(b.help->report_form) << "the dialog stays as it was";
}

TEST_F(Dialogs, ContactSupportOpensAPreparedMail) {
    auto opened = std::make_shared<std::string>();
    auto lock = std::make_shared<std::mutex>();
    b.help->mail_opener = [opened, lock](const std::string& a) {
        std::lock_guard hold(*lock);
        *opened = a;
        return true;
    };
    with([](Brevel& v, auto& cx) { email_support(v, cx); });
    ASSERT_TRUE(s.f.pump_until([&] { return b.status_message.has_value(); }));
    EXPECT_EQ(*b.status_message, mail_opened_message());
    std::lock_guard hold(*lock);
    // The limit covers the whole address with its encoded body, where a line break alone takes six
    // characters.
    EXPECT_LE(opened->size(), 1900u);
    // Line breaks are encoded as carriage return and line feed. The blank lines after "What
    // happened:" leave room to write above the details.
    EXPECT_NE(opened->find("&body=What%20happened%3A%0D%0A%0D%0A%0D%0A%0D%0A---%0D%0AAbout"),
              std::string::npos)
        << *opened;
}

// The logs can be large and their disk slow: the dialog opens at once, says it is gathering,
// and the details arrive from the pool with the log's end in them.
TEST_F(Dialogs, ReportDetailsAreReadOffTheWindowAndArriveInTheOpenDialog) {
    {
        std::ofstream log(root() / "app.log");
        // 6,144 lines of at most 64 bytes come to nearly 384 KiB. The closing line is written
        // after them, so a reader that kept just the beginning of the log would miss it.
        for (int i = 0; i < 384 * 1024 / 64; ++i)
            log << "2026-01-01T00:00:00Z a line of a long log, kept to its end " << i << "\n";
        log << "2026-01-01T00:00:00Z last line of the log\n";
    }
    std::mutex mu;
    std::condition_variable cv;
    bool released = false;
    std::string reader;
    // Runs on whichever thread reads the files, notes that thread's name and then holds it there
    // until the test lets go.
    report_files_hold = [&] {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        // The wait below gives the mutex up while it sleeps, so the test can read the name while
        // the reader is still held.
        std::unique_lock lock(mu);
        reader = name;
        // Bounded, so a read on the window's thread fails the test instead of hanging it.
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    };
    // Can be called twice without harm, which matters because the destructor below calls it again
    // after the test has.
    auto release = [&] {
        {
            std::lock_guard lock(mu);
            released = true;
        }
        cv.notify_all();
    };
    // Cleans up however the test ends, in this order: free the reader, pump until its details are
    // in, then remove the hook. The hook refers to locals of this test, so the reader has to be
    // through with it before they go. After an early failure done is still false, and the pump
    // then runs until it gives up.
    struct Unhold {
        std::function<void()> go;
        test::ViewFixture& f;
        bool& done;
        ~Unhold() {
            go();
            f.pump_until([&] { return done; });
            report_files_hold = nullptr;
        }
    };
    bool applied = false;
    // Declared after the mutex, the condition and the flags, so it is destroyed before them.
    Unhold unhold{release, s.f, applied};

    with([](Brevel& v, auto& cx) { open_report_dialog(v, "", cx); });
    ASSERT_TRUE(b.help->report_form);
    EXPECT_EQ(b.help->report_form->details, kGatheringDetails);
    ASSERT_TRUE(s.f.pump_until([&] {
        std::lock_guard lock(mu);
        return !reader.empty();
    }));
    // The name belongs to a pool thread, which proves the read did not happen on the window's own.
    EXPECT_EQ(reader, "ui-background");
    // With the reader held, the dialog is open and still shows the placeholder.
    EXPECT_EQ(b.help->report_form->details, kGatheringDetails);

    release();
    ASSERT_TRUE(s.f.pump_until([&] {
        return b.help->report_form->details.find("last line of the log") != std::string::npos;
    })) << b.help->report_form->details.substr(0, 400);
    // Tells the cleanup that the details are in, so it needn't wait for them.
    applied = true;
    EXPECT_EQ(b.help->report_form->details.rfind("App: ", 0), 0u) << "the system comes first";
}

TEST_F(Dialogs, DetailsThatArriveAfterClosingChangeNothing) {
    with([](Brevel& v, auto& cx) { open_report_dialog(v, "", cx); });
    b.help->report_form->details = "mine";
    apply_gathered_details(b, ReportFiles{});
    EXPECT_NE(b.help->report_form->details, "mine") << "an open report takes them";
    with([](Brevel& v, auto&) { close_feedback_dialogs(v); });
    // The form is gone by now, so applying the details has to check for it before writing.
    apply_gathered_details(b, ReportFiles{});
    EXPECT_FALSE(b.help->report_form);
}

// While a message is on its way nothing closes its dialog; its result arrives in it.
TEST_F(Dialogs, NothingClosesADialogThatIsSending) {
    auto go = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = go->get_future().share();
    // The send is let go however the test ends, so the pool never waits on it.
    struct Release {
        std::shared_ptr<std::promise<void>> p;
        void now() {
            // Emptying p first makes the release happen once. The destructor calls this again
            // after the test has, and setting a promise a second time throws.
            if (p) std::exchange(p, nullptr)->set_value();
        }
        ~Release() { now(); }
    } release{go};
    // A shared_future can be copied along with the sender, which a plain future can't.
    b.help->feedback_sender = [released](const core::Outgoing&) {
        released.wait();
        return FeedbackResult{FeedbackOffline{}};
    };
    with([](Brevel& v, auto&) { open_rate_dialog(v); });
    s.click("rate-star-4");
    s.click("rate-send");
    // The form counts as sending from the click on, before the sender has given an answer.
    ASSERT_TRUE(b.help->rate_form->status.sending());
    EXPECT_TRUE(s.has("rate-sending"));
    for (const char* id : {"rate-x"}) {
        s.click(id);
        EXPECT_TRUE(b.help->rate_form) << id;
    }
    s.mouse(QEvent::MouseButtonPress, QPointF(5, 400), Qt::LeftButton, Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, QPointF(5, 400), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(b.help->rate_form) << "the backdrop";
    s.act(brevel::Dismiss{});
    EXPECT_TRUE(b.help->rate_form) << "Escape";
    // The call returns true although the dialog stays open, so its result alone doesn't say that
    // the dialog was closed.
    with([](Brevel& v, auto&) { EXPECT_TRUE(close_feedback_dialogs(v)); });
    EXPECT_TRUE(b.help->rate_form);
    release.now();
    ASSERT_TRUE(s.f.pump_until([&] { return b.help->rate_form->status.kind == Kind::Offline; }));
    s.redraw();
    EXPECT_TRUE(s.has("rate-saved"));
    // Read before Done is clicked, which shows that the rating is kept as soon as the send fails
    // and not when the dialog closes.
    const auto waiting = feedback_outbox_at(b.projects_dir, b.help->outbox_lock).read_locked();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].local_id.size(), 10u);
    EXPECT_TRUE(read_support_state(root() / "support.json").review_done)
        << "a review kept for later counts as done";
    // With the send finished, the dialog can be closed again.
    s.click("rate-done");
    EXPECT_FALSE(b.help->rate_form);
}

TEST_F(Dialogs, BackReturnsToTheFormWithEveryFieldKept) {
    answer_with(FeedbackRefused{"Too long"});
    with([](Brevel& v, auto& cx) { open_report_dialog(v, "It broke", cx); });
    type(b.help->report_form->doing_input, "cutting");
    s.click("report-send");
    ASSERT_TRUE(s.f.pump_until([&] { return b.help->report_form->status.kind == Kind::Refused; }));
    s.redraw();
    EXPECT_EQ(b.help->report_form->status.message, "Too long");
    EXPECT_TRUE(s.has("report-failed"));
    s.click("report-back");
    // Going back resets the status alone. The text lives in the input views, which stay with the
    // form.
    EXPECT_TRUE(b.help->report_form->status.editing());
    EXPECT_EQ(b.help->report_form->what_input.read().model.text(), "It broke");
    EXPECT_EQ(b.help->report_form->doing_input.read().model.text(), "cutting");
    EXPECT_TRUE(s.has("report-send"));
    EXPECT_FALSE(read_support_state(root() / "support.json").review_done);
}

TEST_F(Dialogs, ASentCrashReportAnswersTheCrash) {
    const std::string header = "Tavelin 1.0.0 on linux \u00b7 2025-01-01T00:00:00Z";
    // The refused send has to come first: once a sent report has stored the header, an empty
    // crash_handled could no longer be seen.
    for (const bool refused : {true, false}) {
        answer_with(refused ? FeedbackResult{FeedbackRefused{""}} : FeedbackResult{FeedbackSent{}});
        with([&](Brevel& v, auto& cx) { open_crash_report(v, header, cx); });
        s.click("report-send");
        ASSERT_TRUE(s.f.pump_until([&] { return !b.help->report_form->status.sending(); }));
        // A refused report leaves the crash unanswered; a sent one stores the header that
        // identifies it.
        EXPECT_EQ(read_support_state(root() / "support.json").crash_handled, refused ? "" : header);
    }
}

TEST_F(Dialogs, StarsFollowThePointerAndTheLowNoteTheChoice) {
    with([](Brevel& v, auto&) { open_rate_dialog(v); });
    EXPECT_FALSE(s.has("rate-sorry"));
    s.click("rate-star-2");
    // The pointer is over star 4 while the chosen rating is still 2. The hover fields are set by
    // hand, so no mouse movement is needed.
    b.help->rate_form->hovering = true;
    b.help->rate_form->hovered_star = 4;
    s.redraw();
    EXPECT_TRUE(s.has("rate-sorry")) << "the chosen rating decides the note";
    b.help->rate_form->rating = 5;
    s.redraw();
    EXPECT_FALSE(s.has("rate-sorry"));
    // Goes back to a low rating and redraws before the click on rate-report-instead.
    b.help->rate_form->rating = 2;
    s.redraw();
    type(b.help->rate_form->message_input, "  slow start ");
    s.click("rate-report-instead");
    ASSERT_TRUE(b.help->report_form);
    EXPECT_FALSE(b.help->rate_form);
    // The message moves over exactly as typed, spaces included; trimming is left to the send.
    EXPECT_EQ(b.help->report_form->prefill, "  slow start ");
}

TEST_F(Dialogs, ASentRatingIsPostedWithItsKeysInOrder) {
    tavelin::test::LoopbackHttp server([](const std::string&) {
        // The JSON is 21 bytes long, and the space added after it makes up the 22 that
        // Content-Length announces.
        return std::string("HTTP/1.1 201 Created\r\nContent-Length: 22\r\n\r\n") +
               R"({"data":{"id":"abc"}})" + " ";
    });
    tavelin::test::ScopedEnv api("BREVEL_API_URL", server.url("").c_str());
    // Uses the real send_feedback, so the request itself is tested; the environment variable above
    // points it at the local server.
    b.help->feedback_sender = [](const core::Outgoing& m) { return send_feedback(m); };
    with([](Brevel& v, auto&) { open_rate_dialog(v); });
    s.click("rate-star-4");
    type(b.help->rate_form->message_input, "Lovely");
    s.click("rate-send");
    ASSERT_TRUE(s.f.pump_until([&] { return b.help->rate_form->status.kind == Kind::Sent; }));
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string req = server.requests()[0];
    const std::string body = req.substr(req.find("\r\n\r\n") + 4);
    std::vector<std::string> keys;
    // The body is indented by two spaces, so a top-level key follows a line break, two spaces and
    // a quote. Those are four characters, hence at + 4 for the key's first letter. Deeper keys
    // have more spaces and don't match.
    for (std::size_t at = 0; (at = body.find("\n  \"", at)) != std::string::npos; at += 4)
        keys.push_back(body.substr(at + 4, body.find('"', at + 4) - at - 4));
    // Title, email and name were left empty and don't appear as keys at all.
    EXPECT_EQ(keys, (std::vector<std::string>{"kind", "rating", "message", "app_version", "os",
                                              "os_version"}));
    EXPECT_TRUE(read_support_state(root() / "support.json").review_done);
    s.redraw();
    EXPECT_TRUE(s.has("rate-thanks"));
}

}  // namespace
}  // namespace tavelin::app
