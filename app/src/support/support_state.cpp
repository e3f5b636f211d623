/*
 * Keeps a core::Memory value in support.json: reading yields the defaults unless the text is valid
 * UTF-8 and parses as that type, and writing goes through a temporary file.
 */
#include "support/support_state.h"

#include <system_error>

#include "brevel/atomic_file.h"
#include "brevel/startup.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

std::filesystem::path support_state_path(const std::filesystem::path& projects_dir) {
    return data_root_of(projects_dir) / "support.json";
}

core::Memory read_support_state(const std::filesystem::path& path) {
    auto text = read_whole_file(path);
    if (!text || !core::json::is_valid_utf8(*text)) return {};
    auto memory = core::json::from_text<core::Memory>(*text);
    return memory ? *memory : core::Memory{};
}

void write_support_state(const core::Memory& state, const std::filesystem::path& path) {
    auto text = core::support_state_file_text(state);
    // The text is made before a folder or file is touched, so a state that can't be turned into
    // text leaves the old file alone.
    if (!text) return;
    std::error_code ec;
    make_private_folders(path.parent_path(), ec);
    const auto temp = unique_temp_path(path, ".support.json.", ".tmp");
    (void)replace_file(path, temp, *text);
}

}  // namespace tavelin::app
