/*
 * Sends values to a Sink as a stream of calls, which TextWriter turns into JSON text and
 * ValueWriter into a Json tree. Sink::value replays a finished tree as such calls; TextWriter has
 * its own faster walk, and ValueWriter stores the tree in one step. Inside an object, key() must
 * come before each value, and each begin call needs its matching end. TextWriter keeps one item
 * count per open container, ValueWriter one pointer per open container.
 */
#include "tavelin/core/json/writer.h"

#include <charconv>
#include <cmath>

namespace tavelin::core::json {

void Sink::value(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            null();
            break;
        case Json::value_t::boolean:
            boolean(v.get<bool>());
            break;
        case Json::value_t::number_unsigned:
            u64(v.get<std::uint64_t>());
            break;
        case Json::value_t::number_integer:
            i64(v.get<std::int64_t>());
            break;
        case Json::value_t::number_float:
            f64(v.get<double>());
            break;
        case Json::value_t::string:
            string(v.get_ref<const std::string&>());
            break;
        case Json::value_t::array:
            begin_array();
            for (const auto& e : v.get_ref<const Json::array_t&>()) value(e);
            end_array();
            break;
        case Json::value_t::object:
            begin_object();
            for (const auto& [k, e] : v.get_ref<const Json::object_t&>()) {
                key(k);
                value(e);
            }
            end_object();
            break;
        // JSON has no binary type, so null keeps the member or element in its place.
        case Json::value_t::binary:
            null();
            break;
    }
}

// ---- TextWriter

void TextWriter::newline_indent(std::size_t level) {
    out_ += '\n';
    out_.append(level * 2, ' ');
}

// Runs before each value is written. After a key, the comma and indent are already out, so it only
// clears the flag; a root value gets neither.
void TextWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (counts_.empty()) return;
    // The count is read before it goes up: the first element sees 0 and gets no comma, the second
    // sees 1 and does.
    if (counts_.back()++ > 0) out_ += ',';
    if (layout_ == Layout::Pretty) newline_indent(counts_.size());
}

void TextWriter::null() {
    before_value();
    out_ += "null";
}

void TextWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void TextWriter::u64(std::uint64_t value) {
    before_value();
    // The longest 64-bit integer takes 20 characters, sign included, so to_chars can't run out of
    // room and its error code needs no check.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, r.ptr);
}

void TextWriter::i64(std::int64_t value) {
    before_value();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, r.ptr);
}

void TextWriter::f64(double value) {
    before_value();
    append_f64(out_, value);
}

void TextWriter::string(std::string_view text) {
    before_value();
    append_quoted(out_, text);
}

void TextWriter::begin_object() {
    before_value();
    out_ += '{';
    counts_.push_back(0);
}

void TextWriter::key(std::string_view key) {
    // The key does the counting for its member, and after_key_ stops before_value() from counting
    // the value again. An object must be open, as counts_.back() needs an entry.
    if (counts_.back()++ > 0) out_ += ',';
    if (layout_ == Layout::Pretty) newline_indent(counts_.size());
    append_quoted(out_, key);
    out_ += layout_ == Layout::Pretty ? ": " : ":";
    after_key_ = true;
}

void TextWriter::end_object() {
    const std::size_t n = counts_.back();
    counts_.pop_back();
    // After the pop, counts_.size() is the parent's depth, so the brace lines up with the line
    // that opened the object. An empty object stays on one line as {}.
    if (n > 0 && layout_ == Layout::Pretty) newline_indent(counts_.size());
    out_ += '}';
}

void TextWriter::begin_array() {
    before_value();
    out_ += '[';
    counts_.push_back(0);
}

void TextWriter::end_array() {
    const std::size_t n = counts_.back();
    counts_.pop_back();
    if (n > 0 && layout_ == Layout::Pretty) newline_indent(counts_.size());
    out_ += ']';
}

void TextWriter::value(const Json& v) {
    write_json(v);
}

