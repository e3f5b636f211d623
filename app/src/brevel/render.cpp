#include <algorithm>
#include <cmath>

#include "brevel/brevel.h"
#include "brevel/editor_layout.h"
#include "brevel/help_panel.h"
#include "brevel/layer_plan.h"
#include "brevel/timeline_view.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

constexpr float kMeterDecay = 0.82f;
constexpr float kLoudPeak = 0.88f;
constexpr float kMenuBarHeight = 30.0f;

std::string plain_number(float v) {
    const float r = std::round(v);
    if (std::fabs(v - r) < 1e-4f) return std::to_string(static_cast<long long>(r));
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

// An overlay lies over the whole window and lets the layers below keep their size.
Box overlay() {
    Box b = div();
    b.absolute().top(px(0)).left(px(0)).size(ui::full());
    return b;
}

}  // namespace

void Brevel::hold_peaks(float left, float right) {
    auto hold = [](float taken, float held) {
        const float decayed = held * kMeterDecay;
        return std::isnan(decayed) ? taken : std::max(taken, decayed);
    };
    meter_peaks[0] = hold(left, meter_peaks[0]);
    meter_peaks[1] = hold(right, meter_peaks[1]);
    if (std::max(meter_peaks[0], meter_peaks[1]) > kLoudPeak) too_loud = true;
}

std::pair<float, float> Brevel::preview_frame_rect() const {
    // The room the editor leaves the stage; the frame is fitted inside it.
    float room_w = window_width - (advanced_mode ? 72.0f + 300.0f : 76.0f) - 280.0f - 32.0f;
    float room_h =
        window_height - 48.0f - timeline_drawn_height - (advanced_mode ? 0.0f : 56.0f) - 32.0f;
    room_w = std::max(room_w, 1.0f);
    room_h = std::max(room_h, 1.0f);
    const auto [aw, ah] = project.settings.aspect.frame_size();
    const float ratio = ah > 0 ? static_cast<float>(aw) / static_cast<float>(ah) : 1.0f;
    if (room_w / room_h > ratio) return {room_h * ratio, room_h};
    return {room_w, room_w / ratio};
}

void Brevel::render_prologue(ui::Window& window, ui::Ctx<Brevel>& cx) {
    const ui::Size viewport = window.viewport();
    const float scale = window.scale();
    std::string screen;
    const ui::Size display = window.display_size();
    if (display.w > 0 && display.h > 0)
        screen = ", screen " + plain_number(display.w) + "x" + plain_number(display.h);
    window_description = plain_number(std::round(viewport.w)) + "x" +
                         plain_number(std::round(viewport.h)) + " window, scale " +
                         plain_number(scale) + "x" + screen;
    if (graphics_device_name.empty()) graphics_device_name = window.device_name();

    if (pending_status) show_status(*std::exchange(pending_status, std::nullopt));
    if (status_message && !status_task.active()) {
        // A message stays 7 seconds unless another takes its place.
        status_task = cx.after(std::chrono::seconds(7), [](Brevel& b, ui::Ctx<Brevel>& scx) {
            b.status_message.reset();
            scx.notify();
        });
    }
    trim_undo_stack();

    if (playing) {
        const media::Levels taken = playback ? playback->take_levels() : media::Levels{};
        hold_peaks(taken.left, taken.right);
    } else {
        meter_peaks = {0.0f, 0.0f};
        if (playback) (void)playback->take_levels();
    }

    window_width = viewport.w;
    window_height = menu_bar_shown ? viewport.h - kMenuBarHeight : viewport.h;

    maybe_start_autosave(cx);
    maybe_read_home_lists(cx);

    in_render = true;
    fit_timeline_zoom();

    // The stage's decoder works at the smallest tier that still covers the frame's pixels.
    timeline_drawn_height = timeline_height_for(advanced_mode, window_height, timeline_height);
    window_scale = scale;
    const auto [fw, fh] = preview_frame_rect();
    if (stage_engine) {
        stage_engine->set_preview_size(preview_height_tier(fw, fh, scale));
        // The stage's own layers arrive with the stage view; until then it asks for none.
        stage_engine->send_render_if_changed({});
        stage_engine->send_prefetch_if_changed(stage_prefetch());
    }
    // The camera angles are not on screen: their decoder gets nothing to do.
    if (camera_engine) camera_engine->send_render_if_changed({});
}

std::optional<Box> Brevel::render_notice_banner() {
    if (!crash_notice) return std::nullopt;
    Box b = div();
    b.id("crash-notice").p(px(8)).shrink(0).bg(rgb(palette::raised));
    qa_tag(b, "crash-notice");
    b.child(
        ui::text("Tavelin ran into a problem last time. Send a report so we can fix it? "
                 "You'll see what is sent first."));
    return b;
}

std::optional<Box> Brevel::render_status_notice() {
    if (!status_message) return std::nullopt;
    Box layer = overlay();
    layer.col().justify(ui::Justify::End).items(ui::Align::Center);
    // Above the timeline and the bottom bar, which the notice must not hide.
    const float above =
        project_open ? timeline_drawn_height + (advanced_mode ? 12.0f : 64.0f) : 24.0f;
    layer.p(ui::Edges<ui::Len>{px(0), px(0), px(above), px(0)});
    Box b = div();
    b.id("notice").p(px(8)).radius(8).bg(rgb(palette::raised));
    qa_tag(b, "notice");
    b.child(ui::text(*status_message));
    layer.child(std::move(b));
    return layer;
}

std::vector<std::pair<WindowLayer, ui::AnyElement>> Brevel::render_layers(ui::Ctx<Brevel>& cx) {
    std::vector<std::pair<WindowLayer, ui::AnyElement>> layers;
    if (auto banner = render_notice_banner())
        layers.emplace_back(WindowLayer::NoticeBanner, std::move(*banner));
    layers.emplace_back(WindowLayer::MainContent, render_main_content(cx));
    if (context_menu) layers.emplace_back(WindowLayer::ContextMenu, render_context_menu(*this, cx));
    if (auto box = render_track_rename(cx))
        layers.emplace_back(WindowLayer::RenameDialog, std::move(*box));
    if (auto box = render_go_to_time(cx))
        layers.emplace_back(WindowLayer::GoToTime, std::move(*box));
    if (shortcut_editor_open) {
        Box help = overlay();
        help.child(render_help_panel(*this, cx));
        layers.emplace_back(WindowLayer::HelpPanel, std::move(help));
    }
    if (auto sheet = render_download_ask(cx))
        layers.emplace_back(WindowLayer::DownloadAsk, std::move(*sheet));
    if (auto sheet = render_language_ask(cx))
        layers.emplace_back(WindowLayer::CaptionLanguage, std::move(*sheet));
    if (auto notice = render_status_notice())
        layers.emplace_back(WindowLayer::StatusNotice, std::move(*notice));
    return layers;
}

ui::AnyElement Brevel::render(ui::Window& window, ui::Ctx<Brevel>& cx) {
    const LayerPlanRender plan_for_this_render(*this);
    render_prologue(window, cx);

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
            root.child(div().flex1().min_h(px(0)).w(ui::full()).col().child(std::move(element)));
        } else {
            root.child(std::move(element));
        }
    }
    in_render = false;
    return root;
}

}  // namespace tavelin::app
