// The mask section's builders, and the background blur behind a person that the person finder
// cuts out: the mask the cinematic tool switches on and off.
#include "inspector/masks.h"

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

namespace {

bool is_background_blur(const core::Mask& m) {
    return m.shape == core::MaskShape::Person && m.effect == core::MaskEffect::Blur && m.invert;
}

core::Mask background_blur_mask(float amount) {
    core::Mask m;
    m.shape = core::MaskShape::Person;
    m.effect = core::MaskEffect::Blur;
    m.invert = true;
    m.x = m.y = 0.5f;
    m.w = m.h = 1.0f;
    m.feather = 0.5f;
    m.amount = amount;
    return m;
}

}  // namespace

ui::Box tracking_choice_button(const std::string& id, std::string label, bool selected) {
    ui::Box b = tagged_div(ui::ElementId(id));
    b.py(ui::px(4))
        .px_(ui::px(9))
        .radius(6)
        .border(1, rgb(selected ? palette::accent : palette::border))
        .bg(selected ? rgba(palette::accent_tint) : rgb(palette::raised))
        .text_size(12)
        .cursor(ui::Cursor::PointingHand);
    b.child(ui::text(std::move(label)));
    return b;
}

void set_background_blur(Brevel& b, bool on, float amount) {
    if (!b.selected_clip) return;
    const std::string id = *b.selected_clip;
    if (auto it = b.project.clips.find(id); on && it != b.project.clips.end())
        if (auto mask = read_clip_mask(it->second); mask && !is_background_blur(*mask)) {
            b.show_status_str(
                "This clip has a mask you made, so the background blur wasn't added. Remove "
                "your mask first if you want it.");
            return;
        }
    b.edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end() || !it->second.as<core::MediaClip>()) return;
        core::Clip& clip = it->second;
        if (on) {
            set_clip_mask_key(clip, background_blur_mask(amount));
        } else if (auto mask = read_clip_mask(clip); mask && is_background_blur(*mask)) {
            set_clip_mask_key(clip, std::nullopt);
        }
        sync_cinematic_flag(clip);
    });
}

}  // namespace tavelin::app
