#include "tavelin/core/project/timestamp.h"

#include <ctime>

namespace tavelin::core {

namespace {

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t clock_seconds() {
    const std::time_t now = std::time(nullptr);
    return now < 0 ? 0 : static_cast<std::int64_t>(now);
}

std::string pad(std::int64_t value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// A field filling its whole width: digits, or a sign followed by digits.
std::optional<std::int64_t> fixed_field(std::string_view s) {
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, std::uint32_t month, std::uint32_t day) {
    if (month < 3) year -= 1;
    const std::int64_t era = floor_div(year, 400);
    const std::int64_t yoe = year - era * 400;
    const std::int64_t mi = (static_cast<std::int64_t>(month) + 9) % 12;
    const std::int64_t doy = (153 * mi + 2) / 5 + static_cast<std::int64_t>(day) - 1;
    const std::int64_t doe = 365 * yoe + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string timestamp_from_seconds(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const std::int64_t days = seconds / 86400;
    const std::int64_t sod = seconds % 86400;
    // Inverse of days_from_civil.
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return pad(year, 4) + "-" + pad(month, 2) + "-" + pad(day, 2) + "T" + pad(sod / 3600, 2) + ":" +
           pad(sod % 3600 / 60, 2) + ":" + pad(sod % 60, 2) + ".000Z";
}

std::string now_timestamp() {
    return timestamp_from_seconds(clock_seconds());
}

std::optional<std::int64_t> parse_iso_timestamp(std::string_view text) {
    if (text.size() < 19) return std::nullopt;
    for (std::size_t i = 0; i < 19; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return std::nullopt;
    const auto year = fixed_field(text.substr(0, 4));
    const auto month = fixed_field(text.substr(5, 2));
    const auto day = fixed_field(text.substr(8, 2));
    const auto hour = fixed_field(text.substr(11, 2));
    const auto minute = fixed_field(text.substr(14, 2));
    const auto second = fixed_field(text.substr(17, 2));
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // A negative month or day names no date.
    if (*month < 0 || *day < 0) return std::nullopt;
    return days_from_civil(*year, static_cast<std::uint32_t>(*month),
                           static_cast<std::uint32_t>(*day)) *
               86400 +
           *hour * 3600 + *minute * 60 + *second;
}

std::pair<std::uint32_t, std::uint32_t> local_time_of_day() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr)
        return {static_cast<std::uint32_t>(local.tm_hour),
                static_cast<std::uint32_t>(local.tm_min)};
    const std::int64_t s = clock_seconds();
    return {static_cast<std::uint32_t>(s % 86400 / 3600),
            static_cast<std::uint32_t>(s % 3600 / 60)};
}

std::string format_clock_time(std::uint32_t hour, std::uint32_t minute) {
    return pad(hour, 2) + ":" + pad(minute, 2);
}

}  // namespace tavelin::core
