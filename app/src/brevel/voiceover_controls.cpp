// The voice-over controls under the stage or in the top bar: the record button, which counts
// and shows the level while it records, and whether the video is heard meanwhile.
#include "brevel/brevel.h"
#include "brevel/timeline_view.h"
#include "qa/qa_registry.h"
#include "recording/state.h"
#include "recording/voiceover_take.h"
#include "shell/marks.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/media/capture/voice_recorder.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

}  // namespace

// Draws one of two record buttons, depending on whether a take is running, and puts the video
// sound toggle beside it only when there is room and no take.
Box render_voiceover_controls(Brevel& view, bool compact, ui::Ctx<Brevel>& cx) {
    // Borrowed from the session for this render only. It is null both without a session and with a
    // session that has no recorder, and either way the idle button is drawn.
    const media::SoundRecorder* running = view.recording->voiceover_recorder
                                              ? view.recording->voiceover_recorder->recorder.get()
                                              : nullptr;
    Box row = div().row().items(ui::Align::Center).gap(px(4)).shrink(0);

    Box record = tagged_div("record");
    record.row()
        .items(ui::Align::Center)
        .gap(px(6))
        .h(px(34))
        .px_(px(10))
        .radius(9999)
        .text_size(12)
        .cursor(ui::Cursor::PointingHand);
    attach_tip(record, key_label("Record a voiceover while the video plays. Use headphones so the "
                                 "microphone doesn't pick up the video's sound."));
    if (!running) {
        record.text_color(rgb(palette::text_muted));
        hover_bg_surface(record);
        record.child(ui::icon("mic", 16, 16).color(rgb(palette::text_muted)));
        record.child(ui::text("Voiceover"));
    } else {
        record.bg(rgba(0xFF4D5E28)).border(1, rgb(palette::danger));
        // Level and elapsed time are read once per render, so the dot and the clock move only as
        // often as the view is redrawn. After 75 s the clock reads 01:15.
        const float dot = voiceover_dot_size(media::recorder_input_level(*running));
        record.child(div().w(px(dot)).h(px(dot)).radius(9999).bg(rgb(palette::danger)));
        record.child(inter_text(clock_text(media::recorder_elapsed_seconds(*running))));
        record.child(ui::text("Stop"));
    }
    // One listener serves both looks of the button. It doesn't capture `running`, so whether the
    // click starts or stops a take is settled by toggle_voiceover at that moment.
    record.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            toggle_voiceover(b, lcx);
            lcx.notify();
        }));
    row.child(std::move(record));
    // During a take the toggle is gone, so the choice can't be changed from here until the
    // recording ends.
    if (running || compact) return row;

    // Read once so that border, text colour, fill, icon and words all show the same state.
    const bool on = view.recording->hear_while_recording;
    Box hear = tagged_div("hear-while-recording");
    hear.row()
        .items(ui::Align::Center)
        .gap(px(4))
        .h(px(26))
        .px_(px(8))
        .radius(9999)
        .border(1, rgb(on ? palette::accent : palette::border))
        .text_size(11)
        .text_color(rgb(on ? palette::text_bright : palette::text_muted))
        .cursor(ui::Cursor::PointingHand);
    if (on) hear.bg(rgba(palette::accent_tint));
    attach_tip(hear, key_label("Hear the video while recording. Use headphones so the microphone "
                               "doesn't pick it up."));
    hear.child(ui::icon(on ? "volume" : "volume-x", 13, 13)
                   .color(rgb(on ? palette::text_bright : palette::text_muted)));
    hear.child(ui::text(on ? "Video sound: on" : "Video sound: off"));
    hear.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // Flips the flag as it stands at the click, not the `on` of the last render, so two
            // quick clicks before a redraw cancel each other out.
            b.recording->hear_while_recording = !b.recording->hear_while_recording;
            lcx.notify();
        }));
    row.child(std::move(hear));
    return row;
}

}  // namespace tavelin::app
