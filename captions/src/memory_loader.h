#pragma once
// Feeds the library a model that is already in memory, so nothing is written to disk.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "whisper.h"

namespace tavelin::captions {

class MemoryLoader {
public:
    explicit MemoryLoader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
        loader_.context = this;
        loader_.read = [](void* self, void* out, size_t size) -> size_t {
            return static_cast<MemoryLoader*>(self)->read(out, size);
        };
        // Like a stream, the end counts as reached only once a read ran past it.
        loader_.eof = [](void* self) { return static_cast<MemoryLoader*>(self)->past_end_; };
        loader_.close = [](void*) {};
    }
    MemoryLoader(const MemoryLoader&) = delete;
    MemoryLoader& operator=(const MemoryLoader&) = delete;

    whisper_model_loader* get() { return &loader_; }

private:
    size_t read(void* out, size_t size) {
        size_t take = std::min(size, bytes_.size() - pos_);
        if (take < size) {
            past_end_ = true;
            std::memset(static_cast<char*>(out) + take, 0, size - take);
        }
        std::memcpy(out, bytes_.data() + pos_, take);
        pos_ += take;
        return take;
    }

    std::span<const std::uint8_t> bytes_;
    size_t pos_ = 0;
    bool past_end_ = false;
    whisper_model_loader loader_{};
};

}  // namespace tavelin::captions
