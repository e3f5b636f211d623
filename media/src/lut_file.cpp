// The .cube reader and the process-wide cache of loaded tables.
#include <array>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "tavelin/core/json/writer.h"
#include "tavelin/media/clip_color.h"

namespace tavelin::media {
namespace {

constexpr std::uint64_t kMaxSize = 256;
constexpr std::uint64_t kMaxEntries = kMaxSize * kMaxSize * kMaxSize;
// The largest table, 256 points a side, at up to 128 bytes a line (three numbers written with
// every digit a float can carry, and room for comments): 2 GiB. A file past that is refused
// before it is read, so a stray video picked as a LUT costs nothing.
constexpr std::uintmax_t kMaxFileBytes = kMaxEntries * 128;

constexpr const char* kNotCube = "That doesn't look like a 3D .cube LUT.";

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

bool starts_with(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

std::optional<float> read_float(std::string_view word) {
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
        if (!word.empty() && word.front() == '-') return std::nullopt;
    }
    float v = 0.0f;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || end != word.data() + word.size()) return std::nullopt;
    // Out-of-range words still read as numbers (the nearest float), like any float parser.
    if (ec != std::errc{} && ec != std::errc::result_out_of_range) return std::nullopt;
    return v;
}

// The numbers among the words of a line: how many, and the first three.
struct Numbers {
    std::size_t count = 0;
    std::array<float, 3> first{};
};

// Words that are not numbers are skipped.
Numbers numbers_of(std::string_view s) {
    Numbers out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_space(s[i])) ++i;
        std::size_t j = i;
        while (j < s.size() && !is_space(s[j])) ++j;
        if (j > i) {
            if (auto v = read_float(s.substr(i, j - i))) {
                if (out.count < 3) out.first[out.count] = *v;
                ++out.count;
            }
        }
        i = j;
    }
    return out;
}

std::optional<std::uint64_t> read_size(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t d = std::uint64_t(c - '0');
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

// A file as it was when it was read: a table or an error is kept only while the file still
// has the same size and modification time.
struct FileState {
    std::optional<std::uintmax_t> size;
    std::optional<std::filesystem::file_time_type> modified;
    bool operator==(const FileState& o) const = default;
};

struct FailedLoad {
    FileState state;
    std::string error;
};

struct LoadedLut {
    FileState state;
    SharedLut lut;
};

std::mutex cache_mutex;
std::map<std::string, LoadedLut>& cache() {
    static std::map<std::string, LoadedLut> c;
    return c;
}

std::map<std::string, FailedLoad>& failures() {
    static std::map<std::string, FailedLoad> f;
    return f;
}

FileState file_state(const std::string& path) {
    FileState f;
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec) f.size = size;
    if (const auto t = std::filesystem::last_write_time(path, ec); !ec) f.modified = t;
    return f;
}

std::atomic<std::uint64_t> reads{0};

// Reads a .cube text line by line, so a file is never held whole in memory.
class CubeParser {
public:
    // False once a line failed; the error is then kept.
    bool line(std::string_view line) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line);
        if (line.empty() || line.front() == '#') return true;
        // No keyword starts like a number, so data lines, nearly all of a file, skip them.
        if ((line.front() >= '0' && line.front() <= '9') || line.front() == '-' ||
            line.front() == '.') {
            const Numbers v = numbers_of(line);
            if (v.count != 3) return fail("A line of the LUT isn't three numbers.");
            // No size can take more entries than this; stop before memory runs away.
            if (lut_.entries.size() == kMaxEntries) return fail(kNotCube);
            lut_.entries.push_back(v.first);
            return true;
        }
        if (starts_with(line, "TITLE")) return true;
        if (starts_with(line, "LUT_3D_SIZE")) {
            auto n = read_size(line.substr(11));
            if (!n) return fail("The LUT's size isn't readable.");
            size_ = *n;
            // Grown once to its full size rather than doubled on the way.
            if (size_ >= 2 && size_ <= kMaxSize && lut_.entries.empty())
                lut_.entries.reserve(size_ * size_ * size_);
        } else if (starts_with(line, "LUT_1D_SIZE")) {
            return fail("That's a 1D LUT; only 3D .cube LUTs are supported.");
        } else if (starts_with(line, "DOMAIN_MIN") || starts_with(line, "DOMAIN_MAX")) {
            const bool is_min = line[8] == 'I';
            const Numbers v = numbers_of(line.substr(10));
            if (v.count != 3)
                return fail(is_min ? "The LUT's DOMAIN_MIN isn't readable."
                                   : "The LUT's DOMAIN_MAX isn't readable.");
            (is_min ? lut_.domain_min : lut_.domain_max) = v.first;
        }
        return true;
    }

    std::expected<CubeLut, std::string> finish() && {
        if (error_) return std::unexpected(std::move(*error_));
        if (size_ < 2 || size_ > kMaxSize || lut_.entries.size() != size_ * size_ * size_)
            return std::unexpected(kNotCube);
        lut_.size = size_;
        return std::move(lut_);
    }

