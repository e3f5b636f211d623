/*
 * Builds the boxes that show frame shapes, destinations and progress, and picks the text style for
 * a clip. No function here keeps anything between calls: a changed selection or fraction shows
 * when the caller builds the box again. Both frame icons go through one helper and differ in size
 * and stroke; the shape icon first has its size worked out by aspect_fit.
 */
#include "export_dialog/dialog_widgets.h"

#include <algorithm>
#include <cmath>

#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "tavelin/core/records/caption_style.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace {

// The dot's radius is half its side, which makes it a circle: with s = 50 it is 9 wide with a
// radius of 4.5. Its size follows s and not w or h, so icons drawn for the same s carry equal dots
// whatever their frame's shape.
Box framed_dot(float w, float h, float s, ui::Stroke stroke) {
    Box dot = div().size(px(0.18f * s)).radius(0.09f * s).bg(rgb(palette::accent));
    return std::move(div()
                         .w(px(w))
                         .h(px(h))
                         .shrink(0)
                         .center()
                         .radius(4)
                         .border(2, rgb(palette::text_muted), stroke)
                         .bg(rgb(palette::surface))
                         .child(std::move(dot)));
}

}  // namespace

std::pair<float, float> aspect_fit(const core::Aspect& aspect, float s) {
    const auto [w, h] = aspect.frame_size();
    // The longer side becomes s and the other keeps the ratio: a 1920 × 1080 frame with s = 32 has
    // k = 1/60 and gives 32 × 18. The 1u keeps a 0 × 0 frame from dividing by zero.
    const float k = s / float(std::max({w, h, 1u}));
    return {float(w) * k, float(h) * k};
}

Box aspect_icon(const core::Aspect& aspect, float s) {
    const auto [w, h] = aspect_fit(aspect, s);
    return framed_dot(w, h, s, ui::Stroke::Solid);
}

Box frame_icon(float s) {
    return framed_dot(0.85f * s, 0.64f * s, s, ui::Stroke::Dashed);
}

Box choice_card(const ChoiceCard& card) {
    Box tile = div();
    tile.id(ui::ElementId("platform", card.index));
    qa_tag(tile, "platform-", std::to_string(card.index));
    tile.col()
        .items(ui::Align::Center)
        .flex1()
        .clip()
        .cursor(ui::Cursor::PointingHand)
        .p(ui::Edges<ui::Len>{rem(card.compact ? 0.5f : 1.0f), rem(0.25f),
                              rem(card.compact ? 0.5f : 1.0f), rem(0.25f)})
        .gap(rem(card.compact ? 0.25f : 0.375f))
        .radius(10)
        .border(1, rgb(card.selected ? palette::accent : palette::border))
        .bg(card.selected ? rgba(palette::accent_tint) : rgb(palette::raised));
    hover_border_strong(tile);
    const float badge = card.compact ? 24.0f : 34.0f;
    tile.child(div()
                   .size(px(badge))
                   .shrink(0)
                   .center()
                   .radius(10)
                   .bg(rgb(card.colour))
                   .text_size(12)
                   .weight(800)
                   .text_color(rgb(palette::white))
                   .child(ui::text(card.badge)));
    tile.child(div().text_size(13).weight(500).child(ui::text(card.name)));
    if (!card.compact) {
        for (const std::string* line : {&card.summary, &card.caption}) {
            Box text = div();
            text.text_size(10.5f).text_color(rgb(palette::text_dim)).child(ui::text(*line));
            // Told apart by address, not by text, so a summary that reads the same as the caption
            // isn't tagged. A compact card skips this loop and has no such tag.
            if (line == &card.caption) qa_tag(text, "platform-limits-", std::to_string(card.index));
            tile.child(std::move(text));
        }
    }
    return tile;
}

Box progress_bar(double fraction) {
    // std::clamp would hand NaN back unchanged, since its comparisons are false for it, so NaN is
    // turned into an empty bar first.
    const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    Box track = div().w(ui::full()).h(px(8)).radius(4).clip().bg(rgb(palette::surface));
    track.child(
        div().h(ui::full()).w(ui::pct(float(f * 100.0))).radius(4).bg(rgb(palette::accent)));
    return track;
}

std::optional<core::TextStyle> stage_text_style(const core::Clip& clip) {
    if (const auto* text = clip.as<core::TextClip>())
        return core::clip_text_style(text->style, core::default_text_style());
    if (const auto* caption = clip.as<core::CaptionClip>())
        return core::clip_text_style(caption->style, core::graphic_default_style());
    return std::nullopt;
}

}  // namespace tavelin::app
