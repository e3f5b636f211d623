// The "Record your screen" sheet: the four options, the camera for the bubble with its live
// look, how to stop, and Start.
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "brevel/panel_callbacks.h"
#include "qa/qa_registry.h"
#include "recording/commands.h"
#include "recording/state.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// Builds the setup sheet from the recording state and changes none of it while drawing. The clicks
// of its controls, and a press on the backdrop, go by id to click_recording_control, so the
// behaviour behind the controls is not found here. The sheet is a fixed header, a scrolling body
// with the options, the camera section and the notes on stopping, and a fixed row of buttons. The
// camera section shows one of several states, depending on how far the listing and the preview
// have come.
constexpr const char* kSecondNote =
    "On this system the control bar shows in the recording: drag it to the edge of the screen, "
    "and trim it out afterwards.";
constexpr const char* kNoCamera = "Camera: none found on this computer.";

// The id is captured by value because the handler runs long after the row or chip that made it is
// built.
ui::Handler<ui::ClickEvent> control_click(ui::Ctx<Brevel>& cx, std::string id) {
    return cx.listener<ui::ClickEvent>(
        [id](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            click_recording_control(b, id, lcx);
        });
}

Box tagged_line(std::string text, const char* id) {
    Box line = dim_text(std::move(text), 11.5f);
    line.id(id);
    qa_tag(line, id);
    return line;
}

}  // namespace

// A tick box and its label; the click flips the option through the root's handlers.
Box recording_option_row(std::string id, std::string label, bool on, ui::Ctx<Brevel>& cx) {
    Box row = div();
    row.id(id).row().items(ui::Align::Center).gap(px(10)).cursor(ui::Cursor::PointingHand);
    qa_tag(row, id);
    Box tick = div().w(px(18)).h(px(18)).radius(4).center().bg(
        rgb(on ? palette::accent : palette::border));
    // The tick is drawn from the value passed in; a click does not change the box itself, which
    // shows the new state at the next drawing.
    if (on) tick.child(ui::icon("check", 12, 12).color(rgb(palette::white)));
    row.child(std::move(tick));
    row.child(div().text_size(13).child(ui::text(std::move(label))));
    // The id is moved only here, after the row and its tag have used it. Moving it earlier would
    // leave them an empty name.
    row.on_click(control_click(cx, std::move(id)));
    return row;
}

// One chip per listed camera, selected when it is the chosen one.
Box recording_camera_chip(std::size_t index, const std::string& name, bool selected,
                          ui::Ctx<Brevel>& cx) {
    // The index is part of the id, so the third camera is "record-camera-2" and a click names a
    // place in camera_devices. The ids therefore hold only for the list being drawn.
    const std::string id = "record-camera-" + std::to_string(index);
    Box c = chip(id, name, selected);
    qa_tag(c, id);
    c.on_click(control_click(cx, id));
    return c;
}

// Each text of the list as one dim line.
Box recording_note_line(const std::vector<std::string>& lines) {
    Box col = div().col().gap(px(4));
    for (const auto& line : lines) col.child(dim_text(line, 11.5f));
    return col;
}

namespace {

Box camera_section(Brevel& b, ui::Ctx<Brevel>& cx) {
    // The order of these checks matters: while the search runs the list is still empty, and
    // without this line the sheet would say that no camera was found.
    if (b.recording->looking_for_cameras)
        return tagged_line("Looking for cameras…", "camera-looking");
    // This is set when the listing itself failed. A listing that worked but found nothing goes on
    // to the block below, with "None" as the only chip.
    if (b.recording->camera_unavailable)
        return tagged_line(*b.recording->camera_unavailable, "camera-unavailable");
    Box block = div();
    block.col()
        .gap(px(8))
        .p(px(12))
        .radius(8)
        .border(1, rgb(palette::border))
        .bg(rgb(palette::raised));
    block.id("camera-choice");
    qa_tag(block, "camera-choice");
    block.child(div().text_size(13).weight(500).child(ui::text("Camera")));
    block.child(div()
                    .text_size(11.5f)
                    .text_color(rgb(palette::text_muted))
                    .child(ui::text("Recorded with the screen and shown as a round bubble in the "
                                    "corner. You can move and resize it afterwards.")));
    Box chips = chip_row();
    Box none = chip("record-camera-none", "None", !b.recording->recording_camera);
    qa_tag(none, "record-camera-none");
    none.on_click(control_click(cx, "record-camera-none"));
    chips.child(std::move(none));
    // The choice is an optional index: when it is empty the comparison is false for each camera,
    // and "None" above is the selected chip.
    for (std::size_t i = 0; i < b.recording->camera_devices.size(); ++i)
        chips.child(recording_camera_chip(i, b.recording->camera_devices[i].name,
                                          b.recording->recording_camera == i, cx));
    block.child(std::move(chips));
    if (b.recording->camera_devices.empty()) block.child(dim_text(kNoCamera, 11.5f));
    // Waiting for the user to let the program use the camera is no failure: the preview stays.
    const bool waiting_for_access = b.recording->recording_backend &&
                                    b.recording->recording_backend->camera_access_allowed &&
                                    !b.recording->recording_backend->camera_access_allowed();
    // The preview box needs a chosen camera and either no problem or access still being waited
    // for. With access refused for now, a failed opening shows the hint to allow access in place
    // of the error; once access is given, a remaining problem is shown as such.
    if (b.recording->recording_camera && (!b.recording->camera_problem || waiting_for_access)) {
        Box look = div().col().gap(px(4));
        look.id("camera-preview");
        qa_tag(look, "camera-preview");
        Box frame = div();
        frame.w(px(320)).max_w(ui::full()).h(px(180)).bg(rgb(0x000000)).clip().center();
        const SetupPreview* p =
            b.recording->camera_preview ? &*b.recording->camera_preview : nullptr;
        // An open preview has no picture until its first frame arrives, so both are tested. Until
        // then the box shows the waiting text at the same size, and the sheet does not jump when
        // the picture comes.
        if (p && p->picture) {
            frame.child(ui::image(p->picture, ui::Fit::Cover).size(ui::full()));
        } else {
            Box waiting =
                div()
                    .text_size(12)
                    .text_color(rgb(palette::text_muted))
                    .child(ui::text(waiting_for_access ? "Allow camera access to see yourself"
                                                       : "Opening the camera…"));
            waiting.id("camera-preview-waiting");
            qa_tag(waiting, "camera-preview-waiting");
            frame.child(std::move(waiting));
        }
        look.child(std::move(frame));
        look.child(dim_text(
            "A live look, mirrored like a mirror. The bright circle is what the bubble will show.",
            11));
        block.child(std::move(look));
    } else if (b.recording->camera_problem) {
        // Reached when the preview box is not shown but a problem is stored, for example when the
        // chosen camera could not be opened. The text is the recorder's own message.
        Box problem = div()
                          .text_size(12)
                          .text_color(rgb(palette::danger))
                          .child(ui::text(*b.recording->camera_problem));
        problem.id("camera-problem");
        qa_tag(problem, "camera-problem");
        block.child(std::move(problem));
    }
    return block;
}

}  // namespace

