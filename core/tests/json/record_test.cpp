/*
 * Checks the reading and writing of structs and enumerations as JSON through one description per
 * type. The demo namespace holds sample types, each with a describe overload naming its keys or
 * spellings; from_text, from_value and from_buffered read by that description, to_text and
 * to_value write by it. Several tests are tables of an input and the exact text or message
 * expected, so wording and columns are fixed here too. OpenKeys, the map that keeps unknown keys,
 * is also tested alone, and check_finite comes last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tavelin/core/json/finite_check.h"
#include "tavelin/core/json/record.h"

namespace json = tavelin::core::json;
using tavelin::core::Json;

namespace demo {

enum class Size { S, M, L };
// The argument's type picks the overload, and argument-dependent lookup finds it through
// demo::Size, so describe belongs in the namespace of its type. Spellings follow the order of the
// enumerators. The static spec is built on the first call, so the returned reference stays valid.
const json::EnumSpec<Size>& describe(json::Tag<Size>) {
    static const json::EnumSpec<Size> spec("Size", {"S", "M", "L"});
    return spec;
}

enum class Corner { TopLeft, BottomRight };
const json::EnumSpec<Corner>& describe(json::Tag<Corner>) {
    // The alias is accepted when reading and listed in messages; writing gives "top-left".
    static const auto spec =
        json::EnumSpec<Corner>("Corner", {"top-left", "bottom-right"}).alias(Corner::TopLeft, "tl");
    return spec;
}

enum class Nothing {};
const json::EnumSpec<Nothing>& describe(json::Tag<Nothing>) {
    static const json::EnumSpec<Nothing> spec("Nothing", {});
    return spec;
}

// A record with an open key map.
struct Item {
    double t = 0.0;
    std::uint32_t n = 0;
    std::optional<std::string> label;
    Size size = Size::M;
    std::vector<Json> raw;
    json::OpenKeys extra;
};
const json::RecordSpec<Item>& describe(json::Tag<Item>) {
    // Keys are written in this order. A required key must be present, an absent optional one is
    // left out when writing, and a defaulted one keeps the member's initial value when missing and
    // is written even then. reserve keeps "type" from being set as an open key; open collects the
    // keys not named here.
    static const auto spec = json::RecordSpec<Item>("Item")
                                 .required("t", &Item::t)
                                 .required("n", &Item::n)
                                 .optional("label", &Item::label)
                                 .defaulted("size", &Item::size)
                                 .defaulted("raw", &Item::raw)
                                 .reserve("type")
                                 .open(&Item::extra);
    return spec;
}

// A record read also from an array, without open keys; unknown keys dropped.
struct Pair {
    std::uint8_t a = 0;
    std::optional<float> b;
    std::string c = "dflt";
    Corner corner = Corner::BottomRight;
};
const json::RecordSpec<Pair>& describe(json::Tag<Pair>) {
    // The order also gives the positions in the array form. There the first two elements must be
    // present, although "b" may be missing from an object; the defaulted ones may be left off the
    // end. null_when_none writes an absent "b" as null instead of dropping it, and alias lets
    // "see" stand for "c".
    static const auto spec = json::RecordSpec<Pair>("Pair")
                                 .required("a", &Pair::a)
                                 .optional("b", &Pair::b)
                                 .null_when_none()
                                 .defaulted("c", &Pair::c)
                                 .alias("see")
                                 .defaulted("corner", &Pair::corner)
                                 .array_form();
    return spec;
}

}  // namespace demo

namespace {

using demo::Item;
using demo::Pair;

TEST(JsonRecord, ReadsTheObjectFormAndWritesModelledKeysThenOpenKeys) {
    // The object form of an enumeration is one spelling as the key with null as its value.
    // "label": null reads as absent and is not written back; "t": 3 comes back as 3.0 because the
    // member is a double.
    const std::string text =
        R"({"zeta": [1, {"q": 1.50}], "n": 7, "t": 3, "label": null, "alpha": -3, "zeta": 3.0,
            "s\u0069ze": {"L": null}})";
    auto item = json::from_text<Item>(text);
    ASSERT_TRUE(item) << item.error().message;
    EXPECT_EQ(item->t, 3.0);
    EXPECT_FALSE(item->label);
    EXPECT_EQ(item->size, demo::Size::L);  // the escaped key is the modelled key
    // Unknown keys keep their first place and their last value, numbers their kind.
    EXPECT_EQ(json::to_text(*item, json::Layout::Compact),
              R"({"t":3.0,"n":7,"size":"L","raw":[],"zeta":3.0,"alpha":-3})");
    EXPECT_EQ(json::to_text(*item),
              "{\n  \"t\": 3.0,\n  \"n\": 7,\n  \"size\": \"L\",\n  \"raw\": [],\n"
              "  \"zeta\": 3.0,\n  \"alpha\": -3\n}");
    // The same record through a Json value gives the same text.
    const Json value = json::to_value(*item);
    auto again = json::from_value<Item>(value);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(json::to_text(*again), json::to_text(*item));
}

TEST(JsonRecord, TextMessagesCarryTheirPlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The column is that of the last character read: the end of a string or number, the opening
    // bracket where a map or list is not wanted, the closing brace for a missing key. {"t": 1} has
    // 8 characters, hence column 8. Of several missing keys the first described is named.
    // 4294967296 is 2^32, one more than a u32 holds. The last row shows that a value under an
    // unknown key must still be valid JSON.
    const Case cases[] = {
        {"{\"t\": 1}", "missing field `n` at line 1 column 8"},
        {"{}", "missing field `t` at line 1 column 2"},
        {"{\"t\": 1, \"n\": 2,\n  \"t\": 1}", "duplicate field `t` at line 2 column 5"},
        {"{\"t\": \"1\", \"n\": 2}", "invalid type: string \"1\", expected f64 at line 1 column 9"},
        {"{\"t\": null, \"n\": 2}", "invalid type: null, expected f64 at line 1 column 10"},
        {"{\"t\": 1, \"n\": 1.0}",
         "invalid type: floating point `1.0`, expected u32 at line 1 "
         "column 17"},
        {"{\"t\": 1, \"n\": -1}", "invalid value: integer `-1`, expected u32 at line 1 column 16"},
        {"{\"t\": 1, \"n\": 4294967296}",
         "invalid value: integer `4294967296`, expected u32 at "
         "line 1 column 24"},
        {"{\"t\": 1, \"n\": 2, \"size\": \"m\"}",
         "unknown variant `m`, expected one of `S`, "
         "`M`, `L` at line 1 column 28"},
        {"{\"t\": 1, \"n\": 2, \"size\": {}}", "expected value at line 1 column 27"},
        {"{\"t\": 1, \"n\": 2, \"size\": {\"M\": 1}}",
         "invalid type: integer `1`, expected unit at line 1 column 32"},
        {"{\"t\": 1, \"n\": 2, \"size\": {\"M\": null, \"L\": null}}",
         "expected value at line 1 column 40"},
        {"{\"t\": 1, \"n\": 2, \"size\": 1}", "expected value at line 1 column 26"},
        {"{\"t\": 1, \"n\": 2, \"label\": 5}",
         "invalid type: integer `5`, expected a string at "
         "line 1 column 27"},
        {"{\"t\": 1, \"n\": 2, \"raw\": {}}",
         "invalid type: map, expected a sequence at line 1 "
         "column 25"},
        {"[1, 2]", "invalid type: sequence, expected struct Item at line 1 column 1"},
        {"\"x\"", "invalid type: string \"x\", expected struct Item at line 1 column 3"},
        {"{\"t\": 1, \"n\": 2} x", "trailing characters at line 1 column 18"},
        {"{\"t\": 1, \"n\": 2, \"other\": [1,]}", "trailing comma at line 1 column 30"},
    };
    for (const auto& c : cases) {
        auto item = json::from_text<Item>(c.text);
        ASSERT_FALSE(item) << c.text;
        EXPECT_EQ(item.error().message, c.message) << c.text;
    }
}

TEST(JsonRecord, ValueMessagesHaveNoPlace) {
    struct Case {
        Json value;
        const char* message;
    };
    // The wording differs from the text reader in places: an empty object for "size" gives
    // "expected value" there and "expected map with a single key" here. A NaN counts as null and
    // is reported as one.
    const Case cases[] = {
        {Json::object({{"t", 1}}), "missing field `n`"},
        {Json::object({{"t", "1"}, {"n", 2}}), "invalid type: string \"1\", expected f64"},
        {Json::object({{"t", 1}, {"n", 2}, {"size", Json::object()}}),
         "invalid value: map, expected map with a single key"},
        {Json::object(
             {{"t", 1}, {"n", 2}, {"size", Json::object({{"M", nullptr}, {"L", nullptr}})}}),
         "invalid value: map, expected map with a single key"},
        {Json::object({{"t", 1}, {"n", 2}, {"size", 1}}),
         "invalid type: integer `1`, expected string or map"},
        {Json::object({{"t", 1}, {"n", 2}, {"size", Json::object({{"M", Json::object()}})}}),
         "invalid type: map, expected unit"},
        {Json::array({1, 2}), "invalid type: sequence, expected struct Item"},
        {Json(std::numeric_limits<double>::quiet_NaN()),
         "invalid type: null, expected struct Item"},
    };
    for (const auto& c : cases) {
        auto item = json::from_value<Item>(c.value);
        ASSERT_FALSE(item) << c.value.dump();
        EXPECT_EQ(item.error().message, c.message) << c.value.dump();
    }
}

TEST(JsonRecord, BufferedValuesTakeAnEmptyObjectAsTheEnumerationUnit) {
    const Json value =
        Json::object({{"t", 1}, {"n", 2}, {"size", Json::object({{"S", Json::object()}})}});
    // from_value refuses this shape with "expected unit"; from_buffered takes {} where the
    // enumeration's null would stand.
    auto item = json::from_buffered<Item>(value);
    ASSERT_TRUE(item) << item.error().message;
    EXPECT_EQ(item->size, demo::Size::S);
}

TEST(JsonRecord, EnumerationListsEverySpellingInItsMessage) {
    auto corner = json::from_text<demo::Corner>("\"tl\"");
    ASSERT_TRUE(corner);
    EXPECT_EQ(*corner, demo::Corner::TopLeft);
    EXPECT_EQ(json::to_text(*corner), "\"top-left\"");
    auto bad = json::from_text<demo::Corner>("\"x\"");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message,
              "unknown variant `x`, expected one of `top-left`, `tl`, `bottom-right` at line 1 "
              "column 3");
    auto none = json::from_value<demo::Nothing>(Json("x"));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "unknown variant `x`, there are no variants");
    auto two = json::from_value<demo::Size>(Json("x"));
    EXPECT_EQ(two.error().message, "unknown variant `x`, expected one of `S`, `M`, `L`");
}

TEST(JsonRecord, ArrayFormFillsDefaultsAndRefusesExtraElements) {
    struct Case {
        const char* text;
        const char* result;  // compact text of the record, or the message
    };
    // [1] stops short of "b" and is refused, while [1, null] is enough and the rest take their
    // defaults. 1e39 is within a double but above the largest float, about 3.4e38, and "b" is
    // written as null; 1e400 is beyond a double and fails as text. "see" after "c" counts as the
    // same key twice. "A" is not "a", so it is dropped as unknown.
    const Case cases[] = {
        {"[1, null]", R"({"a":1,"b":null,"c":"dflt","corner":"bottom-right"})"},
        {"[1, 0.5, \"x\", \"tl\"]", R"({"a":1,"b":0.5,"c":"x","corner":"top-left"})"},
        {"[1]", "invalid length 1, expected struct Pair with 4 elements at line 1 column 3"},
        {"[]", "invalid length 0, expected struct Pair with 4 elements at line 1 column 2"},
        {"[1, null, \"x\", \"tl\", 5]", "trailing characters at line 1 column 22"},
        {"[1, null,]", "trailing comma at line 1 column 10"},
        {"[300, null]", "invalid value: integer `300`, expected u8 at line 1 column 4"},
        {"{\"a\": 2, \"see\": \"y\", \"other\": 1}",
         R"({"a":2,"b":null,"c":"y","corner":"bottom-right"})"},
        {"{\"a\": 2, \"c\": \"y\", \"see\": \"z\"}", "duplicate field `c` at line 1 column 24"},
        {"{\"a\": 2, \"b\": 1e39}", R"({"a":2,"b":null,"c":"dflt","corner":"bottom-right"})"},
        {"{\"a\": 2, \"b\": 1e400}", "number out of range at line 1 column 19"},
        {"{\"a\": 2, \"A\": 1}", R"({"a":2,"b":null,"c":"dflt","corner":"bottom-right"})"},
    };
    for (const auto& c : cases) {
        auto pair = json::from_text<Pair>(c.text);
        const std::string got =
            pair ? json::to_text(*pair, json::Layout::Compact) : pair.error().message;
        EXPECT_EQ(got, c.result) << c.text;
    }
    // The value reader reports the whole length, 5, where the text reader stops at the fifth
    // element.
    auto long_value = json::from_value<Pair>(Json::array({1, nullptr, "x", "tl", 5}));
    ASSERT_FALSE(long_value);
    EXPECT_EQ(long_value.error().message, "invalid length 5, expected fewer elements in array");
}

TEST(JsonRecord, DepthIsCountedFromTheTopLevelObject) {
    // The record is level 1, so its raw list may hold 126 nested arrays.
    auto within = [](int depth) {
        // The object is level 1 and the list of "raw" level 2, so depth - 2 more brackets reach
        // the level asked for: 127 is read with 125 inner lists, 128 is one too many. depth must
        // be at least 2, as the difference becomes a string length.
        return "{\"t\": 1, \"n\": 2, \"raw\": [" + std::string(depth - 2, '[') +
               std::string(depth - 2, ']') + "]}";
    };
    EXPECT_TRUE(json::from_text<Item>(within(127)));
    auto deep = json::from_text<Item>(within(128));
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.error().message.find("recursion limit exceeded"), std::string::npos);
    // The same depth under an unknown key of a record without open keys is only skipped.
    const std::string skipped =
        "{\"a\": 1, \"x\": " + std::string(500, '[') + std::string(500, ']') + "}";
    EXPECT_TRUE(json::from_text<Pair>(skipped));
    // Open keys keep their values, so their depth counts.
    auto open = json::from_text<Item>("{\"t\": 1, \"n\": 2, \"x\": " + std::string(500, '[') +
                                      std::string(500, ']') + "}");
    EXPECT_FALSE(open);
}

TEST(JsonRecord, OpenKeySetterRefusesModelledKeys) {
    Item item;
    EXPECT_FALSE(json::set_open_key(item, "t", Json(1)));
    EXPECT_FALSE(json::set_open_key(item, "type", Json("media")));  // reserved
    // A lone 0xff byte is not valid UTF-8, so this value has no JSON text. The NaN below is
    // accepted.
    EXPECT_FALSE(json::set_open_key(item, "bad", Json("\xff")));
    ASSERT_TRUE(json::set_open_key(item, "later", Json(std::nan(""))));
    ASSERT_TRUE(json::set_open_key(item, "first", Json(1)));
    ASSERT_TRUE(json::set_open_key(item, "later", Json(2)));  // keeps its place
    EXPECT_EQ(json::to_text(item, json::Layout::Compact),
              R"({"t":0.0,"n":0,"size":"M","raw":[],"later":2,"first":1})");
    Pair pair;
    EXPECT_FALSE(json::set_open_key(pair, "x", Json(1)));  // no open keys at all
}

TEST(JsonOpenKeys, ManyKeysKeepTheirPlacesThroughPutEraseAndCopy) {
    json::OpenKeys keys;
    for (int i = 0; i < 100; ++i) keys.put("k" + std::to_string(i), Json(i));
    keys.put("k50", Json("again"));
    ASSERT_EQ(keys.size(), 100u);
    EXPECT_EQ(std::next(keys.entries().begin(), 50).key(), "k50");
    EXPECT_EQ(*keys.find("k50"), "again");
    EXPECT_EQ(keys.find("k100"), nullptr);

    // Erasing moves the last key into the erased key's place; the others stay.
    json::OpenKeys copy = keys;
    ASSERT_TRUE(keys.erase("k10"));
    EXPECT_FALSE(keys.erase("k10"));
    EXPECT_EQ(keys.find("k10"), nullptr);
    EXPECT_EQ(std::next(keys.entries().begin(), 10).key(), "k99");
    // find must return the address of the value inside the entries, so comparing pointers shows
    // that both lead to the same place, not merely to equal values.
    for (int i = 0; i < 99; ++i)
        if (i != 10) {
            ASSERT_EQ(keys.find("k" + std::to_string(i)),
                      &std::next(keys.entries().begin(), i).value())
                << i;
        }
    EXPECT_EQ(keys.find("k99"), &std::next(keys.entries().begin(), 10).value());
    // Put back after being erased, "k10" counts as a new key and goes to the end.
    keys.put("k10", Json("last"));
    EXPECT_EQ(std::prev(keys.entries().end()).key(), "k10");
    // Erasing next to the end: "k10" moves up into each erased place and stays last.
    while (keys.size() > 3)
        keys.erase(std::string(std::next(keys.entries().begin(), keys.size() - 2).key()));
    EXPECT_EQ(*keys.find("k10"), "last");

    // The copy kept its own keys.
    EXPECT_EQ(copy.size(), 100u);
    // The erase and the later put on keys must not show here, where "k10" still has its first
    // value; nor may "new" below reach keys.
    EXPECT_EQ(*copy.find("k10"), 10);
    copy.put("new", Json(1));
    EXPECT_EQ(keys.find("new"), nullptr);
    EXPECT_EQ(*copy.find("new"), 1);
}

TEST(JsonOpenKeys, ErasingMovesTheLastKeyInSmallAndIndexedMaps) {
    // Below and above the size at which the keys are indexed; each erase checked against a
    // plain list doing the same moves, every remaining key looked up after each erase.
    for (int n : {5, 40, 300}) {
        json::OpenKeys keys;
        // The model: it lists the keys in the places where the map should have them.
        std::vector<std::string> order;
        for (int i = 0; i < n; ++i) {
            order.push_back("k" + std::to_string(i));
            keys.put(order.back(), Json(i));
        }
        unsigned pick = 7;
        bool late_put = false;
        while (!order.empty()) {
            // A fixed seed repeats the same picks in each run, and unsigned overflow simply wraps.
            // The low bits of such a generator repeat quickly, so they are shifted away before the
            // remainder is taken.
            pick = pick * 1103515245u + 12345u;
            const std::size_t at = (pick >> 8) % order.size();
            // Copied before its place is overwritten. The two lines after it mirror the map's
            // erase: the last key drops into the gap, or just goes when it was the one picked.
            const std::string gone = order[at];
            order[at] = order.back();
            order.pop_back();
            ASSERT_TRUE(keys.erase(gone)) << n << " " << gone;
            ASSERT_EQ(keys.find(gone), nullptr) << n << " " << gone;
            ASSERT_EQ(keys.size(), order.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                ASSERT_EQ(std::next(keys.entries().begin(), i).key(), order[i]) << n;
                ASSERT_EQ(keys.find(order[i]), &std::next(keys.entries().begin(), i).value())
                    << n << " " << order[i];
            }
            // The flag lets the loop end: after this put the next erase brings the size back to n
            // / 2, and without the flag "late" would be put again each time. For n = 5 this
            // happens with 2 keys left.
            if (!late_put && order.size() == static_cast<std::size_t>(n) / 2) {
                late_put = true;
                // Keys put after erasing are found, and put twice keep one place.
                keys.put("late", Json(1));
                keys.put("late", Json(2));
                order.push_back("late");
                ASSERT_EQ(*keys.find("late"), 2);
            }
        }
        EXPECT_TRUE(keys.empty());
    }
}

TEST(JsonRecord, FiniteCheckFindsTheFirstNonFiniteFloatField) {
    std::vector<Item> items(3);
    items[2].t = std::numeric_limits<double>::infinity();
    // This NaN sits in an earlier item but under an open key, which the check passes over; the
    // message names the member as "2.t", index 2 and key. The last call succeeds with the NaN
    // still there.
    ASSERT_TRUE(json::set_open_key(items[1], "free", Json(std::nan(""))));
    auto check = json::check_finite(items);
    ASSERT_FALSE(check);
    EXPECT_NE(check.error().message.find("2.t"), std::string::npos) << check.error().message;
    items[2].t = 1.0;
    EXPECT_TRUE(json::check_finite(items));
}

}  // namespace
