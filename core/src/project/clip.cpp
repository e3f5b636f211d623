/*
 * Maps the clip kinds to and from JSON and gives Clip access to what the kinds share. A clip is
 * stored as one object whose "type" key picks the record. Since that key may come anywhere,
 * reading buffers the other members until the object ends and then hands them to the chosen
 * record's spec; writing puts "type" first and lets the same spec add the rest. A new kind needs a
 * spec built on clip_spec, a tag text, a record name and a case in the reader's switch.
 */
#include "tavelin/core/project/clip.h"

#include <cmath>
#include <type_traits>

#include "tavelin/core/json/key_index.h"

namespace tavelin::core {

namespace {

// The seven keys every clip record starts with.
template <class R>
json::RecordSpec<R> clip_spec(std::string name) {
    // The name "type" is only reserved here and tied to no member, because Codec<Clip> reads and
    // writes the tag itself.
    json::RecordSpec<R> spec(std::move(name));
    // The casts are needed because &ClipBase::id is a pointer to a member of ClipBase, even when R
    // inherits it, while this spec works on members of R.
    spec.required("id", static_cast<std::string R::*>(&ClipBase::id))
        .required("trackId", static_cast<std::string R::*>(&ClipBase::track_id))
        .required("start", static_cast<double R::*>(&ClipBase::start))
        .required("duration", static_cast<double R::*>(&ClipBase::duration))
        .optional("linkId", static_cast<std::optional<std::string> R::*>(&ClipBase::link_id))
        .optional("origin", static_cast<std::optional<std::string> R::*>(&ClipBase::origin))
        .optional("keyframes", static_cast<std::optional<KeyframeMap> R::*>(&ClipBase::keyframes))
        .reserve("type");
    return spec;
}

}  // namespace

const json::EnumSpec<ClipKind>& describe(json::Tag<ClipKind>) {
    // The order has to match ClipKind and the list in record_name, which is indexed by the enum's
    // value.
    static const json::EnumSpec<ClipKind> spec("Clip",
                                               {"media", "text", "caption", "shape", "bleep"});
    return spec;
}

const json::RecordSpec<MediaClip>& describe(json::Tag<MediaClip>) {
    // The transition is held as plain JSON and parsed later by read_transition_in, so a malformed
    // one does not stop the clip from loading.
    static const auto spec = clip_spec<MediaClip>("MediaClip")
                                 .required("assetId", &MediaClip::asset_id)
                                 .required("sourceIn", &MediaClip::source_in)
                                 .required("speed", &MediaClip::speed)
                                 .required("volume", &MediaClip::volume)
                                 .required("fadeIn", &MediaClip::fade_in)
                                 .required("fadeOut", &MediaClip::fade_out)
                                 .required("audioMuted", &MediaClip::audio_muted)
                                 .required("transform", &MediaClip::transform)
                                 .required("crop", &MediaClip::crop)
                                 .optional("reversed", &MediaClip::reversed)
                                 .optional("speedRamp", &MediaClip::speed_ramp)
                                 .optional("transitionIn", &MediaClip::transition_in)
                                 .optional("focusZooms", &MediaClip::focus_zooms)
                                 .open(&MediaClip::extra);
    return spec;
}

const json::RecordSpec<TextClip>& describe(json::Tag<TextClip>) {
    static const auto spec = clip_spec<TextClip>("TextClip")
                                 .required("text", &TextClip::text)
                                 .required("style", &TextClip::style)
                                 .required("transform", &TextClip::transform)
                                 .open(&TextClip::extra);
    return spec;
}

// A word's source as the file holds it. These keys were once open keys that any value could
// fill; one of another type (or null) reads as none rather than keeping the project shut, and
// the word then has no source. A non-finite number is written as null, as an open key's was.
template <class T>
struct SourceKey {
    // Looks at the kind of the value before consuming it, so that a value of the wrong type can be
    // passed over instead of failing the read.
    static json::Status read(json::Source& in, std::optional<T>& out) {
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        // Any T other than double is taken to be a string, so a further type would need its own
        // case here and in write.
        constexpr auto wanted = std::is_same_v<T, double> ? json::Kind::Number : json::Kind::String;
        if (*kind != wanted) {
            // The old value is cleared and the unwanted one skipped, which leaves the input ready
            // for the next key.
            out.reset();
            return in.skip();
        }
        // Reading into a local leaves out as it was if the codec fails.
        T value{};
        if (auto s = json::Codec<T>::read(in, value); !s) return s;
        out = std::move(value);
        return {};
    }
    static void write(json::Sink& out, const std::optional<T>& value) {
        if constexpr (std::is_same_v<T, double>) {
            if (value && !std::isfinite(*value)) {
                out.null();
                return;
            }
        }
        if (value)
            json::Codec<T>::write(out, *value);
        else
            out.null();
    }
};

const json::RecordSpec<CaptionWord>& describe(json::Tag<CaptionWord>) {
    // Each source key is dropped on writing when it has no value. A srcStart stored as the text
    // "12" therefore reads as none, and the key is gone once the word is written again.
    static const auto spec = json::RecordSpec<CaptionWord>("CaptionWord")
                                 .required("text", &CaptionWord::text)
                                 .required("start", &CaptionWord::start)
                                 .required("end", &CaptionWord::end)
                                 .defaulted<SourceKey<std::string>>("asset", &CaptionWord::asset)
                                 .omit_if([](const CaptionWord& w) { return !w.asset; })
                                 .defaulted<SourceKey<double>>("srcStart", &CaptionWord::src_start)
                                 .omit_if([](const CaptionWord& w) { return !w.src_start; })
                                 .defaulted<SourceKey<double>>("srcEnd", &CaptionWord::src_end)
                                 .omit_if([](const CaptionWord& w) { return !w.src_end; })
                                 .open(&CaptionWord::extra);
    return spec;
}

const json::RecordSpec<CaptionClip>& describe(json::Tag<CaptionClip>) {
    static const auto spec = clip_spec<CaptionClip>("CaptionClip")
                                 .required("words", &CaptionClip::words)
                                 .required("preset", &CaptionClip::preset)
                                 .required("style", &CaptionClip::style)
                                 .required("highlightColor", &CaptionClip::highlight_color)
                                 .required("transform", &CaptionClip::transform)
                                 .open(&CaptionClip::extra);
    return spec;
}

const json::RecordSpec<ShapeClip>& describe(json::Tag<ShapeClip>) {
    static const auto spec = clip_spec<ShapeClip>("ShapeClip")
                                 .required("shape", &ShapeClip::shape)
                                 .required("transform", &ShapeClip::transform)
                                 .open(&ShapeClip::extra);
    return spec;
}

const json::RecordSpec<BleepClip>& describe(json::Tag<BleepClip>) {
    // A bleep stored without "sound" or "mute" is still accepted and takes "tone" and "main"; the
    // source keys simply stay empty.
    static const auto spec = clip_spec<BleepClip>("BleepClip")
                                 .defaulted("sound", &BleepClip::sound, std::string("tone"))
                                 .defaulted("mute", &BleepClip::mute, std::string("main"))
                                 .optional("asset", &BleepClip::asset)
                                 .optional("srcStart", &BleepClip::src_start)
                                 .optional("srcEnd", &BleepClip::src_end)
                                 .open(&BleepClip::extra);
    return spec;
}

ClipBase& Clip::base() {
    // The explicit return type gives every alternative the same result type, as std::visit
    // requires, and refers to the held record instead of copying it. The reference must not be
    // kept once value takes on another kind.
    return std::visit([](auto& c) -> ClipBase& { return c; }, value);
}

const ClipBase& Clip::base() const {
    return std::visit([](const auto& c) -> const ClipBase& { return c; }, value);
}

const json::OpenKeys& Clip::extra() const {
    return std::visit([](const auto& c) -> const json::OpenKeys& { return c.extra; }, value);
}

json::Status Clip::set_extra(std::string key, Json v) {
    // Goes through set_open_key instead of writing to extra directly, so a key or value it refuses
    // comes back as a failed Status.
    return std::visit([&](auto& c) { return json::set_open_key(c, std::move(key), std::move(v)); },
                      value);
}

bool Clip::erase_extra(std::string_view key) {
    return std::visit([&](auto& c) { return c.extra.erase(key); }, value);
}

Json Clip::to_json_value() const {
    return json::to_value(*this);
}

Result<Clip> Clip::from_json_value(const Json& v) {
    return json::from_value<Clip>(v);
}

Json clips_to_json_array(const std::vector<Clip>& clips) {
    return json::to_value(clips);
}

Result<std::vector<Clip>> clips_from_json_array(const Json& value) {
    return json::from_value<std::vector<Clip>>(value);
}

}  // namespace tavelin::core

