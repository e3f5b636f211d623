// The cursor tool's commands: how a screen recording's pointer is drawn over the one selected
// recording clip, each one edit; and the Cursor panel whose chips run them.
#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/view_jobs.h"
#include "qa/qa_registry.h"
#include "shell/theme.h"
#include "tavelin/core/motion/cursor_overlay.h"
#include "tavelin/media/cursor_track_file.h"
#include "tools/bubble_tool.h"
#include "tools/clip_commands.h"
#include "tools/state.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

// The cache is keyed by the file path in the asset, so clips that share a recording share one
// read. A null result can mean no track, a read still under way or a read that failed.
std::shared_ptr<const core::CursorTrack> cursor_track_for_clip(Brevel& view,
                                                               const core::Clip& clip) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return nullptr;
    auto a = view.project.assets.find(m->asset_id);
    if (a == view.project.assets.end()) return nullptr;
    const core::Json* path = a->second.extra.find("cursorTrack");
    if (!path || !path->is_string()) return nullptr;
    const std::string file = path->get<std::string>();
    auto& cache = view.tools->cursor_track_cache;
    // An entry answers even while its track is null. That stops a second read from starting on
    // each redraw, and a file that could not be read is not tried again through here.
    if (auto hit = cache.find(file); hit != cache.end()) return hit->second.track;
    // A track can be tens of megabytes and the toolbar asks while it draws: the file is read
    // once, off the window's thread, and the answer redraws what asked.
    cache[file] = CursorTrackRead{};
    // The entry is put in the cache before the job starts, so both the answer and any further
    // request find it.
    ui::TaskHandle read = start_view_job<std::shared_ptr<const core::CursorTrack>>(
        view, "cursor track read",
        [file]() -> std::shared_ptr<const core::CursorTrack> {
            // This part runs off the window's thread, so it captures only its own copy of the path
            // and does not touch the view or the cache.
            if (auto track = media::read_cursor_track_file(file))
                return std::make_shared<const core::CursorTrack>(std::move(*track));
            return nullptr;
        },
        [file](Brevel& v, std::shared_ptr<const core::CursorTrack> track) {
            // The entry is looked up again by path, because this runs later and a reference
            // captured from the starting call might not be valid by then.
            CursorTrackRead& entry = v.tools->cursor_track_cache[file];
            entry.reading = false;
            entry.track = std::move(track);
        });
    // If the answer has already arrived, reading is false: the finished job's handle is not kept
    // and the track is returned at once.
    CursorTrackRead& entry = cache[file];
    if (entry.reading) entry.task = std::move(read);
    return entry.track;
}

// Gives none while the track is still being read, so the commands and the panel stay idle until
// then. A clip without readable stored settings gets the default ones.
std::optional<std::pair<std::string, core::CursorFx>> selected_cursor_fx(Brevel& view) {
    if (!view.selected_clip) return std::nullopt;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end() || !cursor_track_for_clip(view, it->second))
        return std::nullopt;
    return std::make_pair(it->first, core::read_cursor_fx(it->second).value_or(core::CursorFx{}));
}

namespace {

// Changes a copy of the settings and writes the whole record back in one edit. The clip is looked
// up again by id, since the edit works on the project it is handed. Without a selected recording
// there is no edit at all.
template <class F>
void change_cursor_fx(Brevel& v, F change) {
    auto selected = selected_cursor_fx(v);
    if (!selected) return;
    core::CursorFx fx = selected->second;
    change(fx);
    v.edit([&](core::Project& p) {
        auto it = p.clips.find(selected->first);
        if (it != p.clips.end() && it->second.as<core::MediaClip>())
            core::write_cursor_fx(fx, it->second);
    });
}

// Size and hide_still do not count: a clip with only a larger pointer is treated as having its
// effects off.
bool effects_on(const core::CursorFx& fx) {
    return fx.smooth || fx.highlight || fx.click != core::ClickFx::None;
}

}  // namespace

void set_cursor_size(Brevel& view, core::CursorSize size) {
    change_cursor_fx(view, [&](core::CursorFx& fx) { fx.size = size; });
}

void set_cursor_click(Brevel& view, core::ClickFx click) {
    change_cursor_fx(view, [&](core::CursorFx& fx) { fx.click = click; });
}

void toggle_cursor_highlight(Brevel& view) {
    change_cursor_fx(view, [](core::CursorFx& fx) { fx.highlight = !fx.highlight; });
}

void toggle_cursor_hide_still(Brevel& view) {
    change_cursor_fx(view, [](core::CursorFx& fx) { fx.hide_still = !fx.hide_still; });
}

void toggle_smooth_cursor(Brevel& view) {
    change_cursor_fx(view, [](core::CursorFx& fx) { fx.smooth = !fx.smooth; });
}

