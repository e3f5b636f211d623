#pragma once
// The test probes' project files: read whole, written whole.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tavelin/core/json/record.h"
#include "tavelin/core/project/project.h"

namespace tavelin::test {

// None for a file that can't be read or is no project.
inline std::optional<core::Project> read_project_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    auto p = core::parse_project_json(text.str());
    if (!p) return std::nullopt;
    return std::move(*p);
}

inline bool write_project_file(const core::Project& p, const std::string& path) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    const std::string text = core::json::to_text(p);
    f.write(text.data(), std::streamsize(text.size()));
    f.close();
    return static_cast<bool>(f);
}

}  // namespace tavelin::test
