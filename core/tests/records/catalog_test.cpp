/*
 * Checks the JSON readers for the recording options and for the content catalog, both of which
 * accept an object with keys or an array with values by position. The shared helper takes pairs of
 * input text and expected outcome, where the outcome is either the record written again as compact
 * JSON or the exact error message with its position. The catalog test inspects parsed items
 * directly, because defaults such as null data are easier to see there.
 */
#include "tavelin/core/records/catalog.h"

#include <gtest/gtest.h>

#include "record_cases.h"
#include "tavelin/core/records/recording_options.h"

using namespace tavelin::core;
using namespace records_test;

namespace {

// Array positions are mic, system, cursor_fx, hide_app. Keys match by exact case, so "Mic" is
// skipped as unknown and cannot stand in for mic. A missing field is reported where the object
// closes: the brace of {"mic":true} is column 12. In the array of five, column 22 is the first
// letter of the fifth value, since reading stops after four and expects the closing bracket.
TEST(RecordingOptions, MicAndSystemAreRequiredTheRestDefaultOn) {
    expect_text_results<RecordWith>({
        {R"({"mic":true,"system":false})",
         R"({"mic":true,"system":false,"cursor_fx":true,"hide_app":true})"},
        {R"({"hide_app":false,"system":true,"Mic":false,"mic":false})",
         R"({"mic":false,"system":true,"cursor_fx":true,"hide_app":false})"},
        {"[true,true]", R"({"mic":true,"system":true,"cursor_fx":true,"hide_app":true})"},
        {"[false,false,false,false]",
         R"({"mic":false,"system":false,"cursor_fx":false,"hide_app":false})"},
        {R"({"mic":true})", "missing field `system` at line 1 column 12"},
        {R"({"Mic":true,"system":true})", "missing field `mic` at line 1 column 26"},
        {"[true]",
         "invalid length 1, expected struct RecordWith with 4 elements at line 1 column 6"},
        {"[]", "invalid length 0, expected struct RecordWith with 4 elements at line 1 column 2"},
        {"[true,true,true,true,true]", "trailing characters at line 1 column 22"},
        {R"({"mic":1,"system":true})",
         "invalid type: integer `1`, expected a boolean at line 1 column 8"},
        {R"({"mic":true,"system":true}x)", "trailing characters at line 1 column 27"},
    });
}

// The three items cover the accepted shapes: an object, an array that stops after the name, and an
// object whose kind is a map from the variant name to null. Unknown keys, here "x" in an item and
// "version" in the catalog, are skipped.
TEST(Catalog, ItemsTakeDefaultsAfterIdKindAndName) {
    auto catalog = json::from_text<Catalog>(
        R"({"items":[{"id":"t1","kind":"template","name":"Promo","data":{"key":"p","b":[1]}},)"
        R"(["s1","stickers","Cats"],)"
        R"({"id":"m1","kind":{"music":null},"name":"Lo-fi","about":"Calm","files":["a.mp3"],)"
        R"("license":"CC0","sha256":["ab12"],"x":null}],"version":3})");
    ASSERT_TRUE(catalog) << catalog.error().message;
    ASSERT_EQ(catalog->items.size(), 3u);
    const auto& t = catalog->items[0];
    EXPECT_EQ(t.kind, ContentKind::Template);
    EXPECT_EQ(json::write(t.data, json::Layout::Compact), R"({"key":"p","b":[1]})");
    EXPECT_TRUE(t.files.empty());
    EXPECT_TRUE(t.sha256.empty());
    const auto& s = catalog->items[1];
    // The array gave only id, kind and name, so the remaining fields must equal the empty strings,
    // empty lists and null data spelled out here.
    EXPECT_TRUE(s == (CatalogItem{"s1", ContentKind::Stickers, "Cats", "", nullptr, {}, "", {}}));
    EXPECT_TRUE(s.data.is_null());
    const auto& m = catalog->items[2];
    EXPECT_TRUE(
        m == (CatalogItem{
                 "m1", ContentKind::Music, "Lo-fi", "Calm", nullptr, {"a.mp3"}, "CC0", {"ab12"}}));

    // In "[[]]" the inner array is the catalog's first position, its items, so it means an empty
    // list and not an empty item.
    for (const char* empty : {"{}", "[]", "[[]]"}) {
        auto e = json::from_text<Catalog>(empty);
        ASSERT_TRUE(e) << empty << ": " << e.error().message;
        EXPECT_TRUE(e->items.empty());
    }
    // Three levels of brackets: the catalog, its items, then one item by position.
    auto first = json::from_text<Catalog>(R"([[["c","captionStyle","Bold"]]])");
    ASSERT_TRUE(first) << first.error().message;
    ASSERT_EQ(first->items.size(), 1u);
    EXPECT_EQ(first->items[0].kind, ContentKind::CaptionStyle);
}

// A valid first item does not survive a bad second one: column 73 is the closing quote of
// "sticker" in item two, and the result is the error alone. Leaving about or files out is allowed,
// but writing null for them is refused, so absent and null are not interchangeable there.
TEST(Catalog, OneBadItemFailsTheWholeCatalog) {
    expect_text_results<Catalog>({
        {R"({"items":[{"id":"a","kind":"music","name":"A"},{"id":"b","kind":"sticker","name":"B"}]})",
         "unknown variant `sticker`, expected one of `template`, `captionStyle`, `stickers`, "
         "`music` at line 1 column 73"},
        {R"({"items":[{"id":"a","kind":"music","name":"A","about":null}]})",
         "invalid type: null, expected a string at line 1 column 58"},
        {R"({"items":[{"id":"a","kind":"music","name":"A","files":null}]})",
         "invalid type: null, expected a sequence at line 1 column 58"},
        {R"({"items":[{"id":"a","kind":"music","name":"A","sha256":[1]}]})",
         "invalid type: integer `1`, expected a string at line 1 column 57"},
        {R"({"items":[{"name":"A","kind":"music"}]})", "missing field `id` at line 1 column 37"},
        {R"({"items":[{"id":"a","name":"A"}]})", "missing field `kind` at line 1 column 31"},
        {R"({"items":[["a","music"]]})",
         "invalid length 2, expected struct CatalogItem with 8 elements at line 1 column 23"},
        {R"({"items":null})", "invalid type: null, expected a sequence at line 1 column 13"},
        {R"({"items":[],"items":[]})", "duplicate field `items` at line 1 column 19"},
        {"5", "invalid type: integer `5`, expected struct Catalog at line 1 column 1"},
    });
}

}  // namespace
