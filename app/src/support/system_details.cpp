/*
 * Builds the plain text that describes the program and the computer, and packs a subject and body
 * into a mail address of limited length. The system's name is read once into a global shared by
 * three functions: prewarm_system_details starts a thread, os_name_wait does the read under a once
 * flag, and os_name_if_ready looks without waiting. The mail side first evens out line ends, then
 * counts what a character will cost once encoded, so that the cut falls between characters and not
 * inside an escape.
 */
#include "support/system_details.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "brevel/atomic_file.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/thread.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

std::once_flag os_name_once;
std::string os_name_value;
// Set after os_name_value is complete and read with acquire, so a thread that sees true also sees
// the whole string. The string isn't changed after that, so pointers handed out by
// os_name_if_ready stay good.
std::atomic<bool> os_name_ready{false};

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string crlf_to_lf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace

const char* build_architecture() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#else
    return "unknown";
#endif
}

std::string os_release_name_of(std::string_view text) {
    std::size_t at = 0;
    while (at <= text.size()) {
        auto lf = text.find('\n', at);
        std::string_view line = text.substr(at, lf == std::string_view::npos ? lf : lf - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.starts_with("PRETTY_NAME=")) {
            // 12 is the length of PRETTY_NAME= itself. PRETTY_NAME="Foo OS" gives Foo OS; empty
            // quotes give an empty name, not Linux.
            line.remove_prefix(12);
            while (!line.empty() && line.front() == '"') line.remove_prefix(1);
            while (!line.empty() && line.back() == '"') line.remove_suffix(1);
            return std::string(line);
        }
        if (lf == std::string_view::npos) break;
        at = lf + 1;
    }
    return "Linux";
}

std::string os_release_name() {
    auto text = read_whole_file("/etc/os-release");
    if (!text || !core::json::is_valid_utf8(*text)) return os_release_name_of("");
    return os_release_name_of(*text);
}

const std::string* os_name_if_ready() {
    return os_name_ready.load(std::memory_order_acquire) ? &os_name_value : nullptr;
}

const std::string& os_name_wait() {
    std::call_once(os_name_once, [] {
        os_name_value = os_release_name();
        os_name_ready.store(true, std::memory_order_release);
    });
    return os_name_value;
}

void prewarm_system_details() {
    // Two calls before the name is ready may start two threads; the once flag still lets just one
    // read happen.
    if (os_name_if_ready()) return;
    // Without the thread the name stays empty until another reader fills it.
    if (auto t = core::start_thread("system-details", [] { (void)os_name_wait(); })) t->detach();
}

std::string system_details_text_of(const SystemDetails& d) {
    std::string out = std::string("App: Tavelin ") + kAppVersion;
    out += "\nSystem: " + d.os_name + " (" + build_architecture() + ")";
    if (!d.graphics.empty()) out += "\nGraphics: " + d.graphics;
    if (!d.screen.empty()) out += "\nScreen: " + d.screen;
    out += "\nCaptions: " + d.captions_language + ", " + d.captions_model;
    out += "\nClips in this project: " + std::to_string(d.clips);
    return out;
}

std::string mailto_percent_encode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned char so that c >> 4 stays within the hex table: é is C3 A9
    // and becomes %C3%A9.
    for (unsigned char c : crlf_to_lf(text)) {
        if (is_unreserved(c)) {
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "%0D%0A";
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string support_mailto_url(std::string_view subject, std::string_view body,
                               std::string_view address) {
    const std::string prefix =
        "mailto:" + std::string(address) + "?subject=" + mailto_percent_encode(subject) + "&body=";
    // The 9 bytes held back are for the encoded ellipsis, %E2%80%A6. A prefix of 45 bytes leaves
    // 1900 - 9 - 45 = 1846 for the body. The difference is signed because a long subject can make
    // it negative, and the budget is then 0.
    const std::ptrdiff_t room = 1900 - 9 - static_cast<std::ptrdiff_t>(prefix.size());
    const std::size_t budget = room > 0 ? static_cast<std::size_t>(room) : 0;
    const std::string whole = crlf_to_lf(body);
    std::size_t cost = 0, taken = 0, at = 0;
    bool cut = false;
    while (at < whole.size()) {
        const core::Utf8Step step = core::utf8_step(whole, at);
        const char32_t cp = step.kind == core::Utf8Step::Kind::Complete ? step.code_point : 0xFFFD;
        std::size_t c;
        if (cp < 128)
            c = is_unreserved(static_cast<unsigned char>(cp)) ? 1 : cp == '\n' ? 6 : 3;
        else if (cp < 0x800)
            c = 6;
        else if (cp < 0x10000)
            c = 9;
        else
            c = 12;
        // Tested before at moves on, so the character that doesn't fit is left out whole. A body
        // of exactly 1800 characters within the budget isn't cut, as the loop ends first.
        if (cost + c > budget || taken == 1800) {
            cut = true;
            break;
        }
        cost += c;
        ++taken;
        at += step.length;
    }
    std::string kept = whole.substr(0, at);
    if (cut) kept += "\u2026";
    return prefix + mailto_percent_encode(kept);
}

std::string mail_opened_message() {
    return "Your email is ready to look over. Nothing is sent until you press Send.";
}

std::string mail_failed_message(std::string_view address) {
    return "Couldn't open a mail app. Write to " + std::string(address) +
           " and paste: the details are copied.";
}

}  // namespace tavelin::app
