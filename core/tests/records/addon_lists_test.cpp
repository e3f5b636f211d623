/*
 * Covers the cached reading of add-on folders, from the fingerprint that decides whether a stored
 * list still holds to the listing and reading of the files themselves. A caller takes a
 * fingerprint of its folders and hands it to the cache with a kind and a loader, which runs only
 * on a miss. The cache tests count loader runs to tell a hit from a reload; the file tests work in
 * temporary folders.
 */
#include "tavelin/core/records/addon_lists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tavelin_test/support.h"

using namespace tavelin::core;
using tavelin::test::TempDir;
using tavelin::test::write_file;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

TEST(AddonListCache, HitsOnlyForTheSameKindFingerprintAndType) {
    AddonListCache cache;
    TempDir dir;
    fs::create_directories(dir / "looks");
    // A missing folder keeps its place without a time, so creating it later changes the
    // fingerprint.
    const auto print = addon_fingerprint({dir / "looks", dir / "missing"});
    ASSERT_EQ(print.size(), 2u);
    EXPECT_TRUE(print[0].time.has_value());
    EXPECT_FALSE(print[1].time.has_value());

    int loads = 0;
    // Each loader carries its own list, so the value returned shows which call filled the entry.
    auto load = [&](Names list) {
        return [&loads, list] {
            ++loads;
            return list;
        };
    };
    EXPECT_EQ(cache.get_or_load<Names>("looks", print, load({"a"})), Names{"a"});
    EXPECT_EQ(cache.get_or_load<Names>("looks", print, load({"b"})), Names{"a"});
    EXPECT_EQ(loads, 1);

    // Another kind has its own entry and leaves this one alone.
    EXPECT_EQ(cache.get_or_load<Names>("luts", print, load({"lut"})), Names{"lut"});
    EXPECT_EQ(cache.get_or_load<Names>("looks", print, load({"c"})), Names{"a"});
    EXPECT_EQ(loads, 2);

    // A changed folder time, a folder fewer, or another type stored reads again.
    auto later = print;
    // Moving the time in the copy, not on disk, keeps the result independent of how finely the
    // file system stamps changes.
    later[0].time = *later[0].time + std::chrono::seconds(1);
    EXPECT_EQ(cache.get_or_load<Names>("looks", later, load({"d"})), Names{"d"});
    EXPECT_EQ(cache.get_or_load<Names>("looks", {later[0]}, load({"e"})), Names{"e"});
    // The int replaces the list stored under this kind, so the next request for Names has to load.
    // This loader is not counted: a, lut, d, e and f make five.
    EXPECT_EQ(cache.get_or_load<int>("looks", {later[0]}, [] { return 7; }), 7);
    EXPECT_EQ(cache.get_or_load<Names>("looks", {later[0]}, load({"f"})), Names{"f"});
    EXPECT_EQ(loads, 5);
    EXPECT_EQ(cache.size(), 2u);

    cache.remove_entry_named("looks");
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.get_or_load<Names>("luts", print, load({"x"})), Names{"lut"});
}

TEST(AddonListCache, AFailedLoadKeepsTheCacheUsable) {
    AddonListCache cache;
    EXPECT_THROW(cache.get_or_load<Names>("templates", {},
                                          []() -> Names { throw std::runtime_error("boom"); }),
                 std::runtime_error);
    // The throw stored nothing, so the same key runs its loader again. A lock still held from the
    // failed call would make this one hang.
    EXPECT_EQ(cache.get_or_load<Names>("templates", {}, [] { return Names{"ok"}; }), Names{"ok"});
}

TEST(AddonListCache, CallersAtOnceReadTheFoldersOnce) {
    AddonListCache cache;
    std::atomic<int> loads = 0;
    std::vector<std::thread> threads;
    // Sized up front so that each thread writes its own element and none moves; the lists are read
    // only after the joins.
    std::vector<Names> got(6);
    for (std::size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            got[i] = cache.get_or_load<Names>("music", {}, [&] {
                ++loads;
                return Names{"pack"};
            });
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(loads, 1);
    for (const auto& list : got) EXPECT_EQ(list, Names{"pack"});
}

TEST(AddonFolderEntries, SortedByBytesAndEmptyForAMissingFolder) {
    TempDir dir;
    for (const char* name : {"b.json", "B.json", "a", "\xc3\xa9.json", "a.json"})
        write_file(dir / name, "{}");
    fs::create_directories(dir / "sub");
    Names names;
    for (const auto& p : addon_folder_entries(dir.path())) names.push_back(p.filename());
    // In byte order "B" (0x42) precedes "a" (0x61), a name precedes a longer one it begins, and
    // the accented name, starting with 0xC3, comes last. Folders are listed too, so callers must
    // expect them.
    EXPECT_EQ(names, (Names{"B.json", "a", "a.json", "b.json", "sub", "\xc3\xa9.json"}));
    EXPECT_TRUE(addon_folder_entries(dir / "none").empty());
    EXPECT_TRUE(addon_folder_entries(dir / "a").empty());
}

TEST(ReadAddonText, SkipsWhatIsNoAddonFile) {
    TempDir dir;
    fs::create_directories(dir / "folder");
    write_file(dir / "ok.json", "{\"name\":\"caf\xc3\xa9\"}");
    // 0xE9 followed by a quote is not valid UTF-8, and the file is refused whole, not repaired.
    write_file(dir / "latin1.json", "{\"name\":\"caf\xe9\"}");
    write_file(dir / "limit.json", std::string(addon_file_limit, ' '));
    write_file(dir / "big.json", std::string(addon_file_limit + 1, ' '));
    write_file(dir / "empty.json", "");

    struct Case {
        const char* name;
        bool read;
    };
    for (const Case& c :
         {Case{"ok.json", true}, Case{"latin1.json", false}, Case{"limit.json", true},
          Case{"big.json", false}, Case{"empty.json", true}, Case{"folder", false},
          Case{"missing.json", false}}) {
        SCOPED_TRACE(c.name);
        const auto text = read_addon_text(dir / c.name);
        EXPECT_EQ(text.has_value(), c.read);
        if (text) {
            // Equal sizes show that nothing was trimmed. An empty file gives empty text, which is
            // distinct from no text.
            EXPECT_EQ(text->size(), fs::file_size(dir / c.name));
        }
    }
}

}  // namespace
