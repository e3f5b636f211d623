#pragma once
// The user's own AI account: which provider and model (ai.json in the data root), the key
// (the desktop keyring, or memory for the run with BREVEL_AI_KEYS=memory) and the models the
// key may use. The key is kept nowhere else and never shown whole.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/panel_fields.h"
#include "tavelin/core/records/ai_settings.h"
#include "tavelin/core/result.h"
#include "ui/ui.h"

namespace tavelin::app {

// Defaults (no provider, no model) for a missing or unreadable file, text that is not JSON, a
// wrong shape, an unknown provider or a key given twice.
core::AiSettings read_ai_settings(const std::filesystem::path& folder);
// Makes the folder, then writes ai.json whole; failures are ignored.
void save_ai_settings(const std::filesystem::path& folder, const core::AiSettings& settings);

// The process-wide store when BREVEL_AI_KEYS is exactly "memory" (read at each call).
MemoryKeyStore* memory_key_store();
// Keys in the desktop keyring: service "Quillmere", account "ai-" and the provider id.
struct KeyringKeyStore : AiKeyStore {
    std::optional<std::string> read(core::AiProvider provider) override;
    std::optional<std::string> store(core::AiProvider provider, std::string_view key) override;
};

// None for no key and for any failure. Blocks while the keyring answers.
std::optional<std::string> read_ai_key(core::AiProvider provider);
// An empty key removes the entry. The failure text never holds the key. Blocks.
core::Result<void> store_ai_key(core::AiProvider provider, std::string_view key);

// "•••• " and the last four characters (all of a shorter key).
std::string masked_key_text(std::string_view key);

// The account state of the posts panel.
struct AiAccount {
    core::AiSettings settings;
    bool settings_loaded = false;
    // The key field and its message, and the key last stored or looked up (by provider).
    AiKeyEntry key;
    // A keyring lookup under way, for the provider named.
    std::optional<core::AiProvider> key_lookup;
    // The provider clicked while its key was still being looked up: its model list is fetched
    // when the key comes, and for no other lookup.
    std::optional<core::AiProvider> models_after_lookup;
    ui::TaskHandle key_task;
    std::vector<std::string> models;
    // The model-list fetch under way; a newer one replaces it, so its result is dropped.
    ui::TaskHandle models_task;
    bool models_fetching = false;
};

}  // namespace tavelin::app
