/*
 * Checks the content library from the bottom up: working out addresses, fetching, installing a
 * catalog item to disk, and the sheet that shows the catalog and adds the user's own files.
 * FileServer plays the remote library on loopback. The Install tests hand items straight to
 * install_catalog_item and look at the folder it leaves, while the LibrarySheet tests point
 * BREVEL_CATALOG_URL at the same kind of server and drive a shown window. Fetches and copies
 * finish outside the call that starts them, so those tests pump the event loop until a state field
 * or status message changes, then redraw before looking for elements.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include "brevel/actions.h"
#include "brevel/held_jobs.h"
#include "brevel/pickers.h"
#include "brevel/shown_window.h"
#include "library/addon_folders.h"
#include "library/content.h"
#include "library/library_view.h"
#include "library/state.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/records/library_packs.h"
#include "tavelin/core/sha256.h"
#include "tavelin/core/test_hooks.h"
#include "tavelin_test/loopback_http.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so the comparisons below are exact. A file that
// can't be opened reads as an empty string, so a missing file fails a comparison with expected
// text instead of throwing.
std::string file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Serves the files it is given by their paths; anything else is 404.
struct FileServer {
    // Keyed by the path as it stands in the request line, leading slash included. The map and the
    // counter are declared before http because its handler uses both: they are built before the
    // server can call it and destroyed after the server is gone.
    std::map<std::string, std::string> files;
    std::atomic<int> requests{0};
    tavelin::test::LoopbackHttp http{[this](const std::string& request) {
        // Counted before the lookup, so a request that ends in 404 counts too. That is what lets a
        // test read zero as "nobody asked for anything", not merely "nothing was found".
        ++requests;
        // Takes the second word of the request line. For "GET /ok HTTP/1.1" the first space is at
        // 3, so start is 4; the next space is at 7, so the path is the 3 characters "/ok".
        const auto start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        const auto it = files.find(path);
        if (it == files.end())
            return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        // The length is the size in bytes of the stored string, so binary or empty bodies are
        // framed correctly as well.
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) +
               "\r\n\r\n" + it->second;
    }};
    // A plain http address. Relative references in an item resolve beside it, so "beat-one.wav" is
    // asked for as /library/v1/beat-one.wav, which is why the tests store their files under that
    // prefix.
    std::string catalog() const { return http.url("/library/v1/catalog.json"); }
};

// The digests pair with the files by position. The list may be shorter than the list of files:
// with three files and one digest, the second and third files have none.
core::CatalogItem item(const std::string& id, core::ContentKind kind, const std::string& name,
                       std::vector<std::string> files = {}, std::vector<std::string> sha = {}) {
    core::CatalogItem i;
    i.id = id;
    i.kind = kind;
    i.name = name;
    i.files = std::move(files);
    i.sha256 = std::move(sha);
    return i;
}

TEST(CatalogRefs, ResolveBesideTheCatalog) {
    struct Row {
        const char* catalog;
        const char* ref;
        const char* address;
    };
    // An absolute reference stands on its own. A relative one replaces what follows the catalog's
    // last slash, so its own folders are kept; a catalog address without a slash leaves the
    // reference as it is.
    for (const Row& r : std::initializer_list<Row>{
             {"https://x.org/library/v1/catalog.json", "https://cdn.org/a.png",
              "https://cdn.org/a.png"},
             {"https://x.org/library/v1/catalog.json", "packs/a.png",
              "https://x.org/library/v1/packs/a.png"},
             {"file:///srv/lib/catalog.json", "a.wav", "file:///srv/lib/a.wav"},
             {"catalog.json", "a.wav", "a.wav"},
         })
        EXPECT_EQ(core::resolve_catalog_ref(r.catalog, r.ref), r.address) << r.ref;
    // The slash before a drive letter belongs to the URL and not to the path, so it is dropped,
    // while "/srv" keeps its slash. Percent escapes aren't decoded: "%20" stays as three
    // characters in the path.
    EXPECT_EQ(core::file_url_path("file:///C:/x"), fs::path("C:/x"));
    EXPECT_EQ(core::file_url_path("file:///srv/a%20b"), fs::path("/srv/a%20b"));
    EXPECT_FALSE(core::file_url_path("https://x.org/a"));
}

TEST(Fetching, EmptyAddressBadStatusAndTheCap) {
    EXPECT_FALSE(fetch_bytes("", 5));
    FileServer server;
    server.files["/ok"] = "hello";
    // One byte over the cap is the smallest body that must be refused. The fetch then fails as a
    // whole; it doesn't hand back the first kFetchCap bytes.
    server.files["/big"] = std::string(kFetchCap + 1, 'x');
    EXPECT_EQ(fetch_bytes(server.http.url("/ok"), 5).value_or(""), "hello");
    EXPECT_FALSE(fetch_bytes(server.http.url("/missing"), 5));
    EXPECT_FALSE(fetch_bytes(server.http.url("/big"), 5));
    // A local catalog is read only by a build for the tests.
    tavelin::test::TempDir dir;
    std::ofstream(dir / "c.json") << R"({"items":[]})";
    // Without the test hooks the fetch fails and value_or turns that into "", so the one line
    // checks both kinds of build.
    EXPECT_EQ(fetch_bytes("file://" + (dir / "c.json").string(), 5).value_or(""),
              core::test_hooks_built() ? R"({"items":[]})" : "");
    EXPECT_FALSE(fetch_bytes("file://" + (dir / "none.json").string(), 5));
}

TEST(Fetching, AnEmptyCatalogAddressIsUsedAndFails) {
    ::setenv("BREVEL_CATALOG_URL", "", 1);
    // Set but empty is different from unset: the empty value is used as it is, and the fetch then
    // fails. Once the variable is removed, the built-in address comes back.
    EXPECT_EQ(catalog_url(), "");
    EXPECT_FALSE(fetch_catalog_items(catalog_url()));
    ::unsetenv("BREVEL_CATALOG_URL");
    EXPECT_TRUE(catalog_url().ends_with("/library/v1/catalog.json"));
}

TEST(Fetching, TheCatalogAddressIsAWebAddress) {
    struct Case {
        const char* value;
        bool kept;
    } cases[] = {
        {"https://mirror.example/library/v1/catalog.json", true},
        {"HTTP://127.0.0.1:8/catalog.json", true},
        {"file:///srv/catalog.json", core::test_hooks_built()},
        {"ftp://mirror.example/catalog.json", false},
        {"/srv/catalog.json", false},
    };
    for (const auto& c : cases) {
        ::setenv("BREVEL_CATALOG_URL", c.value, 1);
        EXPECT_EQ(catalog_url() == c.value, c.kept) << c.value;
        EXPECT_TRUE(catalog_url().ends_with("catalog.json")) << c.value;
    }
    ::unsetenv("BREVEL_CATALOG_URL");
}

// Installs into a folder that the fixture names but doesn't create. Its absence after a refused
// install therefore shows that nothing was written, not even an empty folder.
struct Install : ::testing::Test {
    FileServer server;
    tavelin::test::TempDir dir;
    fs::path downloads() { return dir / "Library downloads"; }
    core::Result<void> install(const core::CatalogItem& i) {
        return install_catalog_item(i, server.catalog(), downloads());
    }
};

TEST_F(Install, AMusicPackChecksTheFilesThatHaveADigest) {
    server.files["/library/v1/beat-one.wav"] = "one";
    server.files["/library/v1/beat-two.wav"] = "two";
    server.files["/library/v1/beat_three.wav"] = "three";
    // The same digest in capitals, to show that digests are compared without regard to case. The
    // cast to unsigned char is there because toupper takes only values of that range, or EOF.
    const std::string upper = [] {
        std::string d = core::sha256_hex("one");
        for (char& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return d;
    }();
    // Three files but one digest, so the first file could be fetched and the other two couldn't.
    // The whole pack has to be refused for their sake.
    auto pack = item("calm", core::ContentKind::Music, "Calm",
                     {"beat-one.wav", "beat-two.wav", "beat_three.wav"}, {upper});
    pack.license = "CC0";
    // Over plain http a file without a digest is not fetched at all.
    const auto refused = install(pack);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "\u201CCalm\u201D lists a file this version won't download.");
    EXPECT_FALSE(fs::exists(downloads()));
    // The first file has a valid digest, yet it wasn't asked for either: the check runs over the
    // whole list before the first request.
    EXPECT_EQ(server.requests.load(), 0);
    pack.sha256.push_back(core::sha256_hex("two"));
    pack.sha256.push_back(core::sha256_hex("three"));
    ASSERT_TRUE(install(pack)) << "an upper-case digest matches";
    const fs::path folder = downloads() / "music" / "calm";
    EXPECT_EQ(file(folder / "beat-two.wav"), "two");
    // A title is the file name without its extension, with dashes and underscores turned into
    // spaces, so "beat_three.wav" becomes "beat three". The pack's name serves as the mood, and
    // the length is written as 0.0. The comparison also fixes the order of the keys.
    EXPECT_EQ(file(folder / "pack.json"),
              R"({"name":"Calm","license":"CC0","music":[)"
              R"({"title":"beat one","file":"beat-one.wav","mood":"Calm","seconds":0.0},)"
              R"({"title":"beat two","file":"beat-two.wav","mood":"Calm","seconds":0.0},)"
              R"({"title":"beat three","file":"beat_three.wav","mood":"Calm","seconds":0.0}]})");
    EXPECT_TRUE(is_catalog_item_installed(pack, downloads()));
    // Reads the written pack back with the library's own reader, so a change to the pack.json
    // format that the reader can't follow fails here too.
    const auto read = core::read_music_pack(folder);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->second.size(), 3u);
    // The user's own files, whatever the umask.
    const auto mode = [](const fs::path& p) {
        // Masking with perms::all drops the set-id and sticky bits, leaving the nine permission
        // bits plus nothing else to compare. Folders must come out as 0700 and files as 0600.
        return fs::status(p).permissions() & fs::perms::all;
    };
    EXPECT_EQ(mode(downloads() / "music"), fs::perms::owner_all);
    EXPECT_EQ(mode(folder), fs::perms::owner_all);
    EXPECT_EQ(mode(folder / "beat-two.wav"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(folder / "pack.json"), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Install, AWrongDigestWritesNoPackJsonAndLeavesNoHalfFile) {
    server.files["/library/v1/beat-one.wav"] = "one";
    server.files["/library/v1/beat-two.wav"] = "two";
    // The digest of "one" is right and the second is taken from other text, so the install fails
    // midway, after a good file has already been written.
    const auto pack = item("p", core::ContentKind::Music, "P", {"beat-one.wav", "beat-two.wav"},
                           {core::sha256_hex("one"), core::sha256_hex("not two")});
    const auto done = install(pack);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message,
              "\u201Cbeat-two.wav\u201D didn't download properly. Please try again.");
    // The file that passed stays, while the bad one leaves neither its final name nor a temporary
    // one. Without pack.json the folder must not count as an installed pack.
    EXPECT_EQ(test::names_in(downloads() / "music" / "p"),
              std::vector<std::string>{"beat-one.wav"});
    EXPECT_FALSE(is_catalog_item_installed(pack, downloads())) << "a half pack is not installed";
}

TEST_F(Install, StickerFilesAreCheckedToo) {
    server.files["/library/v1/cat.png"] = "png";
    auto bad =
        item("cats", core::ContentKind::Stickers, "Cats", {"cat.png"}, {core::sha256_hex("x")});
    EXPECT_FALSE(install(bad));
    // The same item with the right digest now installs, so a failed attempt doesn't stand in the
    // way of a second one into the same place.
    bad.sha256 = {core::sha256_hex("png")};
    ASSERT_TRUE(install(bad));
    // Sticker entries carry the pack's name as their group where music has a mood, and they have
    // no length. A pack without a license gets an empty string, not a missing key.
    EXPECT_EQ(
        file(downloads() / "stickers" / "cats" / "pack.json"),
        R"({"name":"Cats","license":"","stickers":[{"title":"cat","file":"cat.png","group":"Cats"}]})");
}

// What a remote catalog lists never reaches this computer's files, nor another host over
// plain http; checked for every file before anything is fetched or written.
TEST_F(Install, FilesFromPlacesAPackMayNotComeFromWriteNothing) {
    // This file is really served and its digest is right, so in the rows below a refusal can't be
    // blamed on a missing file or wrong bytes.
    server.files["/library/v1/ok.png"] = "png";
    const std::string ok = core::sha256_hex("png");
    // Each row breaks one rule. The second row puts a good file first and gives both a digest, so
    // neither a digest nor a good neighbour lets a local file through. An empty digest counts as
    // none.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> sha;
    } cases[] = {
        {"this computer's file", {"file:///etc/passwd"}, {}},
        {"this computer's file with a digest", {"ok.png", "file:///etc/passwd"}, {ok, ok}},
        {"another host over http", {"http://localhost:1/ok.png"}, {ok}},
        {"no digest over http", {"ok.png"}, {}},
        {"an empty digest over http", {"ok.png"}, {""}},
        {"another scheme", {"ftp://127.0.0.1/ok.png"}, {ok}},
    };
    for (const auto& c : cases) {
        const auto done = install(item("p", core::ContentKind::Stickers, "P", c.files, c.sha));
        ASSERT_FALSE(done) << c.what;
        EXPECT_EQ(done.error().message, "\u201CP\u201D lists a file this version won't download.")
            << c.what;
    }
    EXPECT_FALSE(fs::exists(downloads()));
    EXPECT_EQ(server.requests.load(), 0);

    // https from anywhere needs no digest: it is fetched (here it finds nobody).
    const auto far =
        install(item("p", core::ContentKind::Stickers, "P", {"https://127.0.0.1:1/a"}));
    ASSERT_FALSE(far);
    // This message comes from the fetch and not from the check of the list, which shows that the
    // item got past the check although it has no digest.
    EXPECT_EQ(far.error().message, "Couldn't reach https://127.0.0.1:1/a.");
}

TEST(Catalog, AListingOfALocalFileInstallsNothing) {
    FileServer server;
    server.files["/library/v1/catalog.json"] =
        R"({"items":[{"id":"s","kind":"stickers","name":"S","files":["file:///etc/passwd"]}]})";
    auto items = fetch_catalog_items(server.catalog());
    // The listing is accepted as a catalog; the local file in it is turned down only when the item
    // is installed. Installing therefore can't rely on the parser having weeded out such
    // addresses.
    ASSERT_TRUE(items);
    tavelin::test::TempDir dir;
    EXPECT_FALSE(install_catalog_item(items->at(0), server.catalog(), dir / "downloads"));
    EXPECT_FALSE(fs::exists(dir / "downloads"));
}

TEST_F(Install, NamesThatAreNotOnePlainNameWriteNothing) {
    // The id becomes a file or folder name, so it must be a single plain name. The last value
    // needs its explicit length of 3: built from the literal alone, the string would end at the
    // NUL and be the harmless "a".
    for (const std::string& id :
         std::vector<std::string>{"..", ".", "a/b", "", std::string("a\0b", 3)}) {
        const auto done = install(item(id, core::ContentKind::CaptionStyle, "Bold"));
        EXPECT_FALSE(done) << id;
    }
    server.files["/library/v1/x/"] = "folder";
    EXPECT_FALSE(install(item("s", core::ContentKind::Stickers, "S", {"x/"})))
        << "a reference ending in /";
    EXPECT_FALSE(fs::exists(downloads())) << "refused before anything is written";
}

TEST_F(Install, TemplatesAndCaptionStylesAreWrittenCompactInCatalogOrder) {
    // One catalog with a good template, a template whose slots are text, and a caption style
    // without data. The bad entry doesn't spoil the parse, because a template's data is judged
    // only on install.
    auto catalog = core::json::from_text<core::Catalog>(
        R"({"items":[{"id":"promo","kind":"template","name":"Promo","data":)"
        R"({"slots":[3,4],"key":"promo","name":"Promo","about":"A","aspect":"9:16"}},)"
        R"({"id":"bad","kind":"template","name":"Bad template","data":{"slots":"x"}},)"
        R"({"id":"bold","kind":"captionStyle","name":"Bold"}]})");
    ASSERT_TRUE(catalog);
    ASSERT_TRUE(install(catalog->items[0]));
    // The data is written with its keys in the catalog's order, "slots" first and "key" second.
    // Going through a sorted map or a fixed struct would change these bytes.
    EXPECT_EQ(file(downloads() / "templates" / "promo.json"),
              R"({"slots":[3,4],"key":"promo","name":"Promo","about":"A","aspect":"9:16"})");
    const auto bad = install(catalog->items[1]);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message,
              "\u201CBad template\u201D isn't a template this version understands.");
    ASSERT_TRUE(install(catalog->items[2]));
    // A style that comes without data is still written, with null in its place.
    EXPECT_EQ(file(downloads() / "caption styles" / "bold.json"),
              R"({"name":"Bold","style":null})");
}

// The sheet and its commands in the view, against a catalog served on this machine.
struct LibrarySheet : ::testing::Test {
    // The order of these members matters. The window is destroyed before the server that it
    // fetches from, and b refers into s, so s has to be built first.
    FileServer server;
    test::Shown s{{}};
    Brevel& b = s.f.b();
    LibraryViewState& st() { return library_state(b); }
    fs::path downloads() { return *library_downloads_dir(); }
    // Call it before the fetch it is meant for. A second call swaps the text behind the same
    // address, so a test can change what the library answers while the sheet stays open.
    void serve(const std::string& catalog) {
        server.files["/library/v1/catalog.json"] = catalog;
        ::setenv("BREVEL_CATALOG_URL", server.catalog().c_str(), 1);
    }
    // The environment belongs to the whole process, so a leftover address would reach tests that
    // run later, when this server no longer exists.
    ~LibrarySheet() override { ::unsetenv("BREVEL_CATALOG_URL"); }
    // Opens the sheet and waits for the catalog, or returns at once if one is stored. A failed
    // ASSERT here leaves only this helper, not the test that called it. The last redraw is needed
    // because elements are looked up in what was last drawn.
    void open() {
        s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { open_content_library(v, cx); });
        ASSERT_TRUE(s.f.pump_until([&] { return !st().catalog_loading; }));
        s.redraw();
    }
};

TEST_F(LibrarySheet, TheStatesOfTheSheet) {
    serve(R"({"items":[]})");
    // Opened without pumping, so the answer can't have been handled yet and the next drawing shows
    // the loading state. The open() helper would wait past it.
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { open_content_library(v, cx); });
    s.redraw();
    EXPECT_TRUE(s.has("content-loading"));
    EXPECT_FALSE(s.has("content-empty"));
    ASSERT_TRUE(s.f.pump_until([&] { return !st().catalog_loading; }));
    s.redraw();
    EXPECT_TRUE(s.has("content-empty"));
    EXPECT_FALSE(s.has("content-retry"));

    serve(R"({"items":[{"id":"m","kind":"music","name":"Lo-fi","files":["a.wav"]}]})");
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { fetch_catalog(v, cx); });
    ASSERT_TRUE(s.f.pump_until([&] { return !st().catalog_loading; }));
    s.redraw();
    EXPECT_TRUE(s.has("content-section-music"));
    EXPECT_FALSE(s.has("content-section-templates")) << "only the kinds the catalog holds";

    // While a new fetch runs, the older sections stay under the loading line.
    server.http.answer_after(std::chrono::milliseconds(300));
    serve("{not json");
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { fetch_catalog(v, cx); });
    // Drawn while the delayed answer is still on its way. Pumping first would let the fetch end,
    // and the loading line would be gone before it could be seen.
    s.redraw();
    EXPECT_TRUE(s.has("content-loading"));
    EXPECT_TRUE(s.has("content-section-music"));
    ASSERT_TRUE(s.f.pump_until([&] { return !st().catalog_loading; }));
    s.redraw();
    // It came, so the library is there: it says the list can't be read, not that it's offline.
    EXPECT_TRUE(s.has("content-unreadable"));
    EXPECT_FALSE(s.has("content-offline"));
    EXPECT_EQ(st().catalog_error, "The library's list isn't readable.");
    EXPECT_TRUE(s.has("content-retry"));
    EXPECT_FALSE(s.has("content-section-music")) << "a failed fetch drops the old catalog";

    // No catalog there at all: the library can't be reached.
    server.files.clear();
    // With its map emptied the server still answers, but with 404. That counts as a library that
    // can't be reached, unlike the broken text above, which did arrive.
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { fetch_catalog(v, cx); });
    ASSERT_TRUE(s.f.pump_until([&] { return !st().catalog_loading; }));
    s.redraw();
    EXPECT_TRUE(s.has("content-offline"));
    EXPECT_FALSE(s.has("content-unreadable"));
    EXPECT_TRUE(s.has("content-retry"));
}

TEST_F(LibrarySheet, TheBackdropKeepsItOpenTheCloseButtonAndEscapeDoNot) {
    serve(R"({"items":[]})");
    open();
    const ui::Rect sheet = s.at("content-window");
    // Halfway between the window's corner and the sheet's, so outside the sheet whatever its size:
    // for a sheet at (200, 100) the click lands at (100, 50), on the backdrop.
    const QPointF corner(sheet.x / 2, sheet.y / 2);
    s.mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    s.mouse(QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
    s.redraw();
    EXPECT_TRUE(st().addons_open);
    s.click("content-x");
    EXPECT_FALSE(st().addons_open);
    open();
    // The action is sent directly instead of a key press. The sheet was opened again first, so
    // this closing is checked apart from the close button's.
    ASSERT_TRUE(s.act(brevel::Dismiss{}));
    EXPECT_FALSE(st().addons_open);
}

TEST_F(LibrarySheet, GetInstallsThePackWhichShowsInItsDrawerAtOnce) {
    server.files["/library/v1/heart-red.png"] = "png";
    // Two entries share the id "love". The sticker pack comes first, and the message further down
    // shows that an id stands for the first entry that has it.
    serve(R"({"items":[{"id":"love","kind":"stickers","name":"Love","about":"Hearts",)"
          R"("files":["heart-red.png"],"sha256":[")" +
          core::sha256_hex("png") + R"("]},{"id":"love","kind":"music","name":"Second"}]})");
    open();
    s.click("content-get-love");
    ASSERT_TRUE(st().installing_item);
    // Asks for the same item again while its install is still running. The outcome must be the
    // same as for a single press.
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { install_addon(v, "love", cx); });
    ASSERT_TRUE(s.f.pump_until([&] { return !st().installing_item; }));
    EXPECT_EQ(b.status_message, "\u201CLove\u201D is ready in the Stickers panel.")
        << "the first of two ids";
    EXPECT_TRUE(fs::exists(downloads() / "stickers" / "love" / "pack.json"));
    // No reload happens in the test: once installing_item is cleared, the list must already hold
    // the new sticker. Its file includes the pack's folder, relative to the library, and its title
    // is made from the file name.
    const auto& stickers = b.library->free_library.stickers;
    ASSERT_FALSE(stickers.empty());
    EXPECT_EQ(stickers.back().file, "love/heart-red.png");
    EXPECT_EQ(stickers.back().title, "heart red");
}

TEST_F(LibrarySheet, AddedFilesLandInTheirFoldersInOrderAndAStickerFolderShowsAtOnce) {
    tavelin::test::TempDir picked;
    // The extensions are in capitals on purpose: the kind is recognised without regard to case,
    // and the copies keep the names exactly as picked.
    std::ofstream(picked / "Night.CUBE") << "LUT_3D_SIZE 2\n";
    std::ofstream(picked / "Loud.JSON") << R"({"name":"Loud","style":{}})";
    std::ofstream(picked / "notes.txt") << "no add-on";
    fs::create_directories(picked / "Moon pack");
    std::ofstream(picked / "Moon pack" / "moon.png") << "png";
    std::ofstream(picked / "Moon pack" / "about.txt") << "text";
    const fs::path addons = downloads().parent_path() / "Add-ons";

    // Copied off the window's thread: nothing lands and nothing is said until the job ran.
    test::HeldJobs held(b);
    s.f.with([&](Brevel& v, ui::Ctx<Brevel>&) { install_addon_file(v, picked / "Night.CUBE"); });
    ASSERT_EQ(held.purposes(), std::vector<std::string>{"add-on install"});
    EXPECT_FALSE(fs::exists(addons / "luts" / "Night.CUBE"));
    EXPECT_NE(b.status_message, "Added the LUT. It's ready to use.");
    held.run();
    // The job has run, but its notice reaches the view through the event loop, so it has to be
    // pumped for and can't be read straight after run().
    ASSERT_TRUE(
        s.f.pump_until([&] { return b.status_message == "Added the LUT. It's ready to use."; }));
    EXPECT_TRUE(fs::exists(addons / "luts" / "Night.CUBE"));
    // Stops the holding of jobs, so the next ones run by themselves. Left in place, it would keep
    // them back and the wait below would run out.
    b.library->job_seam = nullptr;
    s.f.with([&](Brevel& v, ui::Ctx<Brevel>&) {
        // The text file in the middle is no add-on. It is skipped without stopping the folder
        // after it, and since each added file sets the notice, the one for the folder is what
        // remains.
        install_addon_files(v, {picked / "Loud.JSON", picked / "notes.txt", picked / "Moon pack"});
    });
    ASSERT_TRUE(s.f.pump_until([&] {
        return b.status_message == "Added the sticker pack. It's ready to use.";
    })) << "the last stays";
    EXPECT_TRUE(fs::exists(addons / "caption styles" / "Loud.JSON"));
    EXPECT_FALSE(fs::exists(addons / "notes.txt"));
    // The folder is copied whole, text file included, but the sticker list ends with the picture.
    EXPECT_EQ(test::names_in(addons / "stickers" / "Moon pack"),
              (std::vector<std::string>{"about.txt", "moon.png"}));
    ASSERT_FALSE(b.library->free_library.stickers.empty());
    EXPECT_EQ(b.library->free_library.stickers.back().file, "Moon pack/moon.png");
}

TEST_F(LibrarySheet, OpeningTwiceFetchesOnceAndCheckAgainFetchesAnew) {
    serve(R"({"items":[]})");
    // The answer reaches the view only through its event loop, so the second opening comes
    // while the first fetch still runs.
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { open_content_library(v, cx); });
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { open_content_library(v, cx); });
    ASSERT_TRUE(s.f.pump_until([&] { return !st().catalog_loading; }));
    EXPECT_EQ(server.requests.load(), 1) << "not a second time while one runs";
    s.click("content-x");
    open();
    EXPECT_EQ(server.requests.load(), 1) << "the stored catalog is shown again";

    serve("{not json");
    // A direct call fetches even though a catalog is stored, unlike opening the sheet again. This
    // is the second request.
    s.f.with([](Brevel& v, ui::Ctx<Brevel>& cx) { fetch_catalog(v, cx); });
    ASSERT_TRUE(s.f.pump_until([&] { return !st().catalog_loading; }));
    s.redraw();
    ASSERT_TRUE(s.has("content-retry"));
    EXPECT_TRUE(b.library->catalog_fetch_failed) << "the openers hide until a fetch succeeds";
    serve(R"({"items":[]})");
    s.click("content-retry");
    ASSERT_TRUE(s.f.pump_until([&] { return !st().catalog_loading; }));
    // One request for the first opening, one for the unreadable list and one for the retry; the
    // reopening in between added none.
    EXPECT_EQ(server.requests.load(), 3);
    s.redraw();
    EXPECT_FALSE(s.has("content-unreadable")) << "the error text goes";
    EXPECT_FALSE(st().catalog_error);
    EXPECT_FALSE(s.has("content-retry"));
    EXPECT_TRUE(s.has("content-empty"));
    EXPECT_FALSE(b.library->catalog_fetch_failed);
}

TEST_F(LibrarySheet, TheAddButtonsAskForFilesOrFoldersAndAddThemInTheOrderPicked) {
    tavelin::test::TempDir picked;
    std::ofstream(picked / "Night.cube") << "LUT_3D_SIZE 2\n";
    std::ofstream(picked / "Loud.json") << R"({"name":"Loud","style":{}})";
    std::ofstream(picked / "notes.txt") << "no add-on";
    fs::create_directories(picked / "Moon pack");
    std::ofstream(picked / "Moon pack" / "moon.png") << "png";
    ui::PickOptions asked;
    std::vector<fs::path> answer;
    b.pickers->file_pickers_allowed = true;
    // Stands in for the system's file dialog and answers before it returns. Both locals are
    // captured by reference, so setting answer before a click decides what that click picks, and
    // asked then holds the options it was given.
    b.pickers->open_picker_seam = [&](const ui::PickOptions& o,
                                      std::function<void(ui::PickedPaths)> done) {
        asked = o;
        done(std::optional<std::vector<fs::path>>{answer});
    };
    serve(R"({"items":[]})");
    open();

    answer = {picked / "notes.txt", picked / "Night.cube", picked / "Loud.json"};
    s.click("addon-install");
    EXPECT_FALSE(asked.directories);
    EXPECT_TRUE(asked.multiple);
    // Waits for exactly this text, so the notices for files earlier in the pick may come and go
    // before it.
    const auto said = [&](const char* text) {
        return s.f.pump_until([&] { return b.status_message == text; });
    };
    EXPECT_TRUE(said("Added the caption style. It's ready to use.")) << "the last picked";
    const fs::path addons = downloads().parent_path() / "Add-ons";
    EXPECT_TRUE(fs::exists(addons / "luts" / "Night.cube"));
    EXPECT_TRUE(fs::exists(addons / "caption styles" / "Loud.json"));

    // The same two files the other way round. The final notice changes with the order, and files
    // that were already added can be added again under their names.
    answer = {picked / "Loud.json", picked / "Night.cube"};
    s.click("addon-install");
    EXPECT_TRUE(said("Added the LUT. It's ready to use."));

    answer = {picked / "Moon pack"};
    s.click("addon-install-folder");
    EXPECT_TRUE(asked.directories);
    EXPECT_TRUE(said("Added the sticker pack. It's ready to use."));
    EXPECT_TRUE(fs::exists(addons / "stickers" / "Moon pack" / "moon.png"));
}

TEST(AddonCounts, SingularAndPlural) {
    // Each noun follows its own count, and zero takes the plural.
    EXPECT_EQ(addon_counts_text(1, 0), "You have 1 saved look and 0 LUTs.");
    EXPECT_EQ(addon_counts_text(2, 1), "You have 2 saved looks and 1 LUT.");
}

}  // namespace
}  // namespace tavelin::app
