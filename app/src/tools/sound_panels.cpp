// The Speed, Volume and Beats panels of the tool panel, for the tool clip.
#include <cmath>

#include "brevel/click_notify.h"
#include "brevel/timeline.h"
#include "inspector/inspector.h"
#include "inspector/sound_view.h"
#include "inspector/speed_ramp.h"
#include "qa/qa_registry.h"
#include "shell/number_text.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/beat_sync.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tools/state.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

// Fills a panel box owned by the caller with rows of chips, one function for each tool. While
// drawing, a section reads the clip, the view or the project to choose labels and mark what is in
// force. The chips' click handlers carry at most one number and get the view anew as an argument,
// so they act on the state at the click, not on that of the drawing. The Speed and Beats sections
// also change shape: Speed with the compact flag, Beats with the state of its background slot and
// the beats found so far.
struct SpeedChoice {
    double value;
    const char* label;
    bool compact;
};
// A clip speed outside this list, such as 1.1, leaves every chip unselected.
constexpr SpeedChoice kSpeeds[] = {
    {0.25, "0.25\u00d7", false}, {0.5, "0.5\u00d7", true},    {0.75, "0.75\u00d7", false},
    {1, "Normal", true},         {1.25, "1.25\u00d7", false}, {1.5, "1.5\u00d7", true},
    {2, "2\u00d7", true},        {3, "3\u00d7", false},
};
// Volume factors, where 1 is the unchanged level: 1.5 is shown as 150%.
constexpr double kLevels[] = {0.5, 1, 1.5, 2};

ui::Box muted_note(std::string text, float size) {
    return text_line(std::move(text), size, palette::text_muted);
}

}  // namespace

// The ramp controls appear only when the panel isn't compact. The toggle at the end shows in both
// forms of Simple mode, so that an opened panel can be folded again.
void add_speed_section(ui::Box& panel, Brevel& view, const ToolClip& tool, bool compact,
                       ui::Ctx<Brevel>& cx) {
    ui::Box row = tool_chip_row();
    for (const SpeedChoice& c : kSpeeds) {
        // Speeds are floating-point, so a tiny difference from the listed value still counts as
        // equal.
        const bool selected = std::fabs(tool.clip.speed - c.value) < 1e-6;
        // The clip's own speed stays visible even if it is no compact choice: at 1.25 the compact
        // row has 0.5, Normal, 1.25, 1.5 and 2.
        if (compact && !c.compact && !selected) continue;
        ui::Box chip = tool_chip("speed-" + speed_text(c.value), c.label, selected);
        chip.on_click(on_click_notify(cx, [v = c.value](Brevel& b) { set_clip_speed(b, v); }));
        row.child(std::move(chip));
    }
    panel.child(std::move(row));
    if (!compact) {
        panel.child(tool_section_label("Ramp"));
        panel.child(render_speed_ramp_section(tool.clip, cx));
    }
    // In advanced mode the panel is never compact, so the toggle would have no effect there.
    if (!view.advanced_mode) {
        ui::Box more = tool_chip(
            "tool-more", view.tools->tool_panel_more ? "Fewer" : "Speed ramps\u2026", false);
        more.on_click(on_click_notify(
            cx, [](Brevel& b) { b.tools->tool_panel_more = !b.tools->tool_panel_more; }));
        panel.child(tool_chip_row().child(std::move(more)));
    }
}

