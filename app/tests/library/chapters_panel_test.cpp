// The chapters section of the captions drawer: making chapters from the words, copying them,
// markers on the timeline, and better titles from the user's AI account over a loopback server.
#include <gtest/gtest.h>

#include <atomic>

#include "brevel/captions_state.h"
#include "brevel/open_tool.h"
#include "brevel/shown_window.h"
#include "edit/edit_fixture.h"
#include "library/captions_drawer.h"
#include "library/state.h"
#include "loopback_http.h"
#include "posts/ai_account.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "tavelin/core/transcript/chapters_text.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using namespace core::testing;
using tavelin::test::ScopedEnv;

// Times are in seconds from the start of the caption clip, not of the video: a word at 0 in a clip
// placed at 1 s is spoken at 1 s.
core::CaptionWord word(std::string text, double start, double end) {
    core::CaptionWord w;
    w.text = std::move(text);
    w.start = start;
    w.end = end;
    return w;
}

// A `length` s clip with one caption clip of three words at 1 s.
core::Project spoken(double length) {
    // Clips name their track and asset by id, so the tracks and the asset are added before them.
    core::Project p = blank_project();
    add_track(p, "v", core::TrackKind::Video);
    add_track(p, "t", core::TrackKind::Text);
    add_asset(p, "a", core::AssetKind::Video, length);
    put(p, core::testing::media("c", "v", 0, length, "a"));
    put(p, caption("k", "t", 1, 3)).words = {word("hello", 0, 0.5), word("secret", 0.6, 1),
                                             word("words.", 1.1, 1.5)};
    return p;
}

// A complete HTTP response around the chat JSON, with the text at choices[0].message.content.
// Content-Length is the byte size of the dumped body, so the client can tell where it ends.
std::string reply(const std::string& text) {
    core::Json body = core::Json::object();
    body["choices"] = core::Json::array(
        {core::Json::object({{"message", core::Json::object({{"content", text}})}})});
    const std::string b = body.dump();
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(b.size()) + "\r\n\r\n" + b;
}

// The editor with the captions options open, in a window tall enough that the tests here click
// without scrolling.
struct Panel : test::Shown {
    // Members are initialised after the base class, so this is set once the window exists but
    // still before the constructor body calls load_ai_settings.
    ScopedEnv keys{"BREVEL_AI_KEYS", "memory"};
    explicit Panel(core::Project p)
        : Shown(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1280, 2400}) {
        f.with([&](Brevel& b, auto&) {
            b.open_project(std::move(p));
            b.open_tool = static_cast<std::uint8_t>(OpenTool::Captions);
            b.captions->options_open = true;
            load_ai_settings(b);
        });
        redraw();
    }
    Brevel& b() { return f.b(); }
    // Replaces the provider and the model id together, since the titles button needs both, then
    // redraws so that the button can appear.
    void choose(core::AiProvider provider) {
        b().posts->account.settings = {provider, "m-1"};
        redraw();
    }
    // Starts the request without the button, so it also works when the button is absent or the
    // last frame is out of date.
    void ask_titles() {
        f.with([](Brevel& b, ui::Ctx<Brevel>& cx) { start_chapter_titles_ai(b, cx); });
    }
    // The answer is taken in while the event loop is pumped. Tests wait here before reading the
    // text or the error, which would otherwise still be the old ones.
    bool answered() {
        return f.pump_until([&] { return !b().library->chapter_titles_running; });
    }
};

TEST(ChaptersPanel, WithoutWordsTheButtonIsDimmedAndDoesNothing) {
    core::Project p = spoken(60);
    // Removing the only caption clip leaves a video of valid length, so the missing words are the
    // sole reason for the dimmed button.
    p.clips.erase("k");
    Panel d(std::move(p));
    ASSERT_TRUE(d.has("make-chapters"));
    d.click("make-chapters");
    EXPECT_EQ(d.b().library->chapters_text, "");
    // No reason is given here, unlike for a video that is too short.
    EXPECT_FALSE(d.b().library->chapters_error);
    EXPECT_FALSE(d.has("chapters-copy"));
}