namespace tavelin::core::json {

namespace {

Status read_tag(Source& in, ClipKind& out) {
    auto kind = in.peek();
    if (!kind) return std::unexpected(kind.error());
    // Checked before reading so that a tag such as 5 is reported as a bad variant identifier.
    if (*kind != Kind::String) return std::unexpected(in.invalid_type("variant identifier"));
    std::string text;
    if (auto s = in.read_string(text); !s) return s;
    const auto& tags = describe(Tag<ClipKind>{});
    auto tag = tags.find(text);
    if (!tag) return std::unexpected(in.error(tags.unknown_variant(text)));
    out = *tag;
    return {};
}

template <class R>
Status read_variant(Source& in, const Json& members, bool repeated, Clip& out) {
    // The buffered members may repeat a key (from text), so the record still sees it twice.
    ValueSource buffered(members, Origin::Buffered);
    buffered.set_has_repeated_keys(repeated);
    R record;
    // An error found in the buffered members is raised again through in, the source the caller is
    // actually reading.
    if (auto s = describe(Tag<R>{}).read_object(buffered, record, {}); !s)
        return std::unexpected(in.error(s.error().message));
    // Assigned only after the whole record has been read, so a failure leaves the previous clip in
    // out.
    out.value = std::move(record);
    return {};
}

const std::string& record_name(ClipKind kind) {
    static const std::string names[] = {"MediaClip", "TextClip", "CaptionClip", "ShapeClip",
                                        "BleepClip"};
    return names[static_cast<int>(kind)];
}

}  // namespace

Status Codec<Clip>::read(Source& in, Clip& out) {
    auto kind = in.peek();
    if (!kind) return std::unexpected(kind.error());
    // An array is refused in each case, but its first element decides the message: an empty array
    // lacks "type", an unknown tag gets its own error, and ["text"] ends in "expected struct
    // TextClip".
    if (*kind == Kind::Array) {
        if (auto s = in.begin_array(); !s) return s;
        auto more = in.next_element();
        if (!more) return std::unexpected(more.error());
        if (!*more) return std::unexpected(in.error(missing_field("type")));
        ClipKind tag;
        if (auto s = read_tag(in, tag); !s) return s;
        return std::unexpected(
            in.error("invalid type: sequence, expected struct " + record_name(tag)));
    }
    if (*kind != Kind::Object)
        return std::unexpected(in.invalid_type("internally tagged enum Clip"));
    if (auto s = in.begin_object(); !s) return s;
    Json members = Json::object();
    // Appending to the underlying container keeps a repeated key as a second entry; inserting
    // through the object would leave just one, and the record could no longer see the repetition.
    auto& list = static_cast<Json::object_t::Container&>(members.get_ref<Json::object_t&>());
    std::optional<ClipKind> tag;
    bool repeated = false;
    KeyIndex index;
    for (;;) {
        auto key = in.next_key();
        if (!key) return std::unexpected(key.error());
        if (!*key) break;
        if (**key == "type") {
            // A second "type" fails at once, while other repeated keys are kept for the record's
            // spec to judge.
            if (tag) return std::unexpected(in.error(duplicate_field("type")));
            ClipKind t;
            if (auto s = read_tag(in, t); !s) return s;
            tag = t;
            continue;
        }
        std::string name(**key);
        bool inner = false;
        auto v = in.read_buffered(inner);
        if (!v) return std::unexpected(v.error());
        // Repeated keys nested inside a buffered value count as well, not just those of the clip
        // object.
        repeated = repeated || inner;
        // Looked up before the append so that the new entry cannot match itself. For "id" given
        // twice, both entries land in list, the second sets repeated, and only the first is added
        // to the index.
        const bool again = index.find(list, name) != KeyIndex::npos;
        list.emplace_back(std::move(name), std::move(*v));
        if (again)
            repeated = true;
        else
            index.added(list);
    }
    // Only the end of the object proves that the tag is missing, so an error inside another member
    // is reported ahead of this one.
    if (!tag) return std::unexpected(in.error(missing_field("type")));
    switch (*tag) {
        case ClipKind::Media:
            return read_variant<MediaClip>(in, members, repeated, out);
        case ClipKind::Text:
            return read_variant<TextClip>(in, members, repeated, out);
        case ClipKind::Caption:
            return read_variant<CaptionClip>(in, members, repeated, out);
        case ClipKind::Shape:
            return read_variant<ShapeClip>(in, members, repeated, out);
        case ClipKind::Bleep:
            return read_variant<BleepClip>(in, members, repeated, out);
    }
    return {};
}

void Codec<Clip>::write(Sink& out, const Clip& clip) {
    out.begin_object();
    out.key("type");
    out.string(describe(Tag<ClipKind>{}).text_of(clip.kind()));
    // The spec adds its keys to the object already opened here, so the tag and the record's
    // members sit side by side on one level.
    std::visit(
        [&](const auto& record) {
            using R = std::remove_cvref_t<decltype(record)>;
            describe(Tag<R>{}).write_members(out, record);
        },
        clip.value);
    out.end_object();
}

}  // namespace tavelin::core::json
