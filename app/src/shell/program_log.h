#pragma once
// app.log, the program's short journal in the data root: one line a message, each "<UTC
// time> <message>". Writing never fails the caller: every failure is swallowed.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tavelin::app {

inline constexpr std::string_view kProgramName = "Tavelin 1.0.0";
inline constexpr std::string_view kSystemName = "linux";
// app.log is set aside as app.log.1 once it is larger than this.
inline constexpr std::uintmax_t kAppLogLimit = 262144;

// The folder that holds app.log and crash.log (the parent of the projects folder); set once
// at start-up, before the log is turned on.
void set_log_folder(std::optional<std::filesystem::path> folder);
std::optional<std::filesystem::path> log_folder();
std::optional<std::filesystem::path> crash_log_path();

// Off when the process starts; the captions worker never turns it on.
void turn_on_app_log();
bool app_log_on();

// Appends one line; does nothing while the log is off or there is no folder.
void append_app_log(std::string_view message);
// The same steps against a given folder, whatever the switch says.
void append_log_line(const std::filesystem::path& folder, std::string_view message);

}  // namespace tavelin::app
