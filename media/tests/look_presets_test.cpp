/*
 * Pins the preset table by position, name and value, then checks how find_look_preset turns an id
 * and a strength into a Look. The second test starts from a user's Look with settings of its own,
 * to show which of them survive a preset, and at the end feeds the ids of look_presets() back into
 * the lookup.
 */
#include <gtest/gtest.h>

#include <set>

#include "tavelin/media/look_presets.h"

using namespace tavelin::media;
using tavelin::core::FilmBarRatio;
using tavelin::core::FilmLookPreset;
using tavelin::core::Look;

TEST(LookPresets, FortyInTheirOrderWithTheSharedDefaults) {
    const auto presets = look_presets();
    // Asserted, not expected: the fixed positions read below would be out of bounds in a shorter
    // table.
    ASSERT_EQ(presets.size(), 40u);
    EXPECT_EQ(presets.front().id, "cinematic");
    EXPECT_EQ(presets[4].name, "B&W");
    EXPECT_EQ(presets[11].id, "teal-orange");
    EXPECT_EQ(presets[34].name, "70s");
    EXPECT_EQ(presets.back().id, "dreamy");
    std::set<std::string> ids;
    for (const auto& p : presets) {
        ids.insert(p.id);
        EXPECT_EQ(p.look.film_strength, 0.8f) << p.id;
        EXPECT_FALSE(p.look.film_look) << p.id;
        EXPECT_FALSE(p.look.log_profile) << p.id;
        EXPECT_EQ(p.look.bars, 0.0f) << p.id;
        EXPECT_EQ(p.look.bars_ratio, FilmBarRatio::Classic) << p.id;
    }
    // A set drops duplicates, so 40 entries left means no two presets share an id.
    EXPECT_EQ(ids.size(), 40u);

    Look golden;
    golden.exposure = 0.08f, golden.highlights = -0.05f, golden.shadows = 0.1f;
    golden.temperature = 0.42f, golden.tint = 0.04f, golden.vignette = 0.2f, golden.split = 0.2f;
    EXPECT_EQ(presets[12].look, golden);
    Look pastel;
    pastel.exposure = 0.1f, pastel.brightness = 0.25f, pastel.contrast = -0.35f;
    pastel.saturation = 0.1f, pastel.temperature = 0.08f, pastel.fade = 0.12f;
    EXPECT_EQ(presets[15].look, pastel);
}

TEST(FindLookPreset, ResolvesFilterAndStrength) {
    Look user;
    user.split = 0.3f, user.bars = 1.0f, user.saturation = 0.1f, user.exposure = -0.2f;

    EXPECT_EQ(find_look_preset(user, std::nullopt, 1.0f), user);
    EXPECT_EQ(find_look_preset(user, "none", 1.0f), user);
    EXPECT_EQ(find_look_preset(user, "Warm", 1.0f), user);  // ids match byte for byte

    // Strength scales the preset's values: at 0.5 the temperature is half of 0.35, while
    // film_strength stays at 0.8.
    const Look warm = find_look_preset(Look{}, "warm", 0.5f);
    EXPECT_FLOAT_EQ(warm.temperature, 0.175f);
    EXPECT_FLOAT_EQ(warm.saturation, 0.025f);
    EXPECT_EQ(warm.film_strength, 0.8f);
    EXPECT_FALSE(warm.film_look);

    // Strength is held to 0..1: 2.0 acts as 1.0, while -1.0 and NaN act as 0 and give the user's
    // look back.
    EXPECT_EQ(find_look_preset(user, "bw", 2.0f), find_look_preset(user, "bw", 1.0f));
    // The preset adds to the user's value instead of replacing it: 0.1 - 1.0 = -0.9.
    EXPECT_FLOAT_EQ(find_look_preset(user, "bw", 1.0f).saturation, -0.9f);
    EXPECT_EQ(find_look_preset(user, "bw", -1.0f), user);
    EXPECT_EQ(find_look_preset(user, "bw", NAN), user);

    // A film id sets film_look and writes the strength into film_strength as given; the user's
    // other fields stay.
    Look bw_film = user;
    bw_film.film_look = FilmLookPreset::ClassicBw;
    bw_film.film_strength = 0.6f;
    EXPECT_EQ(find_look_preset(user, "classic-bw", 0.6f), bw_film);

    // The film look of that name, not the table row "Teal & Orange".
    const Look teal = find_look_preset(user, "teal-orange", 0.9f);
    EXPECT_EQ(teal.film_look, FilmLookPreset::TealOrange);
    EXPECT_EQ(teal.film_strength, 0.9f);
    EXPECT_EQ(teal.split, 0.3f);
    EXPECT_EQ(teal.contrast, 0.0f);

    for (const auto& p : look_presets()) {
        const Look l = find_look_preset(user, p.id, 1.0f);
        // Table presets hold bars at 0, so 1.0 here is the user's own setting coming through.
        EXPECT_EQ(l.bars, 1.0f) << p.id;
        // "teal-orange" names the film look first; every table row keeps the user's film.
        if (p.id != "teal-orange") {
            EXPECT_EQ(l.film_strength, user.film_strength) << p.id;
        }
    }
}
