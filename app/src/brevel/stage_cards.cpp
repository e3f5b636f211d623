// The cards over the stage: the cameras of a multi-camera podcast, the busy bar, the sample
// bar of a template project, the preview-copy note and the progress of a Short.
#include "brevel/stage_cards.h"

#include <cmath>

#include "brevel/captions_state.h"
#include "brevel/click_notify.h"
#include "brevel/project_lookups.h"
#include "brevel/stage.h"
#include "engine/state.h"
#include "posts/cameras.h"
#include "posts/commands.h"
#include "posts/make_short.h"
#include "posts/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "text/state.h"
#include "text/template_commands.h"
#include "tools/background_jobs.h"
#include "tools/state.h"  // the busy line's analyses

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// Changes the box it is given and hands the same one back, so callers call it as a statement in
// the middle of building a card.
Box& large_shadow(Box& b) {
    return b.shadows({ui::Shadow{0, 10, 15, -3, ui::Color::rgba(0x0000001A)},
                      ui::Shadow{0, 4, 6, -4, ui::Color::rgba(0x0000001A)}});
}

Box later_button(const char* id, std::string label) {
    Box b = secondary_button(id, std::nullopt, std::move(label));
    b.border(1, rgb(palette::border));
    return b;
}

// A row across the stage that centres its card.
Box across(float top) {
    Box b = div();
    b.absolute().top(px(top)).left(px(0)).right(px(0)).row().justify(ui::Justify::Center);
    return b;
}

// A small note at the stage's top left.
Box stage_note(const char* id, float top, std::string text) {
    Box b = tagged_div(id);
    b.absolute()
        .left(px(12))
        .top(px(top))
        .py(px(3))
        .px_(px(8))
        .radius(6)
        .bg(rgb(palette::raised))
        .text_size(11.5f)
        .text_color(rgb(palette::text_muted))
        .child(ui::text(std::move(text)));
    return b;
}

// Counts what stored_cameras returns rather than the raw entries, because camera_preview_layers
// walks that same list: tile i and layer i then mean the same camera. Without a "cameras" entry
// the count is 0 and no card shows.
std::size_t camera_count(const core::Project& p) {
    const core::Json* cams = p.extra.find("cameras");
    return cams ? stored_cameras(*cams, p).size() : 0;
}

}  // namespace

std::string whole_percent(double fraction) {
    // The finite test comes first because clamp lets NaN through and rounding NaN to an integer
    // has no defined result. Any non-finite fraction therefore shows as 0%, while 0.426 becomes
    // 42.6 and shows as 43%.
    const double p = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) * 100.0 : 0.0;
    return std::to_string(std::lround(p)) + "%";
}

std::string preview_copy_note_text(const std::vector<std::pair<std::string, double>>& copies) {
    // A plain mean, so a short video weighs as much as a long one: copies at 0.2 and 0.8 read 50%.
    // An empty list would read "of 0 videos", which render_preview_copy_note avoids by returning
    // before it asks.
    double sum = 0;
    for (const auto& c : copies) sum += c.second;
    const std::string p = whole_percent(copies.empty() ? 0.0 : sum / double(copies.size()));
    if (copies.size() == 1) return "Preparing smooth preview \u00B7 " + p;
    return "Preparing smooth preview of " + std::to_string(copies.size()) + " videos \u00B7 " + p;
}

// Face following is passed on as its optional progress; the other analyses become flags that are
// true only in the Running state, so a slot in any other state adds nothing to the bar.
BusyJobs busy_jobs_of(const Brevel& v) {
    BusyJobs jobs;
    // The Short card tells of its own face following.
    if (v.posts->short_stage == 255) jobs.face_follow = v.tools->face_follow_progress;
    const BackgroundSlots& analyses = v.tools->background_slots;
    const auto running = [](const TaskSlot& slot) { return slot.state == SlotState::Running; };
    jobs.object_follow = running(analyses.object_follow);
    jobs.face_blur = running(analyses.face_blur);
    jobs.colour = running(analyses.colour);
    jobs.beat = running(analyses.beat);
    jobs.noise = running(analyses.noise);
    return jobs;
}

