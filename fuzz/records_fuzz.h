#pragma once
// Which reader a records_fuzz input goes to: its first byte, modulo the count.
#include <cstdint>

namespace tavelin::fuzz {

enum class RecordReader : std::uint8_t { Settings, AspectText };
inline constexpr std::uint8_t record_reader_count = 2;

}  // namespace tavelin::fuzz
