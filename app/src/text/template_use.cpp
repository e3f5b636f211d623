// Trying and using a template: the preview that puts the user's work aside and gives it back,
// the template put in with sample pictures, and those pictures swapped for the user's clips.
#include "text/template_picker.h"

#include <cmath>
#include <utility>

#include "brevel/brevel.h"
#include "brevel/home_commands.h"
#include "brevel/pickers.h"
#include "brevel/timeline.h"
#include "library/import.h"
#include "library/media_bin.h"
#include "tavelin/core/project/ids.h"
#include "text/brand_dialog.h"
#include "text/state.h"
#include "text/template_apply.h"
#include "text/template_catalogue.h"
#include "text/template_samples.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// An insertion needs a real place, as 255 would later be read as a template that started a new
// project. So 255 becomes 1, while 0, 1 and 2 pass unchanged.
std::uint8_t near_playhead_if_none(std::uint8_t position) {
    return position == kNoInsertPosition ? kInsertNearPlayhead : position;
}

// The new project takes the template's shape here; a template inserted into an open video doesn't
// come this way, so no shape is set from it.
core::Project template_project(const core::Template& t) {
    core::Project p = core::new_project(t.name);
    p.settings.aspect = t.aspect;
    return p;
}

}  // namespace

// preview_building is raised here and lowered in on_template_preview_made, so clicks in between
// start no second job. The job copies the cache folder's path and doesn't touch the view, since it
// runs in the background.
void start_template_preview(Brevel& b, const std::string& key, ui::Ctx<Brevel>& cx) {
    TemplateUi& t = b.text->templates;
    if (!find_template(key) || t.preview_building) return;
    t.preview_building = true;
    std::function<std::vector<core::Asset>()> job = [root = b.cache_root] {
        return make_sample_assets(root);
    };
    // The task holds the view weakly: a view gone by then takes no result.
    cx.background<std::vector<core::Asset>>(std::move(job), [key](Brevel& v,
                                                                  std::vector<core::Asset> samples,
                                                                  ui::Ctx<Brevel>& dcx) {
          on_template_preview_made(v, key, std::move(samples), dcx);
          dcx.notify();
      }).detach();
}

void on_template_preview_made(Brevel& b, const std::string& key, std::vector<core::Asset> samples,
                              ui::Ctx<Brevel>& cx) {
    // Lowered before anything that can return early; left up, it would block every later preview.
    b.text->templates.preview_building = false;
    show_template_preview(b, key, std::move(samples), cx);
}

// Builds the whole preview project first, so each early return leaves the user's work untouched.
// After that it sets the open project aside, opens the preview in its place and records how to get
// back.
void show_template_preview(Brevel& b, const std::string& key, std::vector<core::Asset> samples,
                           ui::Ctx<Brevel>& cx) {
    TemplateUi& ui_state = b.text->templates;
    const auto t = find_template(key);
    // A picker closed meanwhile wants no preview any more.
    if (!t || !b.text->template_picker_open) return;
    if (samples.empty()) {
        b.show_status_str("The preview couldn't be made (no room to write its sample pictures?).");
        return;
    }
    core::Project next = template_project(*t);
    std::vector<std::string> ids;
    for (core::Asset& a : samples) {
        ids.push_back(a.id);
        next.assets.emplace(a.id, std::move(a));
    }
    apply_template(next, *t, ids);
    std::uint8_t saved = std::exchange(b.text->template_insert_position, kNoInsertPosition);

    std::optional<TemplateStash> stash;
    bool loop_before = b.loop_playback;
    if (ui_state.preview) {
        // A second preview replaces only the preview project: the user's own work stays put
        // aside until the last preview ends.
        stash = std::move(ui_state.preview->stash);
        // Looping is already on because of the first preview, so the user's own setting is taken
        // from that preview's record.
        loop_before = ui_state.preview->loop_before;
        saved = ui_state.preview->position;
        ui_state.preview.reset();
    } else if (b.project_open) {
        b.play_speed = 1.0;
        b.stop_playback();
        b.leave_all_compound_clips();
        // The autosave has to come before the stash, which moves the project out of the view.
        b.autosave_if_dirty(cx);
        stash =
            TemplateStash{std::move(b.project), std::move(b.undo_stack), std::move(b.redo_stack),
                          b.edit_revision,      b.saved_revision,        b.playhead};
        b.undo_stack.clear();
        b.redo_stack.clear();
    }
    // What is open now is set aside or thrown away: nothing of it is saved on the way out.
    b.project = core::new_project("Untitled");
    b.saved_revision = b.edit_revision;
    b.text->template_picker_open = false;
    b.open_project(std::move(next));
    ui_state.preview = TemplatePreview{key, std::move(stash), loop_before, saved};
    b.loop_playback = true;
    b.start_playback(cx, 1.0);
}

