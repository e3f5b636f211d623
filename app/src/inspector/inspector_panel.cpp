// The inspector: the right-hand panel of Advanced mode, built anew from the view at every
// render for the primary selected clip. It keeps nothing; every control runs a command.
#include <vector>

#include "inspector/bleep_section.h"
#include "inspector/inspector.h"
#include "inspector/inspector_rows.h"
#include "inspector/saved_looks.h"
#include "inspector/sliders.h"
#include "inspector/state.h"
#include "qa/qa_registry.h"
#include "shell/marks.h"
#include "shell/theme.h"
#include "tavelin/core/edit/framing.h"
#include "ui/frame.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

// Shared by text clips and captions, which differ just in the line saying that the change reaches
// all captions.
void text_position(Brevel& view, Box& column, const core::Clip& clip, bool caption,
                   ui::Ctx<Brevel>& cx) {
    column.child(section_label("Position"));
    column.child(slider_row(view, InspectorSlider::TextY, clip, cx));
    if (caption) column.child(text_line("Applies to all captions", 12, palette::text_dim));
    column.child(
        text_line("Change the words in the box under the preview.", 12, palette::text_dim));
}

void media_tabs(Brevel& view, Box& column, const core::Clip& clip, ui::Ctx<Brevel>& cx) {
    const std::vector<InspectorTab> tabs = offered_tabs(view.project, clip);
    // The stored tab is not overwritten when this clip doesn't offer it, so it shows again on the
    // next clip that does.
    const InspectorTab current = shown_tab(tabs, view.inspector->inspector_tab);
    Box bar = div();
    bar.row().gap(px(2)).p(px(3)).radius(8).bg(rgb(palette::raised));
    for (InspectorTab tab : tabs) {
        Box button = inspector_tab_button(tab, tab == current);
        button.on_click(cx.listener<ui::ClickEvent>(
            [tab](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                // Stores the tab's number alone; the notify asks for the render that then builds
                // the other content.
                b.inspector->inspector_tab = static_cast<std::uint8_t>(tab);
                lcx.notify();
            }));
        bar.child(std::move(button));
    }
    column.child(std::move(bar));
    // The four tests exclude one another, so one tab's sections are built per render.
    if (current == InspectorTab::Colour) append_colour_tab(view, column, clip, cx);
    if (current == InspectorTab::Video) append_video_tab(view, column, clip, cx);
    if (current == InspectorTab::Speed) append_speed_tab(view, column, clip, cx);
    if (current == InspectorTab::Audio) append_audio_tab(view, column, clip, cx);
}

}  // namespace

// The order of the pushes is the order of the buttons, and the first one is what shown_tab falls
// back to. A picture gives Video and Colour; a sound file gives Speed and Audio.
std::vector<InspectorTab> offered_tabs(const core::Project& project, const core::Clip& clip) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return {};
    // These values stand when the asset is missing, which gives Video, Colour and Speed.
    core::AssetKind kind = core::AssetKind::Video;
    bool sound = false;
    if (auto a = project.assets.find(m->asset_id); a != project.assets.end()) {
        kind = a->second.kind;
        sound = a->second.has_audio;
    }
    // An effect clip is known by its asset id. Without a "rangeEffect" it has no Video tab, and
    // the Colour tab comes first.
    const bool effect_clip = m->asset_id == core::kAdjustmentAssetId;
    std::vector<InspectorTab> tabs;
    if (kind != core::AssetKind::Audio && !(effect_clip && !clip.extra().contains("rangeEffect")))
        tabs.push_back(InspectorTab::Video);
    if (kind != core::AssetKind::Audio) tabs.push_back(InspectorTab::Colour);
    if (kind != core::AssetKind::Image) tabs.push_back(InspectorTab::Speed);
    if (sound) tabs.push_back(InspectorTab::Audio);
    return tabs;
}

InspectorTab shown_tab(const std::vector<InspectorTab>& tabs, std::uint8_t stored) {
    for (InspectorTab t : tabs)
        if (static_cast<std::uint8_t>(t) == stored) return t;
    // offered_tabs gives a media clip at least one tab, as a sound has Speed and a picture has
    // Colour; the list is empty just for other clips.
    return tabs.empty() ? InspectorTab::Video : tabs.front();
}

Box render_inspector(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box panel = div();
    // The column scrolls inside the frame, beside its scrollbar's lane.
    ui::frame(panel);
    // Fixed at 300 px, neither growing nor shrinking. The relative position makes the panel the
    // frame of reference for the absolutely placed scrollbar lane.
    panel.w(px(300))
        .shrink(0)
        .grow(0)
        .col()
        .relative()
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{0, 0, 0, 1}, rgb(palette::border));

    Box column = div();
    column.col().gap(rem(0.75f)).p(rem(1));
    const core::Clip* found = nullptr;
    if (view.selected_clip)
        if (auto it = view.project.clips.find(*view.selected_clip); it != view.project.clips.end())
            found = &it->second;
    // A selected id that is no longer in the project is treated like no selection.
    if (!found) {
        Box title = div();
        title.weight(600).child(ui::text("Nothing selected"));
        column.child(std::move(title));
        column.child(
            text_line("Click a clip on the timeline to change its framing, speed and sound.", 12.5f,
                      palette::text_muted));
    } else {
        // A copy: the builders' handlers change the project while the rows still read it.
        const core::Clip clip = *found;
        // Media clips alone get tabs; the other kinds put their few rows straight into the column.
        switch (clip.kind()) {
            case core::ClipKind::Text:
                text_position(view, column, clip, false, cx);
                break;
            case core::ClipKind::Caption:
                text_position(view, column, clip, true, cx);
                break;
            // Nothing is added for a shape, so its column stays empty.
            case core::ClipKind::Shape:
                break;
            case core::ClipKind::Bleep:
                column.child(section_label("Bleep"));
                for (Box& part : render_bleep_section(view, *clip.as<core::BleepClip>(), cx))
                    column.child(std::move(part));
                break;
            case core::ClipKind::Media:
                media_tabs(view, column, clip, cx);
                break;
        }
    }

    Box scroll = tagged_div("inspector");
    // The zero minimum height lets this box be shorter than its content, which is what makes it
    // scroll instead of stretching the panel. The scroll position lives in the inspector state, so
    // it outlasts the boxes built here, and the thumb below reads the same state.
    scroll.flex1()
        .min_h(px(0))
        .col()
        .scroll_y(view.inspector->inspector_scroll)
        .child(std::move(column));
    panel.child(std::move(scroll));

    // The scrollbar's lane is always there; its thumb only while the column can scroll.
    Box lane = tagged_div("inspector-scrollbar");
    // Laid over the right edge from top to bottom, outside the scrolling box, so it doesn't move
    // with the content.
    lane.absolute().top(px(0)).bottom(px(0)).right(px(0)).w(px(10));
    if (auto thumb = scrollbar_thumb(view.inspector->inspector_scroll, "inspector-scrollbar-thumb"))
        lane.child(std::move(*thumb));
    panel.child(std::move(lane));
    return panel;
}

}  // namespace tavelin::app
