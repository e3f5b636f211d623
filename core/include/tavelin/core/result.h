#pragma once
// Failures are values carrying a plain sentence for the user, never exceptions across
// library boundaries.
#include <expected>
#include <string>
#include <utility>

namespace tavelin::core {

struct Error {
    std::string message;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
    return std::unexpected<Error>(Error{std::move(message)});
}

}  // namespace tavelin::core
