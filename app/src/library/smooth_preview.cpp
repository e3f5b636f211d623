#include "library/smooth_preview.h"

#include "brevel/brevel.h"
#include "brevel/list_filters.h"
#include "engine/preview_engine.h"
#include "engine/state.h"
#include "engine/view_engines.h"
#include "library/library_view.h"
#include "library/media_bin.h"
#include "library/state.h"
#include "tavelin/media/preview_copy_move.h"

namespace tavelin::app {

namespace {

SmoothPreviewMode mode_of(const core::Asset& asset) {
    const core::Json* v = asset.extra.find("smoothPreview");
    if (v && v->is_string() && v->get<std::string>() == "on") return SmoothPreviewMode::On;
    if (v && v->is_string() && v->get<std::string>() == "off") return SmoothPreviewMode::Off;
    return SmoothPreviewMode::Automatic;
}

// Forgets the source's copy and deletes it, so the next request makes it under the new rule.
void drop_copy_of(media::PreviewCopyShared& copies, const std::string& source) {
    std::optional<std::string> copy;
    {
        std::unique_lock lock(copies.index_mu);
        if (auto it = copies.index.find(source); it != copies.index.end()) {
            copy = it->second;
            copies.index.erase(it);
        }
    }
    const std::filesystem::path path =
        copy ? std::filesystem::path(*copy)
             : media::preview_copy_path(copies.settings->current_folder(), source);
    if (media::is_preview_copy_name(path.filename().string())) media::delete_or_defer(copies, path);
    std::lock_guard lock(copies.requested_mu);
    std::erase_if(copies.requested, [&](const auto& r) { return r.first == source; });
    // A copy of it being made now stops; a new request starts it afresh.
    copies.let_go.insert(source);
}

// The preview lets go of its open copies (it answers within 3 s or not); then the deletions
// left waiting are tried again.
void release_and_retry_deletes(Brevel& b, ui::Ctx<Brevel>& cx) {
    std::optional<core::Sender<PreviewRequest>> preview;
    if (b.previews->stage_engine) preview = b.previews->stage_engine->request_sender();
    cx.background<bool>(
          [preview = std::move(preview)] { return preview && release_preview_copies(*preview); },
          [](Brevel& v, bool, ui::Ctx<Brevel>& lcx) {
              if (v.engines && v.engines->copies) v.engines->copies->retry_pending_deletes();
              measure_preview_copies(v, lcx);
              lcx.notify();
          })
        .detach();
}

}  // namespace

void set_smooth_preview(Brevel& b, const std::string& asset_id, SmoothPreviewMode mode) {
    const auto it = b.project.assets.find(asset_id);
    if (it == b.project.assets.end() || it->second.kind != core::AssetKind::Video) return;
    if (mode_of(it->second) == mode) return;
    b.edit([&](core::Project& p) {
        auto& asset = p.assets.at(asset_id);
        if (mode == SmoothPreviewMode::Automatic)
            asset.extra.erase("smoothPreview");
        else
            asset.extra.put("smoothPreview", mode == SmoothPreviewMode::On ? "on" : "off");
    });
    const core::Asset& asset = b.project.assets.at(asset_id);
    if (b.engines && b.engines->copies) drop_copy_of(*b.engines->copies, asset.src);
    b.library->previews_asked.erase("copy:" + asset_id);
    if (mode == SmoothPreviewMode::Off)
        remove_matching_paths(b.previews->preview_copies, asset.src);
    else
        request_preview_copy(b, asset);

    // The room taken is measured again; a dropped copy the preview still holds open goes once
    // the preview lets go of it.
    ui::App* app = b.host_app();
    if (!app) return;
    const bool pending =
        b.engines && b.engines->copies && media::pending_delete_count(*b.engines->copies) > 0;
    app->post([app, self = b.self(), pending] {
        self.update(*app, [&](Brevel& v, ui::Ctx<Brevel>& cx) {
            measure_preview_copies(v, cx);
            if (pending) release_and_retry_deletes(v, cx);
        });
    });
}

}  // namespace tavelin::app
