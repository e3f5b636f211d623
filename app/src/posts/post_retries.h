#pragma once
// Which writer requests the posts thread runs again, and with which seeds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "posts/writer_client.h"

namespace tavelin::app {

// The next attempt: the items whose key is in `again`, in order, each with the "seed" job
// seed + key + 7919 × attempt + 7919 (32-bit, wrapping); the others are dropped.
std::vector<WriterItem> retry_requests_with_new_seed(std::vector<WriterItem> items,
                                                     const std::vector<std::size_t>& again,
                                                     std::uint32_t seed, std::uint32_t attempt);

}  // namespace tavelin::app