// Stops the preview and puts back either the stash or, for a preview from Home, an empty project
// with none open. It doesn't touch the picker or the insert position; the caller sets those from
// the returned record.
std::optional<EndedTemplatePreview> end_template_preview(Brevel& b) {
    TemplateUi& ui_state = b.text->templates;
    if (!ui_state.preview) return std::nullopt;
    TemplatePreview ended = std::move(*ui_state.preview);
    ui_state.preview.reset();
    b.play_speed = 1.0;
    b.stop_playback();
    b.loop_playback = ended.loop_before;
    b.saved_revision = b.edit_revision;
    const bool had_stash = ended.stash.has_value();
    if (ended.stash) {
        TemplateStash& s = *ended.stash;
        b.project = std::move(s.project);
        b.undo_stack = std::move(s.undo_stack);
        b.redo_stack = std::move(s.redo_stack);
        // Both counts come back together, so edits that were unsaved stay unsaved: 12 and 9 before
        // the preview are 12 and 9 after it.
        b.edit_revision = s.edit_revision;
        b.saved_revision = s.saved_revision;
        b.playhead = s.playhead;
        b.restored_snapshot.reset();
        b.words_memo.reset();
        b.project_open = true;
        request_timeline_fit(b);
        b.clear_selection();
        for (const auto& [id, asset] : b.project.assets) request_asset_previews(b, asset);
    } else {
        b.project = core::new_project("Untitled");
        b.edit_revision = 0;
        b.saved_revision = 0;
        b.undo_stack.clear();
        b.redo_stack.clear();
        b.project_open = false;
        reread_project_lists(b);
    }
    return EndedTemplatePreview{std::move(ended.key), had_stash, ended.position};
}

void back_to_templates(Brevel& b) {
    const auto ended = end_template_preview(b);
    if (!ended) return;
    // render_template_picker hides a picker without a position over an open project, so a restored
    // project always gets a real one.
    b.text->template_insert_position =
        ended->had_stash ? near_playhead_if_none(ended->position) : kNoInsertPosition;
    b.text->template_picker_open = true;
}

bool exit_template_preview(Brevel& b) {
    if (!b.text->templates.preview) return false;
    back_to_templates(b);
    return true;
}

// The preview has to end first, so that the template goes into the user's own project and not the
// preview's. The position was cleared when the preview opened and is put back because
// insert_template_with_samples reads it.
void use_previewed_template(Brevel& b, ui::Ctx<Brevel>& cx) {
    const auto ended = end_template_preview(b);
    if (!ended) return;
    if (ended->had_stash) {
        b.text->template_insert_position = near_playhead_if_none(ended->position);
        insert_template_with_samples(b, ended->key, cx);
    } else {
        start_project_from_template(b, ended->key, cx);
    }
}

// Only leaves a note of the key and the place. The insertion itself happens once the pictures are
// written and imported: request_sample_pictures, on_template_pictures_made, import_files, then
// add_template_media, which finds the note and calls insert_template_with_files.
void insert_template_with_samples(Brevel& b, const std::string& key, ui::Ctx<Brevel>& cx) {
    if (!find_template(key)) return;
    TemplateUi& t = b.text->templates;
    t.pending_insert.emplace(key, near_playhead_if_none(b.text->template_insert_position));
    b.text->template_insert_position = kNoInsertPosition;
    b.text->template_picker_open = false;
    t.sample_request = SampleRequest{true};
    request_sample_pictures(b, cx);
}

