/*
 * Reads, stores and deletes one secret in the desktop keyring through libsecret's blocking calls.
 * The three operations share a schema and identify an entry by the same service and account pair,
 * so what one stores the others find. Each takes ownership of the GError it may get back and turns
 * it into a failed result with failure_text.
 */
#include "shell/keyring.h"

#include <libsecret/secret.h>

#include <memory>

namespace tavelin::app {

namespace {

// Matched by the two attributes only: the schema's name is not looked at.
const SecretSchema* key_schema() {
    // Static because libsecret takes a pointer to it. The entry with a null name ends the
    // attribute list.
    static const SecretSchema schema = {"org.tavelin.Key",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Lets unique_ptr free a GError on every return path; it is not run for a null pointer.
struct ErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};

// Sorts errors into "can't be reached" and "failed": D-Bus and I/O errors and a locked keyring are
// the first kind, anything else the second. The error must not be null, though its message may be.
std::string failure_text(const GError* error) {
    const std::string what = error->message ? error->message : "";
    const bool unreachable =
        error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR ||
        (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED);
    if (unreachable) return "Couldn't access platform secure storage: " + what;
    return "Platform secure storage failure: " + what;
}

}  // namespace

core::Result<std::optional<std::string>> keyring_read(std::string_view service,
                                                      std::string_view account) {
    // The C calls need null-terminated text, which a string_view doesn't promise, hence the
    // copies.
    const std::string s(service), a(account);
    GError* raw = nullptr;
    gchar* secret = secret_password_lookup_sync(key_schema(), nullptr, &raw, "service", s.c_str(),
                                                "account", a.c_str(), nullptr);
    std::unique_ptr<GError, ErrorFree> error(raw);
    // A null secret comes back both on failure and when nothing matches, so the error has to be
    // tested first; otherwise a broken keyring would look like a missing entry.
    if (error) return core::fail(failure_text(error.get()));
    if (!secret) return std::optional<std::string>{};
    std::string text(secret);
    // Memory from libsecret goes back through its own function, after the text has been copied.
    secret_password_free(secret);
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return core::fail("Data is not UTF-8 encoded");
    return std::optional<std::string>{std::move(text)};
}

core::Result<void> keyring_store(std::string_view service, std::string_view account,
                                 std::string_view secret) {
    const std::string s(service), a(account), value(secret);
    // The label is what keyring tools display; lookups go by the attributes and ignore it. Storing
    // again under the same pair updates the entry.
    const std::string label = s + " " + a;
    GError* raw = nullptr;
    secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                               value.c_str(), nullptr, &raw, "service", s.c_str(), "account",
                               a.c_str(), nullptr);
    std::unique_ptr<GError, ErrorFree> error(raw);
    if (error) return core::fail(failure_text(error.get()));
    return {};
}

core::Result<void> keyring_delete(std::string_view service, std::string_view account) {
    const std::string s(service), a(account);
    GError* raw = nullptr;
    // The returned flag is ignored because it is also false when nothing matched; only a set error
    // counts as failure.
    secret_password_clear_sync(key_schema(), nullptr, &raw, "service", s.c_str(), "account",
                               a.c_str(), nullptr);
    std::unique_ptr<GError, ErrorFree> error(raw);
    if (error) return core::fail(failure_text(error.get()));
    return {};
}

}  // namespace tavelin::app
