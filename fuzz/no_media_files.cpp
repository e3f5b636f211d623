// The media engine's file and picture work as the fuzz targets see it. Every sound file fails
// to open, so a project read from the fuzzer's bytes never opens a file it names and each of
// its clips mixes as silence; and a layer plan never draws, so the picture work it links to
// is never run.
#include <cerrno>
#include <cstdlib>

#include "tavelin/media/audio/audio_decoder.h"
#include "tavelin/media/mask.h"

namespace tavelin::media {

struct AudioDecoder::State {};

AudioDecoder::AudioDecoder(std::unique_ptr<State> state) : state_(std::move(state)) {}
AudioDecoder::AudioDecoder(AudioDecoder&&) noexcept = default;
AudioDecoder& AudioDecoder::operator=(AudioDecoder&&) noexcept = default;
AudioDecoder::~AudioDecoder() = default;

bool AudioDecoder::at_end() const {
    return true;
}
std::size_t AudioDecoder::queued() const {
    return 0;
}
double AudioDecoder::position() const {
    return 0.0;
}
std::uint32_t AudioDecoder::rate() const {
    return 48000;
}

AvResult<AudioDecoder> open_audio_decoder(const std::string&, std::uint32_t) {
    return std::unexpected(-ENOENT);
}
AvResult<void> decode_audio(AudioDecoder&, float*, std::size_t) {
    return std::unexpected(-ENOENT);
}
AvResult<std::size_t> decode_audio_counted(AudioDecoder&, float*, std::size_t) {
    return std::unexpected(-ENOENT);
}
AvResult<void> audio_seek(AudioDecoder&, double) {
    return std::unexpected(-ENOENT);
}

void apply_colour_mask(BgraFrame&, const BgraFrame&, const core::Mask&, std::uint32_t,
                       std::uint32_t, std::uint32_t, std::uint32_t) {
    std::abort();
}

}  // namespace tavelin::media
