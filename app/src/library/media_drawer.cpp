// The drawer beside the stage, chosen by the rail, and the Media drawer: where files enter a
// project and where its media are listed.
#include <algorithm>
#include <filesystem>
#include <string>

#include "brevel/brevel.h"
#include "brevel/file_filters.h"
#include "brevel/open_tool.h"
#include "brevel/pickers.h"
#include "brevel/view_jobs.h"
#include "help/commands.h"
#include "help/state.h"
#include "library/captions_drawer.h"
#include "library/drawers.h"
#include "library/infographic_drawer.h"
#include "library/library_rows.h"
#include "library/media_bin.h"
#include "library/state.h"
#include "library/text_drawer.h"
#include "library/words_drawer.h"
#include "posts/podcast_dialog.h"
#include "qa/qa_registry.h"
#include "recording/commands.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/frame_choice.h"
#include "tavelin/core/edit/framing.h"
#include "text/brand_kit.h"
#include "text/state.h"
#include "text/template_commands.h"
#include "ui/frame.h"
#include "ui/measuring_canvas.h"

namespace tavelin::app {

namespace fs = std::filesystem;

using ui::Box;
using ui::div;
using ui::px;

namespace {

// Only a picture of a place to drop: no drop handler is attached here.
Box drop_zone() {
    Box zone = div();
    zone.col()
        .items(ui::Align::Center)
        .gap(px(6))
        .p(px(24))
        .radius(10)
        .border(1, rgb(palette::border_strong));
    zone.child(ui::icon("folder", 28, 28).color(rgb(palette::text_dim)));
    zone.child(div().weight(500).child(ui::text("Drop files here")));
    zone.child(dim_text("Videos, photos and music", 12));
    return zone;
}

}  // namespace

// The media drawer's row per import still being probed.
Box adding_placeholder_tile() {
    // Padding, gap and the 44 px square match a finished media row, so the list doesn't jump when
    // the real row takes this one's place. It has no id and no handlers, as there is no asset yet
    // to act on.
    Box row = div();
    row.row().items(ui::Align::Center).gap(px(10)).p(px(6)).shrink(0);
    row.child(div().w(px(44)).h(px(44)).radius(6).bg(rgb(palette::surface)));
    row.child(dim_text("Adding…", 13));
    return row;
}

// Takes the row by value, adds the drawer as its last child and hands the row back, so the caller
// must go on with the returned box.
Box render_library_drawer(Brevel& view, Box row, ui::Ctx<Brevel>& cx) {
    Box drawer = div();
    drawer.id("drawer");
    qa_tag(drawer, "drawer");
    // The rail's own right border is the drawer's left one. A drawer taller than the window
    // scrolls inside its frame; one that fills it keeps its own list scrolling.
    ui::frame(drawer);
    drawer.shrink(0)
        .w(px(300))
        .col()
        .bg(rgb(palette::panel))
        .border(ui::Edges<float>{1, 1, 1, 0}, rgb(palette::border));
    // The view keeps the tool as a plain value, hence the cast. There is no default case: a value
    // that matches none of these leaves an empty frame.
    switch (static_cast<OpenTool>(view.open_tool)) {
        case OpenTool::Captions:
            drawer.child(render_captions_drawer(view, cx));
            break;
        case OpenTool::Audio:
            drawer.child(render_audio_drawer(view, cx));
            break;
        case OpenTool::Stickers:
            drawer.child(render_stickers_drawer(view, cx));
            break;
        case OpenTool::Media:
            drawer.child(render_media_drawer(view, cx));
            break;
        case OpenTool::Words:
            drawer.child(render_words_drawer(view, cx));
            break;
        case OpenTool::Text:
            drawer.child(render_text_drawer(view, cx));
            break;
        case OpenTool::Infographic:
            drawer.child(render_infographic_drawer(view, cx));
            break;
    }
    row.child(std::move(drawer));
    return row;
}

Box render_media_drawer(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box panel = div();
    panel.id("media-drawer");
    qa_tag(panel, "media-drawer");
    // Growing with a zero minimum height lets the panel become shorter than its content; the media
    // list further down needs that to scroll by itself instead of stretching the drawer.
    panel.col().flex1().min_h(px(0)).gap(px(8)).p(px(12));

    Box add = primary_button("import", "plus", "Add videos, photos or music");
    add.on_click(cx.listener<ui::ClickEvent>(
        [](Brevel& b, const ui::ClickEvent&, ui::Window& w, ui::Ctx<Brevel>&) {
            w.stop_propagation();
            // With no project open the click does nothing, as there would be nowhere for the files
            // to go.
            if (b.project_open) pick_files_to_import(b, "Add", true, &w);
        }));
    if (view.help->tour_step) {
        // The tour's first card points at this button.
        auto weak = cx.weak();
        ui::App* app = &cx.app();
        // The canvas reports where the button ended up on each draw. A redraw is asked for only
        // when store_tour_anchor returns true; asking every time would make each draw cause the
        // next.
        add.relative().child(ui::measuring_canvas([weak, app](ui::Rect r, ui::Window&) {
            weak.update(*app, [&](Brevel& v, ui::Ctx<Brevel>& mcx) {
                if (store_tour_anchor(v, "import", r)) mcx.notify();
            });
        }));
    }
    panel.child(std::move(add));

    Box record = secondary_button("record-screen", "record", "Record your screen");
    record.on_click(
        cx.listener<ui::ClickEvent>([](Brevel& b, const ui::ClickEvent&, ui::Window&,
                                       ui::Ctx<Brevel>& lcx) { open_recording_setup(b, lcx); }));
    panel.child(std::move(record));

    // Templates and the podcast edit are offered only at the top level of the project, not while a
    // compound is open.
    if (view.compound_stack.empty()) {
        Box tmpl = secondary_button("template-insert", "layout", "Add a template");
        attach_tip(tmpl, key_label("An intro, a part in the middle or an ending from a "
                                   "ready-made template"));
        tmpl.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                open_template_insert(b);
                lcx.notify();
            }));
        panel.child(std::move(tmpl));
        // Videos without sound aren't counted, because the cameras are lined up by their sound.
        // Two videos of which one is silent count as 1, and the button stays away.
        const auto videos = std::count_if(
            view.project.assets.begin(), view.project.assets.end(), [](const auto& a) {
                return a.second.kind == core::AssetKind::Video && a.second.has_audio;
            });
        if (videos >= 2) {
            Box podcast = secondary_button("podcast-from-project", "mic",
                                           "Edit a podcast from these videos\u2026");
            attach_tip(
                podcast,
                key_label("Recorded one conversation with two or more cameras? Pick each camera's "
                          "video: Tavelin lines them up by their sound and cuts to whoever is "
                          "talking."));
            podcast.on_click(cx.listener<ui::ClickEvent>(
                [](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                    // The list is empty on purpose of this button: no video is chosen here, so the
                    // call brings no files of its own.
                    add_podcast_dialog_files(v, {});
                    lcx.notify();
                }));
            panel.child(std::move(podcast));
        }
    }
    // One part of the kit is enough. This is the same test that add_my_brand makes before it
    // starts.
    if (view.text->brand_kit.intro || view.text->brand_kit.outro || view.text->brand_kit.logo) {
        Box brand = secondary_button("add-brand", "palette", "Add my brand (intro, outro, logo)");
        attach_tip(brand, key_label(brand_kit_summary(view.text->brand_kit) +
                                    " Set them up in Brand kit on Home."));
        brand.on_click(cx.listener<ui::ClickEvent>(
            [](Brevel& b, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                add_my_brand(b);
                lcx.notify();
            }));
        panel.child(std::move(brand));
    }

    // These pointers lead into the project's asset map and hold only during this render; nothing
    // in between may add or remove assets. The adjustment layer's asset is left out because it is
    // no file the user brought in.
    std::vector<const core::Asset*> listed;
    for (const auto& [id, a] : view.project.assets)
        if (id != core::kAdjustmentAssetId) listed.push_back(&a);
    // Import order comes first and the name settles ties; if both are equal, the stable sort keeps
    // the map's order by id. Rows therefore don't change places from one draw to the next.
    std::stable_sort(listed.begin(), listed.end(), [](const core::Asset* a, const core::Asset* b) {
        const auto oa = core::asset_import_order(*a), ob = core::asset_import_order(*b);
        if (oa != ob) return oa < ob;
        return a->name < b->name;
    });
    // The pending count matters too: during the very first import nothing is listed yet, and the
    // hint would otherwise hide the row that shows the file is being added.
    if (listed.empty() && view.library->pending_imports == 0) {
        panel.child(drop_zone());
        return panel;
    }
    panel.child(div()
                    .weight(600)
                    .p(ui::Edges<ui::Len>{px(8), px(0), px(0), px(0)})
                    .child(ui::text("In this project")));
    Box list = div();
    list.id("media-list");
    qa_tag(list, "media-list");
    list.col().flex1().min_h(px(0)).gap(px(2)).scroll_y();
    for (const core::Asset* a : listed) list.child(render_media_bin(view, *a, cx));
    // One placeholder per running import, after the finished rows. They carry no names, since only
    // the number of imports is known here.
    for (std::size_t i = 0; i < view.library->pending_imports; ++i)
        list.child(adding_placeholder_tile());
    panel.child(std::move(list));
    panel.child(dim_text(
        "+ adds at the playhead, the layers button puts it on top of the video. Or drag it onto "
        "the timeline.",
        11));
    return panel;
}

