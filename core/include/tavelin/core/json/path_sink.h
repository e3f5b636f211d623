#pragma once
// A sink that writes nothing and keeps the key path of the value being written, so checks
// run before a save can name the place of the first fault.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/writer.h"

namespace tavelin::core::json {

class PathSink : public Sink {
public:
    void null() override { done_value(); }
    void boolean(bool) override { done_value(); }
    void u64(std::uint64_t) override { done_value(); }
    void i64(std::int64_t) override { done_value(); }
    void f64(double) override { done_value(); }
    void string(std::string_view) override { done_value(); }
    void begin_object() override { levels_.push_back({false, 0, {}}); }
    void key(std::string_view key) override { levels_.back().key.assign(key); }
    void end_object() override {
        levels_.pop_back();
        done_value();
    }
    void begin_array() override { levels_.push_back({true, 0, {}}); }
    void end_array() override {
        levels_.pop_back();
        done_value();
    }
    void value(const Json&) override { done_value(); }

protected:
    // Called after every complete value: moves an array's index on.
    void done_value() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
    }
    // "a.b.3.c"; empty at the top level. Keys are shown as valid UTF-8.
    std::string path() const {
        std::string out;
        for (const auto& level : levels_) {
            if (!out.empty()) out += '.';
            out += level.array ? std::to_string(level.index) : repair_utf8(level.key);
        }
        return out;
    }

private:
    struct Level {
        bool array;
        std::size_t index;
        std::string key;
    };
    std::vector<Level> levels_;
};

}  // namespace tavelin::core::json