std::optional<Box> render_screen_setup(Brevel& view, ui::Ctx<Brevel>& cx) {
    RecordingState& rec = *view.recording;
    // The sheet is open exactly while screen_setup holds options; resetting that field is what
    // closes it.
    if (!rec.screen_setup) return std::nullopt;
    Box card = div();
    card.id("screen-setup-box")
        .col()
        .gap(px(12))
        .w(px(440))
        .max_w(ui::pct(94))
        .max_h(ui::pct(94))
        .p(px(20))
        .radius(14)
        .bg(rgb(palette::panel))
        .border(1, rgb(palette::border));
    with_soft_shadow(card);
    qa_tag(card, "screen-setup");
    // Stops a press inside the card from reaching the backdrop, whose handler would take it as a
    // press outside the sheet.
    card.on_down(ui::MouseButton::Left,
                 [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });

    Box header = div().row().items(ui::Align::Center).justify(ui::Justify::SpaceBetween);
    header.child(div().text_size(16).weight(600).child(ui::text("Record your screen")));
    Box x = icon_button("screen-setup-x", "x", true);
    with_auto_tooltip(x, "screen-setup-x");
    qa_tag(x, "screen-setup-x");
    x.on_click(control_click(cx, "screen-setup-x"));
    header.child(std::move(x));
    card.child(std::move(header));
    card.child(div()
                   .text_size(12)
                   .text_color(rgb(palette::text_muted))
                   .child(ui::text("The whole screen is recorded, after a 3-2-1.")));

    // Only this part scrolls. The card is limited to 94 percent of the height, and the header and
    // buttons lie outside the body, so Cancel and Start stay in view in a low window.
    Box body = div();
    body.id("screen-setup-scroll").col().gap(px(12)).scroll_y();
    qa_tag(body, "screen-setup-scroll");
    static constexpr const char* kLabels[] = {"Microphone: your voice", "Computer sound",
                                              "Smooth cursor and click ripples",
                                              "Hide Tavelin while recording"};
    // Labels, values and recording_switches() are matched by position alone: the first switch gets
    // kLabels[0] and the microphone value. Reordering one means reordering all three, and a new
    // switch needs an entry in both arrays, or the loop would read past their end.
    const bool values[] = {rec.screen_setup->mic, rec.screen_setup->system,
                           rec.screen_setup->cursor_fx, rec.screen_setup->hide_app};
    const auto switches = recording_switches();
    for (std::size_t i = 0; i < switches.size(); ++i)
        body.child(recording_option_row(std::string(switches[i].id), kLabels[i], values[i], cx));
    body.child(camera_section(view, cx));
    // When no global stop key can be had, the reason takes the place of the line that names the
    // key. Otherwise it reads "To stop: press Ctrl+Shift+2 (or use the bar)."
    const std::optional<std::string> reason = rec.recording_backend->stop_key_unavailable();
    Box notes = recording_note_line(
        {reason ? *reason : std::string("To stop: press ") + kStopKeyLabel + " (or use the bar).",
         kSecondNote});
    notes.id("stop-shortcut-note");
    qa_tag(notes, "stop-shortcut-note");
    body.child(std::move(notes));
    card.child(std::move(body));

    Box buttons = div().row().gap(px(8)).justify(ui::Justify::End);
    Box cancel = button("screen-setup-cancel", std::nullopt, "Cancel");
    cancel.text_color(rgb(palette::text_muted));
    hover_bg_surface_text_bright(cancel);
    qa_tag(cancel, "screen-setup-cancel");
    cancel.on_click(control_click(cx, "screen-setup-cancel"));
    buttons.child(std::move(cancel));
    Box start = primary_button("screen-start", std::nullopt, "Start recording");
    qa_tag(start, "screen-start");
    start.on_click(control_click(cx, "screen-start"));
    buttons.child(std::move(start));
    card.child(std::move(buttons));
    // The backdrop acts on the press, not the click, and sends an id of its own, so a press beside
    // the card is told apart from Cancel and the x.
    return window_scrim(
        "screen-setup-scrim", std::move(card),
        {.keep_presses = false,
         .keep_clicks = false,
         .on_press = cx.listener<ui::MouseDownEvent>(
             [](Brevel& b, const ui::MouseDownEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                 click_recording_control(b, "screen-setup-scrim", lcx);
             })});
}

}  // namespace tavelin::app
