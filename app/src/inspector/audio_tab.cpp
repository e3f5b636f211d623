// The Audio tab: mute, volume and fades, evening out loudness, background noise and beats.
#include "brevel/click_notify.h"
#include "inspector/inspector.h"
#include "inspector/sliders.h"
#include "inspector/sound_view.h"
#include "shell/tooltips.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

// Gives one button or chip a row of its own in the column. The slider rows below are added
// directly, without this wrapper.
ui::Box row_of(ui::Box child) {
    ui::Box row = ui::div();
    row.row().gap(ui::rem(0.5f)).child(std::move(child));
    return row;
}

}  // namespace

// The chip is never drawn as selected. Only its label follows the measuring flag, and the click
// handler is attached in both states, so a click while measuring still reaches even_out_loudness.
ui::Box loudness_chip(const Brevel& view, ui::Ctx<Brevel>& cx) {
    ui::Box chip = choice_chip(
        "insp-volume-level",
        sound_state(view).measuring_loudness ? "Measuring\u2026" : "Even out loudness", false);
    attach_tip(chip, key_label("Set the sound to \u221214 LUFS, the loudness YouTube, TikTok and "
                               "Instagram play at. Select several clips to make them all "
                               "equally loud."));
    chip.on_click(on_click_notify(cx, [](Brevel& v, const ui::ClickEvent&, ui::Window&,
                                         ui::Ctx<Brevel>& c) { even_out_loudness(v, c); }));
    return chip;
}

// A clip that is not a media clip adds nothing to the column, not even a heading. The pointer m
// points into clip and is used only while the tab is built. No handler here captures it, so the
// click commands receive the view and find their clip themselves.
void append_audio_tab(Brevel& view, ui::Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return;
    column.child(section_label("Sound"));
    ui::Box mute = choice_chip("insp-mute", "Mute", m->audio_muted);
    mute.on_click(on_click_notify(cx, [](Brevel& v) { toggle_clip_mute(v); }));
    column.child(row_of(std::move(mute)));
    column.child(slider_row(view, InspectorSlider::Volume, clip, cx));
    column.child(row_of(volume_keyframe_button(clip, view.playhead, cx)));
    column.child(slider_row(view, InspectorSlider::FadeIn, clip, cx));
    column.child(slider_row(view, InspectorSlider::FadeOut, clip, cx));
    column.child(row_of(loudness_chip(view, cx)));

    column.child(section_label("Background noise"));
    column.child(noise_reduction_choices(view, *m, cx));

    column.child(section_label("Beats"));
    add_beats_section(column, view, cx);
}

}  // namespace tavelin::app
