// The framing offer: after a picture of another shape was added, the stage asks once how it
// should fit (follow the face, blurred background, fill, or leave it). The card lasts until
// the project changes; a choice is one undo step, or a face-following run.
#include "tools/framing_offer.h"

#include <algorithm>

#include "brevel/click_notify.h"
#include "brevel/open_tool.h"
#include "brevel/stage.h"
#include "brevel/stage_cards.h"
#include "inspector/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/framing.h"
#include "tools/headline_layout.h"
#include "tools/reframe.h"
#include "tools/state.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// One row of the offer. The id serves both as the element's id and as what framing_offer_rows
// reports, so changing it changes both.
struct OfferRow {
    const char* id;
    const char* label;
    const char* help;
    FramingChoice choice;
};

// Array order is display order and is independent of the enum's values: Fill is 4 yet stands
// third. A new choice needs a row here and a case in both miniature and apply_framing_offer.
constexpr OfferRow kRows[] = {
    {"offer-follow", "Follow the face",
     "Best for talking videos and podcasts: the frame moves to keep the speaker in view (with two "
     "people, the larger one).",
     FramingChoice::Follow},
    {"offer-blur", "Blurred background",
     "The whole picture shows, on a blurred copy of itself. Best for screen recordings and demos.",
     FramingChoice::Blur},
    {"offer-fill", "Fill the frame (crops the sides)",
     "The picture covers the whole frame; whatever is past the edges is cut off.",
     FramingChoice::Fill},
    {"offer-layout", "Headline layout",
     "The whole picture in the middle, a headline above and room for captions below.",
     FramingChoice::Layout},
    {"offer-keep", "Leave as is", "Keep it as it is. (Fit & Fill is always in the clip's tools.)",
     FramingChoice::Keep},
};

// Compared with the stage's height, whereas the width below is compared with the whole window's.
constexpr float kTallStage = 760.0f;
constexpr float kCompactWidth = 1000.0f;

// The headline layout suits a frame no wider than tall.
bool tall_frame(const core::Aspect& aspect) {
    using Kind = core::Aspect::Kind;
    // Custom shapes are judged by their numbers, and equal sides count as tall: 1000 × 1000
    // passes, 1001 × 1000 does not.
    switch (aspect.kind()) {
        case Kind::Portrait:
        case Kind::Square:
        case Kind::Feed:
            return true;
        case Kind::Landscape:
            return false;
        case Kind::Custom:
            return aspect.custom_width() <= aspect.custom_height();
    }
    return false;
}

// Requires a held offer, since it dereferences it; the callers check first. A picture wider than
// the frame gets Follow, and Headline layout too if the frame is tall. Otherwise the rows are
// Blur, Fill and Keep.
bool row_shown(const Brevel& v, const OfferRow& row) {
    if (row.choice == FramingChoice::Layout)
        return v.tools->framing_offer->wider && tall_frame(v.project.settings.aspect);
    return row.choice != FramingChoice::Follow || v.tools->framing_offer->wider;
}

