#pragma once
// Describing a record once, so it reads from JSON text, from a Json value and from a buffered
// value, and writes to pretty or compact text or to a Json value, all by the same rules.
//
// A record is a plain struct plus one function found by argument-dependent lookup, declared
// next to the struct and defined in its .cpp:
//
//   struct Marker {
//       double time = 0.0;
//       std::string label;
//       std::optional<std::string> colour;
//       json::OpenKeys extra;
//   };
//   const json::RecordSpec<Marker>& describe(json::Tag<Marker>);
//
//   const json::RecordSpec<Marker>& describe(json::Tag<Marker>) {
//       static const auto spec = json::RecordSpec<Marker>("Marker")
//           .required("time", &Marker::time)       // absent: "missing field `time`"
//           .defaulted("label", &Marker::label)    // absent: the member's initial value
//           .optional("colour", &Marker::colour)   // null or absent: none; omitted when none
//           .open(&Marker::extra);                 // unknown keys kept, written after
//       return spec;
//   }
//
// Fields are listed in write order, which is also the array form's order. After a field:
//   .alias("other")           another accepted key (messages name the main key)
//   .omit_if(pred)            leave the key out when pred(record) holds
//   .null_when_none()         an optional written as null instead of left out
//   .array_default()          an optional that may be missing at the end of the array form
// For the record: .array_form() (also read from [v1, v2, ...]; not with .open),
// .whole_default(fn) (every field defaulted from fn()), .reserve("type") (a key that is not
// a field but that open keys must not hold either), .validate(fn) (a check after reading that
// may refuse with a message, which gets the reader's position).
//
// A field's JSON comes from Codec<T> (codec.h): numbers, bool, text, Json, optional, vector,
// std::array, std::map<std::string, T>, and every described record or enumeration. A field
// whose JSON differs from its type's names the codec: .required<AspectText>("aspect", ...).
//
// An enumeration is described the same way; its names are its values in declaration order:
//
//   enum class TrackKind { Video, Audio, Text };
//   const json::EnumSpec<TrackKind>& describe(json::Tag<TrackKind>);
//   ... static const json::EnumSpec<TrackKind> spec("TrackKind", {"video", "audio", "text"});
//
// Then: json::from_text<Marker>(text), json::from_value<Marker>(value),
// json::to_text(marker), json::to_value(marker), json::set_open_key(marker, "k", value).
#include <bitset>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>

#include "tavelin/core/json/codec.h"
#include "tavelin/core/json/open_keys.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/value_source.h"

namespace tavelin::core::json {

template <class T>
struct Tag {};

template <class T>
concept Described = requires {
    describe(Tag<T>{});
};

// ---- Enumerations

template <class E>
class EnumSpec {
public:
    EnumSpec(std::string name, std::initializer_list<std::string_view> names)
        : name_(std::move(name)) {
        for (auto n : names) names_.emplace_back(n);
        spellings_.resize(names_.size());
    }

    // Another spelling read as value; never written.
    EnumSpec& alias(E value, std::string spelling) {
        spellings_.at(static_cast<std::size_t>(value)).push_back(std::move(spelling));
        return *this;
    }

    const std::string& name() const { return name_; }
    std::size_t size() const { return names_.size(); }

    std::optional<E> find(std::string_view text) const {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == text) return static_cast<E>(i);
            for (const auto& s : spellings_[i])
                if (s == text) return static_cast<E>(i);
        }
        return std::nullopt;
    }

    const std::string& text_of(E value) const {
        const auto i = static_cast<std::size_t>(value);
        static const std::string none;
        return i < names_.size() ? names_[i] : none;
    }

    // "unknown variant `x`, expected one of `a`, `b`, `c`"
    std::string unknown_variant(std::string_view text) const {
        std::vector<std::string> all;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            all.push_back("`" + names_[i] + "`");
            for (const auto& s : spellings_[i]) all.push_back("`" + s + "`");
        }
        std::string msg = "unknown variant `" + std::string(text) + "`";
        if (all.empty()) return msg + ", there are no variants";
        msg += ", expected ";
        if (all.size() == 1) return msg + all[0];
        if (all.size() == 2) return msg + all[0] + " or " + all[1];
        msg += "one of ";
        for (std::size_t i = 0; i < all.size(); ++i) msg += (i ? ", " : "") + all[i];
        return msg;
    }

    // Reads a name given as text or as {"name": null} (a buffered value also takes {}).
    Status read(Source& in, E& out) const {
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        std::string text;
        if (*kind == Kind::String) {
            if (auto s = in.read_string(text); !s) return s;
            return take(in, text, out);
        }
        const bool from_text = in.origin() == Origin::Text;
        if (*kind != Kind::Object) {
            if (from_text) return std::unexpected(in.error_next("expected value"));
            return std::unexpected(in.invalid_type("string or map"));
        }
        if (auto s = in.begin_object(); !s) return s;
        const auto size = in.container_size();
        if (!from_text && size != std::size_t{1})
            return std::unexpected(in.error(invalid_value("map", "map with a single key")));
        auto key = in.next_key();
        if (!key) return std::unexpected(key.error());
        if (!*key) return std::unexpected(in.error("expected value"));
        text.assign(**key);
        if (auto s = take(in, text, out); !s) return s;
        if (auto s = read_unit(in); !s) return s;
        key = in.next_key();
        if (!key) return std::unexpected(key.error());
        if (*key) return std::unexpected(in.error("expected value"));
        return {};
    }

    void write(Sink& out, E value) const { out.string(text_of(value)); }

