#include <curl/curl.h>

#include <algorithm>
#include <future>
#include <optional>
#include <system_error>

#include "library/content.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/template.h"
#include "tavelin/core/sha256.h"
#include "tavelin/core/signal_stack.h"
#include "tavelin/media/atomic_file.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// A name from the catalog becomes a file or folder name: one plain path component only.
bool is_plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool same_digest(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Written under a temporary name in the same folder, then renamed over the final one, so a
// stopped install never leaves part of a file under its name. Not flushed to the disk: like
// any download it can be fetched again, and waiting for the disk took longer than the fetch.
core::Result<void> write_file(const fs::path& target, std::string_view bytes) {
    if (!media::replace_file(target, media::unique_temp_path(target, ".", ".download"), bytes,
                             media::FileAccess::Private, media::Flush::Later))
        return core::fail("Couldn't write " + target.filename().string() + ".");
    return {};
}

struct Place {
    std::string scheme;
    std::string host;
};

// The scheme and host of an address, in lower case; none when it is not one.
std::optional<Place> place_of(const std::string& address) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<Place> out;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
        Place p{scheme, {}};
        if (curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) p.host = host;
        for (std::string* text : {&p.scheme, &p.host})
            std::transform(text->begin(), text->end(), text->begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        out = std::move(p);
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return out;
}

// A pack file comes from https, or over plain http from the catalog's own host with a digest
// to check it by; a local file only for a local catalog (which only a test build reads). What
// a remote catalog lists must never reach this computer's own files.
bool may_fetch(const std::string& catalog, const std::string& address, bool has_digest) {
    const auto from = place_of(catalog);
    const auto at = place_of(address);
    if (!from || !at) return false;
    if (at->scheme == "https") return true;
    if (at->scheme == "file") return from->scheme == "file";
    if (at->scheme == "http") return has_digest && at->host == from->host;
    return false;
}

std::string quoted(const std::string& name) {
    return "\u201C" + name + "\u201D";
}

std::string title_from_file_name(const std::string& name) {
    const auto dot = name.rfind('.');
    std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    for (char& c : title)
        if (c == '-' || c == '_') c = ' ';
    return title;
}

core::Result<void> install_pack(const core::CatalogItem& item, const std::string& catalog,
                                const fs::path& pack) {
    const bool music = item.kind == core::ContentKind::Music;
    std::error_code ec;
    media::make_private_folders(pack, ec);
    if (ec) return core::fail(ec.message());
    core::Json list = core::Json::array();
    // Each file is checked and written while the next one downloads; a file's failure is
    // reported before the next one's, and nothing after a failure is written.
    std::future<core::Result<void>> previous;
    auto previous_done = [&]() -> core::Result<void> {
        return previous.valid() ? previous.get() : core::Result<void>{};
    };
    for (std::size_t i = 0; i < item.files.size(); ++i) {
        const std::string name = core::catalog_ref_file_name(item.files[i]);
        auto bytes =
            fetch_bytes(core::resolve_catalog_ref(catalog, item.files[i]), music ? 300 : 20);
        if (auto done = previous_done(); !done) return done;
        if (!bytes) return core::fail(bytes.error().message);
        std::optional<std::string> digest;
        if (i < item.sha256.size()) digest = item.sha256[i];
        previous =
            std::async(std::launch::async,
                       [name, digest, target = pack / name,
                        bytes = std::move(*bytes)]() -> core::Result<void> {
                           const core::ThreadSignalStack signal_stack;
                           if (digest && !same_digest(core::sha256_hex(bytes), *digest))
                               return core::fail(quoted(name) +
                                                 " didn't download properly. Please try again.");
                           return write_file(target, bytes);
                       });
        core::Json entry = core::Json::object();
        entry["title"] = title_from_file_name(name);
        entry["file"] = name;
        if (music) {
            entry["mood"] = item.name;
            entry["seconds"] = 0.0;
        } else {
            entry["group"] = item.name;
        }
        list.push_back(std::move(entry));
    }
    if (auto done = previous_done(); !done) return done;
    if (music && item.data.is_array())
        list = core::json_array_from_values(item.data.get_ref<const core::Json::array_t&>());
    core::Json doc = core::Json::object();
    doc["name"] = item.name;
    doc["license"] = item.license;
    doc[music ? "music" : "stickers"] = std::move(list);
    return write_file(pack / "pack.json", core::json::write(doc, core::json::Layout::Compact));
}

}  // namespace

core::Result<void> install_catalog_item(const core::CatalogItem& item, const std::string& catalog,
                                        const fs::path& downloads) {
    if (!is_plain_name(item.id))
        return core::fail(quoted(item.name) + " has a name this version can't save.");
    for (std::size_t i = 0; i < item.files.size(); ++i) {
        const std::string& ref = item.files[i];
        if (!is_plain_name(core::catalog_ref_file_name(ref)))
            return core::fail(quoted(item.name) + " lists a file without a name.");
        const bool has_digest = i < item.sha256.size() && !item.sha256[i].empty();
        if (!may_fetch(catalog, core::resolve_catalog_ref(catalog, ref), has_digest))
            return core::fail(quoted(item.name) + " lists a file this version won't download.");
    }
    const fs::path kind = downloads / core::content_kind_folder(item.kind);
    std::error_code ec;
    media::make_private_folders(kind, ec);
    if (ec) return core::fail(ec.message());
    switch (item.kind) {
        case core::ContentKind::Template: {
            if (!core::json::from_value<core::Template>(item.data))
                return core::fail(quoted(item.name) +
                                  " isn't a template this version understands.");
            return write_file(kind / (item.id + ".json"),
                              core::json::write(item.data, core::json::Layout::Compact));
        }
        case core::ContentKind::CaptionStyle: {
            core::Json doc = core::Json::object();
            doc["name"] = item.name;
            doc["style"] = item.data;
            return write_file(kind / (item.id + ".json"),
                              core::json::write(doc, core::json::Layout::Compact));
        }
        case core::ContentKind::Stickers:
        case core::ContentKind::Music:
            return install_pack(item, catalog, kind / item.id);
    }
    return {};
}

bool is_catalog_item_installed(const core::CatalogItem& item, const fs::path& downloads) {
    if (downloads.empty() || !is_plain_name(item.id)) return false;
    const fs::path kind = downloads / core::content_kind_folder(item.kind);
    std::error_code ec;
    switch (item.kind) {
        case core::ContentKind::Template:
        case core::ContentKind::CaptionStyle:
            return fs::exists(kind / (item.id + ".json"), ec);
        case core::ContentKind::Stickers:
        case core::ContentKind::Music:
            return fs::exists(kind / item.id / "pack.json", ec);
    }
    return false;
}

}  // namespace tavelin::app
