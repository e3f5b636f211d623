// The guided tour: a card that points at four controls in turn, with a ring around each.
#include <algorithm>
#include <fstream>
#include <system_error>

#include "brevel/home_builders.h"
#include "brevel/open_tool.h"
#include "brevel/seen_marker.h"
#include "help/commands.h"
#include "help/state.h"
#include "library/library_view.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// The 334 and 322 in tour_card_place are this width plus a 12 px margin on both sides or on one;
// change them together.
constexpr float kCardWidth = 310.0f;
// The card's height as placement counts it.
constexpr float kCardHeight = 150.0f;

// anchor is the name under which store_tour_anchor keeps the control's bounds. A name with no
// bounds yet still gets its card, centred and without a ring.
struct TourStep {
    const char* anchor;
    const char* title;
    const char* text;
};

// The number of steps is written out in render_tour: the cap of 3, the dot loop, the Done label
// and the Next handler. A step added here needs all of those changed.
constexpr TourStep kTourSteps[] = {
    {"import", "Add your videos here",
     "Click this to pick videos, photos or music from your computer. You can also drop files on "
     "the window."},
    {"tools", "Click a clip, then use these tools",
     "Split, Fit & Fill, Zoom, Speed, Volume and more. They change the clip you clicked on the "
     "timeline."},
    {"rail-captions", "Make captions in one click",
     "Open Captions and press Make captions. Tavelin writes down what is said, on your "
     "computer."},
    {"export", "Export when you're done", "Save your finished video as a file, ready to upload."},
};

}  // namespace

// Centres the card on the control, below it in the upper half of the window and above it in the
// lower. In a 1280 x 720 window, a control at x 100, y 50, 80 wide and 30 high asks for left -15,
// clamped to 12, and top 94; the same control at y 600 puts the top at 436.
TourCardPlace tour_card_place(std::optional<ui::Rect> anchor, float w, float h) {
    // At least 334 wide, so the clamp's upper bound never falls below its lower one.
    const float W = std::max(w, 334.0f);
    const float H = std::max(h, 300.0f);
    // 75 is half of kCardHeight, so the card sits in the middle.
    if (!anchor) return {(W - kCardWidth) / 2.0f, H / 2.0f - 75.0f};
    const ui::Rect a = *anchor;
    TourCardPlace p;
    p.left = std::clamp(a.x + a.w / 2.0f - kCardWidth / 2.0f, 12.0f, W - 322.0f);
    // The 14 px gap leaves room for the ring. Above a control the top stops at 8, so the card
    // never starts off the window.
    p.top = a.y < H / 2.0f ? a.y + a.h + 14.0f : std::max(8.0f, a.y - 14.0f - kCardHeight);
    return p;
}

Box step_dot(std::size_t index, std::size_t current) {
    Box dot = div();
    dot.w(px(6)).h(px(6)).radius(3).bg(
        rgb(index == current ? palette::accent : palette::border_strong));
    return dot;
}

void start_tour_if_unseen(Brevel& view) {
    // One greeting at a time: a project opened from the welcome screen starts no tour.
    if (view.startup.no_welcome || library_state(view).welcome_step) return;
    // This form does not throw; a lookup that fails gives false, and the tour starts as if unseen.
    std::error_code ec;
    if (std::filesystem::exists(tour_seen_path(view.projects_dir), ec)) return;
    view.help->tour_step = 0;
    // The first step is about adding media, which the media drawer holds.
    view.open_tool = static_cast<std::uint8_t>(OpenTool::Media);
}

void dismiss_tour(Brevel& view) {
    // Without this test a call with no tour running would write the marker and a user who never
    // saw the tour would not get it.
    if (!view.help->tour_step) return;
    view.help->tour_step.reset();
    write_seen_marker(tour_seen_path(view.projects_dir));
}

// The step outlives a closed project: nothing is drawn then, and the tour goes on from the same
// step when one is open again.
std::optional<Box> render_tour(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.help->tour_step || !view.project_open) return std::nullopt;
    // Keeps a step beyond the last on the last entry instead of reading past the array.
    const std::size_t s = std::min<std::size_t>(*view.help->tour_step, 3);
    const TourStep& step = kTourSteps[s];
    std::optional<ui::Rect> anchor;
    if (auto it = view.help->tour_anchor_bounds.find(step.anchor);
        it != view.help->tour_anchor_bounds.end())
        anchor = it->second;
    Box layer = div();
    layer.id("tour-layer").absolute().top(px(0)).left(px(0)).size(ui::full());
    if (anchor)
        layer.child(div()
                        .absolute()
                        .left(px(anchor->x - 3))
                        .top(px(anchor->y - 3))
                        .w(px(anchor->w + 6))
                        .h(px(anchor->h + 6))
                        .radius(10)
                        .border(2, rgb(palette::accent_light)));
    // Uses the bounds as last stored, so the ring and the card follow a control only after
    // store_tour_anchor has taken its new place.
    const TourCardPlace place = tour_card_place(anchor, view.window_width, view.window_height);
    Box card = div();
    card.id("tour-card")
        .absolute()
        .left(px(place.left))
        .top(px(place.top))
        .w(px(kCardWidth))
        .col()
        .gap(px(8))
        .p(px(14))
        .radius(12)
        .bg(rgb(palette::panel))
        .border(1, rgb(palette::accent))
        .occlude();
    with_soft_shadow(card);
    qa_tag(card, "tour-card");
    Box title = div();
    title.id("tour-title").text_size(14).weight(600).child(ui::text(step.title));
    qa_tag(title, "tour-title");
    card.child(std::move(title));
    card.child(
        div().text_size(12.5f).text_color(rgb(palette::text_muted)).child(ui::text(step.text)));
    Box row = div().row().items(ui::Align::Center).gap(px(8));
    for (std::size_t i = 0; i < 4; ++i) row.child(step_dot(i, s));
    row.child(div().flex1());
    Box skip = secondary_button("tour-skip", std::nullopt, "Skip");
    skip.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            dismiss_tour(b);
            lcx.notify();
        }));
    row.child(std::move(skip));
    Box next =
        primary_button("tour-next", std::nullopt, *view.help->tour_step >= 3 ? "Done" : "Next");
    // Step 2 moves on to 3; from 3 the sum is 4, so the press ends the tour. The step is tested
    // again because the tour may have ended since the button was drawn.
    next.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            if (b.help->tour_step && *b.help->tour_step + 1 < 4)
                b.help->tour_step = *b.help->tour_step + 1;
            else
                dismiss_tour(b);
            lcx.notify();
        }));
    row.child(std::move(next));
    card.child(std::move(row));
    layer.child(std::move(card));
    return layer;
}

// True for a new or moved control, false for bounds already held, which lets a caller tell a real
// move from a repeat.
bool store_tour_anchor(Brevel& view, const std::string& name, ui::Rect bounds) {
    // try_emplace leaves an existing entry untouched, so the old bounds are still there to
    // compare.
    auto [it, fresh] = view.help->tour_anchor_bounds.try_emplace(name, bounds);
    if (!fresh && it->second == bounds) return false;
    it->second = bounds;
    return true;
}

}  // namespace tavelin::app
