/*
 * Runs one render pass of the main view. prepare_render refreshes state that the frame depends on,
 * then render_prologue updates sizes, meters and timers and sends work to the preview engines, and
 * render builds the element tree from the layers that render_layers returns. The order matters:
 * layout values such as window_height and timeline_drawn_height are stored in the prologue and
 * read while the layers are built. The layers are listed bottom to top, and their numbers are kept
 * in drawn_layers for other code to read.
 */
#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "brevel/editor_layout.h"
#include "brevel/home_builders.h"
#include "brevel/home_commands.h"
#include "brevel/layer_plan.h"
#include "brevel/render_order.h"
#include "brevel/stage.h"
#include "brevel/test_traces.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "brevel/view_clock.h"
#include "brevel/window_layer.h"
#include "engine/commands.h"
#include "engine/state.h"
#include "export_dialog/commands.h"
#include "graphic/infographic_editor.h"
#include "help/commands.h"
#include "help/feedback.h"
#include "help/help_panel.h"
#include "help/notices.h"
#include "help/state.h"
#include "inspector/paste_look.h"
#include "inspector/state.h"
#include "library/captions_drawer.h"
#include "library/library_view.h"
#include "library/words_drawer.h"
#include "posts/commands.h"
#include "posts/podcast_dialog.h"
#include "qa/qa_registry.h"
#include "recording/commands.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "text/brand_dialog.h"
#include "text/template_commands.h"
#include "text/text_edit.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

constexpr float kMeterDecay = 0.82f;
constexpr float kLoudPeak = 0.88f;
// Taken off the viewport height while the menu bar shows, so a viewport 800 high leaves a
// window_height of 770.
constexpr float kMenuBarHeight = 30.0f;

// Values within 0.0001 of a whole number print without decimals, so 2.0 gives "2"; 1.25 becomes
// "1.250000" and is cut back to "1.25".
std::string plain_number(float v) {
    const float r = std::round(v);
    if (std::fabs(v - r) < 1e-4f) return std::to_string(static_cast<long long>(r));
    // Whole numbers have returned by now, so a nonzero decimal stops the loop below before it
    // reaches the point.
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

// An overlay lies over the whole window and lets the layers below keep their size.
Box overlay() {
    // Absolute placement is measured from a positioned parent; render makes the root relative for
    // this.
    Box b = div();
    b.absolute().top(px(0)).left(px(0)).size(ui::full());
    return b;
}

}  // namespace

#ifdef TAVELIN_TEST_HOOKS
// When set, layers that have nothing to show get an empty box, so a test can see the complete
// stacking order.
bool every_layer_forced = false;
// Not owned. While it is null the prologue records nothing; a test that sets it must keep the
// vector alive until it sets it back.
std::vector<std::string>* prologue_trace = nullptr;
#endif

// Keeps the louder of the new peak and the decayed old one, for each channel. With 0.5 held, a new
// 0.3 gives 0.41 and a new 0.6 gives 0.6. meter_went_red is set here when either channel passes
// kLoudPeak and is not cleared here, so it outlasts the loud moment.
void Brevel::hold_peaks(float left, float right) {
    auto hold = [](float taken, float held) {
        const float decayed = held * kMeterDecay;
        // A held value that is not a number gives way to the new reading, so one bad reading
        // cannot stay in the meter.
        return std::isnan(decayed) ? taken : std::max(taken, decayed);
    };
    meter_levels[0] = hold(left, meter_levels[0]);
    meter_levels[1] = hold(right, meter_levels[1]);
    if (std::max(meter_levels[0], meter_levels[1]) > kLoudPeak) meter_went_red = true;
}