// The fit drawn small: the frame 18 px on its longer side in the project's shape.
Box miniature(const Brevel& v, FramingChoice choice) {
    // A 1080 × 1920 frame has 1920 as its longer side, giving 10.125 × 18 px. A frame size of zero
    // falls back to an 18 px square instead of dividing by zero.
    const auto [fw, fh] = v.project.settings.aspect.frame_size();
    const float longer = float(std::max(fw, fh));
    const float w = longer > 0 ? 18.0f * float(fw) / longer : 18.0f;
    const float h = longer > 0 ? 18.0f * float(fh) / longer : 18.0f;
    const bool wide = v.tools->framing_offer->wider;
    // The picture is drawn in a stock shape, not the clip's own: 16:9 across the full width if
    // wider than the frame, else 9:16 at full height. In the 10.125 × 18 frame a wide picture is
    // about 5.7 px high; min keeps either shape inside the frame.
    const float pw = wide ? w : std::min(w, h * 9.0f / 16.0f);
    const float ph = wide ? std::min(h, w * 9.0f / 16.0f) : h;
    const ui::Color muted = rgb(palette::text_muted);
    Box frame = div();
    frame.relative().w(px(w)).h(px(h)).shrink(0).radius(2).border(1, muted).clip();
    // Offsets count from the frame's corner, which works because the frame is positioned relative
    // and these boxes absolute.
    const auto box = [](float x, float y, float bw, float bh, ui::Color c) {
        Box b = div();
        b.absolute().left(px(x)).top(px(y)).w(px(bw)).h(px(bh)).bg(c);
        return b;
    };
    switch (choice) {
        case FramingChoice::Follow:
            frame.bg(muted);
            frame.child(box((w - pw / 2) / 2, h / 4, pw / 2, h / 2, rgb(palette::text_bright)));
            break;
        case FramingChoice::Blur:
            // The colour is shifted up one byte to make room for the alpha in the lowest: 0x59 is
            // 89 of 255, about 35%, so the sharp picture stands out from its backdrop.
            frame.bg(ui::Color::rgba((palette::text_muted << 8) | 0x59));
            frame.child(box((w - pw) / 2, (h - ph) / 2, pw, ph, muted));
            break;
        case FramingChoice::Fill:
            frame.bg(muted);
            break;
        // Thin bars stand for the lines of text above and below. The picture is given half the
        // frame's height, whatever ph came to, to leave room for them.
        case FramingChoice::Layout:
            frame.child(box(w * 0.2f, h * 0.1f, w * 0.6f, 1.5f, muted));
            frame.child(box((w - pw) / 2, h / 4, pw, h / 2, muted));
            frame.child(box(w * 0.2f, h * 0.85f, w * 0.6f, 1.5f, muted));
            break;
        case FramingChoice::Keep:
            break;
    }
    return frame;
}

// The compact form drops the drawing but keeps the label and tooltip. The handler copies just the
// choice, and apply_framing_offer checks the offer again at the click, as the project may have
// changed since this was drawn.
Box offer_choice(bool compact, const Brevel& v, const OfferRow& row, ui::Ctx<Brevel>& cx) {
    Box b = tagged_div(ui::ElementId(row.id));
    b.row()
        .items(ui::Align::Center)
        .gap(px(10))
        .py(px(5))
        .px_(px(10))
        .radius(8)
        .bg(rgb(palette::raised))
        .border(1, rgb(palette::border))
        .text_size(13)
        .cursor(ui::Cursor::PointingHand);
    if (!compact && row.choice != FramingChoice::Keep) b.child(miniature(v, row.choice));
    b.child(ui::text(row.label));
    attach_tip(b, key_label(row.help));
    b.on_click(on_click_notify(
        cx, [choice = row.choice](Brevel& view, const ui::ClickEvent&, ui::Window&,
                                  ui::Ctx<Brevel>& c) { apply_framing_offer(view, choice, c); }));
    return b;
}

}  // namespace

// The depth alone would miss an edit that was undone: from 5 it goes to 6 and back to 5, but
// leaves a step to redo, and the empty-redo test catches that.
bool framing_offer_valid(const Brevel& v) {
    return v.tools->framing_offer && v.undo_stack.size() == v.tools->framing_offer->undo_depth &&
           v.redo_stack.empty();
}

// The validity test comes first because the rest makes sense only for a held offer. In advanced
// mode the inspector must also be on tab 0. The last line compares the asked place with the one
// the stage's height calls for, so of the two places at most one shows the offer at a time.
bool framing_offer_shows(const Brevel& v, bool tall_place) {
    if (!framing_offer_valid(v) || busy_activity_text(busy_jobs_of(v))) return false;
    const bool fit_tool = v.context_tool == ContextTool::Framing;
    const bool media_drawer = v.context_tool == ContextTool::None &&
                              v.open_tool == static_cast<std::uint8_t>(OpenTool::Media);
    if (!fit_tool && !media_drawer) return false;
    if (v.advanced_mode && v.inspector->inspector_tab != 0) return false;
    return framing_offer_strip_fits(v) == tall_place;
}

// The limit itself counts as tall: 760 gives the strip, 759 the card.
bool framing_offer_strip_fits(const Brevel& v) {
    return v.stage->stage_area.second >= kTallStage;
}

// Tests that an offer is held, not that it is still valid or on show, so it can list rows while
// render_framing_offer draws nothing.
std::vector<std::string> framing_offer_rows(const Brevel& v) {
    std::vector<std::string> out;
    if (!v.tools->framing_offer) return out;
    for (const OfferRow& row : kRows)
        if (row_shown(v, row)) out.emplace_back(row.id);
    return out;
}

