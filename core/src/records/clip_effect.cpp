/*
 * Declares how a clip effect and its kind are named in JSON. The effect's spec leaves several
 * settings out of the output while they hold their neutral value, which keeps a plain effect
 * short. Both specs are function-local statics, built on first use and returned by reference.
 */
#include "tavelin/core/records/clip_effect.h"

namespace tavelin::core {

// The list holds names without enumerators, so its order has to follow the order of
// ClipEffectKind. A name inserted in the middle without the matching enumerator would shift the
// ones after it. The spellings are what stored data contains, so changing one affects effects
// already saved.
const json::EnumSpec<ClipEffectKind>& describe(json::Tag<ClipEffectKind>) {
    static const json::EnumSpec<ClipEffectKind> spec("ClipEffectKind",
                                                     {"glitch",      "vhs",
                                                      "rgb-split",   "camera-shake",
                                                      "light-leak",  "film-burn",
                                                      "old-film",    "zoom-blur",
                                                      "mirror",      "mirror-four",
                                                      "bw-flash",    "strobe",
                                                      "sparkle",     "chromatic-aberration",
                                                      "pixelate",    "posterize",
                                                      "duotone",     "neon-glow",
                                                      "rain",        "snow",
                                                      "heartbeat",   "ghost",
                                                      "old-tv",      "blur-pulse",
                                                      "lightning",   "electric-sparks",
                                                      "embers",      "smoke",
                                                      "energy-ring", "magic-particles"});
    return spec;
}

// Each omit_if applies to the field named just before it. A value that is left out comes back as
// the member's default when read, so the number in the test must equal that default: speed 1 is
// not written and has to be 1 again in a fresh ClipEffect. If a default changes in the struct,
// change its test here too. Kind, strength and handheld have no such test.
const json::RecordSpec<ClipEffect>& describe(json::Tag<ClipEffect>) {
    // Exact comparisons: a NaN differs from every default and is written (as null).
    static const auto spec = json::RecordSpec<ClipEffect>("ClipEffect")
                                 .defaulted("kind", &ClipEffect::kind)
                                 .defaulted("strength", &ClipEffect::strength)
                                 .defaulted("handheld", &ClipEffect::handheld)
                                 .defaulted("speed", &ClipEffect::speed)
                                 .omit_if([](const ClipEffect& e) { return e.speed == 1.0f; })
                                 .defaulted("mix", &ClipEffect::mix)
                                 .omit_if([](const ClipEffect& e) { return e.mix == 1.0f; })
                                 .defaulted("amount", &ClipEffect::amount)
                                 .omit_if([](const ClipEffect& e) { return e.amount == 1.0f; })
                                 .defaulted("size", &ClipEffect::size)
                                 .omit_if([](const ClipEffect& e) { return e.size == 1.0f; })
                                 .optional("colour", &ClipEffect::colour)
                                 .optional("angle", &ClipEffect::angle)
                                 .defaulted("seed", &ClipEffect::seed)
                                 .omit_if([](const ClipEffect& e) { return e.seed == 0; })
                                 .defaulted("ease", &ClipEffect::ease)
                                 .omit_if([](const ClipEffect& e) { return e.ease == 0.0f; })
                                 .optional("centre", &ClipEffect::centre)
                                 .array_form()
                                 .whole_default([] { return ClipEffect{}; });
    return spec;
}

}  // namespace tavelin::core
