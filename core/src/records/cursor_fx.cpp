/*
 * Declares the JSON names for the cursor effect settings and their two enums, and writes the
 * settings as compact text. The text is produced through the CursorFx spec, so a change to a key
 * there changes that output as well.
 */
#include "tavelin/core/records/cursor_fx.h"

namespace tavelin::core {

// Names are listed without their enumerators, so they must stay in the order of CursorSize.
const json::EnumSpec<CursorSize>& describe(json::Tag<CursorSize>) {
    static const json::EnumSpec<CursorSize> spec("CursorSize", {"normal", "large", "huge"});
    return spec;
}

const json::EnumSpec<ClickFx>& describe(json::Tag<ClickFx>) {
    static const json::EnumSpec<ClickFx> spec("ClickFx", {"none", "ripple", "spotlight"});
    return spec;
}

const json::RecordSpec<CursorFx>& describe(json::Tag<CursorFx>) {
    static const auto spec = json::RecordSpec<CursorFx>("CursorFx")
                                 .defaulted("smooth", &CursorFx::smooth)
                                 .defaulted("size", &CursorFx::size)
                                 .defaulted("click", &CursorFx::click)
                                 .defaulted("highlight", &CursorFx::highlight)
                                 .defaulted("hideStill", &CursorFx::hide_still)
                                 .array_form();
    return spec;
}

std::string cursor_fx_compact_text(const CursorFx& fx) {
    return json::to_text(fx, json::Layout::Compact);
}

}  // namespace tavelin::core