// The opening check also guarantees that the offer row_shown dereferences is there.
std::optional<Box> render_framing_offer(const Brevel& view, ui::Ctx<Brevel>& cx, bool tall_place) {
    if (!framing_offer_shows(view, tall_place)) return std::nullopt;
    // A window width of zero counts as not compact, so the full form is the default until a
    // positive width is set.
    const bool compact = view.window_width > 0.0f && view.window_width < kCompactWidth;
    const char* heading = compact ? "Pick a fit:" : "Your video doesn't match the frame. Pick one:";
    if (tall_place) {
        // A strip above the frame, in the room the frame's fit keeps for it: the stage puts
        // more between its rows than the 8 px that room holds under the strip.
        Box strip = tagged_div("framing-offer");
        // The bottom margin comes to 8 − 12 = −4 px, which pulls the next row up so that the
        // stage's 12 px gap ends as 8. Changing either constant alone shifts the frame against the
        // strip.
        strip.row()
            .items(ui::Align::Center)
            .justify(ui::Justify::Center)
            .gap(px(6))
            .w(ui::full())
            .h(px(kFramingStripHeight))
            .shrink(0)
            .px_(px(12))
            .m(ui::Edges<ui::Len>{px(0), px(0), px(kFramingStripSpacing - kStageRowGap), px(0)})
            .clip();
        strip.child(div().weight(600).text_size(13).shrink(0).child(ui::text(heading)));
        for (const OfferRow& row : kRows)
            if (row_shown(view, row)) strip.child(offer_choice(compact, view, row, cx).shrink(0));
        return strip;
    }
    // Over the stage's top right, not under the frame: a low stage gives the frame all its
    // height, and a card below it would lie outside the stage where no click reaches it.
    Box card = tagged_div("framing-offer");
    card.absolute()
        .right(px(12))
        .top(px(12))
        .max_h(ui::pct(90))
        .radius(12)
        .bg(rgb(palette::surface))
        .border(1, rgb(palette::border));
    // The rows scroll in a box of their own inside the card, so on a low stage the card's border
    // and height limit stay put while the rows move.
    Box scroll = tagged_div("framing-offer-scroll");
    scroll.col().gap(px(6)).p(px(12)).scroll_y();
    scroll.child(div().weight(600).text_size(13).child(ui::text(heading)));
    for (const OfferRow& row : kRows)
        if (row_shown(view, row)) scroll.child(offer_choice(compact, view, row, cx));
    card.child(std::move(scroll));
    return card;
}

// The offer is used up by the first choice, Keep included. One gone stale since it was drawn is
// dropped and the clips are left alone.
void apply_framing_offer(Brevel& view, FramingChoice choice, ui::Ctx<Brevel>& cx) {
    std::optional<FramingOffer>& offer = view.tools->framing_offer;
    if (!offer) return;
    if (!framing_offer_valid(view)) {
        offer.reset();
        return;
    }
    // The ids are moved out before the reset destroys them, and the reset comes before the
    // commands, so none of them runs with the offer still held.
    std::vector<std::string> ids = std::move(offer->clip_ids);
    offer.reset();
    // Ids no longer in the project are dropped here, before any command gets the list.
    std::erase_if(ids, [&](const std::string& id) { return !view.project.clips.contains(id); });
    switch (choice) {
        case FramingChoice::Follow:
            // Not quiet, so finish_reframe_job tells the user how the run went.
            start_reframe(view, ids, false, cx);
            break;
        case FramingChoice::Blur:
        case FramingChoice::Fill:
            // The loop sits inside a single edit so that one undo takes back every clip; an edit
            // per clip would need as many undos.
            view.edit([&](core::Project& p) {
                for (const std::string& id : ids)
                    core::set_clip_framing(p, id, choice == FramingChoice::Fill);
            });
            break;
        // The ids go unused here: the layout command finds its clips on the main track itself.
        case FramingChoice::Layout:
            // An offer never takes a layout off.
            if (!headline_layout_on(view.project)) apply_headline_layout(view);
            break;
        case FramingChoice::Keep:
            break;
    }
}

}  // namespace tavelin::app