// Must run before render in the same pass, since it stores the sizes that the layers are laid out
// with. The steps are named in order, so moving one also changes the recorded trace.
void Brevel::render_prologue(ui::Window& window, ui::Ctx<Brevel>& cx) {
    auto step = []([[maybe_unused]] const char* name) {
#ifdef TAVELIN_TEST_HOOKS
        if (prologue_trace) prologue_trace->emplace_back(name);
#endif
    };
    step("window description");
    const ui::Size viewport = window.viewport();
    const float scale = window.scale();
    std::string screen;
    const ui::Size display = window.display_size();
    // A display size of zero counts as unknown and leaves the screen part out. With all parts the
    // text reads like "1280x800 window, scale 2x, screen 1440x900".
    if (display.w > 0 && display.h > 0)
        screen = ", screen " + plain_number(display.w) + "x" + plain_number(display.h);
    window_description = plain_number(std::round(viewport.w)) + "x" +
                         plain_number(std::round(viewport.h)) + " window, scale " +
                         plain_number(scale) + "x" + screen;
    step("graphics device");
    // Asked for only while the name is empty, so later renders reuse the first answer that has
    // text.
    if (graphics_device_name.empty()) graphics_device_name = window.device_name();

    if (!clock) clock = executor_clock(cx.app(), cx.weak());
    step("pending status");
    // The exchange empties the field before show_status runs, so a pending message is shown once
    // and not again on the next render.
    if (pending_status) show_status(*std::exchange(pending_status, std::nullopt));
    // A message set straight into the field still clears itself; it is the same message, so
    // its offer to change the format stays.
    if (status_message && !status_task.active()) {
        const bool offer = status_offers_format_change;
        show_status(*status_message);
        status_offers_format_change = offer;
    }
    step("undo cap");
    trim_undo_stack();

    step("level meter");
    if (playing) {
        // Without a playback object the levels count as zero, so the meter sinks by its decay
        // instead of dropping at once.
        const media::Levels taken = playback ? playback->take_levels() : media::Levels{};
        hold_peaks(taken.left, taken.right);
    } else {
        meter_levels = {0.0f, 0.0f};
        // Taken and thrown away, so that peaks left from before the pause do not show up when
        // playing starts again.
        if (playback) (void)playback->take_levels();
    }

    step("window size");
    window_width = viewport.w;
    // Excludes the menu bar, and the timeline height below is worked out from it, so this must
    // stay ahead of the stage step.
    window_height = menu_bar_shown ? viewport.h - kMenuBarHeight : viewport.h;

    // Also gives the text edit's field the focus when that was asked for.
    step("text editing");
    begin_text_edit(*this, &window, cx);
    refresh_infographic_editor(*this, &window, cx);
    prepare_chapters_field(*this, cx);

    step("autosave");
    maybe_start_autosave(cx);

    step("timeline zoom");
    fit_timeline_zoom(*this);

    step("tool check");
    close_tool_that_no_longer_applies(*this);
    // Stays true until the end of render, which clears it; a prologue without a render after it
    // would leave the flag set.
    in_render = true;

    // The stage's decoder works at the smallest tier that still covers the frame's pixels.
    step("stage");
    // The height for this frame is stored apart from the timeline_height it is derived from, and
    // render_status_notice uses it to sit above the timeline.
    timeline->timeline_drawn_height =
        timeline_height_for(advanced_mode, window_height, timeline->timeline_height);
    window_scale = scale;
    const auto [fw, fh] = preview_frame_rect(*this);
    // The engine may not exist, so everything sent to it is guarded. The preview size is set
    // first, ahead of the layers and the prefetch list.
    if (previews->stage_engine) {
        previews->stage_engine->set_preview_size(preview_height_tier(fw, fh, scale));
        previews->stage_engine->send_render_if_changed(stage_preview_layers(*this));
        previews->stage_engine->send_prefetch_if_changed(stage_prefetch(*this));
    }
    // Without the Cameras panel on screen their decoder gets nothing to do.
    step("cameras");
    if (previews->camera_engine)
        previews->camera_engine->send_render_if_changed(camera_preview_layers(*this));
}

