/*
 * Ends microphone and computer recordings and turns what their sinks wrote into a SoundTake with a
 * path, a length and perhaps an error. The source is stopped first, then the sink is taken out and
 * closed, and only then are its count and error read, since the writer thread may change them
 * until it is joined.
 */
#include "tavelin/media/capture/sound_take.h"

#include "tavelin/media/capture/take_level.h"

namespace tavelin::media {

float recorder_peak_level(const SoundRecorder& recorder) {
    return recorder.peak();
}

std::optional<std::string> recording_take_result(const SoundRecorder& recorder) {
    const SoundSink* sink = recorder.sink();
    return sink ? recorder_error_text(*sink) : std::nullopt;
}

// Without a sink nothing can be judged, so the answer is false, not silent.
bool heard_only_silence(const SoundRecorder& recorder) {
    const SoundSink* sink = recorder.sink();
    return sink && voice_take_is_silent(TakeLevel{sink->frames_written(), sink->sample_rate(),
                                                  recorder_peak_level(recorder)});
}

std::optional<SoundClock::time_point> first_sound_at(const SoundRecorder& recorder) {
    return recorder.first_sound();
}

std::optional<SoundClock::time_point> first_sound_at(const SystemSoundRecorder& recorder) {
    return recorder.first_sound();
}

bool heard_sound(const SystemSoundRecorder& recorder) {
    return recorder.heard();
}

SinkStop stop_sound_recorder(std::unique_ptr<SoundSink> sink) {
    if (!sink) return {};
    sink->close();
    const double rate = sink->sample_rate();
    // 96000 frames at a rate of 48000 are 2.0 seconds; a rate of 0 gives 0 instead of a division
    // by zero.
    return {rate > 0 ? static_cast<double>(sink->frames_written()) / rate : 0.0,
            recorder_error_text(*sink)};
}

core::Result<SoundTake> sound_take_of(const std::filesystem::path& path, const SinkStop& stop) {
    // An error fails the take only if nothing was saved. After 3.5 seconds and then a write error,
    // the take is returned with the error beside it.
    if (stop.error && stop.seconds <= 0.0) return core::fail(*stop.error);
    return SoundTake{path, stop.seconds, stop.error};
}

core::Result<SoundTake> finish_recording_session(SoundRecorder& recorder) {
    recorder.stop_input();
    return sound_take_of(recorder.path(), stop_sound_recorder(recorder.release_sink()));
}

core::Result<SoundTake> finish_computer_sound(std::unique_ptr<SystemSoundRecorder> recorder) {
    // The sink's close waits for the pipe reader to drop its sender, which happens once the child
    // is dead.
    recorder->stop_child();
    const auto path = recorder->path();
    auto sink = recorder->release_sink();
    if (!sink) return SoundTake{path, 0.0, std::nullopt};
    return sound_take_of(path, stop_sound_recorder(std::move(sink)));
}

}  // namespace tavelin::media
