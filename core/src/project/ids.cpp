#include "tavelin/core/project/ids.h"

#include <sys/random.h>

#include <cerrno>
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

}  // namespace

std::string new_id() {
    unsigned char bytes[id_length];
    random_bytes(bytes, id_length);
    std::string id(id_length, '_');
    // 64 symbols: the low six bits of a uniform byte are uniform.
    for (std::size_t i = 0; i < id_length; ++i) id[i] = id_alphabet[bytes[i] & 63];
    return id;
}

}  // namespace tavelin::core
