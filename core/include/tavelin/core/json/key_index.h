#pragma once
// Where each key of an object's member list sits, so that putting a member into a large object
// costs the same as into a small one: without it a file crafted with many keys reads in time
// that grows with the square of their number. Small lists are scanned; the index is built
// once a list reaches kScanLimit members and is kept up to date by the owner after that.
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "tavelin/core/json/value.h"

namespace tavelin::core::json {

class KeyIndex {
public:
    using Members = Json::object_t::Container;
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    static constexpr std::size_t kScanLimit = 16;

    KeyIndex() = default;
    KeyIndex(const KeyIndex& other);
    KeyIndex& operator=(const KeyIndex& other);
    KeyIndex(KeyIndex&&) noexcept = default;
    KeyIndex& operator=(KeyIndex&&) noexcept = default;

    // The first position of key among members, or npos.
    std::size_t find(const Members& members, std::string_view key) const;
    // Call after appending a member whose key was not present yet.
    void added(const Members& members);
    // Call after members were removed or moved.
    void rebuild(const Members& members);

private:
    using Positions = std::unordered_multimap<std::size_t, std::size_t>;
    void build(const Members& members);

    std::unique_ptr<Positions> positions_;
};

}  // namespace tavelin::core::json