// Opens a project in the template's shape at once; add_template_media fills it when the pictures
// have arrived.
void start_project_from_template(Brevel& b, const std::string& key, ui::Ctx<Brevel>& cx) {
    const auto t = find_template(key);
    if (!t) return;
    b.text->template_picker_open = false;
    b.open_project(template_project(*t));
    TemplateUi& state = b.text->templates;
    state.pending_project = key;
    state.sample_request = SampleRequest{true};
    request_sample_pictures(b, cx);
}

// Unlike the preview's job this one returns paths, because the pictures go through import_files
// like the user's own files.
void request_sample_pictures(Brevel& b, ui::Ctx<Brevel>& cx) {
    std::function<std::vector<fs::path>()> job = [root = b.cache_root] {
        return template_preview_setup(root);
    };
    cx.background<std::vector<fs::path>>(std::move(job), [](Brevel& v, std::vector<fs::path> paths,
                                                            ui::Ctx<Brevel>& dcx) {
          on_template_pictures_made(v, std::move(paths));
          dcx.notify();
      }).detach();
}

void on_template_pictures_made(Brevel& b, std::vector<fs::path> paths) {
    TemplateUi& t = b.text->templates;
    if (paths.empty()) {
        // A note left behind would make add_template_media give the template the next files the
        // user imports.
        t.pending_insert.reset();
        t.pending_project.reset();
        t.sample_request.on = false;
        b.show_status_str("The sample pictures couldn't be made: add your own clips with Add.");
        return;
    }
    // Must be up before the import, as it tells add_template_media and insert_template_with_files
    // that these are samples.
    t.sample_pictures_arriving = true;
    import_files(b, paths);
}

// Adds the assets in one edit and the template in another. False also comes back when a template
// was waiting but nothing could be imported; the template is then dropped.
bool add_template_media(Brevel& b, std::vector<core::Asset>& made) {
    TemplateUi& state = b.text->templates;
    if (!state.pending_insert && !state.pending_project) return false;
    const auto insert = std::exchange(state.pending_insert, std::nullopt);
    const auto fill = std::exchange(state.pending_project, std::nullopt);
    if (made.empty()) {
        state.sample_pictures_arriving = false;
        state.sample_request.on = false;
        return false;
    }
    std::vector<std::string> ids;
    // Each edit below counts once: the steps a "Use these clips" takes back.
    state.sample_request.revision = b.edit_revision;
    b.edit([&](core::Project& p) {
        for (core::Asset& a : made) {
            ids.push_back(a.id);
            p.assets.emplace(a.id, std::move(a));
        }
    });
    // The assets have been moved from, so the caller gets an empty list and not hollow entries.
    made.clear();
    for (const std::string& id : ids)
        if (auto it = b.project.assets.find(id); it != b.project.assets.end())
            request_asset_previews(b, it->second);
    if (insert) insert_template_with_files(b, insert->first, ids, insert->second);
    if (fill)
        if (const auto t = find_template(*fill)) {
            bool changed = false;
            b.edit([&](core::Project& p) {
                // The effect of apply_template is judged by comparing with a copy: an unchanged
                // project means no file could fill the template.
                const core::Project before = p;
                apply_template(p, *t, ids);
                changed = !(p == before);
            });
            if (!changed) {
                b.show_status_str(
                    "A template needs a video or a photo: none of those files was one.");
            } else {
                b.clear_selection();
                b.seek_to(0.0);
                request_timeline_fit(b);
                if (state.sample_pictures_arriving) {
                    state.sample_pictures_arriving = false;
                    note_sample_insert(b, *fill, kNoInsertPosition);
                }
            }
        }
    // Also covers an insertion that failed: a flag left up would mark the next import as samples.
    state.sample_pictures_arriving = false;
    return true;
}

