#pragma once
// A JSON value that its copies share until one of them is changed. A stored transcript holds
// tens of thousands of words: every copy of the project copied them, and every edit compared
// them word by word with the undo step's copy. Copies that still share compare by address.
//
// Only a copy that is the value's sole holder is changed in place; any other is given its own
// value first, so a holder never sees a change it did not make.
#include <atomic>
#include <memory>
#include <utility>

#include "tavelin/core/json/codec.h"
#include "tavelin/core/json/value.h"

namespace tavelin::core {

class SharedJson {
public:
    SharedJson() = default;
    // Implicit, as it stands where a Json did.
    SharedJson(Json value) : held_(std::make_shared<Json>(std::move(value))) {}

    const Json& get() const { return held_ ? *held_ : null_value(); }
    operator const Json&() const { return get(); }
    const Json& operator*() const { return get(); }
    const Json* operator->() const { return &get(); }

    // The value to change, no longer shared with any other copy.
    Json& edit() {
        if (!held_) {
            held_ = std::make_shared<Json>();
        } else if (held_.use_count() != 1) {
            held_ = std::make_shared<Json>(*held_);
        } else {
            // A copy on another thread may have just let go: its reads come before this
            // change.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
        return *held_;
    }
    SharedJson& operator=(Json value) {
        held_ = std::make_shared<Json>(std::move(value));
        return *this;
    }

    // Whether both are one value, not only equal ones.
    bool shares(const SharedJson& other) const { return held_ == other.held_; }

    friend bool operator==(const SharedJson& a, const SharedJson& b) {
        return a.shares(b) || a.get() == b.get();
    }
    friend bool operator==(const SharedJson& a, const Json& b) { return a.get() == b; }

    // The reads and writes the stored transcripts are used with, as on a Json.
    template <class K>
    decltype(auto) operator[](K&& key) {
        return edit()[std::forward<K>(key)];
    }
    template <class K>
    decltype(auto) operator[](K&& key) const {
        return get()[std::forward<K>(key)];
    }
    template <class K>
    decltype(auto) at(K&& key) const {
        return get().at(std::forward<K>(key));
    }
    template <class K>
    bool contains(K&& key) const {
        return get().contains(std::forward<K>(key));
    }
    template <class K>
    auto find(K&& key) const {
        return get().find(std::forward<K>(key));
    }
    auto end() const { return get().end(); }
    bool is_object() const { return get().is_object(); }
    bool is_null() const { return get().is_null(); }
    std::size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }

private:
    static const Json& null_value() {
        static const Json null;
        return null;
    }
    std::shared_ptr<Json> held_;
};

template <>
struct json::Codec<SharedJson> {
    static Status read(Source& in, SharedJson& out) {
        Json value;
        if (auto s = Codec<Json>::read(in, value); !s) return s;
        out = std::move(value);
        return {};
    }
    static void write(Sink& out, const SharedJson& value) { Codec<Json>::write(out, value.get()); }
};

}  // namespace tavelin::core
