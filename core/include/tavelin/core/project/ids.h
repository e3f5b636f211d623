#pragma once
// Ids of projects, tracks, clips and markers: 10 characters from a 64-character alphabet.
// Project files are named by id, so ids come from the system's random source (never a
// default-seeded generator) and may be made on any thread.
#include <string>
#include <string_view>
#include <vector>

namespace tavelin::core {

inline constexpr std::string_view id_alphabet =
    "_-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::size_t id_length = 10;

std::string new_id();
// n new ids in ascending order, each as random as one from new_id.
std::vector<std::string> new_ids_in_order(std::size_t n);

}  // namespace tavelin::core