TEST(ChaptersPanel, FoundChaptersFillTheTextAndNoneGiveTheReason) {
    Panel d(spoken(95));
    // An old error is planted to show that a successful search clears it.
    d.b().library->chapters_error = "old";
    d.click("make-chapters");
    EXPECT_EQ(d.b().library->chapters_text, "0:00 Intro\n0:24 Part 2\n0:48 Part 3");
    EXPECT_TRUE(d.b().library->chapters_note);
    EXPECT_FALSE(d.b().library->chapters_error);
    EXPECT_TRUE(d.has("chapters-copy"));
    EXPECT_TRUE(d.has("chapters-text"));
    // No provider has been chosen, so finding chapters is not enough to offer AI titles.
    EXPECT_FALSE(d.has("chapters-ai"));

    // Three chapters of 10 s need 30 s, so a 20 s video can have none. The search must also take
    // away the text, the note and the copied mark left by the earlier one.
    d.f.with([](Brevel& b, auto&) { b.open_project(spoken(20)); });
    d.b().library->chapters_copied = true;
    find_chapters(d.b());
    EXPECT_EQ(d.b().library->chapters_text, "");
    EXPECT_FALSE(d.b().library->chapters_note);
    EXPECT_FALSE(d.b().library->chapters_copied);
    EXPECT_EQ(d.b().library->chapters_error,
              "This video is under 30 seconds. YouTube needs at least 3 chapters of at least 10 "
              "seconds each, so it can't have chapters.");
}

// Building the panel makes nothing: the chapters field is made before the pass, in its prologue.
TEST(ChaptersPanel, TheFieldIsMadeBeforeThePassNotWhileDrawing) {
    Panel d(spoken(95));
    // Changes the state without drawing, so the text exists while the field for it doesn't yet.
    find_chapters(d.b());
    ASSERT_FALSE(d.b().library->chapters_field);
    // Calls render directly, past the window's own drawing, so the prologue that makes the field
    // doesn't run. The redraw below goes the full way and does make it.
    d.f.view.update(
        d.f.app, [&](Brevel& b, ui::Ctx<Brevel>& cx) { (void)b.render(*d.w, cx); }, d.w);
    EXPECT_FALSE(d.b().library->chapters_field) << "the render itself made the field";
    d.redraw();
    ASSERT_TRUE(d.b().library->chapters_field);
    EXPECT_EQ(d.b().library->chapters_field.read().model.text(), d.b().library->chapters_text);
}

// An edit in the field is the chapters text and clears "Copied" and "Markers added"; one in a
// field the panel has since replaced (new chapters were found) is dropped.
TEST(ChaptersPanel, EditsInTheShownFieldAreTheText) {
    Panel d(spoken(95));
    find_chapters(d.b());
    d.redraw();
    d.click("chapters-copy");
    // Set by hand, while the copied mark comes from the click, so that one edit can be seen to
    // clear both.
    d.b().library->chapter_markers_added = true;
    ASSERT_TRUE(d.b().library->chapters_field);
    // Edits through the field's model, as typing would. With everything selected and no range
    // given, the new text takes the place of all the old.
    auto edit = [&](const ui::Entity<TextInputView>& field, const char* text) {
        field.update(d.f.app, [&](TextInputView& v, ui::Ctx<TextInputView>&) {
            v.model.select_all();
            v.model.replace_text_in_range(std::nullopt, text);
        });
    };
    edit(d.b().library->chapters_field, "0:00 Mine");
    // The field reports its change later, through the app's queue, so the text follows only after
    // pumping.
    ASSERT_TRUE(d.f.pump_until([&] { return d.b().library->chapters_text == "0:00 Mine"; }));
    EXPECT_FALSE(d.b().library->chapters_copied);
    EXPECT_FALSE(d.b().library->chapter_markers_added);

    // Keeps a handle on the first field so that it can still be edited after the panel has made
    // another.
    const ui::Entity<TextInputView> old = d.b().library->chapters_field;
    find_chapters(d.b());
    d.redraw();
    // The new search cleared the copied mark. It is set again here because its survival is half of
    // the proof that the stale edit was dropped.
    d.click("chapters-copy");
    const std::string found = d.b().library->chapters_text;
    edit(old, "0:00 Stale");
    // Queued after the stale edit's report, so that report has been heard once this runs.
    bool heard = false;
    ui::detail::queue_effect(d.f.app, [&] { heard = true; });
    ASSERT_TRUE(d.f.pump_until([&] { return heard; }));
    EXPECT_EQ(d.b().library->chapters_text, found);
    EXPECT_TRUE(d.b().library->chapters_copied);
}

