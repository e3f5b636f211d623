// The two questions a listening run may stop on: the download ask and the language ask, their
// texts, their buttons and the scrims that take every click.
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/open_tool.h"
#include "edit/edit_fixture.h"
#include "posts/state.h"
#include "shown_window.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin_test/loopback_http.h"

namespace tavelin::app {
namespace {

using namespace core::testing;

// The switch to GB sits at 1000, not at 1024: 999 stays in MB, while 1000 already reads "1.0 GB".
// GB figures keep one decimal.
TEST(AskTexts, SizesBodyAndLanguageTitles) {
    EXPECT_EQ(download_size_text(148), "148 MB");
    EXPECT_EQ(download_size_text(999), "999 MB");
    EXPECT_EQ(download_size_text(1000), "1.0 GB");
    EXPECT_EQ(download_size_text(1536), "1.5 GB");
    EXPECT_EQ(download_ask_text("speech model", 148),
              "This needs the speech model, a one-time download of 148 MB. It runs on your "
              "computer after that, without the internet. You can stop the download at any time "
              "and carry on later.");
    // Either code gives the same title, because the title names both languages. A code with no
    // title of its own, "zz" here, falls back to the general wording.
    EXPECT_EQ(language_ask_title("ur"), "Sounds like Hindi or Urdu. Which language is it?");
    EXPECT_EQ(language_ask_title("hi"), "Sounds like Hindi or Urdu. Which language is it?");
    EXPECT_EQ(language_ask_title("zz"), "Sounds like another language. Which language is it?");
}

// The editor over one speech clip whose file exists, with an empty models folder: the
// standard model (148 MB) must be asked for. Started threads are only counted.
struct Asking : test::Shown {
    // The base Shown is built before these members, so the variable counts only for lookups made
    // after the window exists. The folder comes before model_dir, which needs its path, and
    // outlives it on destruction.
    tavelin::test::TempDir models;
    tavelin::test::ScopedEnv model_dir{"BREVEL_MODEL_DIR", models.path().c_str()};
    std::size_t started = 0;
    // Copied at the moment a thread would start, since download_agreed is already false again by
    // the time a click returns to the test.
    bool agreed_when_started = false;