private:
    Status take(Source& in, const std::string& text, E& out) const {
        auto v = find(text);
        if (!v) return std::unexpected(in.error(unknown_variant(text)));
        out = *v;
        return {};
    }

    static Status read_unit(Source& in) {
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        if (*kind == Kind::Null) return in.read_null();
        if (*kind == Kind::Object && in.origin() == Origin::Buffered) {
            if (auto s = in.begin_object(); !s) return s;
            if (in.container_size() == std::size_t{0}) {
                auto k = in.next_key();
                if (!k) return std::unexpected(k.error());
                return {};
            }
            return std::unexpected(in.error("invalid type: map, expected unit"));
        }
        return std::unexpected(in.invalid_type("unit"));
    }

    std::string name_;
    std::vector<std::string> names_;
    std::vector<std::vector<std::string>> spellings_;
};

template <class E>
requires Described<E> && std::is_enum_v<E>
struct Codec<E> {
    static Status read(Source& in, E& out) { return describe(Tag<E>{}).read(in, out); }
    static void write(Sink& out, E value) { describe(Tag<E>{}).write(out, value); }
};

// ---- Records

template <class R>
class RecordSpec {
public:
    static constexpr std::size_t max_fields = 128;

    explicit RecordSpec(std::string name) : name_(std::move(name)) {}

    template <class C = void, class T>
    RecordSpec& required(std::string key, T R::*member) {
        Field& f = add(std::move(key), Field::Required);
        f.read = [member](Source& in, R& r) { return Use<C, T>::read(in, r.*member); };
        f.write = [member](Sink& out, const R& r) { Use<C, T>::write(out, r.*member); };
        return *this;
    }

    // Absent: keeps the value the record starts from (its member initialiser, or the
    // whole_default record).
    template <class C = void, class T>
    RecordSpec& defaulted(std::string key, T R::*member) {
        Field& f = add(std::move(key), Field::Defaulted);
        f.read = [member](Source& in, R& r) { return Use<C, T>::read(in, r.*member); };
        f.write = [member](Sink& out, const R& r) { Use<C, T>::write(out, r.*member); };
        f.array_default = true;
        return *this;
    }

    // Absent: value.
    template <class C = void, class T, class V>
    RecordSpec& defaulted(std::string key, T R::*member, V value) {
        defaulted<C>(std::move(key), member);
        fields_.back().reset = [member, v = T(std::move(value))](R& r) { r.*member = v; };
        return *this;
    }

    // Null or absent: none. Written only when set unless null_when_none().
    template <class C = void, class T>
    RecordSpec& optional(std::string key, std::optional<T> R::*member) {
        Field& f = add(std::move(key), Field::Optional);
        f.read = [member](Source& in, R& r) -> Status {
            auto kind = in.peek();
            if (!kind) return std::unexpected(kind.error());
            if (*kind == Kind::Null) {
                (r.*member).reset();
                return in.read_null();
            }
            T value{};
            if (auto s = Use<C, T>::read(in, value); !s) return s;
            r.*member = std::move(value);
            return {};
        };
        f.write = [member](Sink& out, const R& r) {
            if constexpr (std::is_floating_point_v<T>) {
                // Written as null, which reads back as none: no check needs to refuse it.
                if (r.*member && !std::isfinite(*(r.*member))) {
                    out.null();
                    return;
                }
            }
            if (r.*member)
                Use<C, T>::write(out, *(r.*member));
            else
                out.null();
        };
        f.reset = [member](R& r) { (r.*member).reset(); };
        f.omit = [member](const R& r) { return !(r.*member).has_value(); };
        return *this;
    }