TEST(ChaptersPanel, CopyAndMarkers) {
    Panel d(spoken(95));
    find_chapters(d.b());
    d.redraw();
    d.click("chapters-copy");
    // Copying twice is harmless: the clipboard holds the same text and the mark stays on.
    d.click("chapters-copy");
    EXPECT_EQ(d.f.app.clipboard_text(), d.b().library->chapters_text);
    EXPECT_TRUE(d.b().library->chapters_copied);

    const std::size_t steps = d.b().undo_stack.size();
    d.click("chapters-markers");
    EXPECT_EQ(d.b().undo_stack.size(), steps + 1);
    EXPECT_TRUE(d.b().library->chapter_markers_added);
    ASSERT_EQ(d.b().project.markers.size(), 3u);
    // The second marker sits at the second chapter's start, 0:24, in whole seconds of the
    // timeline.
    EXPECT_EQ(d.b().project.markers[1].time, 24);
    EXPECT_EQ(d.b().project.markers[1].color, "#4da3ff");
    // Again with nothing changed: the markers are made anew but no step is recorded.
    const auto before = d.b().project.markers;
    // Cleared by hand, so the check below shows that the mark comes back even when the project
    // ends up the same.
    d.b().library->chapter_markers_added = false;
    d.click("chapters-markers");
    EXPECT_EQ(d.b().project.markers, before);
    EXPECT_EQ(d.b().undo_stack.size(), steps + 1);
    EXPECT_TRUE(d.b().library->chapter_markers_added);
    d.b().library->chapters_text = "not a chapter";
    // Text without a readable chapter adds nothing and leaves the three earlier markers in place,
    // rather than replacing them with an empty set.
    EXPECT_EQ(add_chapter_markers(d.b()), 0u);
    EXPECT_EQ(d.b().project.markers.size(), 3u);
}

TEST(ChaptersPanel, TheTitlesButtonNeedsAProviderAModelThreeChaptersAndAKey) {
    Panel d(spoken(95));
    find_chapters(d.b());
    d.redraw();
    EXPECT_FALSE(d.has("chapters-ai"));
    const struct {
        core::AiProvider provider;
        const char* name;
    } cases[] = {{core::AiProvider::Claude, "Claude"},
                 {core::AiProvider::OpenAi, "ChatGPT"},
                 {core::AiProvider::Gemini, "Gemini"}};
    for (const auto& c : cases) {
        d.choose(c.provider);
        EXPECT_TRUE(d.has("chapters-ai"));
        // Drops the remembered key so that the click has to look it up for the provider just
        // chosen. None is stored, so the click ends in a message that names that provider and no
        // request starts.
        d.b().posts->account.key.key_cache.reset();
        d.click("chapters-ai");
        EXPECT_EQ(d.b().library->chapters_error,
                  std::string("Add your ") + c.name + " key in Write post first.");
        EXPECT_FALSE(d.b().library->chapter_titles_running);
    }
    // Two chapters: nothing happens.
    d.b().library->chapters_error.reset();
    // One chapter short of the three needed. The request is started directly, and it must give up
    // without an error or a running mark.
    d.b().library->chapters_text = "0:00 A\n0:30 B";
    d.ask_titles();
    EXPECT_FALSE(d.b().library->chapters_error);
    EXPECT_FALSE(d.b().library->chapter_titles_running);
}

