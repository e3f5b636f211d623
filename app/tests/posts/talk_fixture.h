#pragma once
// A talking video of 20 s a sentence in the editor view, for the best-moments tests.
#include <sys/stat.h>

#include <fstream>

#include "brevel/brevel_fixture.h"
#include "brevel/captions_state.h"
#include "edit/edit_fixture.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "posts/writer_client.h"
#include "stand_in_models.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::app::test {

using namespace core::testing;

// `sentences` runs of 20 s, each of 39 words half a second apart ending in a full stop.
inline std::vector<core::TranscriptWord> talk_words(int sentences) {
    const char* vocabulary[] = {"here", "is", "what", "we", "learned", "about", "money", "today"};
    std::vector<core::TranscriptWord> out;
    for (int k = 0; k < sentences; ++k)
        for (int j = 0; j < 39; ++j) {
            std::string text = vocabulary[(j + k) % 8];
            if (j == 38) text += ".";
            out.push_back({text, 20.0 * k + 0.5 * j, 20.0 * k + 0.5 * j + 0.4});
        }
    return out;
}

// A talking video of 20 s a sentence (at least 120 s) on the main track whose file exists; the
// speech models are present so listening never asks, and listening threads are only counted.
struct Talk {
    ViewFixture f;
    tavelin::test::TempDir models;
    tavelin::test::ScopedEnv model_dir{"BREVEL_MODEL_DIR", models.path().c_str()};
    tavelin::test::StandInModels stand_ins;
    std::size_t started = 0;

    explicit Talk(int sentences = 6) {
        for (const auto& row : captions::standard_speech_models())
            std::ofstream(models.path() / row.file) << "x";
        core::Project p = blank_project();
        p.id = "talk";
        add_track(p, "v", core::TrackKind::Video);
        const double seconds = std::max(120, 20 * sentences);
        add_asset(p, "a", core::AssetKind::Video, seconds);
        p.assets["a"].src = (f.dir.path() / "talk.mp4").string();
        std::ofstream(p.assets["a"].src) << "x";
        put(p, core::testing::media("c", "v", 0, seconds, "a"));
        if (sentences > 0) core::store_transcript(p, "a", talk_words(sentences), std::nullopt);
        b().open_project(std::move(p));
        b().captions->start_thread = [this](std::function<void()>) {
            ++started;
            return true;
        };
    }
    Brevel& b() { return f.b(); }
    // penwright's stand-in, with the writer models present so nothing asks or downloads.
    void use_writer(const std::string& body) {
        for (const auto& m : writer_models())
            std::ofstream(models.path() / std::string(m.file_name)) << "x";
        const auto path = f.dir.path() / "penwright.sh";
        tavelin::test::write_file(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        writer.emplace("BREVEL_WRITER", path.c_str());
    }
    // Until the run ends; the bound only keeps a broken run from hanging the suite.
    bool finish() {
        return f.pump_until([&] { return !b().posts->moments.progress; }, 300000);
    }
    std::optional<tavelin::test::ScopedEnv> writer;
    void find() {
        f.with([](Brevel& v, auto&) { find_best_moments(v); });
    }
};

}  // namespace tavelin::app::test