    RecordSpec& alias(std::string other) {
        last().aliases.push_back(std::move(other));
        return *this;
    }

    RecordSpec& omit_if(std::function<bool(const R&)> pred) {
        last().omit = std::move(pred);
        return *this;
    }

    RecordSpec& null_when_none() {
        last().omit = nullptr;
        return *this;
    }

    RecordSpec& array_default() {
        last().array_default = true;
        return *this;
    }

    RecordSpec& open(OpenKeys R::*member) {
        if (array_form_) throw std::logic_error(name_ + ": open keys and array form");
        open_ = member;
        return *this;
    }

    RecordSpec& reserve(std::string key) {
        reserved_.push_back(std::move(key));
        return *this;
    }

    RecordSpec& array_form() {
        if (open_) throw std::logic_error(name_ + ": open keys and array form");
        array_form_ = true;
        return *this;
    }

    RecordSpec& whole_default(std::function<R()> make) {
        make_default_ = std::move(make);
        for (auto& f : fields_) f.array_default = true;
        return *this;
    }

    RecordSpec& validate(std::function<std::optional<std::string>(const R&)> check) {
        validate_ = std::move(check);
        return *this;
    }

    const std::string& name() const { return name_; }
    bool has_open_keys() const { return open_ != nullptr; }

    // A key the reader takes as a field (main key or alias) or that is reserved.
    bool is_modelled(std::string_view key) const {
        if (find(key) >= 0) return true;
        for (const auto& k : reserved_)
            if (k == key) return true;
        return false;
    }

    OpenKeys* open_keys_of(R& r) const { return open_ ? &(r.*open_) : nullptr; }

    Status read(Source& in, R& out) const {
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        if (*kind == Kind::Object) return read_object(in, out, {});
        if (*kind == Kind::Array && array_form_) return read_array(in, out);
        return std::unexpected(in.invalid_type("struct " + name_));
    }

    // The object form, with one key left to the caller (a tag already taken): that key is
    // refused as a duplicate.
    Status read_object(Source& in, R& out, std::string_view taken_key) const {
        out = start();
        if (auto s = in.begin_object(); !s) return s;
        std::bitset<max_fields> seen;
        for (;;) {
            auto key = in.next_key();
            if (!key) return std::unexpected(key.error());
            if (!*key) break;
            const int i = find(**key);
            if (i < 0) {
                if (!taken_key.empty() && **key == taken_key)
                    return std::unexpected(in.error(duplicate_field(taken_key)));
                if (open_) {
                    std::string name(**key);
                    auto value = in.read_json();
                    if (!value) return std::unexpected(value.error());
                    (out.*open_).put(std::move(name), std::move(*value));
                } else if (auto s = in.skip(); !s) {
                    return s;
                }
                continue;
            }
            if (seen[i]) return std::unexpected(in.error(duplicate_field(fields_[i].key)));
            seen[i] = true;
            if (auto s = fields_[i].read(in, out); !s) return s;
        }
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (seen[i]) continue;
            const Field& f = fields_[i];
            if (make_default_) continue;  // keeps the default record's value
            if (f.kind == Field::Required) return std::unexpected(in.error(missing_field(f.key)));
            if (f.reset) f.reset(out);
        }
        return check(in, out);
    }

    Status read_array(Source& in, R& out) const {
        out = start();
        if (auto s = in.begin_array(); !s) return s;
        const auto size = in.container_size();
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            auto more = in.next_element();
            if (!more) return std::unexpected(more.error());
            if (!*more) {
                for (std::size_t j = i; j < fields_.size(); ++j) {
                    if (!fields_[j].array_default)
                        return std::unexpected(in.error(
                            invalid_length(i, "struct " + name_ + " with " +
                                                  std::to_string(fields_.size()) + " elements")));
                }
                for (std::size_t j = i; j < fields_.size() && !make_default_; ++j)
                    if (fields_[j].reset) fields_[j].reset(out);
                return check(in, out);
            }
            if (auto s = fields_[i].read(in, out); !s) return s;
        }
        auto more = in.next_element();
        if (!more) return std::unexpected(more.error());
        if (*more) {
            if (in.origin() == Origin::Text)
                return std::unexpected(in.error_next("trailing characters"));
            return std::unexpected(in.error(invalid_length(*size, "fewer elements in array")));
        }
        return check(in, out);
    }

    void write(Sink& out, const R& r) const {
        out.begin_object();
        write_members(out, r);
        out.end_object();
    }

    // The members without the braces, for writers that add keys of their own (a tag).
    void write_members(Sink& out, const R& r) const {
        for (const auto& f : fields_) {
            if (f.omit && f.omit(r)) continue;
            out.key(f.key);
            f.write(out, r);
        }
        if (open_) {
            for (const auto& [k, v] :
                 (r.*open_).entries().template get_ref<const Json::object_t&>()) {
                out.key(k);
                out.value(v);
            }
        }
    }

