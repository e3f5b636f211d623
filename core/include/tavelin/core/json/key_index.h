#pragma once
// Where each key of an object's member list sits, so that putting a member into a large object
// costs the same as into a small one: without it a file crafted with many keys reads in time
// that grows with the square of their number. Small lists are scanned; the index is built
// once a list reaches kScanLimit members and is kept up to date by the owner after that.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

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
    // Open addressing with linear probing: one probe touches one slot, which keeps a lookup
    // in a large object to about one cache miss.
    struct Slot {
        std::size_t hash = 0;
        std::size_t position = npos;  // npos: empty
    };
    struct Table {
        std::vector<Slot> cells;  // a power of two long, at most half full
        std::size_t used = 0;
    };
    void build(const Members& members);
    void insert(std::size_t hash, std::size_t position);

    std::unique_ptr<Table> table_;
};

}  // namespace tavelin::core::json
