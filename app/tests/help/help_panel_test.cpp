#include "help/help_panel.h"

#include <gtest/gtest.h>

#include <QWheelEvent>
#include <set>

#include "brevel/brevel.h"
#include "brevel/shown_window.h"
#include "help/state.h"
#include "shell/key_table.h"

namespace tavelin::app {
namespace {

using test::Shown;

const std::map<std::string, std::string> kEditor{{"BREVEL_SCREEN", "editor"}};

void wheel_down(Shown& s, ui::Point at) {
    const QPointF p(at.x, at.y);
    QWheelEvent e(p, p, QPoint(), QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(s.w->qwindow(), &e);
    s.redraw();
}

bool inside(const ui::Rect& inner, const ui::Rect& outer) {
    return inner.w > 0 && inner.y >= outer.y - 0.5f && inner.bottom() <= outer.bottom() + 0.5f;
}

// On a laptop's window the shortcuts tab is taller than the panel's body: it scrolls, and the
// wheel brings every key chip into view.
TEST(ShortcutSheet, TheWheelReachesEveryKeyChip) {
    Shown s(kEditor, {1440, 900});
    Brevel& b = s.f.b();
    b.help->help_open = true;
    b.help->help_tab = HelpTab::Shortcuts;
    s.redraw();
    ASSERT_TRUE(s.has("help-body"));
    const ui::Rect area = s.at("help-body");
    EXPECT_LE(area.bottom(), s.at("shortcuts-window").bottom());
    EXPECT_FALSE(s.has("help-search")) << "the search box belongs to the features tab";

    std::vector<std::string> chips;
    for (const auto& e : shortcut_entries()) {
        chips.push_back("key-" + std::string(e.id) + "-add");
        const auto keys = keymap_of(s.f.app).bindings_for_action(e.id);
        for (std::size_t p = 0; p < keys.size(); ++p)
            chips.push_back("key-" + std::string(e.id) + "-" + std::to_string(p));
    }
    auto unseen = [&] {
        std::set<std::string> out;
        for (const auto& id : chips)
            if (!inside(s.at(id.c_str()), area)) out.insert(id);
        return out;
    };
    std::set<std::string> hidden = unseen();
    ASSERT_TRUE(hidden.contains("key-select-forward-0")) << "the window is tall enough to test";
    const ui::Point over{area.x + area.w / 2, area.y + area.h / 2};
    for (int notch = 0; notch < 200 && !hidden.empty(); ++notch) {
        const float before = s.at("key-select-forward-0").y;
        wheel_down(s, over);
        std::set<std::string> still;
        for (const auto& id : unseen())
            if (hidden.contains(id)) still.insert(id);
        hidden = std::move(still);
        if (s.at("key-select-forward-0").y == before) break;  // at the end
    }
    EXPECT_TRUE(hidden.empty()) << *hidden.begin();

    // A chip brought into view takes its click.
    ASSERT_TRUE(inside(s.at("key-select-forward-0"), area));
    s.click("key-select-forward-0");
    ASSERT_TRUE(b.help->shortcut_recording);
    EXPECT_EQ(b.help->shortcut_recording->first, "select-forward");
    EXPECT_EQ(b.help->shortcut_recording->second, ShortcutSlot{0});
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

// Without a keyboard the sheet still closes: its close button and a press on its backdrop,
// each also ending a key being recorded. A press inside the sheet leaves it open.
TEST(ShortcutSheet, TheCloseButtonAndTheBackdropCloseIt) {
    for (const bool backdrop : {false, true}) {
        test::Shown s(kEditor, {1440, 900});
        Brevel& b = s.f.b();
        b.help->help_open = true;
        b.help->help_tab = HelpTab::Shortcuts;
        s.redraw();
        ASSERT_TRUE(s.has("shortcuts-x"));
        ASSERT_TRUE(s.has("shortcuts-scrim"));
        s.click("keys-preset-0");
        EXPECT_TRUE(b.help->help_open) << "a press inside stays inside";
        s.click("key-play-add");
        ASSERT_TRUE(b.help->shortcut_recording);
        if (backdrop) {
            const ui::Rect sheet = s.at("shortcuts-window");
            const QPointF p(sheet.x / 2, sheet.y + 10);
            s.mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
            s.mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
            s.redraw();
        } else {
            s.click("shortcuts-x");
        }
        EXPECT_FALSE(b.help->help_open) << backdrop;
        EXPECT_FALSE(b.help->shortcut_recording) << backdrop;
        EXPECT_FALSE(s.has("shortcuts-scrim")) << backdrop;
    }
}

// The chosen key set's chip is tinted with the accent under its accent border; the others keep
// the plain raised fill.
TEST(ShortcutSheet, TheChosenKeySetIsTinted) {
    test::Shown s(kEditor, {1440, 900});
    Brevel& b = s.f.b();
    b.help->help_open = true;
    b.help->help_tab = HelpTab::Shortcuts;
    s.redraw();
    const QImage shot = s.w->draw_to_image();
    const qreal k = shot.devicePixelRatio();
    auto inside = [&](const char* id) {
        const ui::Rect r = s.at(id);
        return shot.pixelColor(int((r.x + 3) * k), int((r.y + r.h / 2) * k));
    };
    const QColor chosen = inside("keys-preset-0"), other = inside("keys-preset-1");
    EXPECT_NE(chosen, other);
    // 0x24 of 0x7C5CFF over the raised fill: bluer than it, and by about 0x24/255 of the way.
    EXPECT_GT(chosen.blue() - other.blue(), 10);
    EXPECT_LT(chosen.blue() - other.blue(), 40);
}

}  // namespace
}  // namespace tavelin::app
