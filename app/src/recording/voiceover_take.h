#pragma once
// What a finished voice-over take becomes, and what a microphone that would not start says.
#include <filesystem>
#include <string>
#include <string_view>

#include "tavelin/core/result.h"
#include "tavelin/media/capture/sound_take.h"

namespace tavelin::app {

class Brevel;

// A clip on the "Voiceover" track at `start`, or the notice that says why not.
void add_voiceover_take(Brevel& view, const core::Result<media::SoundTake>& take, double start);

// Where a take started at the time stamp goes: "Voiceover " + the stamp made file-safe.
std::filesystem::path voiceover_path(const std::filesystem::path& projects_dir,
                                     std::string_view stamp);

// A missing or refused microphone gets the way to fix it; any other text is said alone.
std::string voiceover_start_notice(std::string error);

}  // namespace tavelin::app
