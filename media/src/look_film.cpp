// The film looks' public forms: one colour at a time, for tests and callers outside the
// kernel; the kernel runs the same inline steps on its blocks.
#include "look_film.h"

#include "look_kernel.h"

namespace tavelin::media {

float detail::film_skin_weight(float r, float g, float b) {
    return film::skin_weight(r, g, b);
}

Rgb film_emulation(Rgb in, core::FilmLookPreset preset, float strength) {
    return film::emulate(in, preset, strength);
}

}  // namespace tavelin::media
