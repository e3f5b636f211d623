// One asset of the media list with its buttons and menu, the preview requests an asset still
// needs, and pointing clips and assets at other files.
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "brevel/brevel.h"
#include "brevel/menu.h"
#include "brevel/pickers.h"
#include "brevel/timeline_drop.h"
#include "brevel/timeline_state.h"
#include "brevel/view_jobs.h"
#include "engine/state.h"
#include "engine/view_engines.h"
#include "library/import.h"
#include "library/media_bin.h"
#include "library/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/framing.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace fs = std::filesystem;

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;
using Kind = TimelineCommand::Kind;

namespace {

// Whether the file system can tell anything of the path: a moved file and a web address alike
// can't be opened.
bool readable(const std::string& src) {
    // A "local:" source is turned away before the disk is asked, so the preview requests below
    // skip it without a file lookup.
    if (src.starts_with("local:")) return false;
    std::error_code ec;
    // The error_code form doesn't throw: a lookup that fails reads as false, and so does a folder,
    // since only a regular file will do here.
    return fs::is_regular_file(src, ec);
}

// "Photo" for a picture, else whole minutes and seconds.
std::string length_text(const core::Asset& a) {
    if (a.kind == core::AssetKind::Image) return "Photo";
    // A duration that is infinite, not a number or below zero counts as 0, because rounding such a
    // value to an integer has no dependable result. Rounding comes before the split into minutes,
    // so 59.6 s becomes 60 and shows as "1:00", never "0:60".
    const double d = std::isfinite(a.duration) ? std::max(a.duration, 0.0) : 0.0;
    const long long s = std::llround(d);
    const long long sec = s % 60;
    // Minutes aren't split into hours: 3725 s gives 62 and 5, shown as "62:05". The zero is put in
    // by hand for seconds below ten.
    return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

// The id serves both as the element's id and as its QA tag, so it must be unique in the window;
// callers build it from a prefix and the asset id. The button comes back without a click handler,
// which the caller adds.
Box round_icon_button(const std::string& id, const char* icon, const char* tip) {
    Box b = div();
    b.id(id);
    qa_tag(b, id);
    b.w(px(26))
        .h(px(26))
        .radius(13)
        .center()
        .shrink(0)
        .bg(rgb(palette::surface))
        .cursor(ui::Cursor::PointingHand);
    hover_bg_accent_text_white(b);
    b.child(ui::icon(icon, 13, 13).color(rgb(palette::text_bright)));
    attach_tip(b, key_label(tip));
    return b;
}

}  // namespace

bool asset_file_missing(const core::Asset& asset) {
    if (asset.id == core::kAdjustmentAssetId || asset.src.starts_with("local:")) return false;
    std::error_code ec;
    (void)fs::status(asset.src, ec);
    // An error of any kind counts as missing, not just an absent file, so a path that may not be
    // looked into is reported too. Unlike readable(), this takes a folder at the path as present.
    return static_cast<bool>(ec) || !fs::exists(asset.src, ec);
}

// An id that isn't in the stored set counts as present, so an asset added since the last check
// shows as found until the next one.
bool asset_is_missing(const Brevel& view, const core::Asset& asset) {
    return view.library->missing_assets.contains(asset.id);
}

// Takes the bare asset map and not the view, which lets the same code run at once or on a worker
// with its own copy.
std::set<std::string> missing_asset_ids(const std::map<std::string, core::Asset>& assets) {
    std::set<std::string> missing;
    for (const auto& [id, asset] : assets)
        if (asset_file_missing(asset)) missing.insert(id);
    return missing;
}

// Waits for the disk once per asset on the calling thread and replaces the whole set, so ids that
// were found again drop out by themselves.
void check_missing_files(Brevel& view) {
    view.library->missing_assets = missing_asset_ids(view.project.assets);
}

void check_missing_files_later(Brevel& view) {
    // The window came to the front: files may have come back or gone meanwhile. Read off the
    // window's thread; an answer for another project is dropped.
    (void)start_view_job<std::set<std::string>>(
        view, "missing files check",
        [assets = view.project.assets] { return missing_asset_ids(assets); },
        [project = view.project.id](Brevel& v, std::set<std::string> missing) {
            // The worker read a copy of the assets taken at the start, and asset ids mean
            // something only within their project, hence the comparison before the set is
            // replaced.
            if (v.project.id == project) v.library->missing_assets = std::move(missing);
        })
        .detach();
}

Box render_media_bin(Brevel& view, const core::Asset& asset, ui::Ctx<Brevel>& cx) {
    // The handlers below hold this copy of the id instead of the asset reference, because they run
    // after this render, when the asset may have changed or gone.
    const std::string id = asset.id;
    Box row = div();
    row.id("asset-" + id);
    qa_tag(row, "asset-", id);
    row.row()
        .items(ui::Align::Center)
        .gap(px(10))
        .p(px(6))
        .radius(8)
        .cursor(ui::Cursor::PointingHand)
        .shrink(0);
    hover_bg_raised(row);
    attach_tip(row, key_label("Drag onto the timeline, double-click to add at the playhead, "
                              "right-click for more"));
    // The drag carries only the asset id; whoever takes the drop looks the asset up. The second
    // argument draws the chip shown during the drag from its own copy of the name.
    row.draggable<DraggedAsset>(DraggedAsset{id},
                                [name = asset.name](const DraggedAsset&, ui::Window&) {
                                    ui::AnyView v;
                                    v.render = [name](ui::Window&) -> ui::AnyElement {
                                        Box chipbox = div();
                                        chipbox.py(rem(0.375f))
                                            .px_(rem(0.75f))
                                            .radius(8)
                                            .bg(rgb(palette::accent))
                                            .text_color(rgb(palette::text_bright))
                                            .text_size(12)
                                            .weight(500)
                                            .child(ui::text(name));
                                        return with_soft_shadow(chipbox);
                                    };
                                    return v;
                                });
    row.on_click(cx.listener<ui::ClickEvent>(
        [id](Brevel& b, const ui::ClickEvent& e, ui::Window&, ui::Ctx<Brevel>& lcx) {
            // One click only chooses the row for a drag; a quick third click of the same series
            // adds nothing more.
            if (e.click_count != 2) return;
            b.place_bin_asset(id);
            lcx.notify();
        }));
    // The press is stopped here so that nothing further up acts on the same right click after the
    // menu has been set.
    row.on_down(ui::MouseButton::Right,
                cx.listener<ui::MouseDownEvent>([id](Brevel& b, const ui::MouseDownEvent& e,
                                                     ui::Window& w, ui::Ctx<Brevel>& lcx) {
                    render_asset_menu(b, id, e.position.x, e.position.y);
                    w.stop_propagation();
                    lcx.notify();
                }));

    Box tile = div();
    tile.w(px(44)).h(px(44)).radius(6).shrink(0).bg(rgb(palette::surface)).center().clip();
    // Sound gets an icon at once. For the rest, the cache may have no entry or an empty one, and
    // both leave the plain tile until a thumbnail is there.
    if (asset.kind == core::AssetKind::Audio) {
        tile.child(ui::icon("music", 20, 20).color(rgb(palette::text_muted)));
    } else if (auto it = view.previews->thumbnail_cache.find(id);
               it != view.previews->thumbnail_cache.end() && it->second) {
        tile.child(ui::image(it->second, ui::Fit::Cover).size(ui::full()));
    }
    row.child(std::move(tile));

    Box words = div();
    // The zero minimum width lets this column become narrower than its text; without it a long
    // name would push the buttons out instead of ending in an ellipsis.
    words.col().flex1().min_w(px(0)).gap(px(2));
    const bool missing = !asset.src.starts_with("local:") && asset_is_missing(view, asset);
    Box name = div();
    name.text_size(13)
        .text_color(rgb(missing ? palette::danger : palette::text_bright))
        .ellipsis()
        .nowrap()
        .child(ui::text(missing ? "Missing: " + asset.name : asset.name));
    words.child(std::move(name));
    words.child(
        div().text_size(11).text_color(rgb(palette::text_dim)).child(ui::text(length_text(asset))));
    row.child(std::move(words));

    Box add = round_icon_button("add-" + id, "plus", "Add at the playhead");
    add.on_click(cx.listener<ui::ClickEvent>(
        [id](Brevel& b, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            // Without this the click would reach the row as well, and a quick double click on the
            // button would place the asset once more through the row's own double-click rule.
            w.stop_propagation();
            b.place_bin_asset(id);
            lcx.notify();
        }));
    row.child(std::move(add));
    // Sound has no picture to lay over the video, so its row has only the add button.
    if (asset.kind != core::AssetKind::Audio) {
        Box top = round_icon_button("on-top-" + id, "layers",
                                    "Put it on top of the video (picture in picture)");
        top.on_click(cx.listener<ui::ClickEvent>(
            [id](Brevel& b, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
                w.stop_propagation();
                add_asset_overlay(b, id);
                lcx.notify();
            }));
        row.child(std::move(top));
    }
    return row;
}

// Draws nothing itself: it fills the timeline's context menu, which a later render shows. An id
// the project no longer has leaves any open menu as it was.
void render_asset_menu(Brevel& view, const std::string& asset_id, float x, float y) {
    auto found = view.project.assets.find(asset_id);
    if (found == view.project.assets.end()) return;
    const core::Asset& a = found->second;
    const bool sound = a.kind == core::AssetKind::Audio;
    // One media clip that uses the asset is enough to disable its removal, so the menu can't leave
    // that clip pointing at nothing.
    bool used = false;
    for (const auto& [cid, clip] : view.project.clips)
        if (const auto* m = clip.as<core::MediaClip>(); m && m->asset_id == asset_id) used = true;
    bool replaceable = false;
    if (view.selected_clip && view.project.clips.contains(*view.selected_clip)) {
        // The replacement is tried on a copy of the project, so the entry is enabled by the same
        // rule that the real replacement follows, and the open project stays untouched.
        core::Project trial = view.project;
        replaceable = trial.replace_asset(*view.selected_clip, asset_id);
    }
    auto entry = [&](std::string label, Kind kind, bool enabled) {
        return ContextMenuItem{
            std::move(label), TimelineCommand::of(kind, asset_id), {}, enabled, false};
    };
    const bool missing = asset_is_missing(view, a);
    view.timeline->context_menu = ContextMenu{
        {
            entry("Add at playhead", Kind::AddAssetAtPlayhead, true),
            entry("Insert at the playhead (push the rest later)", Kind::InsertAssetAtPlayhead,
                  !sound),
            entry("Add to the end", Kind::AddAssetAtEnd, true),
            entry("Add only its sound", Kind::AddAssetSound,
                  a.kind == core::AssetKind::Video && a.has_audio),
            entry("Put on top of the video", Kind::AddAssetOnTop, !sound),
            entry("Replace the selected clip", Kind::ReplaceSelectedWithAsset, replaceable),
            entry(missing ? "Find this missing file…" : "Point to a different file…",
                  Kind::RelinkAsset, true),
            entry(used ? "Remove (used in the video)" : "Remove from project", Kind::RemoveAsset,
                  !used),
        },
        x,
        y};
    // These come after the fixed entries, so the menu must already be stored when they are
    // appended.
    for (ContextMenuItem& it : smooth_preview_menu_items(&a))
        view.timeline->context_menu->items.push_back(std::move(it));
}

// Safe to repeat: each kind of preview is asked for once per asset until previews_asked is
// cleared. Sound shape comes first, then the thumbnail, and only a video goes on to the preview
// copy and the filmstrip.
void request_asset_previews(Brevel& view, const core::Asset& asset) {
    if (!view.engines || !readable(asset.src)) return;
    const std::string& id = asset.id;
    const bool video = asset.kind == core::AssetKind::Video;
    auto first_time = [&](const char* what) {
        // The insert both tests and marks: for asset "a1" the first call stores "thumbnail:a1" and
        // gives true, later ones give false. It therefore has to stand last in each condition, or
        // an asset that fails an earlier test would be marked without any request being sent.
        return view.library->previews_asked.insert(std::string(what) + ":" + id).second;
    };
    if ((asset.kind == core::AssetKind::Audio || asset.has_audio) &&
        !view.previews->waveform_cache.contains(id) && first_time("waveform"))
        view.engines->waveforms.send({id, asset.src});
    if (asset.kind == core::AssetKind::Audio) return;
    // A video's thumbnail is taken a third of the way in, but at most one second: a 1.5 s clip
    // uses 0.5 s, a 60 s clip uses 1 s. A picture uses 0.
    if (!view.previews->thumbnail_cache.contains(id) && first_time("thumbnail"))
        view.engines->thumbnails.send(
            {id, asset.src, video ? std::min(asset.duration / 3.0, 1.0) : 0.0});
    if (!video) return;
    request_preview_copy(view, asset);
    if (first_time("filmstrip")) view.engines->filmstrips.send({id, asset.src, asset.duration});
}

void request_preview_copy(Brevel& view, const core::Asset& asset) {
    if (!view.engines || !readable(asset.src)) return;
    // The asset's own setting decides: "off" asks for nothing, "on" sends true with the request,
    // and a setting that is absent or not text sends false.
    const core::Json* smooth = asset.extra.find("smoothPreview");
    const std::string choice =
        smooth && smooth->is_string() ? smooth->get<std::string>() : std::string();
    if (choice == "off") return;
    // Marked only after the "off" test, so an asset that was switched off can still be asked for
    // once the setting changes.
    if (!view.library->previews_asked.insert("copy:" + asset.id).second) return;
    view.engines->copy_requests.send({asset.src, choice == "on"});
}

void request_project_previews(Brevel& view) {
    for (const auto& [id, asset] : view.project.assets) request_asset_previews(view, asset);
}

void pick_replacement_file(Brevel& view, const std::string& clip_id, ui::Window* parent) {
    pick_files(
        view,
        ui::PickOptions{
            .title = "Replace", .accept_label = "Replace", .directories = false, .multiple = false},
        [clip_id](Brevel& b, ui::Ctx<Brevel>&, std::vector<fs::path> paths) {
            // The purpose carries the clip's id, so the import ends in that clip being replaced
            // and not in a new one being placed. Only the first path is read, as the window allows
            // one choice.
            import_files(b, {paths.front()}, ImportPurpose::replacing(clip_id));
        },
        parent);
}

void choose_file_for_missing_media(Brevel& view, const std::string& asset_id, ui::Window* parent) {
    pick_files(
        view,
        ui::PickOptions{.title = "Use this file",
                        .accept_label = "Use this file",
                        .directories = false,
                        .multiple = false},
        [asset_id](Brevel& b, ui::Ctx<Brevel>&, std::vector<fs::path> paths) {
            relink_missing_files(b, asset_id, paths.front());
        },
        parent);
}

void relink_missing_files(Brevel& view, const std::string& asset_id, const fs::path& chosen) {
    const fs::path folder = chosen.parent_path();
    std::size_t found = 0;
    // The whole search runs inside one edit, so a single undo step covers all the paths. With
    // "/new/a.mp4" chosen, a missing "/old/b.mp3" becomes "/new/b.mp3" if that file exists.
    view.edit([&](core::Project& p) {
        for (auto& [id, asset] : p.assets) {
            // The chosen asset takes the new path whatever its name and even if its old file is
            // still there, since the user picked it.
            if (id == asset_id) {
                asset.src = chosen.string();
                ++found;
                continue;
            }
            // Files that can still be found keep their paths, even when the folder holds one of
            // the same name.
            if (folder.empty() || !asset_file_missing(asset)) continue;
            const fs::path name = fs::path(asset.src).filename();
            if (name.empty()) continue;
            const fs::path there = folder / name;
            std::error_code ec;
            (void)fs::status(there, ec);
            if (ec || !fs::exists(there, ec)) continue;
            asset.src = there.string();
            ++found;
        }
    });
    // The marks are kept by asset id and not by path, so they must go before the new requests;
    // otherwise the relinked files would be passed over as already asked for.
    view.library->previews_asked.clear();
    request_project_previews(view);
    // The stage reads every file again instead of showing what it had of the old paths.
    view.previews->stage_shown = PreviewFrame{};
    if (view.previews->stage_engine) view.previews->stage_engine->forget_render_layers();
    // Has to follow the edit and come before the count below, which reads the set this call
    // refreshes.
    check_missing_files(view);
    const std::size_t still = view.library->missing_assets.size();
    // The wording follows both counts: two found with one left gives "Found 2 files. 1 still
    // missing.", while one found with none left gets the shorter sentence.
    if (found == 1 && still == 0)
        view.show_status_str("Found it. Everything in this project is back.");
    else if (still > 0)
        view.show_status_str("Found " + std::to_string(found) + (found == 1 ? " file" : " files") +
                             ". " + std::to_string(still) + " still missing.");
    else
        view.show_status_str("Found " + std::to_string(found) +
                             " files. Everything in this project is back.");
}

}  // namespace tavelin::app