// Turns the step number 0..3 into ticks. At step 2 with a picture in the project the first three
// rows are done, the fourth is active and the last is neither. The value 255 would count as past
// step 2, so render_short_card returns before calling this.
std::vector<ShortStepRow> short_step_rows(const Brevel& v) {
    const std::uint8_t step = v.posts->short_stage;
    // With nothing but audio assets there is no frame to fill, so the second row never gets its
    // tick, whatever the step.
    bool picture = false;
    for (const auto& [id, a] : v.project.assets)
        if (a.kind != core::AssetKind::Audio) picture = true;
    std::string face = "Following the speaker's face";
    // The percentage is added only during the step it belongs to, so a finished or waiting row
    // shows its plain text and no stale number.
    if (step == 1 && v.tools->face_follow_progress)
        face += "\u2026 " + whole_percent(*v.tools->face_follow_progress);
    std::string listen = "Listening to the speech";
    if (step == 2 && v.captions->listening) {
        const ListeningPhase& ph = *v.captions->listening;
        // A download replaces the row's text, as no speech is being heard yet, while listening
        // adds its percentage to it. Any other phase leaves the plain text.
        if (ph.kind == ListeningPhase::Kind::Downloading)
            listen = "Getting the speech model (once)\u2026 " + whole_percent(ph.fraction);
        else if (ph.kind == ListeningPhase::Kind::Listening)
            listen += "\u2026 " + whole_percent(ph.fraction);
    }
    return {
        {"Bringing in your video", step != 0, step == 0},
        {"Filling the vertical frame", step != 0 && picture, false},
        {std::move(face), step >= 2, step == 1},
        {std::move(listen), step == 3, step == 2},
        {"Cutting pauses and adding captions", false, step == 3},
    };
}

// Gives one of three results: nothing below two cameras, a small "Show cameras" note while the
// panel is closed, or the column of tiles. The flag its two buttons flip also decides whether
// camera_preview_layers asks for any pictures.
std::optional<Box> render_cameras_card(Brevel& view, ui::Ctx<Brevel>& cx) {
    const std::size_t n = camera_count(view.project);
    if (n < 2) return std::nullopt;
    if (!view.posts->cameras_panel_open) {
        Box show = stage_note("cameras-show", 40, "Show cameras");
        show.cursor(ui::Cursor::PointingHand);
        show.on_click(on_click_notify(cx, [](Brevel& b) { b.posts->cameras_panel_open = true; }));
        return show;
    }
    Box panel = div();
    panel.absolute().left(px(12)).top(px(40)).col().gap(px(6));
    Box head = div().row().items(ui::Align::Center).gap(px(8));
    head.child(div().text_size(11).text_color(rgb(palette::text_muted)).child(ui::text("Cameras")));
    Box hide = tagged_div("cameras-hide");
    hide.text_size(11)
        .text_color(rgb(palette::text_dim))
        .cursor(ui::Cursor::PointingHand)
        .child(ui::text("Hide"));
    hide.on_click(on_click_notify(cx, [](Brevel& b) { b.posts->cameras_panel_open = false; }));
    head.child(std::move(hide));
    panel.child(std::move(head));
    // Pictures only when the reply holds one for every camera: else they'd sit on wrong tiles.
    const bool pictured = view.previews->camera_tiles.pictures.size() == n;
    const auto live = camera_at(view.project, view.playhead);
    for (std::size_t i = 0; i < n; ++i) {
        // Labels count from 1 while ids count from 0: the tile reading "1" is "camera-tile-0" and
        // takes the picture whose id is "camera-0".
        const std::string number = std::to_string(i + 1);
        Box tile = tagged_div(ui::ElementId("camera-tile-" + std::to_string(i)));
        tile.w(px(96)).h(px(54)).radius(6).center().relative().clip().bg(rgb(palette::raised));
        if (live && live->camera == i)
            tile.border(2, rgb(palette::accent_light));
        else
            tile.border(1, rgb(palette::border));
        tile.cursor(ui::Cursor::PointingHand).text_size(12);
        const std::string layer = "camera-" + std::to_string(i);
        // The picture is looked up by id, so the order of the reply does not matter. An entry
        // whose picture is null is passed over and the tile then shows its number alone.
        const LayerPicture* pic = nullptr;
        if (pictured)
            for (const LayerPicture& p : view.previews->camera_tiles.pictures)
                if (p.id == layer && p.picture) pic = &p;
        if (pic)
            tile.child(ui::image(pic->picture, ui::Fit::Cover)
                           .absolute()
                           .left(px(0))
                           .top(px(0))
                           .size(ui::full())
                           .radius(6));
        // Added after the picture so that the number is painted over it. The picture is positioned
        // absolutely, so it takes no room and the number stays centred.
        tile.child(div().relative().child(ui::text(number)));
        attach_tip(tile, key_label("Camera " + number + ": click (or press " + number +
                                   ") to cut to it here"));
        // The index is captured by value because the click comes long after this loop has ended.
        tile.on_click(
            on_click_notify(cx, [i](Brevel& b) { switch_camera_at_playhead(b, int(i)); }));
        panel.child(std::move(tile));
    }
    return panel;
}