// Takes no compact flag: its rows are the same in both modes.
void add_volume_section(ui::Box& panel, Brevel& view, const ToolClip& tool, ui::Ctx<Brevel>& cx) {
    const core::MediaClip& m = tool.clip;
    ui::Box levels = tool_chip_row();
    ui::Box mute = tool_chip("volume-mute", "Mute", m.audio_muted);
    mute.on_click(on_click_notify(cx, [](Brevel& b) { toggle_clip_mute(b); }));
    levels.child(std::move(mute));
    for (double level : kLevels) {
        // The fixed volume, also under volume keyframes.
        const bool selected = !m.audio_muted && std::fabs(m.volume - level) < 1e-6;
        ui::Box chip =
            tool_chip("volume-" + speed_text(level), fixed_text(level * 100, 0) + "%", selected);
        chip.on_click(on_click_notify(cx, [level](Brevel& b) { set_clip_volume(b, level); }));
        levels.child(std::move(chip));
    }
    panel.child(std::move(levels));
    panel.child(tool_divider());

    ui::Box fades = tool_chip_row();
    // Any fade longer than zero marks the chip. The handler's true stands for the fade at the
    // start, false for the one at the end.
    ui::Box in = tool_chip("fade-in", "Fade in", m.fade_in > 0);
    in.on_click(on_click_notify(cx, [](Brevel& b) { add_quick_fade(b, true); }));
    fades.child(std::move(in));
    ui::Box out = tool_chip("fade-out", "Fade out", m.fade_out > 0);
    out.on_click(on_click_notify(cx, [](Brevel& b) { add_quick_fade(b, false); }));
    fades.child(std::move(out));
    panel.child(std::move(fades));
    panel.child(tool_divider());

    ui::Box more = tool_chip_row();
    // The Clip made here is a temporary that ends with this statement, so nothing may keep a
    // reference to it.
    more.child(volume_keyframe_button(core::Clip(m), view.playhead, cx));
    ui::Box bleep = tool_chip("bleep-here", "Bleep", false);
    attach_tip(bleep, key_label("Covers the marked part (I and O), or half a second at the "
                                "playhead, with a beep. B does the same."));
    bleep.on_click(on_click_notify(
        cx, [](Brevel& b) { (void)add_bleep_at(b, core::marked_range(b.project), b.playhead); }));
    more.child(std::move(bleep));
    // Only the label changes during a measurement; the chip keeps its handler.
    ui::Box level = tool_chip(
        "volume-level",
        sound_state(view).measuring_loudness ? "Measuring\u2026" : "Even out loudness", false);
    attach_tip(level, key_label("Set the sound to \u221214 LUFS, the loudness YouTube, TikTok "
                                "and Instagram play at. Select several clips to make them all "
                                "equally loud."));
    // The longer handler form is used for its context argument, which the call needs besides the
    // view.
    level.on_click(on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                          ui::Ctx<Brevel>& c) { even_out_loudness(b, c); }));
    more.child(std::move(level));
    panel.child(std::move(more));
    panel.child(tool_divider());
    panel.child(noise_reduction_choices(view, m, cx));
}

// Works on the project's beats, not on the tool clip, and so takes no clip. It has three forms: a
// note during the search, the find chip alone, or the find chip with the cutting choices.
void add_beats_section(ui::Box& panel, Brevel& view, ui::Ctx<Brevel>& cx) {
    // Returning here leaves out the find chip, so this panel can't start a second search while one
    // runs.
    if (view.tools->background_slots.beat.state == SlotState::Running) {
        panel.child(qa_tag(muted_note("Listening for the beat\u2026", 12.5f), "beats-working"));
        return;
    }
    const bool marked = !core::beat_times(view.project).empty();
    ui::Box find = tool_chip("find-beats", marked ? "Find again" : "Find the beats", false);
    find.on_click(
        on_click_notify(cx, [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& c) {
            find_beats_in_selected_song(b, c);
        }));
    panel.child(tool_chip_row().child(std::move(find)));
    if (!marked) return;
    panel.child(tool_divider());
    panel.child(muted_note("Cut clips to:", 12));
    ui::Box cuts = tool_chip_row();
    constexpr std::pair<std::size_t, const char*> kCuts[] = {
        {1, "Every beat"}, {2, "Every 2 beats"}, {4, "Every 4 beats"}};
    // The number is both the end of the chip's id and the step given to the beat sync: 2 makes
    // "beats-every-2".
    for (const auto& [n, label] : kCuts) {
        ui::Box chip = tool_chip("beats-every-" + std::to_string(n), label, false);
        chip.on_click(on_click_notify(cx, [n](Brevel& b) {
            const std::size_t changed = apply_beat_sync(b, n);
            if (changed > 0)
                b.show_status_str(std::to_string(changed) + " clips now cut on the beat.");
            else
                b.show_status_str("Nothing to change.");
        }));
        cuts.child(std::move(chip));
    }
    ui::Box clear = tool_chip("beats-clear", "Clear beats", false);
    clear.on_click(on_click_notify(cx, [](Brevel& b) { clear_beat_markers(b); }));
    cuts.child(std::move(clear));
    panel.child(std::move(cuts));
}

}  // namespace tavelin::app
