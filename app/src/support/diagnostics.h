#pragma once
// The technical details a problem report may carry: the computer, the last export's encoder,
// the last crash and the end of app.log, with personal paths taken out. Pure functions apart
// from reading a file's end; none of them fails.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavelin::app {

struct DiagnosticsInput {
    // "<label> (graphics chip)" or "<label> (processor)"; none before the first export.
    std::optional<std::string> encoder_line;
    std::optional<std::string> last_crash;
    std::optional<std::string> log_tail;
    std::string system_details;
};

inline constexpr std::size_t kDiagnosticsLogLines = 200;
inline constexpr std::size_t kDiagnosticsMaxChars = 60000;

std::string feedback_diagnostics_text(const DiagnosticsInput& input,
                                      const std::optional<std::string>& home,
                                      const std::string& data_root);

// The home folder becomes "~", the data root a readable "~/…" form, and every other path
// "<path>" (a source location "<src>/name:line:col").
std::string redact_paths(std::string_view text, const std::optional<std::string>& home,
                         const std::optional<std::string>& data_root);
std::string redact_line(std::string_view line);

// The word without a ":line" or ":line:col" ending, and that ending.
std::pair<std::string_view, std::string_view> split_location_suffix(std::string_view word);

// The last n lines, joined by line feeds, no line feed at the end.
std::string last_lines(std::string_view text, std::size_t n);

// The last n bytes of the file with broken UTF-8 replaced; none when it cannot be read.
std::optional<std::string> read_file_tail(const std::filesystem::path& path, std::size_t n);

struct SystemFields {
    std::string os;
    std::string os_version;
};
// "linux", and what follows the name's first blank, trimmed, at most 80 characters.
SystemFields system_fields_from_name(std::string_view name);

}  // namespace tavelin::app
