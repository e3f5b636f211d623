#include "tavelin/core/records/bubble.h"

namespace tavelin::core {

const json::EnumSpec<Bubble::Shape>& describe(json::Tag<Bubble::Shape>) {
    static const json::EnumSpec<Bubble::Shape> spec("Shape", {"circle", "rounded", "off"});
    return spec;
}

const json::EnumSpec<Bubble::Size>& describe(json::Tag<Bubble::Size>) {
    static const json::EnumSpec<Bubble::Size> spec("Size", {"S", "M", "L"});
    return spec;
}

const json::EnumSpec<Bubble::Corner>& describe(json::Tag<Bubble::Corner>) {
    static const json::EnumSpec<Bubble::Corner> spec(
        "Corner", {"top-left", "top-right", "bottom-left", "bottom-right"});
    return spec;
}

const json::RecordSpec<Bubble>& describe(json::Tag<Bubble>) {
    static const auto spec = json::RecordSpec<Bubble>("Bubble")
                                 .defaulted("shape", &Bubble::shape)
                                 .defaulted("size", &Bubble::size)
                                 .defaulted("corner", &Bubble::corner)
                                 .optional("at", &Bubble::at)
                                 .defaulted("zoom", &Bubble::zoom)
                                 .defaulted("pan", &Bubble::pan)
                                 .omit_if([](const Bubble& b) {
                                     // A pan that is not a number is not 0 either.
                                     return b.pan[0] == 0 && b.pan[1] == 0;
                                 })
                                 .array_form()
                                 .whole_default([] { return Bubble{}; });
    return spec;
}

}  // namespace tavelin::core
