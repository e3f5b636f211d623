#pragma once
// Secrets in the desktop keyring over the Secret Service (libsecret). An entry is found by
// its service and account attributes alone, so one made by another tool is found too. Calls
// block while the service answers: run them off the main thread.
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/result.h"

namespace tavelin::app {

// The secret, none when there is no entry; a failure carries the keyring's text ("Couldn't
// access platform secure storage: …" when the service can't be reached or is locked).
core::Result<std::optional<std::string>> keyring_read(std::string_view service,
                                                      std::string_view account);
core::Result<void> keyring_store(std::string_view service, std::string_view account,
                                 std::string_view secret);
// Deleting an entry that does not exist succeeds.
core::Result<void> keyring_delete(std::string_view service, std::string_view account);

}  // namespace tavelin::app
