// The two small floating fields: go to a typed time, and rename a track in place.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/typed_text.h"
#include "input/text_input_view.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

namespace {

constexpr std::string_view kBadTimeNotice =
    "Type a time like 83, 1:23 or 1:23:12 (minutes, seconds, frames).";

// Digits with at most one decimal point: no sign, exponent, "inf" or "nan".
std::optional<double> plain_decimal(std::string_view s) {
    // The digit flag is there because a lone "." or an empty piece passes the loop: "5." and ".5"
    // are numbers, "." is not, and "1.2.3" stops at its second point.
    bool digit = false, point = false;
    for (char c : s) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    // The whole piece must be consumed, and a run of digits too long for a double is refused here
    // as out of range.
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The loop runs one step past the last character so that the final piece is pushed too. Empty
// pieces are kept: "" gives one and "1::2" gives three, and plain_decimal then refuses them. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> split_time(std::string_view s) {
    std::vector<std::string_view> pieces;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == ':' || s[i] == ';') {
            pieces.push_back(s.substr(from, i - from));
            from = i + 1;
        }
    return pieces;
}

ui::Box floating_box(float left, float top, float width, float inset) {
    using ui::px;
    ui::Box box = ui::div();
    box.absolute()
        .left(px(left))
        .top(px(top))
        .w(px(width))
        .p(ui::rem(inset))
        .radius(10)
        .bg(rgb(0x15171B))
        .border(1, rgb(palette::border_strong))
        .shadows({ui::Shadow{0, 8, 24, 0, ui::Color::rgba(0x00000073)},
                  ui::Shadow{0, 2, 6, 0, ui::Color::rgba(0x0000004D)}})
        .occlude();
    return box;
}

}  // namespace

std::optional<double> parse_typed_time(std::string_view text, double fps) {
    // Kept in a named local because the pieces are views into it.
    const std::string trimmed = trim_white_space(text);
    const auto pieces = split_time(trimmed);
    if (pieces.empty() || pieces.size() > 4) return std::nullopt;
    std::vector<double> v;
    for (auto p : pieces) {
        auto n = plain_decimal(p);
        if (!n) return std::nullopt;
        v.push_back(*n);
    }
    // A frame rate that is zero, negative or not finite would spoil the division below, so 30
    // stands in for it.
    const double rate = fps > 0.0 && std::isfinite(fps) ? fps : 30.0;
    double t = 0.0;
    // The number of pieces decides what each one means, counted from the left. No piece is held
    // below 60, so 1:90 is 150 seconds.
    switch (v.size()) {
        case 1:
            t = v[0];
            break;
        case 2:
            t = v[0] * 60.0 + v[1];
            break;
        case 3:
            // At 30 frames a second, 1:23:12 is 60 + 23 + 12/30 = 83.4 seconds.
            t = v[0] * 60.0 + v[1] + v[2] / rate;
            break;
        default:
            // With four pieces the first is hours: 1:02:03:15 at 30 frames a second is 3600 + 120
            // + 3 + 0.5 = 3723.5 seconds.
            t = v[0] * 3600.0 + v[1] * 60.0 + v[2] + v[3] / rate;
            break;
    }
    // Pieces that are finite one by one can still overflow when multiplied by 3600 or 60.
    if (!std::isfinite(t)) return std::nullopt;
    return t;
}

// Only the state changes here. The next render_go_to_time sees the empty handle and makes the
// field, and late events of an earlier field no longer match by id.
void open_go_to_time(Brevel& view) {
    view.timeline->go_to_time_open = true;
    view.timeline->go_to_time_input = {};
}

void open_track_rename(Brevel& view, std::string track_id, float x, float y) {
    view.timeline->track_rename = TrackRename{std::move(track_id), x, y};
    view.timeline->rename_input = {};
}

namespace {

// The field tells the view about its events after the current update, so a focus change
// made while the view is being drawn can't run the view's handler inside its own update.
ui::Entity<TextInputView> make_box_field(ui::Ctx<Brevel>& cx, std::string text,
                                         std::string placeholder, bool go_to_time) {
    ui::Entity<TextInputView> field =
        make_text_input(cx.app(), std::move(text), std::move(placeholder));
    ui::App* app = &cx.app();
    ui::Weak<Brevel> view = cx.weak();
    ui::Window* window = cx.window();
    // The id travels with each queued event, so the handlers can tell this field from one that has
    // since replaced it.
    const std::uint64_t id = field.id();
    field.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>&) {
        v.model.on_event = [app, view, window, id, go_to_time](TextInputEvent e) {
            ui::detail::queue_effect(*app, [app, view, window, id, go_to_time, e] {
                view.update(
                    *app,
                    [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                        const bool changed = go_to_time ? on_go_to_time_event(b, id, e, window)
                                                        : on_track_rename_event(b, id, e, window);
                        if (changed) bcx.notify();
                    },
                    window);
            });
        };
    });
    // Runs once per opening, since the render functions make a field only when they hold none.
    // Later frames therefore don't pull the focus back.
    if (window) window->focus(field.read().focus_handle);
    return field;
}

}  // namespace

