// Make captions end to end without a window: a video of real speech, a tiny model, the real
// listening thread, in this process and through the captions worker.
#include <gtest/gtest.h>

#include <fstream>

#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel_fixture.h"
#include "library/state.h"
#include "stand_in_models.h"
#include "tavelin/captions/worker_command.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "tiny_models.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// Speech on a small black picture; empty when espeak-ng or ffmpeg fails.
fs::path talk_video(const fs::path& dir) {
    const auto wav = (dir / "talk.wav").string();
    const auto mp4 = dir / "talk.mp4";
    // The speech is made first because the next command uses the wav file as its sound track.
    if (tavelin::test::run_quiet(
            {"espeak-ng", "-w", wav, "Hello there. This is a test of captions."}) != 0)
        return {};
    // The colour source has no end of its own, so -shortest is what stops the video when the
    // speech is over.
    if (tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
                                  "color=c=black:s=64x64:r=30", "-i", wav, "-shortest", "-c:v",
                                  "mpeg4", "-c:a", "aac", mp4.string()}) != 0)
        return {};
    return mp4;
}

// What one run left behind, copied out of the project and the state because the view that held
// them is gone when make_captions_of returns. The pair in made_with is the language and the model.
struct Outcome {
    std::vector<core::TranscriptWord> words;
    std::optional<std::pair<std::string, std::string>> made_with;
    std::size_t captions_on_track = 0;
    std::size_t undo = 0;
    std::optional<std::string> notice;
};

// Each call builds its own view and project, so two runs share only the video and the models
// folder and their outcomes can be compared.
Outcome make_captions_of(const fs::path& video, const fs::path& models) {
    tavelin::test::ScopedEnv env("BREVEL_MODEL_DIR", models.c_str());
    tavelin::test::StandInModels stand_ins;
    test::ViewFixture f;
    const auto settings = captions::caption_settings_path(f.b().projects_dir);
    fs::create_directories(settings.parent_path());
    // The settings are written as a file and then loaded, so the run uses English and the base
    // model, and a spoken language doesn't have to be detected.
    std::ofstream(settings) << R"({"language":"en","model":"base"})";
    load_caption_settings(f.b());
    f.b().open_path(video);
    // The import has to finish first, since the run listens to clips on the timeline.
    EXPECT_TRUE(f.pump_until([&] { return f.b().library->pending_imports == 0; }));
    // Whatever opening the video put on the stack is dropped, so the count taken at the end
    // belongs to the captions run alone.
    f.b().undo_stack.clear();
    f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { make_captions(v, cx); });
    // The run has to be under way at once; if it stopped to ask about a download, the wait below
    // would end immediately with nothing heard.
    EXPECT_TRUE(f.b().captions->listening);
    // The run ends on its own; the bound only keeps a broken run from hanging the suite.
    EXPECT_TRUE(f.pump_until([&] { return !f.b().captions->listening; }, 300000));
    Outcome r;
    const auto& p = f.b().project;
    for (const auto& [id, t] : p.transcripts) {
        r.words = core::collect_transcript_words(t);
        r.made_with = core::transcript_made_with(p, id);
    }
    std::string track;
    for (const auto& t : p.tracks)
        if (t.name == "Captions") track = t.id;
    // Only automatic captions on the track named Captions count.
    for (const auto& [id, clip] : p.clips)
        if (const auto* c = clip.as<core::CaptionClip>();
            c && c->is_automatic() && c->track_id == track)
            ++r.captions_on_track;
    r.undo = f.b().undo_stack.size();
    r.notice = f.b().captions->notice;
    return r;
}

TEST(MakeCaptionsHeadless, RealSpeechBecomesAutomaticCaptionsInOneUndoStep) {
    tavelin::test::TempDir dir;
    const fs::path video = talk_video(dir.path());
    ASSERT_FALSE(video.empty()) << "espeak-ng and ffmpeg are needed";
    const fs::path models = dir.path() / "models";
    fs::create_directories(models);
    // The tiny model is stored under the file name of the first standard model, which is where the
    // run looks for base, so nothing has to be downloaded.
    tavelin::test::write_model(models / captions::standard_speech_models()[0].file,
                               tavelin::test::tiny_whisper_model(tavelin::test::TinyWhisper::eot));

    const Outcome here = make_captions_of(video, models);
    // The notice is read only when the expectation fails, which is just when there is one.
    EXPECT_FALSE(here.notice) << *here.notice;
    ASSERT_FALSE(here.words.empty());
    // The tiny model answers with its own fixed word, so the test looks for that and not for the
    // sentence that was spoken.
    EXPECT_EQ(here.words.front().text, tavelin::test::kEotWord);
    EXPECT_EQ(here.made_with, (std::pair<std::string, std::string>{"en", "base"}));
    EXPECT_GE(here.captions_on_track, 1u);
    EXPECT_EQ(here.undo, 1u);

    // The same run through the worker process hears the same words.
    tavelin::test::ScopedEnv worker("BREVEL_CAPTIONS_WORKER", "always");
    captions::register_captions_worker_command();
    const Outcome child = make_captions_of(video, models);
    EXPECT_EQ(child.words, here.words);
    EXPECT_EQ(child.captions_on_track, here.captions_on_track);
    EXPECT_EQ(child.undo, 1u);
}

}  // namespace
}  // namespace tavelin::app
