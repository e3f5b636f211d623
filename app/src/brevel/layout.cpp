/*
 * Reads and rewrites ui.json, a small JSON file holding one number. The reader turns an absent
 * file, broken JSON or a value of the wrong type alike into no value. The writer builds a fresh
 * object each time, so other keys in the file don't outlive a write.
 */
#include "brevel/layout.h"

#include <cmath>
#include <system_error>

#include "brevel/atomic_file.h"
#include "brevel/float_text.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

std::optional<float> read_timeline_height(const std::filesystem::path& folder) {
    if (folder.empty()) return std::nullopt;
    auto text = read_whole_file(folder / "ui.json");
    if (!text) return std::nullopt;
    auto value = core::json::parse(*text);
    if (!value || !value->is_object()) return std::nullopt;
    auto it = value->find("timelineHeight");
    // The writer stores null for no height; null isn't a number, so it reads back as none.
    if (it == value->end() || !it->is_number()) return std::nullopt;
    // A number past the float range comes in as infinity; neither it nor a negative is a height.
    const float height = it->get<float>();
    if (!std::isfinite(height) || height < 0) return std::nullopt;
    return height;
}

void write_ui_layout(const std::filesystem::path& folder, std::optional<float> timeline_height) {
    if (folder.empty()) return;
    std::error_code ec;
    make_private_folders(folder, ec);
    core::Json object = core::Json::object();
    // JSON has no way to write infinity or NaN, so such a height is stored as null, like none at
    // all.
    if (timeline_height && std::isfinite(*timeline_height))
        object["timelineHeight"] = shortest_double_of(*timeline_height);
    else
        object["timelineHeight"] = nullptr;
    core::json::TextWriter writer(core::json::Layout::Pretty);
    writer.value(object);
    const auto target = folder / "ui.json";
    (void)replace_file(target, unique_temp_path(target, ".ui.json.", ".tmp"), writer.text());
}

}  // namespace tavelin::app