TEST(ChaptersPanel, TheReplyRenamesEveryChapterAndOnlyTheWordsAreSent) {
    // Each line numbers its title in another way and two carry Markdown emphasis. All of that has
    // to go: "2) **Middle part**" becomes "Middle part".
    tavelin::test::LoopbackHttp server(
        [](const std::string&) { return reply("1. Opening\n2) **Middle part**\n- 3: *The end*"); });
    // Points the AI requests at the loopback server. Both are declared before the panel, so they
    // outlive it.
    ScopedEnv host("BREVEL_AI_HOST", server.url("").c_str());
    Panel d(spoken(95));
    d.choose(core::AiProvider::OpenAi);
    ASSERT_TRUE(store_ai_key(core::AiProvider::OpenAi, "sk-test"));
    // The key was stored after the panel had loaded its settings, so the cached lookup is dropped
    // to let the new key be found.
    d.b().posts->account.key.key_cache.reset();
    find_chapters(d.b());
    // Both marks are set by hand to show that new titles clear them, since the copied text and the
    // markers no longer match.
    d.b().library->chapters_copied = true;
    d.b().library->chapter_markers_added = true;
    d.redraw();
    d.click("chapters-ai");
    // Set by the click itself, before any pumping, which is what lets the second click be ignored.
    EXPECT_TRUE(d.b().library->chapter_titles_running);
    // A second click while the request runs does nothing.
    d.click("chapters-ai");
    ASSERT_TRUE(d.answered());
    EXPECT_EQ(d.b().library->chapters_text, "0:00 Opening\n0:24 Middle part\n0:48 The end");
    EXPECT_FALSE(d.b().library->chapters_error);
    EXPECT_FALSE(d.b().library->chapters_copied);
    EXPECT_FALSE(d.b().library->chapter_markers_added);
    const auto requests = server.requests();
    // One request for two clicks.
    ASSERT_EQ(requests.size(), 1u);
    // The body is JSON, so line breaks appear in it as a backslash and an n, hence the doubled
    // backslashes. The words are all spoken in the first seconds, so sections 2 and 3 are sent
    // empty but keep their numbers.
    EXPECT_NE(
        requests[0].find("Section 1:\\nhello secret words.\\n\\nSection 2:\\n\\n\\nSection 3:"),
        std::string::npos)
        << requests[0];
    (void)store_ai_key(core::AiProvider::OpenAi, "");
}

TEST(ChaptersPanel, RepliesThatDontFitAndAnswersThatNeverCome) {
    // Atomic because the server may call the handler from a thread other than the test's.
    std::atomic<int> asked{0};
    tavelin::test::LoopbackHttp server([&](const std::string&) {
        // The first answer skips chapter 2 and so can't be matched to three chapters. Later
        // answers give all three titles.
        return ++asked == 1 ? reply("1. One\n3. Three") : reply("1. A\n2. B\n3. C");
    });
    ScopedEnv host("BREVEL_AI_HOST", server.url("").c_str());
    Panel d(spoken(95));
    d.choose(core::AiProvider::OpenAi);
    ASSERT_TRUE(store_ai_key(core::AiProvider::OpenAi, "sk-test"));
    d.b().posts->account.key.key_cache.reset();
    find_chapters(d.b());
    const std::string text = d.b().library->chapters_text;
    const char* unusable =
        "The AI's answer wasn't one title per chapter, so the titles are as they were.";
    d.ask_titles();
    ASSERT_TRUE(d.answered());
    EXPECT_EQ(d.b().library->chapters_error, unusable);
    EXPECT_EQ(d.b().library->chapters_text, text);
    // The chapters changed while the request ran: four now, three asked for.
    d.ask_titles();
    // Changed before the loop is pumped, so the answer meets four chapters with only three titles.
    // None of them is applied and the added line stays.
    d.b().library->chapters_text = text + "\n1:10 Added";
    ASSERT_TRUE(d.answered());
    EXPECT_EQ(d.b().library->chapters_error, unusable);
    EXPECT_EQ(d.b().library->chapters_text, text + "\n1:10 Added");
    // A thread that ends without a word.
    d.b().library->chapters_text = text;
    // Stands in for the thread starter. Returning true claims that the thread runs, while clearing
    // the body destroys it uncalled, along with whatever it captured. The run must still end with
    // an error instead of staying on forever.
    d.b().library->chapters_start_thread = [](std::string name, std::function<void()> body) {
        EXPECT_EQ(name, "chapters-ai");
        body = nullptr;
        return true;
    };
    d.ask_titles();
    ASSERT_TRUE(d.answered());
    EXPECT_EQ(d.b().library->chapters_error, "No answer came back.");
    // A starter that returns false means no thread at all. The error is there as soon as the call
    // returns, so nothing is pumped before the checks.
    d.b().library->chapters_start_thread = [](std::string, std::function<void()>) { return false; };
    d.ask_titles();
    EXPECT_EQ(d.b().library->chapters_error, "start chapters thread");
    EXPECT_FALSE(d.b().library->chapter_titles_running);
    // Whichever way a request fails, the chapters stay as they were.
    EXPECT_EQ(d.b().library->chapters_text, text);
    (void)store_ai_key(core::AiProvider::OpenAi, "");
}

}  // namespace
}  // namespace tavelin::app
