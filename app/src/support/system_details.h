#pragma once
// "About this computer": the short text support gets (no file names, nothing personal), the
// system's name from /etc/os-release read once per run off the window's thread, and the
// mailto: address of a prepared support mail.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavelin::app {

inline constexpr const char* kAppVersion = "1.0.0";
inline constexpr const char* kSupportAddress = "support@tavelin.app";

// The platform's name of the processor the program was built for ("x86_64").
const char* build_architecture();

// PRETTY_NAME of an os-release text without its double quotes; "Linux" without one.
std::string os_release_name_of(std::string_view text);
// Reads /etc/os-release (blocking).
std::string os_release_name();

// The system's name once it has been read; null before.
const std::string* os_name_if_ready();
// Reads it when nobody has yet, waiting for a reader already under way (not on the window's
// thread).
const std::string& os_name_wait();
// Starts a thread that reads it, unless it is read already.
void prewarm_system_details();

struct SystemDetails {
    std::string os_name;
    std::string graphics;
    std::string screen;
    std::string captions_language;
    std::string captions_model;
    std::size_t clips = 0;
};
std::string system_details_text_of(const SystemDetails& d);

// Keeps letters, digits and -._~; "\n" (and "\r\n") is %0D%0A; all else is %XX per byte.
std::string mailto_percent_encode(std::string_view text);
// At most 1900 bytes while the prefix is at most 1891: the body is cut with an ellipsis.
std::string support_mailto_url(std::string_view subject, std::string_view body,
                               std::string_view address = kSupportAddress);

std::string mail_opened_message();
std::string mail_failed_message(std::string_view address = kSupportAddress);

}  // namespace tavelin::app
