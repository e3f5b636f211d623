// The LUT of the selected clips: a 3D .cube file, read on the background executor before any
// clip takes its path, so a large or broken file never stalls the window.
#include <filesystem>
#include <string>

#include "brevel/brevel.h"
#include "brevel/pickers.h"
#include "inspector/colour_commands.h"
#include "tavelin/media/clip_color.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace {

void store_lut(Brevel& b, const std::vector<std::string>& ids,
               const std::optional<std::string>& path) {
    b.edit([&](core::Project& p) {
        for (const auto& id : ids) {
            auto it = p.clips.find(id);
            if (it == p.clips.end() || !it->second.as<core::MediaClip>()) continue;
            if (path)
                (void)it->second.set_extra("lut", core::Json(*path));
            else
                it->second.erase_extra("lut");
        }
    });
}

}  // namespace

void set_clip_lut(Brevel& b, ui::Ctx<Brevel>& cx, const std::optional<std::string>& path) {
    // The clips selected when the LUT was chosen take it, whatever is selected once it loads.
    std::vector<std::string> ids = b.selected_clip_ids();
    if (!path) {
        store_lut(b, ids, std::nullopt);
        return;
    }
    cx.background<std::optional<std::string>>(
          [file = *path]() -> std::optional<std::string> {
              auto lut = media::load_lut(file);
              if (!lut) return lut.error();
              return std::nullopt;
          },
          [ids = std::move(ids), file = *path](Brevel& v, std::optional<std::string> error,
                                               ui::Ctx<Brevel>& lcx) {
              if (error)
                  v.show_status_str(*error);
              else
                  store_lut(v, ids, file);
              lcx.notify();
          })
        .detach();
}

void choose_clip_lut(Brevel& b) {
    pick_files(
        b,
        ui::PickOptions{
            .title = "Use LUT", .accept_label = "Use LUT", .directories = false, .multiple = false},
        [](Brevel& v, ui::Ctx<Brevel>& cx, std::vector<std::filesystem::path> paths) {
            set_clip_lut(v, cx, paths.front().string());
        });
}

}  // namespace tavelin::app
