#pragma once
// What the editor reads from a running sound recorder, and what finishing one gives back.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tavelin/core/result.h"
#include "tavelin/media/capture/computer_sound.h"
#include "tavelin/media/capture/voice_recorder.h"

namespace tavelin::media {

struct SoundTake {
    std::filesystem::path path;  // the file the sink wrote (a clash adds " (2)")
    double seconds = 0.0;
    std::optional<std::string> warning;
};

// A stopped sink: the seconds in its file and the text in its error slot.
struct SinkStop {
    double seconds = 0.0;
    std::optional<std::string> error;
};

float recorder_peak_level(const SoundRecorder& recorder);
// The text of the sink's error slot while recording (a disk that stopped taking the sound).
std::optional<std::string> recording_take_result(const SoundRecorder& recorder);
// More than 3 s in the file and the peak still below 0.002.
bool heard_only_silence(const SoundRecorder& recorder);
std::optional<SoundClock::time_point> first_sound_at(const SoundRecorder& recorder);
std::optional<SoundClock::time_point> first_sound_at(const SystemSoundRecorder& recorder);
bool heard_sound(const SystemSoundRecorder& recorder);

// Drops the sink's own sending end and waits until the file is closed.
SinkStop stop_sound_recorder(std::unique_ptr<SoundSink> sink);
// The take of a stopped sink: its error alone when nothing was saved, else a take whose
// warning is the error.
core::Result<SoundTake> sound_take_of(const std::filesystem::path& path, const SinkStop& stop);

// Leaves the recorder stopped and without its file; it is only dropped after.
core::Result<SoundTake> finish_recording_session(SoundRecorder& recorder);
core::Result<SoundTake> finish_computer_sound(std::unique_ptr<SystemSoundRecorder> recorder);

}  // namespace tavelin::media
