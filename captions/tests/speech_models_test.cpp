/*
 * Checks the tables of speech models and what is done with their rows: finding a model for a
 * language, working out its folder and download address, and accepting a file by size and digest.
 * Folder and address depend on environment variables, which the tests set for one scope at a time.
 * The last tests cover state that outlives a call: the marker files that switch graphics use off,
 * the folder remembered for them, and the memory of files that already passed their check.
 */
#include "tavelin/captions/speech_models.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tavelin/core/sha256.h"
#include "tavelin/core/test_hooks.h"
#include "tavelin_test/support.h"

using namespace tavelin::captions;
using namespace tavelin::test;
namespace fs = std::filesystem;

TEST(SpeechModels, TablesHoldTheKnownRows) {
    auto standard = standard_speech_models();
    ASSERT_EQ(standard.size(), 3u);
    EXPECT_EQ(standard[0].id, "base");
    EXPECT_EQ(standard[1].file, "ggml-tiny.bin");
    EXPECT_EQ(standard[2].label, "Best");
    for (const auto& row : standard) {
        EXPECT_FALSE(row.language);
        EXPECT_EQ(row.part_seconds, 30.0);
        // Every model has a size and a digest to be checked by.
        EXPECT_EQ(row.sha1.size(), 40u) << row.id;
        // Adding half a million before dividing rounds to the nearest megabyte: 264,464,624 bytes
        // would give 264, and 264,500,000 would give 265.
        EXPECT_EQ((row.bytes + 500'000) / 1'000'000, row.megabytes) << row.id;
    }
    EXPECT_EQ(standard[1].sha1, "bd577a113a864445d4c299885e0cb97d4ba92b5f");
    auto own = language_speech_models();
    ASSERT_EQ(own.size(), 7u);
    for (const auto& row : own) {
        // Language models carry a SHA-256 of 64 hex digits, where the standard rows carry a SHA-1
        // of 40.
        EXPECT_EQ(row.sha256.size(), 64u) << row.id;
        EXPECT_GT(row.bytes, 0u);
    }
    // Parts can be shorter than the standard 30 s, so the length has to be taken from the chosen
    // row.
    EXPECT_EQ(language_speech_model("te")->part_seconds, 8.0);
    EXPECT_EQ(language_speech_model("ml")->bytes, 264464624u);
}

TEST(SpeechModels, LanguageLookups) {
    // A null pointer is the normal answer for a language without a model of its own, so callers
    // must test it before use.
    EXPECT_EQ(language_speech_model("en"), nullptr);
    EXPECT_EQ(language_speech_model("auto"), nullptr);
    EXPECT_EQ(language_speech_model(""), nullptr);
    ASSERT_NE(language_speech_model("bn"), nullptr);
    EXPECT_EQ(language_speech_model("bn")->id, "bn-medium");

    // The answer is an index into the standard table; 2 is the row labelled "Best". Urdu gets none
    // although it counts as South Asian below, so the two lookups can't replace each other.
    EXPECT_EQ(standard_model_for_language("mr"), 2u);
    EXPECT_EQ(standard_model_for_language("ur"), std::nullopt);
    EXPECT_EQ(standard_model_for_language("en"), std::nullopt);
    EXPECT_TRUE(is_south_asian_language("ur"));
    EXPECT_TRUE(is_south_asian_language("as"));
    EXPECT_FALSE(is_south_asian_language("en"));
}

TEST(SpeechModels, ModelsFolder) {
    {
        ScopedEnv own("BREVEL_MODEL_DIR", "/somewhere/models");
        EXPECT_EQ(model_dir(), fs::path("/somewhere/models"));
    }
    {
        // An empty value still counts as set and gives an empty path; only an unset variable moves
        // on to the next choice.
        ScopedEnv own("BREVEL_MODEL_DIR", "");
        EXPECT_EQ(model_dir(), fs::path(""));
    }
    // Stays unset to the end of the test, so the blocks below reach XDG_DATA_HOME and then HOME.
    // Those two get the Tavelin/Models folders appended, while BREVEL_MODEL_DIR is taken as it
    // stands.
    ScopedEnv own("BREVEL_MODEL_DIR", nullptr);
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data");
        EXPECT_EQ(model_dir(), fs::path("/data/Tavelin/Models"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/me");
        EXPECT_EQ(model_dir(), fs::path("/home/me/.local/share/Tavelin/Models"));
    }
    EXPECT_EQ(speech_model_path("/m", standard_speech_models()[1]), fs::path("/m/ggml-tiny.bin"));
}

TEST(SpeechModels, PresenceLooksOnlyAtTheName) {
    tavelin::test::TempDir dir;
    ScopedEnv own("BREVEL_MODEL_DIR", dir.path().c_str());
    const auto& tiny = standard_speech_models()[1];
    EXPECT_FALSE(is_speech_model_present(tiny));
    // An empty file is enough to be present; size and digest are the business of
    // speech_model_file_ok.
    write_file(dir / "ggml-tiny.bin", "");
    EXPECT_TRUE(is_speech_model_present(tiny));
}

TEST(SpeechModels, Sha256OfKnownTexts) {
    struct Case {
        std::string text, digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000, 'a'),
         "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases) {
        tavelin::core::Sha256 h;
        // The longest text fills fifteen 64-byte blocks and leaves 40 bytes over, so both whole
        // blocks and a padded rest are hashed.
        h.update(c.text.data(), c.text.size());
        EXPECT_EQ(h.hex_digest(), c.digest) << c.text.size();
    }
}

TEST(SpeechModels, FileCheckBySizeAndDigest) {
    tavelin::test::TempDir dir;
    const auto file = dir / "model.bin";
    write_file(file, "abc");

    // A standard model is checked by its size and its SHA-1.
    SpeechModel standard = standard_speech_models()[0];
    EXPECT_FALSE(speech_model_file_ok(file, standard));
    // The row is a copy, so its size and digest can be fitted to the three-byte file without
    // touching the shared table.
    standard.bytes = 3;
    EXPECT_FALSE(speech_model_file_ok(file, standard)) << "the right size, another digest";
    standard.sha1 = "a9993e364706816aba3e25717850c26c9cd0d89d";
    EXPECT_TRUE(speech_model_file_ok(file, standard));

    SpeechModel own = *language_speech_model("ta");
    own.bytes = 3;
    own.sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    EXPECT_TRUE(speech_model_file_ok(file, own));

    write_file(file, "abd");  // right size, one byte changed
    EXPECT_FALSE(speech_model_file_ok(file, own));
    write_file(file, "ab");  // one byte short
    EXPECT_FALSE(speech_model_file_ok(file, own));
    EXPECT_FALSE(speech_model_file_ok(dir / "missing.bin", own));
    EXPECT_FALSE(speech_model_file_ok(dir / "missing.bin", *language_speech_model("ta")));
}

TEST(SpeechModels, Addresses) {
    const auto& ta = *language_speech_model("ta");
    const auto& tiny = standard_speech_models()[1];
    {
        ScopedEnv host("BREVEL_MODEL_HOST", "https://mirror.example/models/");
        EXPECT_EQ(speech_model_url(ta), "https://mirror.example/models/ggml-tamil-small-q8_0.bin");
    }
    {
        // Base and file name are joined as plain text with no slash added, so a base that names a
        // folder must end in one.
        ScopedEnv host("BREVEL_MODEL_HOST", "https://mirror.example/m");
        EXPECT_EQ(speech_model_url(ta), "https://mirror.example/mggml-tamil-small-q8_0.bin");
    }
    {
        // An empty base turns downloads off for language models only; the standard ones don't
        // depend on this variable.
        ScopedEnv host("BREVEL_MODEL_HOST", "");
        EXPECT_FALSE(ta.can_download());
        EXPECT_TRUE(tiny.can_download());
    }
    // Only web addresses: another scheme would have the download read or send elsewhere.
    struct Host {
        const char* value;
        bool kept;
    } hosts[] = {
        {"http://127.0.0.1:8/m/", true},
        {"HTTPS://mirror.example/", true},
        {"file:///srv/models/", tavelin::core::test_hooks_built()},
        {"ftp://mirror.example/", false},
        {"/srv/models/", false},
    };
    for (const auto& h : hosts) {
        ScopedEnv host("BREVEL_MODEL_HOST", h.value);
        // A kept value comes back exactly as written, capitals in the scheme included. A refused
        // one is replaced by another base rather than an empty one, so downloading stays possible
        // either way.
        EXPECT_EQ(language_model_base() == h.value, h.kept) << h.value;
        EXPECT_TRUE(ta.can_download()) << h.value;
    }
    ScopedEnv host("BREVEL_MODEL_HOST", nullptr);
    EXPECT_TRUE(ta.can_download());
    EXPECT_TRUE(speech_model_url(ta).ends_with("/ggml-tamil-small-q8_0.bin"));
    EXPECT_TRUE(speech_model_url(tiny).ends_with("/ggml-tiny.bin"));
    // The first eight characters would be "ggml-tam" if the base were empty, leaving a bare file
    // name.
    EXPECT_NE(speech_model_url(ta).substr(0, 8), "ggml-tam");
    SpeechModel own_url = ta;
    // An address in the row itself wins over base and file name.
    own_url.url = "https://elsewhere.example/x.bin";
    EXPECT_EQ(speech_model_url(own_url), "https://elsewhere.example/x.bin");
}

TEST(SpeechModels, LaunchTurnsALeftoverInUseMarkerIntoOff) {
    tavelin::test::TempDir dir;
    const auto models = dir / "nested" / "Models";
    fs::create_directories(models);
    write_file(models / "graphics-in-use", "");
    // True reports that a leftover marker was found. The first call in the process also fixes the
    // folder that set_speech_gpu_allowed writes to, so this test must run before others that make
    // the check.
    EXPECT_TRUE(check_speech_gpu_markers(models));
    EXPECT_FALSE(fs::exists(models / "graphics-in-use"));
    EXPECT_TRUE(fs::exists(models / "graphics-off"));
    EXPECT_FALSE(speech_gpu_allowed());

    set_speech_gpu_allowed(true);
    EXPECT_TRUE(speech_gpu_allowed());
    EXPECT_FALSE(fs::exists(models / "graphics-off"));
    set_speech_gpu_allowed(false);
    EXPECT_TRUE(fs::exists(models / "graphics-off"));

    // Only the first launch check's folder is remembered.
    tavelin::test::TempDir other;
    EXPECT_FALSE(check_speech_gpu_markers(other.path()));
    // The marker goes from the first folder, although the latest check was given another one.
    set_speech_gpu_allowed(true);
    EXPECT_FALSE(fs::exists(models / "graphics-off"));
}

TEST(SpeechModels, LaunchMakesAMissingModelsFolderPrivate) {
    tavelin::test::TempDir dir;
    const auto models = dir / "Tavelin" / "Models";
    EXPECT_FALSE(check_speech_gpu_markers(models));
    ASSERT_TRUE(fs::is_directory(models));
    // Both levels were missing, so both must be open to their owner alone. The mask keeps just the
    // read, write and execute bits for the comparison.
    for (const auto& made : {dir / "Tavelin", models})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(SpeechModels, AFileThatPassedIsReadAgainOnlyOnceItChanged) {
    TempDir dir;
    const auto file = dir / "model.bin";
    write_file(file, "good");
    int reads = 0;
    auto check = [&](const fs::path& f) {
        ++reads;
        return read_file(f) == "good";
    };
    EXPECT_TRUE(model_file_passes(file, check));
    // Answered from memory: the count below stays at one.
    EXPECT_TRUE(model_file_passes(file, check));
    EXPECT_EQ(reads, 1);
    write_file(dir / "other.bin", "evil");  // the same size, put in its place
    // The new file has the same length, so a memory keyed on path and size alone would still call
    // it good.
    fs::rename(dir / "other.bin", file);
    EXPECT_FALSE(model_file_passes(file, check));
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(model_file_passes(dir / "missing.bin", check));
    EXPECT_EQ(reads, 2) << "a missing file is not checked";
}
