/*
 * Builds text fields whose typing feeds the view: areas that pass on each change, brand colour
 * codes, and entry of AI provider keys. Area and colour events are queued and handled after the
 * field's own update, and they hold their owner weakly, so a late event finds nothing to act on.
 * Key entry reads its field only when asked, and keeps what the store answered so that drawing
 * need not ask again.
 */
#include "input/panel_fields.h"

#include <cctype>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/typed_text.h"
#include "export_dialog/export_texts.h"
#include "posts/ai_providers.h"
#include "shell/program_log.h"

namespace tavelin::app {

namespace {

// The cast matters: isxdigit is undefined for a negative char, which bytes of non-ASCII text can
// be.
bool hex_digit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

// held finds the field the view has now, and take receives its text and returns true when a redraw
// is needed. app is kept as a plain pointer, so it must outlive the field.
ui::Entity<TextInputView> make_edited_area(
    ui::Ctx<Brevel>& cx, std::string text, std::string placeholder,
    std::function<const ui::Entity<TextInputView>&(Brevel&)> held,
    std::function<bool(Brevel&, std::string)> take) {
    auto field = make_text_input(cx.app(), std::move(text), std::move(placeholder), true);
    ui::App* app = &cx.app();
    ui::Weak<Brevel> view = cx.weak();
    const std::uint64_t id = field.id();
    field.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>&) {
        v.model.on_event = [app, view, id, held = std::move(held),
                            take = std::move(take)](TextInputEvent e) {
            if (e != TextInputEvent::Changed) return;
            // Queued because the event comes while the field is being updated, and the text is
            // read back only afterwards.
            ui::detail::queue_effect(*app, [app, view, id, held, take] {
                view.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                    const ui::Entity<TextInputView>& field = held(b);
                    // The view may have dropped or replaced the field while the effect waited; the
                    // id keeps old text out of the new one.
                    if (!field || field.id() != id) return;
                    if (take(b, field.read().model.text())) bcx.notify();
                });
            });
        };
    });
    return field;
}

// Gives a colour, an error, or neither. Empty text and a lone "#" give neither, even when strict.
// A code that does not normalise, such as "#12", stays silent while it is typed and becomes an
// error when strict, while "#12G" is an error at once.
ColourTextReading read_colour_text(std::string_view text, bool strict) {
    const std::string trimmed = trim_white_space(text);
    std::string_view digits = trimmed;
    while (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
    if (digits.empty()) return {};
    if (auto colour = normalize_hex_colour(trimmed)) return {std::move(colour), {}};
    const bool unfinished =
        digits.size() < 6 && std::all_of(digits.begin(), digits.end(), hex_digit);
    if (unfinished && !strict) return {};
    return {std::nullopt, std::string(kNotAColourCode)};
}

// Cancel closes without committing. Changed reads leniently, every other event strictly, and each
// reading replaces the field's old error, so a good code clears it.
void BrandColourFields::on_event(std::size_t n, TextInputEvent e, ui::App& app) {
    if (n >= fields.size() || !fields[n]) return;
    if (e == TextInputEvent::Cancel) {
        open = false;
        if (close) close();
        return;
    }
    const bool strict = e != TextInputEvent::Changed;
    ColourTextReading r = read_colour_text(fields[n].read().model.text(), strict);
    if (r.colour && commit) commit(n, *r.colour);
    errors[n] = std::move(r.error);
    // Selected so the next key typed replaces the bad code.
    if (strict && !errors[n].empty())
        fields[n].update(app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
            v.model.select_all();
            cx.notify();
        });
}

// Colours beyond the number of fields are ignored, and fields beyond the colours start empty.
std::shared_ptr<BrandColourFields> make_brand_colour_fields(
    ui::App& app, const std::vector<std::string>& colours,
    std::function<void(std::size_t, std::string)> commit) {
    auto out = std::make_shared<BrandColourFields>();
    out->commit = std::move(commit);
    ui::App* a = &app;
    // Weak, because the object owns the fields and they own this handler; a shared pointer would
    // keep them all alive for ever.
    std::weak_ptr<BrandColourFields> weak = out;
    for (std::size_t n = 0; n < out->fields.size(); ++n) {
        std::string colour = n < colours.size() ? colours[n] : std::string();
        out->fields[n] = make_text_input(app, std::move(colour), "#RRGGBB");
        out->fields[n].update(app, [&](TextInputView& v, ui::Ctx<TextInputView>&) {
            v.model.select_all_on_focus = true;
            // After the field's own update, which a handler may need to update again.
            v.model.on_event = [a, weak, n](TextInputEvent e) {
                ui::detail::queue_effect(*a, [a, weak, n, e] {
                    if (auto self = weak.lock()) self->on_event(n, e, *a);
                });
            };
        });
    }
    return out;
}

// An empty key counts as none, and the caller gets a copy made under the lock.
std::optional<std::string> MemoryKeyStore::read(core::AiProvider provider) {
    std::lock_guard lock(mu);
    auto it = keys.find(provider);
    if (it == keys.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

// An empty key removes the entry. The result is a failure message, so nullopt means stored.
std::optional<std::string> MemoryKeyStore::store(core::AiProvider provider, std::string_view key) {
    std::lock_guard lock(mu);
    if (key.empty())
        keys.erase(provider);
    else
        keys[provider] = std::string(key);
    return std::nullopt;
}

std::string ai_key_placeholder(core::AiProvider provider) {
    return "Paste your " + std::string(ai_provider_name(provider)) + " API key";
}

// Opens the field only when the provider has no key. The answer is cached even when it is "none",
// so repeated calls read the store once per provider.
void AiKeyEntry::show(ui::App& app, AiKeyStore& store) {
    if (!provider || key_input) return;
    if (!key_cache || key_cache->first != *provider) key_cache = {*provider, store.read(*provider)};
    if (key_cache->second) return;
    open_field(app);
}

// A given placeholder is enough on its own; without one a provider is needed to name the key.
void AiKeyEntry::open_field(ui::App& app, std::optional<std::string> placeholder) {
    if (!placeholder && !provider) return;
    key_input = make_text_input(
        app, "", placeholder ? std::move(*placeholder) : ai_key_placeholder(*provider));
    key_input.update(app, [](TextInputView& v, ui::Ctx<TextInputView>&) { v.model.secret = true; });
}

std::string AiKeyEntry::typed() const {
    return key_input ? key_input.read().model.text() : std::string();
}

void AiKeyEntry::save(ui::App& app, AiKeyStore& store) {
    if (!provider || !key_input) return;
    std::string key = trim_white_space(key_input.read().model.text());
    if (key.empty()) {
        message = "Paste the key first.";
        return;
    }
    // On failure the field and its text stay, so the user can try again without pasting.
    if (auto failure = store.store(*provider, key)) {
        message = std::move(*failure);
        return;
    }
    message.clear();
    // The key is moved only now, after the store has read it, and show then sees a key and opens
    // no field.
    key_cache = {*provider, std::move(key)};
    // A window may still hold the field for a frame: it holds nothing by then.
    key_input.update(app, [](TextInputView& v, ui::Ctx<TextInputView>& cx) {
        v.model.clear();
        cx.notify();
    });
    key_input = {};
}

}  // namespace tavelin::app
