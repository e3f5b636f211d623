#pragma once
// How a screen recording's pointer is drawn over its clip, kept under the clip's "cursorFx"
// key. Every key may be missing on reading; writing always puts all five.
#include <cstdint>
#include <string>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class CursorSize : std::uint8_t { Normal, Large, Huge };

enum class ClickFx : std::uint8_t { None, Ripple, Spotlight };

struct CursorFx {
    bool smooth = false;
    CursorSize size = CursorSize::Normal;
    ClickFx click = ClickFx::None;
    bool highlight = false;
    bool hide_still = false;

    bool operator==(const CursorFx&) const = default;
};

const json::EnumSpec<CursorSize>& describe(json::Tag<CursorSize>);
const json::EnumSpec<ClickFx>& describe(json::Tag<ClickFx>);
const json::RecordSpec<CursorFx>& describe(json::Tag<CursorFx>);

// One line, all five keys: equal effects give equal texts, so the text keys prepared cursor
// tracks.
std::string cursor_fx_compact_text(const CursorFx& fx);

}  // namespace tavelin::core
