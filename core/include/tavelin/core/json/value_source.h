#pragma once
// Reading records from a Json value already in memory. Messages carry no position.
#include <vector>

#include "tavelin/core/json/source.h"

namespace tavelin::core::json {

class ValueSource final : public Source {
public:
    explicit ValueSource(const Json& root, Origin origin = Origin::Value)
        : origin_(origin), next_(&root) {}

    Origin origin() const override { return origin_; }
    Result<Kind> peek() override;
    Status read_null() override;
    Result<bool> read_bool() override;
    Result<Number> read_number() override;
    Status read_string(std::string& out) override;
    Status begin_object() override;
    Result<std::optional<std::string_view>> next_key() override;
    Status begin_array() override;
    Result<bool> next_element() override;
    Status skip() override;
    Result<Json> read_json() override;
    std::optional<std::size_t> container_size() const override;
    Error error(std::string message) const override { return Error{std::move(message)}; }
    Error error_next(std::string message) const override { return Error{std::move(message)}; }
    Error invalid_type(std::string_view expected) override;

    static constexpr int max_depth = 127;

    // The input may hold repeated keys (a buffered value read from text): Json values taken
    // from it keep the first place and the last value of a repeated key.
    void set_has_repeated_keys(bool repeated) { repeated_ = repeated; }

private:
    struct Frame {
        const Json* container;
        std::size_t index;
    };
    const Json& take();

    Origin origin_;
    const Json* next_;
    std::vector<Frame> frames_;
    bool repeated_ = false;
};

// The value with each repeated object key folded into its first place, with its last value.
Json fold_repeated_keys(const Json& value);

}  // namespace tavelin::core::json
