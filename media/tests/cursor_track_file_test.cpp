#include <gtest/gtest.h>

#include <fstream>

#include "tavelin/media/cursor_track_file.h"
#include "tavelin_test/support.h"

using namespace tavelin;
using namespace tavelin::media;

namespace {

core::CursorTrack track_of(std::size_t samples) {
    core::CursorTrack t;
    t.version = 1;
    for (std::size_t i = 0; i < samples; ++i) t.samples.push_back({0.1 * i, 0.25, 0.5});
    t.clicks.push_back({0.5, 0.3, 0.4});
    t.clicks_captured = true;
    return t;
}

void put(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::size_t entries(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

}  // namespace

TEST(CursorTrackFile, WritesBesideTheRecordingAndReadsBack) {
    tavelin::test::TempDir dir;
    EXPECT_EQ(cursor_track_path(dir.path()), dir.path() / "cursor.json");
    const auto track = track_of(3);
    ASSERT_TRUE(write_cursor_track_file(dir.path(), track));
    EXPECT_EQ(read_cursor_track_file(dir.path() / "cursor.json"), track);
    EXPECT_EQ(entries(dir.path()), 1u);  // no temporary file left beside it
}

TEST(CursorTrackFile, ReplacesAnOlderTrack) {
    tavelin::test::TempDir dir;
    put(dir.path() / "cursor.json", "an older file, much longer than the track that replaces it");
    const auto track = track_of(1);
    ASSERT_TRUE(write_cursor_track_file(dir.path(), track));
    EXPECT_EQ(read_cursor_track_file(dir.path() / "cursor.json"), track);
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(CursorTrackFile, ATrackWithoutSamplesWritesNothing) {
    tavelin::test::TempDir dir;
    EXPECT_FALSE(write_cursor_track_file(dir.path(), track_of(0)));  // clicks alone
    EXPECT_EQ(entries(dir.path()), 0u);
}

TEST(CursorTrackFile, AFailedWriteIsFalseAndLeavesNothing) {
    tavelin::test::TempDir dir;
    EXPECT_FALSE(write_cursor_track_file(dir.path() / "missing", track_of(2)));
    // A folder in the file's place can't be replaced by a file.
    std::filesystem::create_directory(dir.path() / "cursor.json");
    EXPECT_FALSE(write_cursor_track_file(dir.path(), track_of(2)));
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
        EXPECT_FALSE(read_cursor_track_file(dir.path() / name)) << name;
    }
    EXPECT_FALSE(read_cursor_track_file(dir.path() / "missing.json"));
    EXPECT_FALSE(read_cursor_track_file(dir.path()));  // a folder
}