// No message means no box, and render_layers then leaves the layer out altogether.
std::optional<Box> Brevel::render_status_notice(ui::Ctx<Brevel>& cx) {
    if (!status_message) return std::nullopt;
    Box layer = div();
    layer.absolute().left(px(0)).right(px(0)).row().justify(ui::Justify::Center);
    // Home has no timeline, whatever height the editor left behind.
    const float above = project_open ? timeline->timeline_drawn_height +
                                           (advanced_mode ? 0.0f : bottom_bar_height) + 12.0f
                                     : 24.0f;
    layer.bottom(px(above));
    Box pill = div();
    // Only the pill occludes the mouse, not the full-width row around it, so the space beside the
    // pill stays open to the layers below. Its width is capped at 80% of the window, 800 for a
    // window of 1000, or at 520 while the width is still zero.
    pill.id("notice")
        .row()
        .items(ui::Align::Center)
        .gap(px(12))
        .p(ui::Edges<ui::Len>{px(8), px(16), px(8), px(16)})
        .radius(10)
        .bg(rgb(palette::surface))
        .border(1, rgb(palette::border_strong))
        .text_size(13)
        .max_w(px(window_width > 0.0f ? window_width * 0.8f : 520.0f))
        .occlude();
    pill.shadows({ui::Shadow{0, 10, 30, -6, ui::Color::rgba(0x00000066)}});
    qa_tag(pill, "notice");
    Box text = div();
    // Shrinking with a minimum width of zero lets a long message give way inside the pill instead
    // of pushing the buttons past its edge.
    text.id("notice-text").shrink(1).min_w(px(0)).child(ui::text(*status_message));
    qa_tag(text, "notice-text");
    pill.child(std::move(text));
    if (status_offers_format_change) {
        Box change = button("notice-change-format", std::nullopt, "Change format");
        change.text_color(rgb(palette::text_muted)).border(1, rgb(palette::border_strong));
        hover_bg_surface_text_bright(change);
        change.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                b.status_message.reset();
                b.status_offers_format_change = false;
                b.home->format_menu_open = true;
                lcx.notify();
            }));
        pill.child(std::move(change));
    }
    Box close = icon_button("notice-close", "x", true);
    close.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
            b.status_message.reset();
            b.status_offers_format_change = false;
            // Drops the task along with the message. While a task is active, the prologue does not
            // pass a message set straight into the field on to show_status.
            b.status_task = {};
            lcx.notify();
        }));
    pill.child(std::move(close));
    layer.child(std::move(pill));
    return layer;
}

// The order of the calls is the stacking order: a later entry becomes a later child of the root
// and is drawn above the earlier ones. A new layer therefore needs its call in the right place,
// not just a new enum value.
std::vector<std::pair<WindowLayer, ui::AnyElement>> Brevel::render_layers(ui::Ctx<Brevel>& cx) {
    std::vector<std::pair<WindowLayer, ui::AnyElement>> layers;
    // An absent element adds nothing, so builders return an empty optional for a closed dialog.
    auto add = [&](WindowLayer layer, std::optional<Box> element) {
#ifdef TAVELIN_TEST_HOOKS
        if (!element && every_layer_forced) element = div();
#endif
        if (element) layers.emplace_back(layer, std::move(*element));
    };
    add(WindowLayer::MenuBar, render_menu_bar(*this, cx));
    add(WindowLayer::NoticeBanner, render_notice_banner(*this, cx));
    // Added directly because the main content is part of every frame and is not an optional box.
    layers.emplace_back(WindowLayer::MainContent, render_main_content(cx));
    add(WindowLayer::FormatMenu, render_format_menu_catcher(*this, cx));
    add(WindowLayer::ExportDialog, render_export_dialog(*this, cx));
    add(WindowLayer::TemplatePicker, render_template_picker(*this, cx));
    add(WindowLayer::BrandKit, render_brand_kit_dialog(*this, cx));
    add(WindowLayer::RecordingPanel, render_recording_panel(*this, cx));
    // The menu's builder returns a plain box, so the check for an open menu has to happen here.
    add(WindowLayer::ContextMenu,
        timeline->context_menu ? std::optional<Box>(render_context_menu(*this, cx)) : std::nullopt);
    std::optional<Box> project_rename = render_project_rename(*this, cx);
    std::optional<Box> track_rename = render_track_rename(*this, cx);
    // With both renames open, the project's goes in first and lies under the track's. With only
    // one open, this is skipped and the call below adds that one.
    if (project_rename && track_rename)
        layers.emplace_back(WindowLayer::RenameDialog, std::move(*project_rename));
    // Picks the track's box when there is one, so a project box already moved out above is not
    // used again.
    add(WindowLayer::RenameDialog,
        track_rename ? std::move(track_rename) : std::move(project_rename));
    add(WindowLayer::HomeProjectMenu, render_project_menu(*this, cx));
    add(WindowLayer::GoToTime, render_go_to_time(*this, cx));
    // This local hides the member of the same name, hence the explicit this-> in the test below.
    std::optional<Box> help;
    if (this->help->help_open) {
        help = overlay();
        help->child(render_help_panel(*this, cx));
    } else {
        // Each opening starts again with the first cards only.
        reveal_help_rows(*this, 0);
    }
    add(WindowLayer::HelpPanel, std::move(help));
    add(WindowLayer::PasteLook, render_paste_look_chooser(*this, cx));
    add(WindowLayer::AddOns, render_content_sheet(*this, cx));
    add(WindowLayer::PostsPanel, render_posts_panel(*this, cx));
    add(WindowLayer::BestMoments, render_moments_dialog(*this, cx));
    add(WindowLayer::PodcastDialog, render_podcast_dialog(*this, cx));
    add(WindowLayer::Welcome, render_welcome(*this, cx));
    add(WindowLayer::FormatChooser, render_format_chooser(*this, cx));
    add(WindowLayer::Tour, render_tour(*this, cx));
    add(WindowLayer::DownloadAsk, render_download_ask(*this, cx));
    add(WindowLayer::Settings, render_settings_sheet(*this, cx));
    add(WindowLayer::CaptionLanguage, render_language_ask(*this, cx));
    add(WindowLayer::ScreenRecordingSetup, render_screen_setup(*this, cx));
    add(WindowLayer::ReviewCard, render_review_card(*this, cx));
    add(WindowLayer::Feedback, render_feedback_dialogs(*this, cx));
    add(WindowLayer::OpenMenu, render_open_menu(*this, cx));
    // Added last, so a message stays visible above open dialogs and menus.
    add(WindowLayer::StatusNotice, render_status_notice(cx));
    // Rebuilt on each pass, so a layer that has closed drops out of the record.
    drawn_layers.clear();
    for (const auto& [layer, element] : layers) drawn_layers.insert(layer);
    return layers;
}

