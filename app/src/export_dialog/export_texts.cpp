/*
 * Turns export settings, sizes, lengths, paths and failures into the words the dialog shows, and
 * settles the few choices tied to those words, such as the format a file name asks for. No state
 * is kept between calls, so each result depends only on what is passed in and on the project.
 * Lengths in the warnings and notes go through export_length_text, and the rate line and the
 * long-export note both start from options_bit_rate, so they agree with each other. An empty
 * optional means there is nothing to say.
 */
#include "export_dialog/export_texts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include <QChar>
#include <QList>
#include <QString>

namespace tavelin::app {

namespace {

std::string printf_text(const char* format, double value) {
    // snprintf cuts a longer number to 63 characters instead of writing past the buffer.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string lower(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool contains_any(const std::string& text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return text.find(w) != std::string::npos; });
}

// Halves away from zero, as every number shown here is rounded.
double round_half_away(double v) {
    // Rounding before printing matters because "%.0f" commonly takes an exact half to the even
    // neighbour: 2.5 would print as 2, while here it becomes 3.
    return std::round(v);
}

std::string whole(double v) {
    return printf_text("%.0f", round_half_away(v));
}

std::string one_decimal(double v) {
    return printf_text("%.1f", std::round(v * 10.0) / 10.0);
}

std::uint32_t rounded_up_rate(const core::Project& project, std::uint32_t fps) {
    const auto [num, den] = export_frame_rate(project, fps);
    const std::uint32_t d = std::max(1u, den);
    // Division rounded up, so 30000/1001 counts as 30 frames: (30000 + 1000) / 1001 is 30. The
    // floor of 1 above avoids dividing by zero.
    return (num + d - 1) / d;
}

std::string rough_size_text(double bytes) {
    const double mb = bytes / 1'000'000.0;
    if (mb < 1.0) return "under 1 MB";
    return "about " + whole(mb) + " MB";
}

}  // namespace

std::string export_length_text(double seconds) {
    // A length that is not a finite number, or is negative, reads as "00:00".
    double t = std::isfinite(seconds) ? round_half_away(std::max(0.0, seconds)) : 0.0;
    // Keeps the value well inside what the integer below can hold; converting a larger double
    // would be undefined.
    t = std::min(t, 9.0e15);
    const auto total = static_cast<std::uint64_t>(t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02llu:%02llu", static_cast<unsigned long long>(total / 60),
                  static_cast<unsigned long long>(total % 60));
    return buf;
}

// The ending tested first is the one unreadable_source_text writes. The two must change together,
// or the message naming the file would be replaced by a general one.
std::string export_error_message(std::string_view error) {
    // Already the user's words, naming the file.
    if (error.ends_with(" can't be read, so the export stopped.")) return std::string(error);
    // From here the first matching group wins and case does not matter. A text with both "denied"
    // and "in use" gets the advice about permission.
    const std::string e = lower(error);
    if (contains_any(e, {"space", "disk full"}))
        return "There isn't enough free space on that drive. Free some up, or save somewhere "
               "else, and try again.";
    if (contains_any(e, {"permission", "denied", "read-only"}))
        return "The app isn't allowed to save there. Pick another folder and try again.";
    if (contains_any(e, {"in use", "busy", "sharing"}))
        return "That file is open in another program. Close it, or save under a different name, "
               "and try again.";
    if (contains_any(e, {"encoder", "codec"}))
        return "This computer can't make that kind of video. Try the Best (1080p) choice, or "
               "another quality, and try again.";
    return "Something went wrong while writing the video. Check there's free space on the drive "
           "and try again.";
}

std::optional<std::string> too_long_warning(const core::Aspect& aspect, double seconds) {
    std::string names;
    for (const DestinationPreset* p : length_limit_presets(aspect)) {
        // Half a second of slack: at a limit of 180, a length of 180.4 passes and 180.6 is named.
        // The negated test also skips a length that is not a number.
        if (!p->max_length || !(seconds > *p->max_length + 0.5)) continue;
        if (!names.empty()) names += " and ";
        names += p->name;
    }
    if (names.empty()) return std::nullopt;
    return "It's " + export_length_text(seconds) + " long, which is too long for " + names +
           ". Trim it, or use Best moments to cut it into several Shorts.";
}

std::optional<std::string> destination_length_warning(const DestinationPreset* preset,
                                                      double seconds) {
    if (!preset || !preset->max_length || !(seconds > *preset->max_length + 0.5))
        return std::nullopt;
    // The limit is shown in whole minutes, so 600 reads "10". A limit that is not a multiple of 60
    // would be rounded here.
    return std::string(preset->name) + " takes videos up to " + whole(*preset->max_length / 60.0) +
           " minutes. This one is " + export_length_text(seconds) +
           " long, so it may be refused or cut short there. Trim it first, or post it somewhere "
           "else.";
}

std::uint64_t options_bit_rate(const core::Project& project, const ExportOptions& options) {
    const auto [w, h] = output_frame_size(project.settings.aspect, options.short_side);
    const auto [num, den] = export_frame_rate(project, options.fps);
    return video_bit_rate(w, h, num, den, options.format, options.level);
}

std::optional<std::string> long_export_note(const core::Project& project,
                                            const ExportOptions& options,
                                            std::optional<double> measured, double seconds) {
    // Exactly ten minutes gives no note.
    if (!(seconds > 600.0)) return std::nullopt;
    const bool sound_only = options.format == ExportFormat::Audio;
    std::string size;
    if (measured) {
        size = approx_size_label(*measured);
    } else {
        // Bytes per second: the picture's bits plus 192,000 bits of sound, divided by eight. At
        // 8,000,000 bits for the picture that is 1,024,000 bytes, so 900 seconds come to "about
        // 922 MB". Sound alone is the same 192,000 bits, or 24,000 bytes.
        const double rate = sound_only
                                ? 24'000.0
                                : (double(options_bit_rate(project, options)) + 192'000.0) * 0.125;
        size = rough_size_text(rate * seconds);
    }
    const std::string length = export_length_text(seconds);
    if (sound_only)
        return "This is a long one (" + length + "), " + size +
               ". Sound alone only takes a minute or two.";
    const auto [w, h] = output_frame_size(project.settings.aspect, options.short_side);
    const double n = rounded_up_rate(project, options.fps);
    // Estimated seconds of work, growing with frames and pixels. A 1920 by 1080 video at 30 frames
    // lasting 1200 seconds gives about 1204, shown as "21-41 minutes": the upper figure is twice
    // the work, each is rounded up, and the floors keep the range at least "1-2".
    const double work = n * double(w) * double(h) * seconds / 62'000'000.0;
    const double low = std::max(1.0, std::ceil(work / 60.0));
    const double high = std::max(2.0, std::ceil(2.0 * work / 60.0));
    return "This is a long one (" + length + "): " + size + ", and about " + whole(low) + "-" +
           whole(high) + " minutes to make. Keep the computer plugged in and awake.";
}

std::string project_rate_text(const core::Project& project) {
    const double fps = project.fps();
    if (std::abs(fps - std::round(fps)) < 1e-9) return whole(fps);
    // Up to three decimals, none of them trailing zeros: 29.97, 23.976.
    std::string text = printf_text("%.3f", fps);
    while (text.back() == '0') text.pop_back();
    // The loop above stops at the point, so "30.000" becomes "30." and then "30", keeping the zero
    // that belongs to the number.
    if (text.back() == '.') text.pop_back();
    return text;
}

// Zero would print as "0"; callers use project_rate_text for it instead.
std::string fps_label(std::uint32_t fps) {
    switch (fps) {
        case 23976:
            return "23.976";
        case 29970:
            return "29.97";
        case 59940:
            return "59.94";
        default:
            return std::to_string(fps);
    }
}

std::string resolution_label(std::uint32_t short_side) {
    if (short_side == 2160) return "4K";
    return std::to_string(short_side) + "p";
}

std::string settings_summary(const core::Project& project, const ExportOptions& options) {
    // The label takes the shorter side of the real output frame, not the requested number.
    const auto [w, h] = output_frame_size(project.settings.aspect, options.short_side);
    const std::string rate = options.fps == 0 ? project_rate_text(project) : fps_label(options.fps);
    return std::to_string(std::min(w, h)) + "p \u00b7 " + rate + " fps";
}

std::string preset_caption(const core::Aspect& aspect, std::uint32_t short_side,
                           const DestinationPreset* preset) {
    const auto [w, h] = output_frame_size(aspect, short_side);
    // Marks a tall destination fed a wide frame: Shorts at 1920 by 1080 reads "1920×1080 wide, 3
    // min".
    const std::string suffix = preset && preset->tall && w > h ? " wide" : "";
    std::string text = std::to_string(w) + "\u00d7" + std::to_string(h) + suffix;
    if (preset && preset->max_length) text += ", " + whole(*preset->max_length / 60.0) + " min";
    return text;
}

std::string display_path(const std::filesystem::path& path, const std::filesystem::path& home) {
    std::string text = path.string();
    if (!home.empty()) {
        // Works on the text of the paths without touching the disk. A first part of ".." means the
        // path lies outside home and is left in full, as is home itself.
        const auto rel = path.lexically_relative(home);
        if (!rel.empty() && *rel.begin() != ".." && rel.is_relative() && rel != ".")
            text = (std::filesystem::path("~") / rel).string();
    }
    // Counted in characters, not bytes.
    if (QString::fromStdString(text).size() > 56 && path.has_parent_path() &&
        path.parent_path().has_filename())
        return "\u2026/" + path.parent_path().filename().string() + "/" + path.filename().string();
    return text;
}

std::string approx_size_label(double bytes) {
    const double mb = bytes / 1'000'000.0;
    // Written as a negation so that a value that is not a number also lands here.
    if (!(mb >= 1.0)) return "under 1 MB";
    if (mb >= 1000.0) return "about " + one_decimal(mb / 1000.0) + " GB";
    if (mb >= 10.0) return "about " + whole(mb) + " MB";
    return "about " + one_decimal(mb) + " MB";
}

namespace {

// At most three names, then " and N more".
std::string file_names_text(std::span<const MissingFile> files) {
    // Five files read "a, b, c and 2 more". Both callers return early on an empty list, so a
    // sentence never ends in an empty list of names.
    std::string names;
    for (std::size_t i = 0; i < files.size() && i < 3; ++i) {
        if (i) names += ", ";
        names += files[i].name;
    }
    if (files.size() > 3) names += " and " + std::to_string(files.size() - 3) + " more";
    return names;
}

}  // namespace

std::optional<std::string> missing_files_text(std::span<const MissingFile> missing) {
    if (missing.empty()) return std::nullopt;
    return "These files can't be found, so the video would have black or silent parts: " +
           file_names_text(missing) + ". Find them first.";
}

std::optional<std::string> unreadable_files_text(std::span<const MissingFile> unreadable) {
    if (unreadable.empty()) return std::nullopt;
    return "These files can't be read, so the video would have black or silent parts: " +
           file_names_text(unreadable) + ". Replace them first.";
}

std::string unreadable_source_text(std::string_view name) {
    return std::string(name) + " can't be read, so the export stopped.";
}

std::string suggested_export_name(std::string_view project_name, ExportFormat format) {
    const QString name = QString::fromUtf8(project_name.data(), qsizetype(project_name.size()));
    QString cleaned;
    // Walks whole code points, so a letter stored as two UTF-16 units is tested and kept as one.
    for (char32_t cp : name.toUcs4()) {
        const bool keep = QChar::isLetterOrNumber(cp) || cp == U' ' || cp == U'-' || cp == U'_';
        const char32_t one = cp;
        cleaned += keep ? QString::fromUcs4(&one, 1) : QStringLiteral(" ");
    }
    QString joined = cleaned.simplified();
    if (joined.isEmpty()) joined = QStringLiteral("My video");
    return joined.toStdString() + "." + std::string(export_extension(format));
}

std::pair<std::optional<std::string>, ExportFormat> format_for_path(
    const std::filesystem::path& path, ExportFormat current, int hevc_state) {
    ExportFormat f = current;
    // Only a known lack of an encoder drops HEVC; while the state is still unknown the choice
    // stands.
    if (f == ExportFormat::Hevc && hevc_state == 0) f = ExportFormat::Mp4;
    std::string e = path.extension().string();
    if (!e.empty()) e.erase(0, 1);
    e = lower(e);
    if (e == "mp4" || e == "m4v") {
        // An .mp4 file can hold either H.264 or HEVC, so those two choices survive and only the
        // others switch.
        if (f == ExportFormat::Audio || f == ExportFormat::ProRes) f = ExportFormat::Mp4;
    } else if (e == "mov") {
        f = ExportFormat::ProRes;
    } else if (e == "m4a") {
        f = ExportFormat::Audio;
    } else if (e == "mkv" || e == "avi" || e == "mp3" || e == "wav" || e == "webm") {
        // Keeps the current format and returns just the notice; the path itself is not altered
        // here. Endings not listed, or none, pass without a notice.
        return {"Tavelin saves .mp4, .mov and .m4a files, so the ending was changed.", f};
    }
    return {std::nullopt, f};
}

std::string export_time_left(double progress, double elapsed_seconds) {
    // Early progress is too small to divide by usefully. A value that is not a number also lands
    // here.
    if (!(progress > 0.05)) return "Starting\u2026";
    // Assumes a steady pace: a quarter done after 60 seconds means 240 in all, so 180 remain,
    // "about 3 min left". The floor covers progress above 1.
    const double r = std::max(0.0, elapsed_seconds / progress - elapsed_seconds);
    const double rounded = std::min(round_half_away(r), 1.8e19);
    const auto secs = rounded >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                                        : static_cast<std::uint64_t>(rounded);
    // Minutes round up, so 61 seconds reads as 2 min.
    if (secs >= 60) return "about " + std::to_string((secs + 59) / 60) + " min left";
    return std::to_string(secs) + "s left";
}

std::optional<std::string> normalize_hex_colour(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Spaces are trimmed before the hash marks, so "# ffaa00" still has a space inside, counts
    // seven characters and is refused. Short three-digit colours are refused too.
    if (text.size() != 6) return std::nullopt;
    std::string out = "#";
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string rate_line(const core::Project& project, const ExportOptions& options) {
    const double mbps = double(options_bit_rate(project, options)) / 1'000'000.0;
    const std::string rate = options.fps == 0 ? project_rate_text(project) : fps_label(options.fps);
    // Sound has no codec name of its own here and would read H.264; the dialog leaves this line
    // out for sound.
    const char* codec = options.format == ExportFormat::ProRes ? "ProRes 422"
                        : options.format == ExportFormat::Hevc ? "HEVC"
                                                               : "H.264";
    return one_decimal(mbps) + " Mbps \u00b7 " + rate + " fps \u00b7 " + codec;
}

}  // namespace tavelin::app
