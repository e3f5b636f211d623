/*
 * Drives the posts panel as a user would, clicking widgets by id in a drawn window and then
 * checking the panel's state, the clipboard and the names of threads it asked for. The tests share
 * one fixture that opens the panel over a small project and replaces the thread starter, so a
 * started write stays in its first state. Fields set directly on the state reach the widgets at
 * the next draw, which is why a redraw usually stands between an assignment and the click or
 * lookup that depends on it.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "brevel/brevel.h"
#include "brevel/held_jobs.h"
#include "brevel/shown_window.h"
#include "input/text_input_view.h"
#include "library/state.h"
#include "posts/commands.h"
#include "posts/post_text.h"
#include "posts/state.h"
#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::app {
namespace {

using tavelin::test::ScopedEnv;
using test::Shown;

const std::map<std::string, std::string> kEditor{{"BREVEL_SCREEN", "editor"}};

// The panel open over a project a minute long, its writes counted instead of run.
struct Panel : Shown {
    // As a member this is set after the Shown base is built and undone before that base is
    // destroyed.
    ScopedEnv keys{"BREVEL_AI_KEYS", "memory"};
    // Names passed to the thread starter, in the order asked for.
    std::vector<std::string> started;
    Panel() : Shown(kEditor) {
        Brevel& b = f.b();
        core::Project p = core::new_project("Talk");
        core::Asset a;
        a.id = "a";
        a.src = "/nowhere/a.mp4";
        a.duration = 60;
        p.assets.emplace(a.id, a);
        // The clip id is fixed, so with several video tracks the first clip placed keeps the entry
        // and the later emplace calls add nothing. Its 60 seconds span the whole asset.
        for (const auto& t : p.tracks)
            if (t.kind == core::TrackKind::Video) {
                core::MediaClip c;
                c.id = "c";
                c.track_id = t.id;
                c.asset_id = "a";
                c.duration = 60;
                p.clips.emplace(c.id, core::Clip(c));
            }
        b.project = p;
        b.project_open = true;
        b.posts->posts_panel_open = true;
        // Answering true makes the caller believe the thread runs, while its body is dropped. No
        // progress, post or end message follows, so a job stays as it was when started.
        b.posts->start_thread = [this](std::string name, std::function<void()>) {
            started.push_back(name);
            return true;
        };
        // The project and the open flag were set behind the window's back; the panel's ids can be
        // found once this draw has happened.
        redraw();
    }
    Brevel& b() { return f.b(); }
};

// The button is offered for YouTube when there are chapters the post does not yet hold. Adding
// them to an empty post gives the chapters alone; a post with text gets a blank line and then the
// chapters.
TEST(PostsPanel, TheChaptersGoIntoTheYouTubePostOnce) {
    Panel s;
    ASSERT_TRUE(s.has("posts-window"));
    s.b().library->chapters_text = "0:00 Intro\n0:15 The setup\n0:40 The end";
    s.click("post-for-tiktok");
    EXPECT_FALSE(s.has("posts-add-chapters"));
    s.click("post-for-youtube");
    ASSERT_TRUE(s.has("posts-add-chapters"));
    s.click("posts-add-chapters");
    EXPECT_EQ(s.b().posts->post_texts[kYouTubePlatform], s.b().library->chapters_text);
    EXPECT_FALSE(s.has("posts-add-chapters"));

    // Overwriting the post removes the chapters from it, so the button comes back.
    s.b().posts->post_texts[kYouTubePlatform] = "Title: A talk";
    s.redraw();
    s.click("posts-add-chapters");
    EXPECT_EQ(s.b().posts->post_texts[kYouTubePlatform],
              "Title: A talk\n\n" + s.b().library->chapters_text);

    // A single line is too few to offer. The post is emptied as well, so the missing button can't
    // be put down to chapters already being in it.
    s.b().library->chapters_text = "0:00 Only one";
    s.b().posts->post_texts[kYouTubePlatform].clear();
    s.redraw();
    EXPECT_FALSE(s.has("posts-add-chapters"));
}

TEST(PostsPanel, CopyingThePostShownAndWhenItSaysCopied) {
    Panel s;
    EXPECT_FALSE(s.has("posts-copy")) << "nothing to copy";
    s.b().posts->post_texts[0] = "Fresh start #video";
    s.redraw();
    ASSERT_TRUE(s.has("posts-copy"));
    s.click("posts-copy");
    EXPECT_TRUE(s.b().posts->copied);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Fresh start #video");
    // The box shows the post; an edit in it is the post and clears the mark.
    EXPECT_EQ(s.b().posts->post_input.read().model.text(), "Fresh start #video");
    // The edit goes through the input's own model, as typing would. The range 0 to 18 covers all
    // of "Fresh start #video", so the whole post is replaced.
    s.b().posts->post_input.update(s.f.app, [](TextInputView& v, ui::Ctx<TextInputView>&) {
        v.model.replace_text_in_range(ui::Range16{0, 18}, "Edited");
    });
    // The panel hears of the edit through the event loop, so the test pumps until the post has
    // followed the box.
    ASSERT_TRUE(s.f.pump_until([&] { return s.b().posts->post_texts[0] == "Edited"; }));
    EXPECT_FALSE(s.b().posts->copied);
    s.redraw();
    s.click("posts-copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Edited");
    // Switching platform shows another post, so the mark from the copy just made has to go.
    s.click("post-for-x");
    EXPECT_FALSE(s.b().posts->copied);
}

// The button acts on the platform it was drawn for, even if the state has moved on since: drawn
// with 1 and clicked with 3 in the state, it writes for 1.
TEST(PostsPanel, WriteUsesThePlatformOfTheLastDraw) {
    Panel s;
    s.b().posts->platform = 1;
    s.redraw();
    s.b().posts->platform = 3;  // not drawn yet
    s.click("posts-write");
    // Without words there is nothing to write from; the message names it.
    EXPECT_EQ(s.b().posts->error, "There's no speech in this video to write a post from.");
    // Gives asset "a" one word, which gets the next click past the check for speech.
    core::store_transcript(s.b().project, "a", {{"hi", 1.0, 1.2}}, "en");
    s.b().posts->platform = 1;
    s.redraw();
    s.b().posts->platform = 3;
    ::setenv("BREVEL_WRITER", "/bin/true", 1);
    // An account write needs a provider, a model and a stored key, so all three are put in place
    // before the click.
    s.b().posts->quality = PostsQuality::Account;
    s.b().posts->account.settings = {core::AiProvider::Claude, "m"};
    ASSERT_TRUE(store_ai_key(core::AiProvider::Claude, "sk-c"));
    s.click("posts-write");
    ::unsetenv("BREVEL_WRITER");
    // The list covers both clicks, so this also shows that the refused first one asked for no
    // thread.
    EXPECT_EQ(s.started, std::vector<std::string>{"posts-ai"});
    EXPECT_EQ(s.b().posts->job, PostsJob(PostsWriting{1}));
    (void)store_ai_key(core::AiProvider::Claude, "");
}

TEST(PostsPanel, TheAccountRows) {
    Panel s;
    s.click("post-model-account");
    EXPECT_EQ(s.b().posts->quality, PostsQuality::Account);
    for (const char* id : {"post-ai-claude", "post-ai-openai", "post-ai-gemini", "posts-write"})
        EXPECT_TRUE(s.has(id)) << id;
    // The key rows wait until a provider is picked.
    for (const char* id : {"post-ai-key", "post-ai-save", "post-ai-get", "post-ai-saved"})
        EXPECT_FALSE(s.has(id)) << id;

    s.click("post-ai-openai");
    ASSERT_TRUE(s.has("post-ai-key"));
    ASSERT_TRUE(store_ai_key(core::AiProvider::OpenAi, "sk-old-ZQX9"));
    // The cache is filled by hand beside the store and the input is emptied, so the next draw
    // shows the key as saved.
    s.b().posts->account.key.key_cache = {core::AiProvider::OpenAi, "sk-old-ZQX9"};
    s.b().posts->account.key.key_input = {};
    s.redraw();
    ASSERT_TRUE(s.has("post-ai-saved"));
    // Asking to change the key brings the field back but leaves the old key stored; closing the
    // panel without saving must not lose it.
    s.click("post-ai-change");
    EXPECT_TRUE(s.has("post-ai-key"));
    s.click("posts-x");
    EXPECT_FALSE(s.has("posts-window"));
    EXPECT_EQ(s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) {
        return provider_key(v, core::AiProvider::OpenAi, cx);
    }),
              "sk-old-ZQX9");
    (void)store_ai_key(core::AiProvider::OpenAi, "");
}

// ai.json and the writer models are asked off the window's thread when the panel shows, each
// once; what they hold is shown when they answer.
TEST(PostsPanel, ItsFilesAreReadOffTheWindowsThreadOnceWhenItShows) {
    Panel s;
    // The draw in the fixture has already asked for both reads. They must land before the state is
    // reset below, or a late answer would fill it again.
    ASSERT_TRUE(s.f.pump_until([&] {
        return s.b().posts->account.settings_loaded && s.b().posts->writer_models_present;
    }));
    core::AiSettings saved;
    saved.provider = core::AiProvider::Gemini;
    saved.model = "gemini-test";
    save_ai_settings(s.b().data_root(), saved);
    // Clearing both answers makes the panel ask again at the next draw, this time with the jobs
    // held back.
    s.b().posts->account = AiAccount{};
    s.b().posts->writer_models_present.reset();
    test::HeldJobs held(s.b());
    s.redraw();
    // The second draw comes while both jobs are still unanswered and must not queue them again.
    s.redraw();
    EXPECT_EQ(held.purposes(),
              (std::vector<std::string>{"ai settings read", "writer model check"}));
    EXPECT_FALSE(s.b().posts->account.settings_loaded);
    held.run();
    ASSERT_TRUE(s.f.pump_until([&] {
        return s.b().posts->account.settings_loaded && s.b().posts->writer_models_present;
    }));
    EXPECT_EQ(s.b().posts->account.settings.provider, core::AiProvider::Gemini);
    // The saved provider also moves the panel to the account choice, which the test never clicked.
    EXPECT_EQ(s.b().posts->quality, PostsQuality::Account);
    s.redraw();
    EXPECT_TRUE(s.has("post-ai-gemini"));
    EXPECT_TRUE(held.jobs.empty());
}

TEST(PostsPanel, AtMostEightModelChips) {
    Panel s;
    s.click("post-model-account");
    s.click("post-ai-openai");
    // Twelve names go in, and the chips stop at index 7.
    for (int i = 0; i < 12; ++i) s.b().posts->account.models.push_back("m" + std::to_string(i));
    s.redraw();
    EXPECT_TRUE(s.has("post-ai-model-0"));
    EXPECT_TRUE(s.has("post-ai-model-7"));
    EXPECT_FALSE(s.has("post-ai-model-8"));
    EXPECT_FALSE(s.has("post-ai-model-11"));
}

}  // namespace
}  // namespace tavelin::app
