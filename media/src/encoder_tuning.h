#pragma once
// Settings for the encoders one thread opens, kept out of the public encoder choice so that
// the many files that include it need not change.

namespace tavelin::media::detail {

// While one lives on a thread, its H.264 encoders are made cheap to decode one frame at a
// time after a seek, at some cost in quality: no B-frames, x264's fast-decoding tune and four
// slices a frame for the decoder's slice threads (the preview copies, decoded at every scrub
// step).
class LightDecodingScope {
public:
    LightDecodingScope();
    ~LightDecodingScope();
    LightDecodingScope(const LightDecodingScope&) = delete;
    LightDecodingScope& operator=(const LightDecodingScope&) = delete;

private:
    bool outer_;
};

bool light_decoding_wanted();

}  // namespace tavelin::media::detail
