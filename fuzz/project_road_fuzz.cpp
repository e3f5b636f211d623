// A project's whole road through the editor, from bytes: read it as a project file is opened
// (frame settings fitted), flatten its compounds, plan the stage at eight times, mix one
// second of its sound from a time the input picks, and write it back. Whatever the file
// holds, each step ends in bounded time and memory and gives sane results.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "brevel/layers.h"
#include "fuzz_support.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/project/frame_limits.h"
#include "tavelin/core/project/project.h"
#include "tavelin/media/audio/mix_builder.h"
#include "tavelin/media/audio/mixer.h"

namespace core = tavelin::core;
namespace media = tavelin::media;
namespace app = tavelin::app;
using tavelin::fuzz::require;

namespace {

// A fraction 0 … 1 taken from the input's bytes, so each case plans and mixes at times of
// its own while the same input always does the same.
double fraction_of(std::string_view text, std::size_t salt) {
    std::uint64_t h = 1469598103934665603ull ^ salt;
    for (unsigned char c : text.substr(0, 256)) h = (h ^ c) * 1099511628211ull;
    return static_cast<double>(h >> 11) / 9007199254740992.0;
}

void plan_stage(const core::Project& flat, double length, std::string_view text) {
    for (std::size_t i = 0; i < 8; ++i) {
        const double t = i == 0 ? 0.0 : fraction_of(text, i) * length;
        const auto plan = app::build_render_layers(flat, t, t + app::stage_lookahead_seconds(1.0));
        for (const auto& item : plan) {
            require(!item.clip_id.empty(), "every planned layer names its clip");
        }
    }
}

void mix_one_second(const core::Project& flat, double length, std::string_view text) {
    // The fuzz build's decoder opens no file (no_media_files.cpp): what is mixed is the mix's
    // own work, its bleeps, fades, ramps and mutes.
    media::MixPlan plan = media::build_preview_mix(flat);
    const double from = fraction_of(text, 99) * length;
    media::Mixer mixer(std::move(plan), 48000, from);
    std::vector<float> chunk(2048);
    for (std::size_t done = 0; done < 48000; done += chunk.size() / 2) {
        media::mix_audio_chunk(mixer, chunk.data(), chunk.size());
        for (float v : chunk) require(std::isfinite(v) && std::abs(v) <= 1.0f, "the mix is sound");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto project = core::parse_project_json(text);
    if (!project) return 0;
    const core::Project as_read = *project;
    const bool fitted = core::fit_frame_settings(project->settings);
    require(!fitted || !core::fit_frame_settings(project->settings), "fitting is done at once");
    require(project->settings.fps >= core::kMinFrameRate &&
                project->settings.fps <= core::kMaxFrameRate,
            "the frame rate is one the encoders take");

    core::FlattenNotes notes;
    const core::Project flat = core::flattened_for_render(*project, &notes);
    require(!core::has_compound_clips(flat), "a flat project holds no compound");
    if (core::has_compound_clips(*project))
        require(flat.clips.size() <= std::max(project->clips.size(), core::kMaxFlattenedClips),
                "flattening makes no more than the cap");
    (void)core::compound_notice(*project);

    const double length = std::isfinite(flat.duration()) ? std::max(flat.duration(), 0.0) : 0.0;
    plan_stage(flat, length, text);
    mix_one_second(flat, length, text);

    if (core::check_project_writable(as_read)) {
        const std::string written = core::project_to_json(as_read);
        auto again = core::parse_project_json(written);
        require(again && *again == as_read, "the project writes back as it was read", written);
    }
    return 0;
}
