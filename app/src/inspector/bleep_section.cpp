/*
 * Builds the chips that choose a bleep's sound, what it mutes and the sound for new bleeps. Each
 * chip's selected state is read from the clip or the project while the elements are built, and
 * nothing is kept here between renders. A click goes through on_click_notify to a command that
 * gets the view and the chosen value.
 */
#include "inspector/bleep_section.h"

#include "brevel/bleep_settings.h"
#include "brevel/click_notify.h"
#include "inspector/inspector_rows.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/transcript/bleep_mask.h"

namespace tavelin::app {

namespace {

// Each id serves three times: it is compared with the bleep's stored sound, looked up for its
// label and joined into the element id, so "boing" gives "bleep-sound-boing". The array order is
// the chip order.
constexpr const char* kSounds[] = {"tone", "silence", "boing", "quack", "scratch"};

}  // namespace

ui::Box bleep_section_chip(std::string id, std::string label, bool selected) {
    ui::Box chip = choice_chip(std::move(id), std::move(label), selected);
    hover_border_strong(chip);
    return chip;
}

std::vector<ui::Box> render_bleep_section(Brevel& view, const core::BleepClip& bleep,
                                          ui::Ctx<Brevel>& cx) {
    std::vector<ui::Box> out;
    ui::Box sounds = chip_row();
    for (const char* sound : kSounds) {
        ui::Box chip =
            bleep_section_chip(std::string("bleep-sound-") + sound,
                               std::string(core::bleep_sound_label(sound)), bleep.sound == sound);
        // Capturing the bare pointer is enough, because it points to a string literal that lives
        // as long as the program.
        chip.on_click(on_click_notify(cx, [sound](Brevel& v) { set_bleep_sound(v, sound); }));
        sounds.child(std::move(chip));
    }
    out.push_back(std::move(sounds));
    ui::Box silences = section_label("Silences");
    qa_tag(silences, "group-silences");
    out.push_back(std::move(silences));

    // A mute value other than "main" or "all" leaves both chips unselected.
    ui::Box mutes = chip_row();
    ui::Box main = bleep_section_chip("bleep-mute-main", "Speech only", bleep.mute == "main");
    attach_tip(main, key_label("Mutes the speech and the video's own sound. Music on its own "
                               "track keeps playing."));
    main.on_click(on_click_notify(cx, [](Brevel& v) { set_bleep_mute(v, "main"); }));
    mutes.child(std::move(main));
    ui::Box all = bleep_section_chip("bleep-mute-all", "All sound", bleep.mute == "all");
    attach_tip(all, key_label("Mutes everything, music too."));
    all.on_click(on_click_notify(cx, [](Brevel& v) { set_bleep_mute(v, "all"); }));
    mutes.child(std::move(all));
    out.push_back(std::move(mutes));

    // Compares this bleep's sound with the project's default, so choosing another sound above can
    // change this chip's label and state too.
    const bool is_default = bleep.sound == view.project.bleep_sound();
    ui::Box use = bleep_section_chip(
        "bleep-default", is_default ? "Used for new bleeps" : "Use for new bleeps", is_default);
    // The sound is copied into the handler, as the click comes after this function has returned
    // and the bleep reference may no longer be valid.
    use.on_click(on_click_notify(
        cx, [sound = bleep.sound](Brevel& v) { set_default_bleep_sound(v, sound); }));
    ui::Box row = chip_row();
    qa_tag(row, "bleep-row");
    row.child(std::move(use));
    out.push_back(std::move(row));
    return out;
}

}  // namespace tavelin::app
