/*
 * Finds a key's position in an ordered member list that the caller owns. Short lists are scanned;
 * once a list reaches kScanLimit, a hash table of positions with linear probing takes over. The
 * table holds positions and no keys, so the caller must report each new key through added and call
 * rebuild after positions change.
 */
#include "tavelin/core/json/key_index.h"

#include <functional>
#include <string>

namespace tavelin::core::json {

namespace {

std::size_t hash_of(std::string_view key) {
    return std::hash<std::string_view>{}(key);
}

}  // namespace

KeyIndex::KeyIndex(const KeyIndex& other)
    : table_(other.table_ ? std::make_unique<Table>(*other.table_) : nullptr) {}

KeyIndex& KeyIndex::operator=(const KeyIndex& other) {
    // The table is copied in full, so two indexes never share one.
    if (this != &other) table_ = other.table_ ? std::make_unique<Table>(*other.table_) : nullptr;
    return *this;
}

std::size_t KeyIndex::find(const Members& members, std::string_view key) const {
    if (!table_) {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].first == key) return i;
        return npos;
    }
    const std::size_t hash = hash_of(key);
    const std::size_t mask = table_->cells.size() - 1;
    // The cell count is a power of two, so the mask wraps the probe around. At least half the
    // cells stay empty, which is what ends this loop for a missing key.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = table_->cells[i];
        if (slot.position == npos) return npos;
        if (slot.hash == hash && members[slot.position].first == key) return slot.position;
    }
}

void KeyIndex::added(const Members& members) {
    if (table_) {
        // The new member must already be last in the list, since its position is taken from the
        // size.
        insert(hash_of(members.back().first), members.size() - 1);
    } else if (members.size() >= kScanLimit) {
        build(members);
    }
}

void KeyIndex::rebuild(const Members& members) {
    table_.reset();
    if (members.size() >= kScanLimit) build(members);
}

void KeyIndex::insert(std::size_t hash, std::size_t position) {
    // The table is kept at most half full: 64 cells take 32 keys, and the 33rd doubles them.
    // Stored hashes let the old entries move without their keys.
    if ((table_->used + 1) * 2 > table_->cells.size()) {
        std::vector<Slot> old = std::move(table_->cells);
        table_->cells.assign(old.size() * 2, Slot{});
        table_->used = 0;
        for (const Slot& slot : old)
            if (slot.position != npos) insert(slot.hash, slot.position);
    }
    const std::size_t mask = table_->cells.size() - 1;
    std::size_t i = hash & mask;
    while (table_->cells[i].position != npos) i = (i + 1) & mask;
    table_->cells[i] = {hash, position};
    ++table_->used;
}

void KeyIndex::build(const Members& members) {
    table_ = std::make_unique<Table>();
    // 100 members get 256 cells, the first doubling of 64 that reaches 200.
    std::size_t size = 64;
    while (size < members.size() * 2) size *= 2;
    table_->cells.assign(size, Slot{});
    // A list read with its repeated keys kept holds a key more than once: only its first
    // place is recorded, so find keeps answering the first.
    for (std::size_t i = 0; i < members.size(); ++i)
        if (find(members, members[i].first) == npos) insert(hash_of(members[i].first), i);
}

}  // namespace tavelin::core::json
