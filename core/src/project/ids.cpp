#include "tavelin/core/project/ids.h"

#include <pthread.h>
#include <sys/random.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>

namespace tavelin::core {

namespace {

// Used only when the kernel refuses getrandom: a generator seeded from random_device.
void fallback_bytes(unsigned char* out, std::size_t n) {
    static std::mutex mutex;
    static std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seq{device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seq);
    }()};
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(engine());
}

void random_bytes(unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = getrandom(out + got, n - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            fallback_bytes(out + got, n - got);
            return;
        }
        got += static_cast<std::size_t>(r);
    }
}

std::atomic<unsigned> forks{0};

// Kernel randomness fetched a batch at a time: one system call per id made rebuilding
// thousands of captions spend most of its time in the kernel. A forked child refills its own,
// so parent and child never hand out the same bytes.
class RandomBatch {
public:
    void take(unsigned char* out, std::size_t n) {
        static const int registered =
            pthread_atfork(nullptr, nullptr, [] { forks.fetch_add(1, std::memory_order_relaxed); });
        (void)registered;
        const unsigned generation = forks.load(std::memory_order_relaxed);
        if (generation != generation_ || used_ + n > bytes_.size()) {
            random_bytes(bytes_.data(), bytes_.size());
            generation_ = generation;
            used_ = 0;
        }
        std::memcpy(out, bytes_.data() + used_, n);
        // Bytes handed out are not kept.
        std::memset(bytes_.data() + used_, 0, n);
        used_ += n;
    }

private:
    // Enough for a few hundred ids: a rebuild that makes thousands of captions at once still
    // asked the kernel every 64.
    std::array<unsigned char, 512 * id_length> bytes_{};
    std::size_t used_ = 512 * id_length;
    unsigned generation_ = 0;
};

RandomBatch& batch() {
    thread_local RandomBatch batch;
    return batch;
}

}  // namespace

std::string new_id() {
    unsigned char bytes[id_length];
    batch().take(bytes, id_length);
    std::string id(id_length, '_');
    // 64 symbols: the low six bits of a uniform byte are uniform.
    for (std::size_t i = 0; i < id_length; ++i) id[i] = id_alphabet[bytes[i] & 63];
    return id;
}

std::vector<std::string> new_ids_in_order(std::size_t n) {
    static_assert(id_length * 6 <= 64);
    // Each id as a number whose six-bit digits are its characters' places in byte order: the
    // numbers sort as the texts do. A uniform digit gives a uniform character either way.
    static constexpr auto by_byte = [] {
        std::array<char, 64> a{};
        for (std::size_t i = 0; i < 64; ++i) a[i] = id_alphabet[i];
        std::sort(a.begin(), a.end());
        return a;
    }();
    std::vector<std::uint64_t> numbers(n);
    for (auto& v : numbers) {
        unsigned char bytes[id_length];
        batch().take(bytes, id_length);
        v = 0;
        for (std::size_t i = 0; i < id_length; ++i) v = v << 6 | (bytes[i] & 63u);
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> ids;
    ids.reserve(n);
    for (const std::uint64_t v : numbers) {
        std::string& id = ids.emplace_back(id_length, '_');
        for (std::size_t i = 0; i < id_length; ++i)
            id[i] = by_byte[(v >> (6 * (id_length - 1 - i))) & 63u];
    }
    return ids;
}

}  // namespace tavelin::core
