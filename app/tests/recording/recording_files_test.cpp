/*
 * Pins what the recording settings look like on disk and how damaged ones are read. The save
 * functions write options, the camera's name and the bar's position as small JSON files in a data
 * root; the tests compare the exact text, then feed broken text back through the load functions.
 * Unreadable options turn into the defaults, while an unreadable camera or position turns into no
 * value. The remaining tests check pure calculations: the bar's first place, the file names made
 * from a time stamp, and the folder for recordings. The last of these also changes the process
 * environment and puts it back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "recording/recording_files.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

// A file that can't be opened reads as an empty string instead of an error, so a save that wrote
// nothing shows up as a text mismatch. Binary mode keeps each byte, which matters because a stray
// newline must be noticed.
std::string text_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so a load on
// the next line sees the full text.
void put(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST(RecordingOptions, WhatRecordingJsonReadsAs) {
    using core::RecordWith;
    // The order of the fields is mic, system, cursor_fx, hide_app.
    const RecordWith defaults{true, false, true, true};
    EXPECT_EQ(RecordWith{}, defaults);
    // An object is taken whole or not at all: with mic alone the result is the full defaults, so
    // even the given false is dropped. An array of four booleans is accepted too and is read by
    // position.
    const std::pair<const char*, RecordWith> cases[] = {
        {R"({"mic":false,"system":true,"cursor_fx":false,"hide_app":false})",
         {false, true, false, false}},
        {R"({"mic":false})", defaults},
        {"", defaults},
        {"[true", defaults},
        {"7", defaults},
        {"[false,true,true,false]", {false, true, true, false}},
    };
    tavelin::test::TempDir dir;
    for (const auto& [text, want] : cases) {
        put(dir.path() / "recording.json", text);
        EXPECT_EQ(load_recording_options(dir.path()), want) << text;
    }
    EXPECT_EQ(load_recording_options(dir.path() / "missing"), defaults);
}

TEST(RecordingOptions, WrittenCompactWithoutANewlineTheFolderMadeFirst) {
    tavelin::test::TempDir dir;
    // Neither "a" nor "Tavelin" exists yet, so the save has to create both levels before it can
    // write.
    const auto root = dir.path() / "a" / "Tavelin";
    save_recording_options(root, core::RecordWith{});
    EXPECT_EQ(text_of(root / "recording.json"),
              R"({"mic":true,"system":false,"cursor_fx":true,"hide_app":true})");
    save_recording_options(root, core::RecordWith{false, true, false, false});
    EXPECT_EQ(load_recording_options(root), (core::RecordWith{false, true, false, false}));
}

TEST(RecordingOptions, AFolderThatCantBeWrittenLeavesTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions don't hold for root";
    tavelin::test::TempDir dir;
    put(dir.path() / "recording.json", "old");
    // Mode 0500 forbids new entries in the folder but doesn't stop writing to a file already
    // there. The old text therefore survives only if the save doesn't truncate recording.json in
    // place.
    chmod(dir.path().c_str(), 0500);
    save_recording_options(dir.path(), core::RecordWith{});
    // Removing the file inside needs write permission on the folder, so it is given back before
    // the temporary directory is cleaned up.
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(text_of(dir.path() / "recording.json"), "old");
}

TEST(RecordingOptions, AFileInTheFoldersPlaceLeavesNothingWritten) {
    tavelin::test::TempDir dir;
    put(dir.path() / "root", "a file");
    save_recording_options(dir.path() / "root", core::RecordWith{});
    EXPECT_EQ(text_of(dir.path() / "root"), "a file");
}

TEST(RecordingCamera, TheRememberedNameSelectsTheFirstListedCameraOfThatName) {
    tavelin::test::TempDir dir;
    // Two entries share a name but not an id, so getting cams[1] below proves that the earlier one
    // wins.
    const std::vector<media::CameraDevice> cams = {
        {"/dev/video0", "Desk"}, {"lavfi:a", "Test camera"}, {"lavfi:b", "Test camera"}};
    save_recording_camera(dir.path(), "Test camera");
    EXPECT_EQ(text_of(dir.path() / "recording-camera.json"), R"("Test camera")");
    EXPECT_EQ(load_recording_camera(dir.path(), cams), cams[1]);
    // In turn: no choice, a wrong type, a name that isn't listed, an empty file and an
    // unterminated string.
    for (const char* text : {"null", "7", R"("Window")", "", "\"Desk"}) {
        put(dir.path() / "recording-camera.json", text);
        EXPECT_EQ(load_recording_camera(dir.path(), cams), std::nullopt) << text;
    }
    save_recording_camera(dir.path(), std::nullopt);  // "None"
    EXPECT_EQ(text_of(dir.path() / "recording-camera.json"), "null");
    EXPECT_EQ(load_recording_camera(dir.path() / "missing", cams), std::nullopt);
}

TEST(RecordingBar, ItsPlaceIsWrittenInShortestFloatsAndReadBack) {
    tavelin::test::TempDir dir;
    // JSON has no infinity, so that coordinate is written as null. This entry has to stay last,
    // because the load after the loop reads the file it leaves behind.
    const std::pair<BarPosition, const char*> written[] = {
        {{795.0f, 48.0f}, "[795.0,48.0]"},
        {{635.5f, 48.0f}, "[635.5,48.0]"},
        {{0.1f, -3.0f}, "[0.1,-3.0]"},
        {{std::numeric_limits<float>::infinity(), 48.0f}, "[null,48.0]"},
    };
    for (const auto& [at, text] : written) {
        save_bar_position(dir.path(), at);
        EXPECT_EQ(text_of(dir.path() / "recording-bar.json"), text);
    }
    EXPECT_EQ(load_bar_position(dir.path()), std::nullopt);  // the null one
    save_bar_position(dir.path(), {635.5f, 48.0f});
    EXPECT_EQ(load_bar_position(dir.path()), (BarPosition{635.5f, 48.0f}));
    for (const char* text : {"[1,2,3]", R"(["1",2])", "[1]", "{}", ""}) {
        put(dir.path() / "recording-bar.json", text);
        EXPECT_EQ(load_bar_position(dir.path()), std::nullopt) << text;
    }
    EXPECT_EQ(load_bar_position(dir.path() / "missing"), std::nullopt);
}

TEST(RecordingBar, TheFirstPlaceIsCentredFortyEightBelowTheTop) {
    // With a bar 330 wide, (1920 - 330) / 2 = 795. On a display that begins at 1920 the offset is
    // added: 1920 + (1600 - 330) / 2 = 2555.
    EXPECT_EQ(default_bar_position(DisplayBounds{0, 0, 1920, 1080}), (BarPosition{795, 48}));
    EXPECT_EQ(default_bar_position(DisplayBounds{1920, 0, 1600, 900}), (BarPosition{2555, 48}));
    EXPECT_EQ(default_bar_position(std::nullopt), (BarPosition{200, 48}));
}

TEST(RecordingFiles, FileSafeTimeReplacesDotsAndColonsOnly) {
    EXPECT_EQ(file_safe_time("2025-03-01T09:15:02.000Z"), "2025-03-01T09-15-02-000Z");
    EXPECT_EQ(file_safe_time("abc"), "abc");
    // The two bytes before the colon form one UTF-8 character and have to pass through unchanged.
    EXPECT_EQ(file_safe_time("\xc3\xa9:"), "\xc3\xa9-");
}

TEST(RecordingFiles, TheNamesOfAStamp) {
    const std::filesystem::path dir = "/data/Tavelin/Recordings";
    const std::string s = "2025-03-01T09-15-02-000Z";
    const auto f = recording_files(dir, s);
    EXPECT_EQ(f.screen, dir / ("Screen " + s + ".mp4"));
    EXPECT_EQ(f.voice, dir / ("Screen " + s + " voice.wav"));
    EXPECT_EQ(f.computer_sound, dir / ("Screen " + s + " computer sound.wav"));
    EXPECT_EQ(f.camera, dir / ("Screen " + s + " camera.mp4"));
    EXPECT_EQ(f.cursor_track, dir / ("Screen " + s + ".cursor.json"));
    // Stamps one millisecond apart must give different names, or a later recording could land on
    // an earlier one's files.
    EXPECT_NE(recording_files(dir, "2025-03-01T09-15-02-001Z").cursor_track, f.cursor_track);
}

TEST(RecordingFiles, RecordingsGoIntoTheDataRoot) {
    EXPECT_EQ(recordings_folder("/data/Tavelin/Projects"), "/data/Tavelin/Recordings");
    const char* tmpdir = std::getenv("TMPDIR");
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string saved = tmpdir ? tmpdir : "";
    setenv("TMPDIR", "/var/tmp", 1);
    // The root has no parent to hold a sibling folder, so the temporary directory is used: TMPDIR
    // when it is set, otherwise /tmp.
    EXPECT_EQ(recordings_folder("/"), "/var/tmp/Tavelin Recordings");
    unsetenv("TMPDIR");
    EXPECT_EQ(recordings_folder("/"), "/tmp/Tavelin Recordings");
    // If TMPDIR wasn't set at the start, the unsetenv above has already restored that state.
    if (tmpdir) setenv("TMPDIR", saved.c_str(), 1);
    // A relative projects folder is taken from the current folder, never the temporary one.
    EXPECT_EQ(recordings_folder("Projects"), std::filesystem::current_path() / "Recordings");
}

}  // namespace
}  // namespace tavelin::app
