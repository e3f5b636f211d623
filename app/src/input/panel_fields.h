#pragma once
// Two panel fields held apart from the editor view until their panels exist: the brand kit's
// three colour codes and the AI account's key.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/text_input_view.h"
#include "tavelin/core/records/ai_settings.h"
#include "tavelin/core/records/brand_kit.h"

namespace tavelin::app {

class Brevel;

// A text area whose every edit, after the field's own update, goes to `take(view, text)`, and
// the view redraws when it was taken. `held(view)` is the field the view keeps: the edits of
// one it no longer keeps are dropped.
ui::Entity<TextInputView> make_edited_area(
    ui::Ctx<Brevel>& cx, std::string text, std::string placeholder,
    std::function<const ui::Entity<TextInputView>&(Brevel&)> held,
    std::function<bool(Brevel&, std::string)> take);

inline constexpr std::string_view kNotAColourCode =
    "That is not a colour code. Use six letters and numbers (0-9, A-F), like #1E6BFF.";

// A brand colour field's text read: the colour it gives, else the field's error text (empty:
// none). strict is Enter and leaving the field, where an unfinished code is an error too.
struct ColourTextReading {
    std::optional<std::string> colour;
    std::string error;
};
ColourTextReading read_colour_text(std::string_view text, bool strict);

// The brand kit dialog's colour fields. A whole code typed goes to `commit` with its slot
// (the view stores it in its one kit and saves it); the fields keep no kit of their own.
// Made with make_brand_colour_fields; the fields report to it after their update.
struct BrandColourFields {
    std::function<void(std::size_t, std::string)> commit;
    // Escape in a field: the dialog closes.
    std::function<void()> close;
    std::array<ui::Entity<TextInputView>, 3> fields;
    std::array<std::string, 3> errors;
    bool open = true;

    // What field n's event does: an edit applies its text quietly, Enter and a blur strictly,
    // Escape closes the dialog.
    void on_event(std::size_t n, TextInputEvent e, ui::App& app);
};
std::shared_ptr<BrandColourFields> make_brand_colour_fields(
    ui::App& app, const std::vector<std::string>& colours,
    std::function<void(std::size_t, std::string)> commit);

// Where keys are kept; store fails with a message, and an empty key removes the entry.
struct AiKeyStore {
    virtual ~AiKeyStore() = default;
    virtual std::optional<std::string> read(core::AiProvider provider) = 0;
    virtual std::optional<std::string> store(core::AiProvider provider, std::string_view key) = 0;
};

// Keys for the run only, behind one mutex.
struct MemoryKeyStore : AiKeyStore {
    std::mutex mu;
    std::map<core::AiProvider, std::string> keys;
    std::optional<std::string> read(core::AiProvider provider) override;
    std::optional<std::string> store(core::AiProvider provider, std::string_view key) override;
};

// "Paste your Gemini API key".
std::string ai_key_placeholder(core::AiProvider provider);

// The AI account's key entry. The field is the secret form and has no listener: the key is
// read only when it is saved.
struct AiKeyEntry {
    std::optional<core::AiProvider> provider;
    ui::Entity<TextInputView> key_input;
    // The key last stored or looked up, for the provider it belongs to.
    std::optional<std::pair<core::AiProvider, std::optional<std::string>>> key_cache;
    std::string message;

    // The field, made the first time a provider is chosen and has no key in store.
    void show(ui::App& app, AiKeyStore& store);
    // Makes the secret field now, its placeholder the chosen provider's unless one is given;
    // for a caller that looked the key up itself.
    void open_field(ui::App& app, std::optional<std::string> placeholder = std::nullopt);
    // What the field holds, as typed; empty without a field.
    std::string typed() const;
    // Stores the field's text, trimmed; once stored the field is emptied and dropped.
    void save(ui::App& app, AiKeyStore& store);
};

}  // namespace tavelin::app
