/*
 * Writes cursor tracks beside screen videos in a temporary folder and reads them back. The video's
 * path alone decides the track's path, so writer and reader agree without sharing anything else.
 * Failures come back as false or an empty result, and the folder is counted afterwards to show
 * that no partial or temporary file stays behind.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tavelin/media/cursor_track_file.h"
#include "tavelin_test/support.h"

using namespace tavelin;
using namespace tavelin::media;

namespace {

// There is one click whatever the sample count, so track_of(0) is a track with clicks but no
// samples. Times such as 0.1 have no exact binary form, so comparing a reread track for equality
// also checks that numbers are written with enough digits.
core::CursorTrack track_of(std::size_t samples) {
    core::CursorTrack t;
    t.version = 1;
    for (std::size_t i = 0; i < samples; ++i) t.samples.push_back({0.1 * i, 0.25, 0.5});
    t.clicks.push_back({0.5, 0.3, 0.4});
    t.clicks_captured = true;
    return t;
}

void put(const std::filesystem::path& path, const std::string& text) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before a test
    // reads it.
    std::ofstream(path, std::ios::binary) << text;
}

std::size_t entries(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

TEST(CursorTrackFile, EachScreenVideoHasItsOwnTrackBesideIt) {
    tavelin::test::TempDir dir;
    // The two names differ in the last digit of the milliseconds, so a shortened or rounded name
    // would make the tracks collide.
    const auto first = dir.path() / "Screen 2025-03-01T09-15-02-000Z.mp4";
    const auto second = dir.path() / "Screen 2025-03-01T09-15-02-001Z.mp4";
    EXPECT_EQ(cursor_track_path(first), dir.path() / "Screen 2025-03-01T09-15-02-000Z.cursor.json");
    ASSERT_TRUE(write_cursor_track_file(first, track_of(3)));
    ASSERT_TRUE(write_cursor_track_file(second, track_of(1)));
    // An empty result never equals a track, so this also checks that the read worked.
    EXPECT_EQ(read_cursor_track_file(cursor_track_path(first)), track_of(3));
    EXPECT_EQ(read_cursor_track_file(cursor_track_path(second)), track_of(1));
    EXPECT_EQ(entries(dir.path()), 2u);  // no temporary file left beside them
}

TEST(CursorTrackFile, ReplacesAnOlderTrackOfTheSameVideo) {
    tavelin::test::TempDir dir;
    const auto video = dir.path() / "Screen S.mp4";
    // If the new text were written over the old without shortening the file, leftover bytes would
    // follow it and spoil the JSON.
    put(cursor_track_path(video), "an older file, much longer than the track that replaces it");
    const auto track = track_of(1);
    ASSERT_TRUE(write_cursor_track_file(video, track));
    EXPECT_EQ(read_cursor_track_file(dir.path() / "Screen S.cursor.json"), track);
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(CursorTrackFile, ATrackWithoutSamplesWritesNothing) {
    tavelin::test::TempDir dir;
    EXPECT_FALSE(
        write_cursor_track_file(dir.path() / "Screen S.mp4", track_of(0)));  // clicks alone
    EXPECT_EQ(entries(dir.path()), 0u);
}

TEST(CursorTrackFile, AFailedWriteIsFalseAndLeavesNothing) {
    tavelin::test::TempDir dir;
    EXPECT_FALSE(write_cursor_track_file(dir.path() / "missing" / "Screen S.mp4", track_of(2)));
    // A folder in the file's place can't be replaced by a file.
    std::filesystem::create_directory(dir.path() / "Screen S.cursor.json");
    // The failure comes at the final path, so anything written on the way there has to be removed.
    // The one entry left is the folder itself.
    EXPECT_FALSE(write_cursor_track_file(dir.path() / "Screen S.mp4", track_of(2)));
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(CursorTrackFile, WhatIsNoTrack) {
    tavelin::test::TempDir dir;
    const std::pair<const char*, const char*> cases[] = {
        {"empty", ""},
        {"not json", "cursor"},
        {"another object", "[1,2,3]"},
        {"cut short", "{\"version\":1,\"samples\":[[0,0.1,"},
    };
    for (const auto& [name, text] : cases) {
        put(dir.path() / name, text);
        // Text that can't be parsed gives an empty result; an exception would fail the test.
        EXPECT_FALSE(read_cursor_track_file(dir.path() / name)) << name;
    }
    EXPECT_FALSE(read_cursor_track_file(dir.path() / "missing.json"));
    EXPECT_FALSE(read_cursor_track_file(dir.path()));  // a folder
}