// Turns the choice off once the selection differs from the clip it was made for. Selecting the
// first clip again does not bring it back, because the flag itself is cleared.
void drop_stale_effect_scope(Brevel& view) {
    if (view.inspector->effect_scope_part &&
        view.inspector->effect_scope_clip != view.selected_clip)
        view.inspector->effect_scope_part = false;
}

ui::AnyElement Brevel::prepare_render(ui::Window& window, ui::Ctx<Brevel>& cx) {
    maybe_read_home_lists(*this, cx);
    maybe_check_words_sound(*this, cx);
    check_speech_models(*this);
    // Comes before the prologue, which already sends the stage layers, so the whole frame is built
    // without a stale choice.
    drop_stale_effect_scope(*this);
    // Must be a named local: it lives until this function returns and so spans both the prologue
    // and the render. An unnamed temporary would be gone at the end of its own line.
    const LayerPlanRender plan_for_this_render(*this);
    render_prologue(window, cx);
    return render(window, cx);
}

// Expects the prologue to have run. The root is relative and a column, so overlays are placed
// against the whole window while layers in the flow stack from top to bottom.
ui::AnyElement Brevel::render(ui::Window&, ui::Ctx<Brevel>& cx) {
    Box root = div()
                   .id("Editor")
                   .track_focus(focus_handle)
                   .size(ui::full())
                   .relative()
                   .col()
                   .bg(rgb(0x0E0F12))
                   .text_color(rgb(palette::text_bright));
    qa_tag(root, "Editor");
    attach_actions(root, cx);
    for (auto& [layer, element] : render_layers(cx)) {
        if (layer == WindowLayer::MainContent) {
            // The main content takes the height that the other layers in the flow leave over. The
            // zero minimum height lets it shrink with the window; without it, tall content could
            // push past the bottom edge.
            root.child(div().flex1().min_h(px(0)).w(ui::full()).col().child(std::move(element)));
        } else {
            root.child(std::move(element));
        }
    }
    // Ends the span opened in the prologue, after all layers have been built.
    in_render = false;
    return root;
}

}  // namespace tavelin::app