bool on_go_to_time_event(Brevel& view, std::uint64_t field_id, TextInputEvent e,
                         ui::Window* window) {
    // A field already closed may still report its blur.
    if (!view.timeline->go_to_time_input || view.timeline->go_to_time_input.id() != field_id)
        return false;
    if (e == TextInputEvent::Changed) return false;
    // The text must be read before the handle is dropped two lines below.
    const std::string text = view.timeline->go_to_time_input.read().model.text();
    view.timeline->go_to_time_open = false;
    // The field is let go before the focus moves, so the blur which that move causes finds no
    // matching id and is dropped.
    view.timeline->go_to_time_input = {};
    // On a blur the focus has already gone where the user put it, so it isn't taken back to the
    // view.
    if (window && e != TextInputEvent::Blur) window->focus(view.focus_handle);
    // Other closing events leave the playhead alone. A time that can't be read closes the box as
    // well, with the notice in its place.
    if (e == TextInputEvent::Submit) {
        if (auto t = parse_typed_time(text, view.project.settings.effective_fps()))
            view.seek_to(*t);
        else
            view.show_status_str(std::string(kBadTimeNotice));
    }
    return true;
}

bool on_track_rename_event(Brevel& view, std::uint64_t field_id, TextInputEvent e,
                           ui::Window* window) {
    if (!view.timeline->rename_input || view.timeline->rename_input.id() != field_id) return false;
    if (e == TextInputEvent::Changed) return false;
    const std::string text = view.timeline->rename_input.read().model.text();
    // Taking the rename out closes the box, as render_track_rename draws nothing without it, while
    // the track id stays at hand for the steps below.
    const std::optional<TrackRename> rename =
        std::exchange(view.timeline->track_rename, std::nullopt);
    view.timeline->rename_input = {};
    if (window && e != TextInputEvent::Blur) window->focus(view.focus_handle);
    if (!rename) return true;
    if (e == TextInputEvent::Submit) {
        rename_track(view, rename->track_id, text);
    } else if (e == TextInputEvent::Blur) {
        // Leaving the field renames only when something new was typed.
        const core::Track* t = view.project.find_track(rename->track_id);
        const std::string trimmed = trim_white_space(text);
        // The track may have been deleted while the field was open. For a track named "Voice",
        // leaving the field with "Voice " in it changes nothing, because the trimmed text is
        // compared.
        if (t && !trimmed.empty() && trimmed != t->name) rename_track(view, rename->track_id, text);
    }
    return true;
}

std::optional<ui::Box> render_go_to_time(Brevel& view, ui::Ctx<Brevel>& cx) {
    using ui::px;
    if (!view.timeline->go_to_time_open) return std::nullopt;
    if (!view.timeline->go_to_time_input)
        view.timeline->go_to_time_input = make_box_field(cx, "", "1:23 or 1:23:12", true);
    const ui::Size viewport = cx.window() ? cx.window()->viewport() : ui::Size{0, 0};
    // Half the box's width of 240 is taken off the centre: a 1280 by 720 window puts its corner at
    // 520, 320.
    ui::Box box = floating_box(viewport.w / 2.0f - 120.0f, viewport.h / 2.0f - 40.0f, 240.0f, 0.5f);
    box.id("go-to-time").col().gap(ui::rem(0.375f));
    qa_tag(box, "go-to-time");
    box.child(ui::div()
                  .text_size(11.5f)
                  .text_color(rgb(palette::text_muted))
                  .child(ui::text("Go to time")));
    box.child(ui::view_element(ui::view_of(cx.app(), view.timeline->go_to_time_input)));
    return box;
}

std::optional<ui::Box> render_track_rename(Brevel& view, ui::Ctx<Brevel>& cx) {
    using ui::px;
    if (!view.timeline->track_rename) return std::nullopt;
    const core::Track* track = view.project.find_track(view.timeline->track_rename->track_id);
    // If the track goes away while the box is open, nothing is drawn and no field is made for it.
    if (!track) return std::nullopt;
    if (!view.timeline->rename_input)
        view.timeline->rename_input = make_box_field(cx, track->name, "Track name", false);
    const ui::Size viewport = cx.window() ? cx.window()->viewport() : ui::Size{0, 0};
    // A bound that is not a number leaves the anchor as it is.
    auto place = [](float at, float limit) {
        const float v = std::isnan(limit) ? at : std::min(at, limit);
        // The lower bound is applied last, so it wins in a tiny window. At 1000 wide the limit is
        // 770: an anchor at 900 moves to 770, one at 1 moves to 4.
        return std::max(v, 4.0f);
    };
    ui::Box box =
        floating_box(place(view.timeline->track_rename->x, viewport.w - 230.0f),
                     place(view.timeline->track_rename->y, viewport.h - 60.0f), 220.0f, 0.375f);
    box.id("rename-track");
    qa_tag(box, "rename-track");
    box.child(ui::view_element(ui::view_of(cx.app(), view.timeline->rename_input)));
    return box;
}

}  // namespace tavelin::app
