#pragma once
// The templates the picker offers: six made in code, the program's own catalogue document,
// then the add-on files of the downloads and add-ons folders. A key is never offered twice.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "tavelin/core/records/template.h"

namespace tavelin::app {

std::vector<core::Template> code_templates();
// The code templates, then the catalogue document; made once for the whole run.
const std::vector<core::Template>& builtin_templates();
// A JSON array of templates; nothing when the document doesn't read as one.
std::vector<core::Template> read_template_catalogue(std::string_view text);
// One template object followed only by white space.
std::optional<core::Template> read_template_file(const std::filesystem::path& file);

// The "templates" folders of the downloads and add-ons folders that are known, in that order.
std::vector<std::filesystem::path> template_folders();
// The add-on templates of the folders in folder then path order, read again only when one of
// the folders changed.
std::vector<core::Template> installed_templates_in(
    const std::vector<std::filesystem::path>& folders);
std::vector<core::Template> installed_templates();
// The built-in list and then the add-ons, each key kept at its first place.
std::vector<core::Template> all_templates();
// Exact, case-sensitive key match.
std::optional<core::Template> find_template(std::string_view key);
// The name of the template of that key; empty for none.
std::string template_name(std::string_view key);

}  // namespace tavelin::app
