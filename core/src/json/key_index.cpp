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
    : positions_(other.positions_ ? std::make_unique<Positions>(*other.positions_) : nullptr) {}

KeyIndex& KeyIndex::operator=(const KeyIndex& other) {
    if (this != &other)
        positions_ = other.positions_ ? std::make_unique<Positions>(*other.positions_) : nullptr;
    return *this;
}

std::size_t KeyIndex::find(const Members& members, std::string_view key) const {
    if (!positions_) {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].first == key) return i;
        return npos;
    }
    auto [lo, hi] = positions_->equal_range(hash_of(key));
    for (auto it = lo; it != hi; ++it)
        if (members[it->second].first == key) return it->second;
    return npos;
}

void KeyIndex::added(const Members& members) {
    if (positions_) {
        positions_->emplace(hash_of(members.back().first), members.size() - 1);
    } else if (members.size() >= kScanLimit) {
        build(members);
    }
}

void KeyIndex::rebuild(const Members& members) {
    positions_.reset();
    if (members.size() >= kScanLimit) build(members);
}

void KeyIndex::build(const Members& members) {
    positions_ = std::make_unique<Positions>();
    positions_->reserve(members.size() * 2);
    // A list read with its repeated keys kept holds a key more than once: only its first
    // place is recorded, so find keeps answering the first.
    for (std::size_t i = 0; i < members.size(); ++i)
        if (find(members, members[i].first) == npos)
            positions_->emplace(hash_of(members[i].first), i);
}

}  // namespace tavelin::core::json
