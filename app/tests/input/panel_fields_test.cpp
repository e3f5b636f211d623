/*
 * Drives the panel's colour fields and its AI key field in a window, with typed characters, bound
 * keys and focus changes. A colour text is read quietly while it is typed and strictly on Enter or
 * when the field loses the focus; a complete code goes to a callback, which sets it in the kit and
 * saves the kit. The key field lives from show() to a successful save(), and the last test looks
 * for the typed key in the automation port's answers and in the log.
 */
#include "input/panel_fields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../brevel/brevel_fixture.h"
#include "../ui/harness.h"
#include "brevel/qa_port.h"
#include "shell/key_table.h"
#include "shell/program_log.h"
#include "text/brand_kit.h"

namespace tavelin::app {
namespace {

// A file that can't be opened reads as an empty text, so a search for something absent passes on
// it too.
std::string file_text(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(PanelFields, ColourTextsReadQuietlyAndStrictly) {
    // The rows below point into this string, so it must outlive them.
    const std::string bad(kNotAColourCode);
    struct Case {
        const char* text;
        const char* colour;  // nullptr: none
        const char* quiet_error;
        const char* strict_error;
    };
    // Spaces around the code and leading # signs are dropped and letters made small, so " ##1E6BFF
    // " gives #1e6bff. Fewer than six digits is an error only in the strict reading, because more
    // may follow. A seventh digit, a G or a space inside can't be mended by typing on, so both
    // readings refuse them. With no digits at all, neither complains.
    const Case cases[] = {
        {"", nullptr, "", ""},
        {"  ##  ", nullptr, "", ""},
        {"#12345", nullptr, "", bad.c_str()},
        {"1", nullptr, "", bad.c_str()},
        {" ##1E6BFF ", "#1e6bff", "", ""},
        {"1234567", nullptr, bad.c_str(), bad.c_str()},
        {"#12G", nullptr, bad.c_str(), bad.c_str()},
        {"#12 34", nullptr, bad.c_str(), bad.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (bool strict : {false, true}) {
            const ColourTextReading r = read_colour_text(c.text, strict);
            EXPECT_EQ(r.colour.value_or("none"), c.colour ? c.colour : "none");
            EXPECT_EQ(r.error, strict ? c.strict_error : c.quiet_error);
        }
    }
}

// The three colour fields and the key field in one window, with the editor's key table.
struct Panel {
    std::unique_ptr<ui::test::Harness> h;
    std::shared_ptr<BrandColourFields> colours;
    // What the view does with a committed code: its one kit, saved.
    core::BrandKit kit;
    AiKeyEntry entry;
    MemoryKeyStore store;
    std::filesystem::path dir;
    // The fields need the harness's app, so the harness is made first, with a builder that already
    // refers to them. Until this is set, the builder draws an empty root and doesn't touch
    // colours, which is still null.
    bool ready = false;

    Panel() {
        // The process id and the test's name keep tests that run side by side out of one another's
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("panel-fields-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        h = std::make_unique<ui::test::Harness>(
            [this](ui::Window&, ui::Ctx<ui::test::TestView>&) {
                ui::Box root = ui::div().size(ui::full()).col().p(ui::px(10)).key_context("Editor");
                if (ready) {
                    for (std::size_t n = 0; n < 3; ++n)
                        root.child(ui::div()
                                       .id("colour-" + std::to_string(n))
                                       .w(ui::px(200))
                                       .child(ui::view_element(
                                           ui::view_of(h->app, colours->fields[n]))));
                    // The builder looks at entry anew whenever it runs, so after show() or save()
                    // the field appears or goes with the next build.
                    if (entry.key_input)
                        root.child(ui::div().id("key").w(ui::px(200)).child(
                            ui::view_element(ui::view_of(h->app, entry.key_input))));
                }
                return ui::AnyElement(std::move(root));
            },
            ui::Size{400, 300});
        kit.colors = {"#ff0000"};
        colours =
            make_brand_colour_fields(h->app, kit.colors, [this](std::size_t n, std::string c) {
                // Setting a colour past the end of the kit fills the gap with empty texts: n = 2
                // on a kit of one gives three entries.
                kit.set_color(n, std::move(c));
                ASSERT_TRUE(save_brand_kit(kit, dir / "brand.json"));
            });
        ready = true;
        h->window->refresh();
        h->app.bind(all_key_bindings(Keymap{}));
        h->frame();
    }
    ~Panel() { std::filesystem::remove_all(dir); }

    TextInputView& field(std::size_t n) {
        return const_cast<TextInputView&>(colours->fields[n].read());
    }
    void focus(const ui::Entity<TextInputView>& f) {
        h->window->focus(f.read().focus_handle);
        h->frame();
    }
    void type(std::string_view text) {
        for (char c : text) {
            // One byte becomes one UTF-16 unit, which is right only for ASCII text.
            const char16_t u = static_cast<char16_t>(c);
            // The character goes in as finished text and not as a key press; press() is for keys
            // that have a binding.
            h->window->input_handler()->replace16(std::nullopt, std::u16string_view(&u, 1));
            h->frame();
        }
    }
    void press(int k, Qt::KeyboardModifiers m = {}) {
        h->key(k, m);
        h->frame();
    }
    std::string saved() { return file_text(dir / "brand.json"); }
};

TEST(PanelFields, ColourFieldsStartFromTheKitAndSelectAllOnFocus) {
    Panel p;
    EXPECT_EQ(p.field(0).model.text(), "#ff0000");
    EXPECT_EQ(p.field(1).model.text(), "");
    EXPECT_EQ(p.field(0).model.placeholder ? *p.field(0).model.placeholder : "", "#RRGGBB");
    for (std::size_t n = 0; n < 3; ++n) EXPECT_TRUE(p.field(n).model.select_all_on_focus);
}

TEST(PanelFields, AnUnfinishedCodeShowsItsErrorOnlyOnEnterWithAllSelected) {
    Panel p;
    p.focus(p.colours->fields[1]);
    p.type("#12345");
    EXPECT_EQ(p.field(1).model.text(), "#12345");
    EXPECT_EQ(p.colours->errors[1], "");
    p.press(Qt::Key_Return);
    EXPECT_EQ(p.colours->errors[1], kNotAColourCode);
    EXPECT_EQ(p.field(1).model.selected_range, (ByteRange{0, 6}));
    EXPECT_FALSE(std::filesystem::exists(p.dir / "brand.json"));
    // The next key replaces the whole code.
    p.type("a");
    EXPECT_EQ(p.field(1).model.text(), "a");
    EXPECT_EQ(p.colours->errors[1], "");
}

TEST(PanelFields, ASixthDigitAppliesTheColourAndSavesTheKit) {
    Panel p;
    p.focus(p.colours->fields[2]);
    p.type("#12345");
    // Five digits don't reach the callback, so the kit still has only its first colour.
    EXPECT_EQ(p.kit.colors.size(), 1u);
    p.type("F");
    EXPECT_EQ(p.colours->errors[2], "");
    EXPECT_EQ(p.kit.colors, (std::vector<std::string>{"#ff0000", "", "#12345f"}));
    EXPECT_NE(p.saved().find("#12345f"), std::string::npos);
}

TEST(PanelFields, ABadCodeShowsAtOnceAndKeepsTheOldColour) {
    Panel p;
    p.focus(p.colours->fields[0]);
    // G can't be part of a code, so the error doesn't wait for Enter as it does with #12345.
    p.type("#12G");
    EXPECT_EQ(p.colours->errors[0], kNotAColourCode);
    EXPECT_EQ(p.kit.colors[0], "#ff0000");
    // Emptied: no error, the kit as it was.
    p.field(0).model.select_all();
    p.press(Qt::Key_Backspace);
    EXPECT_EQ(p.colours->errors[0], "");
    EXPECT_EQ(p.kit.colors[0], "#ff0000");
}

TEST(PanelFields, LeavingAColourFieldReadsItStrictlyAndEscapeClosesTheDialog) {
    Panel p;
    p.focus(p.colours->fields[1]);
    // Three digits are an unfinished code here, not the short form known from CSS.
    p.type("#abc");
    EXPECT_EQ(p.colours->errors[1], "");
    p.focus(p.colours->fields[2]);  // field 1 loses the focus
    EXPECT_EQ(p.colours->errors[1], kNotAColourCode);
    EXPECT_EQ(p.field(1).model.selected_range, (ByteRange{0, 4}));
    EXPECT_TRUE(p.colours->open);
    p.press(Qt::Key_Escape);
    EXPECT_FALSE(p.colours->open);
    EXPECT_EQ(p.colours->errors[2], "");
}

TEST(PanelFields, TheKeyFieldsPlaceholderNamesTheProvider) {
    EXPECT_EQ(ai_key_placeholder(core::AiProvider::Claude), "Paste your Claude API key");
    EXPECT_EQ(ai_key_placeholder(core::AiProvider::OpenAi), "Paste your ChatGPT API key");
    EXPECT_EQ(ai_key_placeholder(core::AiProvider::Gemini), "Paste your Gemini API key");
}

TEST(PanelFields, TheKeyFieldIsSecretIgnoresItsEventsAndIsEmptiedOnceStored) {
    Panel p;
    p.entry.show(p.h->app, p.store);
    EXPECT_FALSE(p.entry.key_input);  // no provider chosen
    p.entry.provider = core::AiProvider::Gemini;
    p.entry.show(p.h->app, p.store);
    ASSERT_TRUE(p.entry.key_input);
    // save() drops the entry's own handle; this one keeps the field readable, so the test can see
    // that its text was emptied.
    const ui::Entity<TextInputView> field = p.entry.key_input;
    EXPECT_TRUE(field.read().model.secret);
    EXPECT_EQ(*field.read().model.placeholder, "Paste your Gemini API key");
    p.h->window->refresh();
    p.focus(field);

    p.h->app.set_clipboard_text("before");
    p.type(" sk-123 ");
    // Copy and cut must leave both the clipboard and the field alone, and undo has no step to go
    // back to, so the typed text, spaces included, is still there afterwards.
    p.press(Qt::Key_A, Qt::ControlModifier);
    p.press(Qt::Key_C, Qt::ControlModifier);
    p.press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(p.h->app.clipboard_text(), "before");
    p.press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field.read().model.text(), " sk-123 ");
    // Enter, Escape and leaving the field reach nobody: nothing is stored or said.
    p.press(Qt::Key_Return);
    p.press(Qt::Key_Escape);
    p.focus(p.colours->fields[0]);
    EXPECT_TRUE(p.store.keys.empty());
    EXPECT_EQ(p.entry.message, "");
    EXPECT_EQ(field.read().model.text(), " sk-123 ");

    p.entry.save(p.h->app, p.store);
    // The spaces around the key are cut off on saving, not in the field.
    EXPECT_EQ(p.store.keys.at(core::AiProvider::Gemini), "sk-123");
    EXPECT_FALSE(p.entry.key_input);
    EXPECT_EQ(field.read().model.text(), "");
    // A key in store: no field next time.
    p.entry.show(p.h->app, p.store);
    EXPECT_FALSE(p.entry.key_input);
}

TEST(PanelFields, AnEmptyKeyOrAFailedStoreKeepsTheField) {
    struct Failing : AiKeyStore {
        std::optional<std::string> read(core::AiProvider) override { return std::nullopt; }
        // A returned text is the failure to show the user; the entry puts it in message.
        std::optional<std::string> store(core::AiProvider, std::string_view) override {
            return "The key couldn't be kept in this computer's keychain (locked).";
        }
    } failing;
    Panel p;
    p.entry.provider = core::AiProvider::Claude;
    p.entry.show(p.h->app, failing);
    ASSERT_TRUE(p.entry.key_input);
    p.entry.key_input.update(p.h->app, [](TextInputView& v, ui::Ctx<TextInputView>&) {
        // Spaces alone count as no key: save() answers with its own message and not with the one
        // this store returns.
        v.model.set_text("   ");
    });
    p.entry.save(p.h->app, failing);
    EXPECT_EQ(p.entry.message, "Paste the key first.");
    p.entry.key_input.update(p.h->app, [](TextInputView& v, ui::Ctx<TextInputView>&) {
        v.model.set_text("sk-9");
    });
    p.entry.save(p.h->app, failing);
    EXPECT_EQ(p.entry.message, "The key couldn't be kept in this computer's keychain (locked).");
    ASSERT_TRUE(p.entry.key_input);
    // After a failure the text stays, so the user can try again without pasting the key a second
    // time.
    EXPECT_EQ(p.entry.key_input.read().model.text(), "sk-9");
}

// The editor and a tagged key field in one window with the element tags on, as a panel holding
// the field would put them: what the automation port answers after the key is typed.
TEST(PanelFields, ATypedKeyIsInNeitherTheStateNorTheMapNorTheLog) {
    ui::ElementTags::instance().set_enabled(true);
    // The tag switch is one shared instance, so it is turned off in a destructor, which also runs
    // when an ASSERT leaves the test early.
    struct TagsOff {
        ~TagsOff() { ui::ElementTags::instance().set_enabled(false); }
    } tags_off;
    test::ViewFixture f;
    set_log_folder(f.dir.path());
    turn_on_app_log();
    // Declared after f, so it is destroyed first and the log has let go of the folder before f
    // goes.
    struct LogOff {
        ~LogOff() { set_log_folder(std::nullopt); }
    } log_off;
    // A known line shows later that the log was really written; without it the search for the key
    // would pass on an empty file.
    append_app_log("start");

    AiKeyEntry entry;
    MemoryKeyStore store;
    entry.provider = core::AiProvider::OpenAi;
    entry.show(f.app, store);
    ASSERT_TRUE(entry.key_input);
    ui::WindowOptions o;
    o.size = {1280, 800};
    o.show = false;
    o.publishes_tags = true;
    auto view = f.view;
    // The view builder holds this handle, so the field is still drawn after save() has dropped the
    // entry's own.
    auto field = entry.key_input;
    auto host = f.app.make<ui::test::TestView>(ui::test::TestView{
        [&f, view, field](ui::Window&, ui::Ctx<ui::test::TestView>&) {
            ui::Box key_box = ui::div().id("ai-key").w(ui::px(240));
            key_box.child(ui::view_element(ui::view_of(f.app, field)));
            ui::tag(key_box, ui::ElementId("ai-key"));
            ui::Box root = ui::div().size(ui::full()).col();
            root.child(std::move(key_box));
            root.child(ui::div().flex1().child(ui::view_element(ui::view_of(f.app, view))));
            return ui::AnyElement(std::move(root));
        }});
    auto h = f.app.open_window(o, [host](ui::Window&, ui::App& a) { return ui::view_of(a, host); });
    ASSERT_TRUE(h);
    ui::Window& w = *h->get();
    w.draw_to_image();
    w.focus(field.read().focus_handle);
    w.draw_to_image();
    // The searches below look only for the last part, Zq81, so a key shown with its beginning
    // hidden is found as well.
    const std::string key = "sk-live-Zq81";
    for (char c : key) {
        const char16_t u = static_cast<char16_t>(c);
        ASSERT_TRUE(w.input_handler());
        w.input_handler()->replace16(std::nullopt, std::u16string_view(&u, 1));
        w.draw_to_image();
    }
    ASSERT_EQ(field.read().model.text(), key);

    auto ask = [&](std::string_view c) {
        return f.with([&](Brevel& b, ui::Ctx<Brevel>&) { return run_qa_command(b, w, c); });
    };
    const std::string map = ask("map");
    // The field has to be listed, or the absence of the key's text would say nothing about tagged
    // fields.
    EXPECT_NE(map.find("\"ai-key\""), std::string::npos) << "the field is not in the map";
    for (const std::string& answer : {map, ask("state")})
        EXPECT_EQ(answer.find("Zq81"), std::string::npos) << answer;

    entry.save(f.app, store);
    EXPECT_EQ(store.keys.at(core::AiProvider::OpenAi), key);
    w.draw_to_image();
    for (const std::string& answer : {ask("map"), ask("state")})
        EXPECT_EQ(answer.find("Zq81"), std::string::npos) << answer;
    const std::string log = file_text(f.dir.path() / "app.log");
    EXPECT_NE(log.find("start"), std::string::npos);
    EXPECT_EQ(log.find("Zq81"), std::string::npos) << log;
}

}  // namespace
}  // namespace tavelin::app