private:
    bool fail(std::string error) {
        error_ = std::move(error);
        return false;
    }

    CubeLut lut_;
    std::uint64_t size_ = 0;
    std::optional<std::string> error_;
};

std::expected<CubeLut, std::string> read_lut_file(const std::string& path) {
    ++reads;
    constexpr const char* kUnreadable = "That LUT file can't be read.";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::unexpected(kUnreadable);
    if (const auto size = std::filesystem::file_size(path, ec); ec || size > kMaxFileBytes)
        return std::unexpected(kUnreadable);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected(kUnreadable);
    CubeParser parser;
    bool parsing = true;
    std::uintmax_t total = 0;
    std::string carry;
    std::vector<char> chunk(1 << 20);
    // A line feed never falls inside a UTF-8 sequence, so whole lines are checked one by one;
    // after a failed line the rest is only checked, as a text that isn't UTF-8 is unreadable
    // wherever the bad byte lies.
    auto take = [&](std::string_view line) {
        if (!core::json::is_valid_utf8(line)) return false;
        if (parsing) parsing = parser.line(line);
        return true;
    };
    for (;;) {
        in.read(chunk.data(), std::streamsize(chunk.size()));
        const std::size_t got = std::size_t(in.gcount());
        if (got == 0) break;
        total += got;
        // Grown since it was measured: the cap still holds.
        if (total > kMaxFileBytes) return std::unexpected(kUnreadable);
        std::string_view rest(chunk.data(), got);
        for (std::size_t nl; (nl = rest.find('\n')) != std::string_view::npos;
             rest.remove_prefix(nl + 1)) {
            if (carry.empty()) {
                if (!take(rest.substr(0, nl))) return std::unexpected(kUnreadable);
            } else {
                carry.append(rest.substr(0, nl));
                if (!take(carry)) return std::unexpected(kUnreadable);
                carry.clear();
            }
        }
        carry.append(rest);
        if (!in) break;
    }
    if (in.bad()) return std::unexpected(kUnreadable);
    if (!take(carry)) return std::unexpected(kUnreadable);
    return std::move(parser).finish();
}

}  // namespace

std::expected<CubeLut, std::string> parse_cube_lut(std::string_view text) {
    CubeParser parser;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        if (!parser.line(text.substr(pos, nl - pos))) break;
        pos = nl + 1;
    }
    return std::move(parser).finish();
}

std::expected<SharedLut, std::string> load_lut(const std::string& path) {
    const FileState now = file_state(path);
    {
        std::lock_guard lock(cache_mutex);
        if (auto it = cache().find(path); it != cache().end()) {
            if (it->second.state == now) return it->second.lut;
            cache().erase(it);
        }
        if (auto it = failures().find(path); it != failures().end()) {
            if (it->second.state == now) return std::unexpected(it->second.error);
            failures().erase(it);
        }
    }
    auto parsed = read_lut_file(path);
    std::lock_guard lock(cache_mutex);
    if (!parsed) {
        failures()[path] = FailedLoad{now, parsed.error()};
        return std::unexpected(parsed.error());
    }
    prepare_lut(*parsed);
    auto shared = std::make_shared<const CubeLut>(std::move(*parsed));
    cache()[path] = LoadedLut{now, shared};
    return shared;
}

std::uint64_t lut_file_reads() {
    return reads.load();
}

}  // namespace tavelin::media