// Non-virtual walk over a Json tree: the hot path of writing open keys and whole values.
void TextWriter::write_json(const Json& v) {
    switch (v.type()) {
        case Json::value_t::array: {
            const auto& a = v.get_ref<const Json::array_t&>();
            before_value();
            // Empty containers are written whole, without a counts_ entry, so they must not reach
            // end_array() or end_object().
            if (a.empty()) {
                out_ += "[]";
                return;
            }
            out_ += '[';
            counts_.push_back(0);
            for (const auto& e : a) write_json(e);
            end_array();
            return;
        }
        case Json::value_t::object: {
            const auto& o = v.get_ref<const Json::object_t&>();
            before_value();
            if (o.empty()) {
                out_ += "{}";
                return;
            }
            out_ += '{';
            counts_.push_back(0);
            for (const auto& [k, e] : o) {
                key(k);
                write_json(e);
            }
            end_object();
            return;
        }
        case Json::value_t::string:
            string(v.get_ref<const std::string&>());
            return;
        case Json::value_t::number_float:
            f64(v.get<double>());
            return;
        case Json::value_t::number_unsigned:
            u64(v.get<std::uint64_t>());
            return;
        case Json::value_t::number_integer:
            i64(v.get<std::int64_t>());
            return;
        case Json::value_t::boolean:
            boolean(v.get<bool>());
            return;
        // Null, binary and discarded values all end up as null, as in Sink::value.
        default:
            null();
            return;
    }
}

std::string write(const Json& value, Layout layout) {
    TextWriter w(layout);
    w.value(value);
    return w.take();
}

// ---- ValueWriter

void ValueWriter::put(Json value) {
    // With no container open the value becomes the root, replacing any earlier one. Otherwise it
    // is appended to the innermost array, or stored under key_ in the innermost object, where a
    // repeated key overwrites the earlier value.
    if (stack_.empty()) {
        root_ = std::move(value);
        return;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
        top.get_ref<Json::array_t&>().push_back(std::move(value));
    } else {
        top[key_] = std::move(value);
    }
}

void ValueWriter::null() {
    put(Json());
}
void ValueWriter::boolean(bool value) {
    put(Json(value));
}
void ValueWriter::u64(std::uint64_t value) {
    put(Json(value));
}
void ValueWriter::i64(std::int64_t value) {
    // Integers made by the program keep the file's kinds: 0 or more is unsigned.
    if (value >= 0)
        put(Json(static_cast<std::uint64_t>(value)));
    else
        put(Json(value));
}
void ValueWriter::f64(double value) {
    // Non-finite numbers become null, which agrees with how ValueSource::peek reports them.
    put(std::isfinite(value) ? Json(value) : Json());
}
void ValueWriter::string(std::string_view text) {
    // Only text that fails the check pays for a repair; valid text is stored as it came.
    if (is_valid_utf8(text)) {
        put(Json(std::string(text)));
        return;
    }
    put(Json(repair_utf8(text)));
}

void ValueWriter::begin_object() {
    put(Json::object());
    // put() moved the new object into the tree, so its address there has to be looked up again.
    // The pointer stays good while the object is open, because values are then added only to the
    // innermost container and its parents don't grow.
    Json& top = stack_.empty()
                    ? root_
                    : (stack_.back()->is_array() ? stack_.back()->back() : (*stack_.back())[key_]);
    stack_.push_back(&top);
}

void ValueWriter::key(std::string_view key) {
    // Copied, so the caller's text may go away before the value arrives. Nested keys may overwrite
    // it, since the parent's key was used when the nested container began.
    key_.assign(key);
}

void ValueWriter::end_object() {
    // The object already sits in its parent or in root_, so closing it only drops the pointer.
    stack_.pop_back();
}

void ValueWriter::begin_array() {
    put(Json::array());
    Json& top = stack_.empty()
                    ? root_
                    : (stack_.back()->is_array() ? stack_.back()->back() : (*stack_.back())[key_]);
    stack_.push_back(&top);
}

void ValueWriter::end_array() {
    stack_.pop_back();
}

void ValueWriter::value(const Json& v) {
    // Copies the tree as it stands; the conversions in i64(), f64() and string() don't run on its
    // contents.
    put(v);
}

}  // namespace tavelin::core::json
