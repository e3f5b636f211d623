#pragma once
// Voice-over: recording a take while the project plays, what a finished take becomes, and what
// a microphone that would not start says.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/result.h"
#include "tavelin/media/capture/sound_take.h"
#include "tavelin/media/probe.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// The microphone starts recording from the playhead, or the take that records ends.
void toggle_voiceover(Brevel& view, ui::Ctx<Brevel>& cx);
void stop_voiceover(Brevel& view, ui::Ctx<Brevel>& cx);
void watch_voiceover(Brevel& view, ui::Ctx<Brevel>& cx);
// A take's file as read off the window's thread: its probe (none when it can't be read) and
// its size.
struct VoiceoverFile {
    std::filesystem::path path;
    std::optional<media::MediaInfo> info;
    std::optional<std::uintmax_t> size;
};
VoiceoverFile read_voiceover_file(const std::filesystem::path& path);
// The take as an audio clip on the "Voiceover" track at `start`; false when not added.
bool add_voiceover_clip(Brevel& view, const VoiceoverFile& file, double start);
// The voice-over controls, as the top bar and the stage show them.
ui::Box render_voiceover_controls(Brevel& view, bool compact, ui::Ctx<Brevel>& cx);

// A finished take and, when it was made, its file as read.
struct VoiceoverTake {
    core::Result<media::SoundTake> take;
    std::optional<VoiceoverFile> file;
};
// Finishes nothing: reads the file of a take that was made. For the job that stops a take.
VoiceoverTake read_voiceover_take(core::Result<media::SoundTake> take);
// A clip on the "Voiceover" track at `start`, or the notice that says why not.
void add_voiceover_take(Brevel& view, const VoiceoverTake& take, double start);

// Where a take started at the time stamp goes: "Voiceover " + the stamp made file-safe.
std::filesystem::path voiceover_path(const std::filesystem::path& projects_dir,
                                     std::string_view stamp);

// A missing or refused microphone gets the way to fix it; any other text is said alone.
std::string voiceover_start_notice(std::string error);

}  // namespace tavelin::app
