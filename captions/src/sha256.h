#pragma once
// SHA-256, enough for checking downloaded model files.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tavelin::captions {

class Sha256 {
public:
    Sha256();
    void update(const void* data, std::size_t size);
    std::string hex_digest();  // finishes the hash

private:
    void block(const std::uint8_t* p);
    std::array<std::uint32_t, 8> h_;
    std::array<std::uint8_t, 64> buf_{};
    std::size_t buf_len_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace tavelin::captions