std::optional<Box> render_busy_bar(Brevel& view, ui::Ctx<Brevel>& cx) {
    const auto busy = busy_activity_text(busy_jobs_of(view));
    if (!busy) return std::nullopt;
    // The sample bar's row starts at 40 and this one at 90, so the two start apart when both are
    // up.
    Box row = across(90);
    Box bar = tagged_div("busy-bar");
    bar.row()
        .items(ui::Align::Center)
        .gap(px(12))
        .p(ui::Edges<ui::Len>{px(4), px(4), px(4), px(16)})
        .radius(8)
        .bg(rgb(palette::surface))
        .border(1, rgb(palette::border_strong))
        .text_size(13);
    large_shadow(bar);
    // The bar lies over the frame: a press on it is not a press on the picture below.
    bar.on_down(ui::MouseButton::Left,
                [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
    Box text = tagged_div("busy-text");
    text.child(ui::text(busy->text));
    bar.child(std::move(text));
    Box cancel = later_button("busy-cancel", "Cancel");
    // Copied out because the click outlives this function's locals. Cancel therefore stops the
    // kind of job the bar named when it was drawn, even if another has started since.
    const std::uint8_t kind = busy->kind;
    cancel.on_click(on_click_notify(cx, [kind](Brevel& b) {
        cancel_background_job(b, BackgroundJob{kind});
        b.show_status_str("Cancelled. Nothing was changed.");
    }));
    bar.child(std::move(cancel));
    row.child(std::move(bar));
    return row;
}

std::optional<Box> render_sample_bar(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!sample_bar_shown(view)) return std::nullopt;
    Box row = across(40);
    Box bar = tagged_div("sample-bar");
    bar.max_w(ui::pct(96))
        .row()
        .wrap()
        .items(ui::Align::Center)
        .gap(px(8))
        .py(px(8))
        .px_(px(16))
        .radius(10)
        .bg(rgb(palette::surface))
        .border(1, rgb(palette::border_strong))
        .text_size(13);
    large_shadow(bar);
    // This reads sample_insert directly, so it relies on the sample_bar_shown test above being
    // true only while that value is set.
    bar.child(ui::text("\u201C" + template_name(view.text->templates.sample_insert->key) +
                       "\u201D is in, with sample pictures."));
    Box own = primary_button("template-own-clips", "folder", "Put my clips in\u2026");
    attach_tip(own, key_label("Choose your videos or photos: they take the sample pictures' "
                              "places, in order."));
    own.on_click(on_click_notify(cx, [](Brevel& b) { choose_template_clips(b); }));
    bar.child(std::move(own));
    Box keep = later_button("template-keep-samples", "Later");
    attach_tip(keep, key_label("Keep the samples for now: right-click one and choose "
                               "\u201CReplace with\u2026\u201D to swap it."));
    // Dropping the record of the insert is all "Later" does; the project is not touched and the
    // sample pictures stay where they are.
    keep.on_click(on_click_notify(cx, [](Brevel& b) { b.text->templates.sample_insert.reset(); }));
    bar.child(std::move(keep));
    row.child(std::move(bar));
    return row;
}

std::optional<Box> render_preview_copy_note(Brevel& view) {
    if (view.previews->preview_copies.empty()) return std::nullopt;
    // At 8 px from the top this note sits above the cameras note or panel, which starts at 40 on
    // the same left edge.
    Box note = stage_note("preview-copy", 8, preview_copy_note_text(view.previews->preview_copies));
    attach_tip(note, key_label("A light copy of this big video makes jumping around in it "
                               "instant. Exports still use the full-quality original."));
    return note;
}

std::optional<Box> render_short_card(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (view.posts->short_stage == 255) return std::nullopt;
    Box card = tagged_div("short-card");
    card.absolute()
        .top(px(16))
        .right(px(16))
        .w(px(270))
        .p(px(16))
        .col()
        .gap(px(8))
        .radius(12)
        .border(1, rgb(palette::border))
        .bg(rgb(palette::panel));
    large_shadow(card);
    card.child(div().weight(600).child(ui::text("Making your Short\u2026")));
    // The app:: call inside the loop picks the overload that takes a row's done, active and text
    // values; it does not call this function again.
    for (const ShortStepRow& row : short_step_rows(view))
        card.child(app::render_short_card(row.done, row.active, row.text));
    Box cancel = later_button("short-cancel", "Cancel");
    cancel.on_click(on_click_notify(cx, [](Brevel& b) { cancel_short(b); }));
    card.child(std::move(cancel));
    return card;
}

std::vector<PreviewLayer> camera_preview_layers(const Brevel& b) {
    std::vector<PreviewLayer> layers;
    if (!b.project_open || !b.posts->cameras_panel_open) return layers;
    const core::Json* cameras = b.project.extra.find("cameras");
    if (!cameras) return layers;
    for (const auto& [asset_id, offset] : stored_cameras(*cameras, b.project)) {
        const core::Asset& asset = b.project.assets.at(asset_id);
        // The list's size before the push is the new layer's index, so the first camera gets 0 and
        // the numbering follows the stored order that the tiles use. The time comes from the
        // playhead, the camera's offset and the asset's duration.
        layers.push_back(camera_layer(layers.size(), asset.src,
                                      camera_layer_time(b.playhead, offset, asset.duration)));
    }
    return layers;
}

}  // namespace tavelin::app