private:
    template <class C, class T>
    using Use = std::conditional_t<std::is_void_v<C>, Codec<T>, C>;

    struct Field {
        enum KindOf { Required, Optional, Defaulted };
        std::string key;
        std::vector<std::string> aliases;
        KindOf kind = Required;
        bool array_default = false;
        std::function<Status(Source&, R&)> read;
        std::function<void(Sink&, const R&)> write;
        std::function<void(R&)> reset;
        std::function<bool(const R&)> omit;
    };

    Field& add(std::string key, typename Field::KindOf kind) {
        if (fields_.size() >= max_fields) throw std::logic_error(name_ + ": too many fields");
        Field f;
        f.key = std::move(key);
        f.kind = kind;
        f.array_default = static_cast<bool>(make_default_);
        fields_.push_back(std::move(f));
        return fields_.back();
    }

    Field& last() {
        if (fields_.empty()) throw std::logic_error(name_ + ": modifier before any field");
        return fields_.back();
    }

    int find(std::string_view key) const {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (fields_[i].key == key) return static_cast<int>(i);
            for (const auto& a : fields_[i].aliases)
                if (a == key) return static_cast<int>(i);
        }
        return -1;
    }

    R start() const { return make_default_ ? make_default_() : R{}; }

    Status check(Source& in, const R& r) const {
        if (!validate_) return {};
        if (auto msg = validate_(r)) return std::unexpected(in.error(std::move(*msg)));
        return {};
    }

    std::string name_;
    std::vector<Field> fields_;
    std::vector<std::string> reserved_;
    OpenKeys R::*open_ = nullptr;
    bool array_form_ = false;
    std::function<R()> make_default_;
    std::function<std::optional<std::string>(const R&)> validate_;
};

template <class R>
requires Described<R> &&(!std::is_enum_v<R>)struct Codec<R> {
    static Status read(Source& in, R& out) { return describe(Tag<R>{}).read(in, out); }
    static void write(Sink& out, const R& value) { describe(Tag<R>{}).write(out, value); }
};

// ---- Entry points

// A whole document: only white space may follow the value.
template <class T>
Result<T> from_text(std::string_view text) {
    TextReader in(text);
    T out{};
    if (auto s = Codec<T>::read(in, out); !s) return std::unexpected(s.error());
    if (auto s = in.finish(); !s) return std::unexpected(s.error());
    return out;
}

template <class T>
Result<T> from_value(const Json& value) {
    ValueSource in(value);
    T out{};
    if (auto s = Codec<T>::read(in, out); !s) return std::unexpected(s.error());
    return out;
}

// The buffered copy of a tagged object's members: an enumeration there also takes {}.
template <class T>
Result<T> from_buffered(const Json& value) {
    ValueSource in(value, Origin::Buffered);
    T out{};
    if (auto s = Codec<T>::read(in, out); !s) return std::unexpected(s.error());
    return out;
}

template <class T>
std::string to_text(const T& value, Layout layout = Layout::Pretty) {
    TextWriter out(layout);
    Codec<T>::write(out, value);
    return out.take();
}

template <class T>
Json to_value(const T& value) {
    ValueWriter out;
    Codec<T>::write(out, value);
    return out.take();
}

// Sets an open key of a record; refuses the record's own keys, so the record can never be
// written in a form its reader refuses, and text that is not valid UTF-8.
template <class R>
Status set_open_key(R& record, std::string key, Json value) {
    const auto& spec = describe(Tag<R>{});
    OpenKeys* keys = spec.open_keys_of(record);
    if (keys == nullptr) return fail(spec.name() + " keeps no keys of its own.");
    if (spec.is_modelled(key))
        return fail("The key \"" + key + "\" is a field of " + spec.name() +
                    " and can't be set as an extra key.");
    if (!is_valid_utf8(key) || !sanitize_json(value))
        return fail("The value for \"" + repair_utf8(key) + "\" holds text that is not UTF-8.");
    keys->put(std::move(key), std::move(value));
    return {};
}

}  // namespace tavelin::core::json