void toggle_cursor_effects(Brevel& view) {
    change_cursor_fx(view, [](core::CursorFx& fx) {
        // Must be read before the reset on the next line, which would otherwise always make it
        // false.
        const bool on = effects_on(fx);
        // Both directions start from default settings, so size and hide_still are reset too. With
        // only highlight on, the result is plain defaults; with everything off, it is defaults
        // plus smooth and Ripple.
        fx = core::CursorFx{};
        if (!on) {
            fx.smooth = true;
            fx.click = core::ClickFx::Ripple;
        }
    });
}

// A hidden pointer takes precedence, whatever smooth is. An empty string means there is nothing to
// say, and the panel then adds no note.
std::string cursor_note(bool pointer_hidden, bool smooth) {
    if (pointer_hidden)
        return "This recording was made without the pointer, so the cursor only shows while "
               "Smooth cursor is on.";
    if (smooth) return "This recording has its own pointer too; the smooth one is drawn over it.";
    return {};
}

void add_cursor_section(ui::Box& panel, Brevel& view, ui::Ctx<Brevel>& cx) {
    const auto found = selected_cursor_fx(view);
    if (!found) return;
    // Refers into found, which lives until the end of the function; the click handlers do not
    // capture it, because they run after the panel is built.
    const core::CursorFx& fx = found->second;
    auto chip = [&](ui::Box& into, const std::string& id, const char* label, bool on, auto click) {
        ui::Box c = tool_chip(id, label, on);
        c.on_click(on_click_notify(cx, click));
        into.child(std::move(c));
    };
    ui::Box smooth = tool_chip_row(true);
    chip(smooth, "cursor-smooth", "Smooth cursor", fx.smooth,
         [](Brevel& v) { toggle_smooth_cursor(v); });
    panel.child(std::move(smooth));

    panel.child(effects_panel_divider());
    panel.child(effects_panel_caption("Size"));
    ui::Box sizes = tool_chip_row(true);
    using Size = core::CursorSize;
    // The three chips compare one stored field, so at most one is lit, and clicking a lit one sets
    // the same size again.
    chip(sizes, "cursor-size-normal", "Normal", fx.size == Size::Normal,
         [](Brevel& v) { set_cursor_size(v, Size::Normal); });
    chip(sizes, "cursor-size-large", "Large", fx.size == Size::Large,
         [](Brevel& v) { set_cursor_size(v, Size::Large); });
    chip(sizes, "cursor-size-huge", "Extra large", fx.size == Size::Huge,
         [](Brevel& v) { set_cursor_size(v, Size::Huge); });
    panel.child(std::move(sizes));

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Click"));
    ui::Box clicks = tool_chip_row(true);
    using Click = core::ClickFx;
    chip(clicks, "cursor-click-none", "None", fx.click == Click::None,
         [](Brevel& v) { set_cursor_click(v, Click::None); });
    chip(clicks, "cursor-click-ripple", "Ripple", fx.click == Click::Ripple,
         [](Brevel& v) { set_cursor_click(v, Click::Ripple); });
    chip(clicks, "cursor-click-spotlight", "Spotlight", fx.click == Click::Spotlight,
         [](Brevel& v) { set_cursor_click(v, Click::Spotlight); });
    panel.child(std::move(clicks));

    panel.child(tool_divider());
    ui::Box looks = tool_chip_row(true);
    chip(looks, "cursor-highlight", "Highlight", fx.highlight,
         [](Brevel& v) { toggle_cursor_highlight(v); });
    chip(looks, "cursor-hide-still", "Hide when still", fx.hide_still,
         [](Brevel& v) { toggle_cursor_hide_still(v); });
    panel.child(std::move(looks));

    panel.child(tool_divider());
    ui::Box all = tool_chip_row(true);
    // The same test toggle_cursor_effects uses, so the label says what the click will do. The chip
    // is an action and is never drawn as on.
    const bool on = effects_on(fx);
    chip(all, on ? "cursor-off" : "cursor-on", on ? "Turn all off" : "Smooth cursor + Ripple",
         false, [](Brevel& v) { toggle_cursor_effects(v); });
    panel.child(std::move(all));

    bool hidden = false;
    // at() finds the clip, because selected_cursor_fx has just taken this id from the same map and
    // nothing has edited the project since.
    if (const auto* m = view.project.clips.at(found->first).as<core::MediaClip>())
        if (auto a = view.project.assets.find(m->asset_id); a != view.project.assets.end()) {
            // A missing flag, or one that is not a boolean, counts as a visible pointer.
            const core::Json* flag = a->second.extra.find("pointerHidden");
            hidden = flag && flag->is_boolean() && flag->get<bool>();
        }
    // When the pointer is not hidden, a note appears only with smooth on, so the second tag always
    // goes with the text about two pointers.
    if (const std::string note = cursor_note(hidden, fx.smooth); !note.empty())
        panel.child(qa_tag(
            ui::div().text_size(11.5f).text_color(rgb(palette::text_dim)).child(ui::text(note)),
            hidden ? "cursor-hidden-note" : "cursor-double-note"));
}

}  // namespace tavelin::app