    Asking() : Shown(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}) {
        core::Project p = blank_project();
        add_track(p, "v", core::TrackKind::Video);
        add_asset(p, "a", core::AssetKind::Video, 10);
        p.assets["a"].src = (f.dir.path() / "talk.mp4").string();
        std::ofstream(p.assets["a"].src) << "x";
        put(p, core::testing::media("c", "v", 0, 10, "a"));
        f.b().open_project(std::move(p));
        f.b().captions->start_thread = [this](std::function<void()>) {
            ++started;
            agreed_when_started = f.b().captions->download_agreed;
            return true;
        };
        // Opened and drawn last, because the tests click "make-captions" straight after
        // construction.
        f.b().open_tool = static_cast<std::uint8_t>(OpenTool::Captions);
        redraw();
    }
    Brevel& b() { return f.b(); }
};

TEST(DownloadAsk, NotNowStartsNothingAndSaysSo) {
    Asking a;
    a.click("make-captions");
    ASSERT_TRUE(a.has("download-ask"));
    EXPECT_TRUE(a.has("download-ask-scrim"));
    EXPECT_TRUE(a.has("download-yes"));
    EXPECT_TRUE(a.has("download-no"));
    EXPECT_EQ(a.started, 0u);
    // Taken after the ask appeared, so the later comparison is about the refusal alone and not
    // about what the setup may have recorded.
    const std::size_t undo = a.b().undo_stack.size();
    a.click("download-no");
    EXPECT_FALSE(a.has("download-ask"));
    EXPECT_EQ(a.b().status_message, "No problem. Nothing was downloaded.");
    // A refusal has to clear both the wish for captions and the run itself; a wish left behind
    // would still stand with no ask on screen.
    EXPECT_FALSE(a.b().captions->wanted);
    EXPECT_FALSE(a.b().captions->listening);
    EXPECT_EQ(a.b().undo_stack.size(), undo);
    EXPECT_TRUE(test::names_in(a.models.path()).empty());
    // Asked again next time.
    a.click("make-captions");
    EXPECT_TRUE(a.has("download-ask"));
}

TEST(DownloadAsk, AClickOnTheScrimDoesNothingAndReachesNothingUnderIt) {
    Asking a;
    a.click("make-captions");
    ASSERT_TRUE(a.has("download-ask"));
    // The corner of the window, over the rail and the drawer.
    const QPointF p(20, 300);
    // The events go to a position, not to a named element, so the window itself decides what lies
    // on top there. The release passes NoButton because Qt reports the buttons still held after
    // the event.
    a.mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    a.mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    a.redraw();
    EXPECT_TRUE(a.has("download-ask"));
    // A click that fell through to the rail could have closed or changed the open tool.
    EXPECT_EQ(a.b().open_tool, static_cast<std::uint8_t>(OpenTool::Captions));
}

TEST(DownloadAsk, YesResumesWithConsentAndAsksNoSecondTime) {
    Asking a;
    a.click("make-captions");
    ASSERT_TRUE(a.has("download-ask"));
    a.click("download-yes");
    EXPECT_FALSE(a.has("download-ask"));
    // The first click only raised the ask, so this one start comes from "download-yes" resuming
    // the run without a second click on "make-captions".
    EXPECT_EQ(a.started, 1u);
    EXPECT_TRUE(a.agreed_when_started);
    EXPECT_FALSE(a.b().captions->download_agreed) << "the consent is for that one run";
    EXPECT_FALSE(a.b().captions->pending_download);
}

// The real listening thread fetches the own-language model from a loopback server (the
// model host's address is the one thing changed): one request, no second ask. The server's
// bytes are not the model, so the file is refused and nothing stays in the models folder.
TEST(DownloadAsk, YesFetchesTheModelOnceFromTheServer) {
    // The reply is complete, with a Content-Length of 5 for the five bytes of "hello", so the
    // refusal concerns the content and not a broken transfer.
    tavelin::test::LoopbackHttp server([](const std::string&) {
        return std::string(
            "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
    });
    // Set before the editor is built and destroyed after it, as is the server, so the address
    // holds for the editor's whole life.
    tavelin::test::ScopedEnv host("BREVEL_MODEL_HOST", server.url("/").c_str());
    Asking a;
    // Choice 2 has to be the language of the "hi" row below, as both the size in the ask and the
    // requested file are compared with that row.
    select_caption_language(a.b(), 2);
    const auto* row = captions::language_speech_model("hi");
    ASSERT_TRUE(row);
    a.click("make-captions");
    ASSERT_TRUE(a.has("download-ask"));
    ASSERT_EQ(a.b().captions->pending_download->megabytes, row->megabytes);

    // An empty start_thread brings back the real thread. It is cleared only now, so the fixture's
    // counter was still in place while the ask was raised.
    a.b().captions->start_thread = {};
    a.click("download-yes");
    EXPECT_FALSE(a.has("download-ask"));
    EXPECT_FALSE(a.b().captions->pending_download);
    EXPECT_FALSE(a.b().captions->download_agreed);
    ASSERT_TRUE(a.b().captions->listening);
    EXPECT_EQ(a.b().captions->listening->kind, ListeningPhase::Kind::Downloading);

    // The request is awaited first, then events are pumped until the run has ended. Reading the
    // request list after that makes the count of one final, as a second fetch would be in it.
    server.wait_for_requests(1);
    ASSERT_TRUE(a.f.pump_until([&] { return !a.b().captions->listening; }, 20000));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // rfind with position 0 tests for a prefix. The space after the file name ends the path, so a
    // longer name that merely begins the same does not match.
    EXPECT_EQ(requests[0].rfind("GET /" + row->file + " ", 0), 0u) << requests[0];
    a.redraw();
    EXPECT_FALSE(a.has("download-ask"));
    EXPECT_FALSE(a.b().captions->pending_download);
    EXPECT_TRUE(test::names_in(a.models.path()).empty());
}

TEST(DeclineDownload, EndsAWaitingShortWithWhatItNeeded) {
    Asking a;
    decline_download(a.b());
    EXPECT_FALSE(a.b().status_message) << "no pending download: nothing";
    // The state is set by hand to that of a short and a moments search both waiting for one
    // transcript, so a single refusal has to end the two together.
    a.b().captions->pending_download = PendingDownload{"speech model", 148};
    a.b().posts->short_stage = 3;
    a.b().posts->waiting_for_transcript = true;
    a.b().posts->moments.listening = true;
    decline_download(a.b());
    // Refusing leaves 255 here whichever stage was waiting: 3 in this test, 2 in the language ask
    // below.
    EXPECT_EQ(a.b().posts->short_stage, 255);
    EXPECT_FALSE(a.b().posts->waiting_for_transcript);
    EXPECT_EQ(a.b().posts->moments.note, std::nullopt) << "the moments wait was cleared first";
    EXPECT_EQ(a.b().status_message, "No problem. Nothing was downloaded.");
    // A second ask replaces the first.
    EXPECT_TRUE(ask_before_download(a.b(), false, "one", 500));
    EXPECT_TRUE(ask_before_download(a.b(), false, "two", 600));
    // There is room for one pending ask, so the later name stands and no queue builds up.
    EXPECT_EQ(a.b().captions->pending_download->name, "two");
    // A model of 100 MB or less never asks.
    a.b().captions->pending_download.reset();
    // The pending ask was reset first, so this answer comes from the size alone; 100 itself still
    // passes without a question.
    EXPECT_FALSE(ask_before_download(a.b(), false, "small", 100));
}

TEST(LanguageAsk, NotNowClosesItAndEndsTheWaitingFlows) {
    Asking a;
    // The ask is raised from state alone: a language code here and a redraw are enough, with no
    // listening run behind it.
    a.b().captions->language_to_ask = "hi";
    a.b().captions->wanted = true;
    a.b().posts->waiting_for_transcript = true;
    a.b().posts->short_stage = 2;
    a.redraw();
    ASSERT_TRUE(a.has("language-ask"));
    EXPECT_TRUE(a.has("language-ask-scrim"));
    EXPECT_TRUE(a.has("heard-hi"));
    a.click("language-ask-no");
    EXPECT_FALSE(a.has("language-ask"));
    // The one button has to end the caption run and the flows that wait for its transcript;
    // otherwise a short would stay at stage 2 for a transcript that isn't coming.
    EXPECT_FALSE(a.b().captions->wanted);
    EXPECT_FALSE(a.b().posts->waiting_for_transcript);
    EXPECT_EQ(a.b().posts->short_stage, 255);
    EXPECT_EQ(a.b().status_message, "Not started: it needs to know which language is spoken.");
}

}  // namespace
}  // namespace tavelin::app
