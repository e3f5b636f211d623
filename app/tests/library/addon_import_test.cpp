// Importing a picked file or folder into the add-ons folder: what it is taken for, where the
// copy lands, and what is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "library/addons.h"
#include "tavelin/core/records/addon_lists.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using tavelin::test::read_file;
// The file with its folders made first.
void write_file(const fs::path& p, const std::string& text) {
    // Packs such as "Pack/more" are written several levels down. create_directories also accepts
    // folders that already exist, so a test can write the same path twice.
    fs::create_directories(p.parent_path());
    tavelin::test::write_file(p, text);
}

// Keeps the app's data and the user's picked files in two separate temporary folders, so a file
// found under addons can only have got there by an import. Members are initialised in declaration
// order: data has to stay ahead of addons, whose path is built from it.
struct Importing {
    tavelin::test::TempDir data, picked;
    std::optional<fs::path> addons = addons_dir(data.path());

    core::Result<std::string> import(const fs::path& p) { return import_addon_path(addons, p); }
};

TEST(AddonImport, EachKindGoesToItsFolderUnderItsLabel) {
    struct Case {
        const char* file;
        const char* content;
        const char* label;
        const char* folder;
    };
    // The extension is matched in any case, and JSON is told apart by its keys. "key" with "slots"
    // makes a template even though a "style" is there too; "style" with a name makes a caption
    // style; "grade" or "curves" makes a look.
    const Case cases[] = {
        {"Warm.CUBE", "LUT_3D_SIZE 2\n", "LUT", "luts"},
        {"t.json", R"({"key":"k","slots":[],"style":{}})", "template", "templates"},
        {"s.JSON", R"({"style":{"font":"inter"},"name":"Bold"})", "caption style",
         "caption styles"},
        {"l.json", R"({"grade":{}})", "look", "looks"},
        {"c.json", R"({"curves":{},"name":"x"})", "look", "looks"},
    };
    for (const Case& c : cases) {
        // A new pair of folders for each case, so a copy left by the previous one can't satisfy
        // the checks.
        Importing in;
        write_file(in.picked / c.file, c.content);
        const auto done = in.import(in.picked / c.file);
        ASSERT_TRUE(done) << c.file << ": " << done.error().message;
        EXPECT_EQ(*done, c.label) << c.file;
        // The copy keeps the picked file's name, capitals included: Warm.CUBE stays Warm.CUBE
        // under luts.
        EXPECT_EQ(read_file(*in.addons / c.folder / c.file), c.content) << c.file;
    }
}

TEST(AddonImport, WhatIsNoAddonIsRefusedAndNothingIsCopied) {
    // Valid JSON isn't enough: an array and an object with no telling key are refused like broken
    // text. The last file has a template's keys and fails on size alone, since its padding by
    // itself is already addon_file_limit bytes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a.json", "[1, 2]"},
        {"n.json", R"({"name":"only a name"})"},
        {"bad.json", "not json {"},
        {"picture.png", "png bytes"},
        {"notes.txt", "hello"},
        // Past the add-on read limit: not read into memory to learn what it is.
        {"huge.json",
         R"({"key":"k","slots":[],"pad":")" + std::string(core::addon_file_limit, ' ') + "\"}"},
    };
    for (const auto& [file, content] : cases) {
        Importing in;
        write_file(in.picked / file, content);
        const auto done = in.import(in.picked / file);
        ASSERT_FALSE(done) << file;
        EXPECT_EQ(done.error().message, kUnknownAddonText) << file;
        // Not even the empty add-ons folder may appear: addons_dir only names it, and a refused
        // import must stop before creating it.
        EXPECT_FALSE(fs::exists(*in.addons)) << file;
    }
}

TEST(AddonImport, ASecondImportReplacesTheFirstCopy) {
    Importing in;
    write_file(in.picked / "Night Blue.cube", "first");
    ASSERT_TRUE(in.import(in.picked / "Night Blue.cube"));
    write_file(in.picked / "Night Blue.cube", "second");
    ASSERT_TRUE(in.import(in.picked / "Night Blue.cube"));
    EXPECT_EQ(read_file(*in.addons / "luts" / "Night Blue.cube"), "second");
    EXPECT_EQ(fs::directory_iterator(*in.addons / "luts")->path().filename(), "Night Blue.cube")
        << "no temporary file left beside it";
}