void insert_template_with_files(Brevel& b, const std::string& key,
                                const std::vector<std::string>& asset_ids, std::uint8_t position) {
    const auto t = find_template(key);
    if (!t) return;
    // The time is taken before the edit, which changes the clips it is measured from.
    const double at = template_insert_time(b, position);
    double seconds = 0.0;
    b.edit([&](core::Project& p) { seconds = apply_template_with_files(p, *t, asset_ids, at); });
    if (!(seconds > 0.0)) {
        b.show_status_str("A template needs a video or a photo: none of those files was one.");
        return;
    }
    b.clear_selection();
    const double fps = b.project.settings.effective_fps();
    // Lands on a whole frame: 2.51 s at 30 fps is frame 75.3, so the playhead goes to frame 75 at
    // 2.5 s.
    b.seek_to(std::round(at * fps) / fps);
    TemplateUi& state = b.text->templates;
    if (state.sample_pictures_arriving) {
        state.sample_pictures_arriving = false;
        note_sample_insert(b, key, position);
        return;
    }
    b.show_status_str("\u201C" + t->name + "\u201D is in your video at " + template_time_label(at) +
                      " (" + std::to_string(std::llround(seconds)) +
                      " s). Undo takes it out again.");
}

void note_sample_insert(Brevel& b, const std::string& key, std::uint8_t position) {
    TemplateUi& state = b.text->templates;
    const SampleRequest request = std::exchange(state.sample_request, SampleRequest{});
    if (request.on) {
        // The steps are the edits counted since add_template_media noted the revision: 10 then and
        // 12 now gives 2 to undo.
        state.sample_insert =
            SampleInsert{key, b.edit_revision - request.revision, b.edit_revision, position};
        return;
    }
    b.show_status_str(
        "Added with sample pictures 1, 2, 3\u2026 Right-click one and choose \u201CReplace "
        "with\u2026\u201D to put your own clip in its place.");
}

bool sample_bar_shown(const Brevel& b) {
    const auto& insert = b.text->templates.sample_insert;
    // A later edit changes the count, and something undone waits in the redo stack; either one
    // hides the bar.
    return insert && b.edit_revision == insert->revision && b.redo_stack.empty();
}

// Undoes the samples, leaves the key and place as a note again, and imports the user's files,
// which reach the template through add_template_media as before. With no files, or after another
// change, the samples stay.
void replace_sample_pictures(Brevel& b, std::vector<fs::path> paths) {
    if (!sample_bar_shown(b) || paths.empty()) return;
    TemplateUi& state = b.text->templates;
    const SampleInsert record = *std::exchange(state.sample_insert, std::nullopt);
    // The sample pictures and the template came in as these steps.
    for (std::size_t i = 0; i < record.steps && !b.undo_stack.empty(); ++i) b.undo();
    if (record.position == kNoInsertPosition)
        state.pending_project = record.key;
    else
        state.pending_insert.emplace(record.key, record.position);
    import_files(b, paths);
}

void choose_template_clips(Brevel& b) {
    // Whether the samples are still the newest change is checked when the files come back, not
    // here.
    pick_files(b,
               ui::PickOptions{.title = "Use these clips",
                               .accept_label = "Use these clips",
                               .directories = false,
                               .multiple = true},
               [](Brevel& v, ui::Ctx<Brevel>&, std::vector<fs::path> paths) {
                   on_template_files_chosen(v, std::move(paths));
               });
}

void on_template_files_chosen(Brevel& b, std::vector<fs::path> paths) {
    replace_sample_pictures(b, std::move(paths));
}

void on_brand_file_chosen(Brevel& b, std::uint8_t kind, const std::vector<fs::path>& paths) {
    // One file is taken, the first; an empty list leaves the brand as it is.
    if (!paths.empty()) set_brand_media(b, kind, paths.front().string());
}

}  // namespace tavelin::app
