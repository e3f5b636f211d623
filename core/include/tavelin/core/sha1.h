#pragma once
// SHA-1, only for the standard speech models, whose makers publish that digest.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavelin::core {

class Sha1 {
public:
    Sha1();
    void update(const void* data, std::size_t size);
    std::string hex_digest();  // finishes the hash

private:
    void blocks(const std::uint8_t* p, std::size_t count);

    std::array<std::uint32_t, 5> h_;
    std::array<std::uint8_t, 64> buf_{};
    std::size_t buf_len_ = 0;
    std::uint64_t total_ = 0;
};

// The digest of the bytes as 40 lower-case hexadecimal digits.
std::string sha1_hex(std::string_view bytes);

}  // namespace tavelin::core
