/*
 * Declares the JSON record of the noise reduction settings: amount and bands are required, and the
 * record stays open through extra.
 */
#include "tavelin/core/records/denoise.h"

namespace tavelin::core {

const json::RecordSpec<Denoise>& describe(json::Tag<Denoise>) {
    static const auto spec = json::RecordSpec<Denoise>("Denoise")
                                 .required("amount", &Denoise::amount)
                                 .required("bands", &Denoise::bands)
                                 .open(&Denoise::extra);
    return spec;
}

}  // namespace tavelin::core