TEST(AddonImport, AFolderWithAPictureIsAStickerPackCopiedWhole) {
    Importing in;
    // One picture is enough to make the folder a pack, and its extension may be in capitals. The
    // text file is no picture, yet it goes along with the rest.
    write_file(in.picked / "Pack" / "a.PNG", "a");
    write_file(in.picked / "Pack" / "readme.txt", "r");
    const auto done = in.import(in.picked / "Pack");
    ASSERT_TRUE(done) << done.error().message;
    EXPECT_EQ(*done, "sticker pack");
    EXPECT_EQ(read_file(*in.addons / "stickers" / "Pack" / "a.PNG"), "a");
    EXPECT_EQ(read_file(*in.addons / "stickers" / "Pack" / "readme.txt"), "r");

    write_file(in.picked / "Words" / "readme.txt", "r");
    const auto refused = in.import(in.picked / "Words");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, kUnknownAddonText);
}

// A link (even one named like a picture) or a subfolder inside a sticker folder stops the
// import with its name; what it points to is never copied.
TEST(AddonImport, AStickerFolderStopsAtALinkOrASubfolder) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& pack, const fs::path& secret)> add;
        const char* message;
    };
    // Pack holds a real picture in both cases, so it is accepted as a sticker pack and the refusal
    // can only be about the added entry.
    const Case cases[] = {
        {"a link named like a picture",
         [](const fs::path& pack, const fs::path& secret) {
             fs::create_symlink(secret, pack / "z-link.png");
         },
         "Couldn't copy z-link.png: it isn't a file."},
        {"a subfolder with its own pictures",
         [](const fs::path& pack, const fs::path&) { write_file(pack / "more" / "b.png", "b"); },
         "Couldn't copy more: it isn't a file."},
    };
    for (const Case& c : cases) {
        Importing in;
        write_file(in.picked / "secret.txt", "private");
        write_file(in.picked / "Pack" / "a.png", "a");
        c.add(in.picked / "Pack", in.picked / "secret.txt");
        const auto done = in.import(in.picked / "Pack");
        ASSERT_FALSE(done) << c.what;
        EXPECT_EQ(done.error().message, c.message) << c.what;
        const fs::path copy = *in.addons / "stickers" / "Pack";
        // symlink_status looks at the link itself. Plain exists would follow it, and a copied link
        // whose target is gone would then pass as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(copy / "z-link.png"))) << c.what;
        EXPECT_FALSE(fs::exists(copy / "more")) << c.what;
    }

    // A folder whose only picture is a link is taken for a pack, and stops at the link.
    Importing in;
    write_file(in.picked / "secret.txt", "private");
    // The text file doesn't count as a picture, so x.png alone decides what the folder is taken
    // for.
    write_file(in.picked / "Linked" / "notes.txt", "n");
    fs::create_symlink(in.picked / "secret.txt", in.picked / "Linked" / "x.png");
    const auto refused = in.import(in.picked / "Linked");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Couldn't copy x.png: it isn't a file.");
    EXPECT_FALSE(fs::exists(fs::symlink_status(*in.addons / "stickers" / "Linked" / "x.png")));
}

TEST(AddonImport, OnlyThePickedPathsLastPartNamesTheCopy) {
    Importing in;
    write_file(in.picked / "deep" / "Warm.cube", "lut");
    // The ".." in the middle is resolved when the file is read, but plays no part in where the
    // copy goes: only the last part, Warm.cube, is added to luts.
    const fs::path crafted = in.picked / "deep" / ".." / "deep" / "Warm.cube";
    ASSERT_TRUE(in.import(crafted));
    EXPECT_EQ(read_file(*in.addons / "luts" / "Warm.cube"), "lut");
    EXPECT_FALSE(in.import(in.picked / "deep" / "..")) << "a path ending in .. names nothing";
}

TEST(AddonImport, NoDataRootMeansNoAddonsFolder) {
    tavelin::test::TempDir picked;
    write_file(picked / "Warm.cube", "lut");
    // An empty data root gives no folder at all rather than a path relative to the working
    // directory. The import takes that missing value as it is and answers with its own message.
    EXPECT_EQ(addons_dir(""), std::nullopt);
    const auto done = import_addon_path(addons_dir(""), picked / "Warm.cube");
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message, "There's no add-ons folder yet.");
}

}  // namespace
}  // namespace tavelin::app