void open_template_insert(Brevel& view) {
    open_template_picker(view);
}

void add_my_brand(Brevel& view) {
    // The drawer hides its button for an empty kit, but the check is made here as well, so any
    // other caller gets an explanation and no job is started.
    if (!view.text->brand_kit.logo && !view.text->brand_kit.intro && !view.text->brand_kit.outro) {
        view.show_status_str(
            "Your brand kit has no logo, intro or outro yet. Open Brand kit on Home to choose "
            "them.");
        return;
    }
    // The files are looked at and probed off the window's thread; the edit follows, on the
    // project it was asked for: one opened meanwhile never gets another's brand.
    (void)start_view_job<BrandFiles>(
        view, "brand files check", [kit = view.text->brand_kit] { return read_brand_files(kit); },
        [project = view.project.id](Brevel& v, BrandFiles files) {
            if (v.project.id == project) add_read_brand(v, files);
        })
        .detach();
}

// Second half of add_my_brand, run with the view once the files have been read. Whatever was found
// goes into the video first; the message comes after.
void add_read_brand(Brevel& view, const BrandFiles& files) {
    const std::vector<std::string> added = add_brand_to_video(view, files);
    const std::vector<std::string>& gone = files.missing;
    // A missing file takes over the message, even when other parts were added, because it is the
    // one thing the user has to act on.
    if (!gone.empty()) {
        std::string names;
        // The separator goes before each name but the first, so two names read "logo, intro".
        for (std::size_t i = 0; i < gone.size(); ++i) names += (i ? ", " : "") + gone[i];
        view.show_status_str("Couldn't find " + names +
                             ". Choose it again in the Brand kit on Home.");
        return;
    }
    // Nothing missing and nothing added means that the parts were there already. Each case reads
    // only as many entries as its size allows; the last one needs three and would name just the
    // first three of a longer list.
    switch (added.size()) {
        case 0:
            view.show_status_str("Your brand is already on this video.");
            break;
        case 1:
            view.show_status_str("Added your " + added[0] + ".");
            break;
        case 2:
            view.show_status_str("Added your " + added[0] + " and " + added[1] + ".");
            break;
        default:
            view.show_status_str("Added your " + added[0] + ", " + added[1] + " and " + added[2] +
                                 ".");
            break;
    }
}

}  // namespace tavelin::app
