#pragma once
// The readers that records_fuzz covers. An input's first byte, modulo choice_count, picks
// the reader: 0 the stored aspect text, 1 + i the i-th record.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/project/settings.h"
#include "tavelin/core/records/ai_settings.h"
#include "tavelin/core/records/brand_kit.h"
#include "tavelin/core/records/catalog.h"
#include "tavelin/core/records/chroma_key.h"
#include "tavelin/core/records/clip_effect.h"
#include "tavelin/core/records/cursor_fx.h"
#include "tavelin/core/records/curves.h"
#include "tavelin/core/records/feedback.h"
#include "tavelin/core/records/grade.h"
#include "tavelin/core/records/graphic.h"
#include "tavelin/core/records/library.h"
#include "tavelin/core/records/look.h"
#include "tavelin/core/records/mask.h"
#include "tavelin/core/records/recording_options.h"
#include "tavelin/core/records/support_state.h"
#include "tavelin/core/records/template.h"
#include "tavelin/core/records/text_style.h"
#include "tavelin/core/records/transition.h"

namespace tavelin::fuzz {

template <class... T>
struct RecordList {
    static constexpr std::size_t size = sizeof...(T);

    // Calls f(std::type_identity<T>{}) for the index-th type.
    template <class F>
    static void with(std::size_t index, F&& f) {
        std::size_t i = 0;
        ((i++ == index ? (f(std::type_identity<T>{}), 0) : 0), ...);
    }

    template <class U>
    static constexpr std::size_t index_of() {
        std::size_t i = 0, found = size;
        ((std::is_same_v<U, T> && found == size ? (found = i++) : i++), ...);
        return found;
    }
};

// Append new readers at the end, so that saved corpora keep pointing at the same records.
// Files that hold a list (the feedback outbox, the built-in templates) are read as vectors.
using Records =
    RecordList<core::Settings, core::ChromaKey, core::ClipEffect, core::Curves, core::Wheel,
               core::Grade, core::LineShape, core::Graphic, core::Diagram, core::Look,
               core::ClipLook, core::Mask, core::TextStyle, core::TransitionIn, core::BrandKit,
               core::Memory, core::Outgoing, std::vector<core::Outgoing>, core::AiSettings,
               core::CursorFx, core::Title, core::Template, std::vector<core::Template>,
               core::LibraryItem, core::FreeLibrary, core::RecordWith, core::CatalogItem,
               core::Catalog>;

inline constexpr unsigned char aspect_text_choice = 0;
inline constexpr std::size_t choice_count = Records::size + 1;

}  // namespace tavelin::fuzz
