/*
 * Follows a key press from text or a Qt event to its effect: it becomes a Keystroke, the Keymap
 * picks a binding by the contexts around the focus, and the bound action bubbles from the focused
 * element outwards. A key that no action takes is typed into the focused field's input handler.
 * The first tests call the parser, keymap and registry directly; the later ones send events
 * through a harness window, where handlers append to a log whose order is the thing checked. Tests
 * that need the field focused click it and draw a frame before they type.
 */
#include <gtest/gtest.h>

#include "harness.h"

namespace tavelin::ui {
namespace {

// Actions without data, told apart by type; the registry test looks this one up by its kName
// string.
struct Undo : UnitAction<Undo> {
    static constexpr std::string_view kName = "test::Undo";
};
struct Play : UnitAction<Play> {
    static constexpr std::string_view kName = "test::Play";
};
// No element in these tests listens for this one, so only a handler on the app can take it.
struct Quit : UnitAction<Quit> {
    static constexpr std::string_view kName = "app::Quit";
};
struct Field : UnitAction<Field> {
    static constexpr std::string_view kName = "test::Field";
};

// One row of the parser table; mods and key are compared only when ok is true, so rejected rows
// leave them empty.
struct ParseCase {
    const char* text;
    bool ok;
    Modifiers mods;
    const char* key;
};

TEST(Keystroke, ParsesPrefixesInAnyOrderThenOneKey) {
    // The accepted rows fix the awkward splits: in "secondary--" the first dash ends the prefix
    // and the second is the key, and in "ctrl-shift" the last word is the key although it also
    // names a modifier. The rejected ones cover a missing key, an upper-case letter, an unknown
    // prefix, an unknown key name and a space inside the text. "secondary" is expected to give
    // control.
    const ParseCase cases[] = {
        {"secondary-shift-z", true, {.control = true, .shift = true}, "z"},
        {"shift-secondary-z", true, {.control = true, .shift = true}, "z"},
        {"alt-,", true, {.alt = true}, ","},
        {"secondary--", true, {.control = true}, "-"},
        {"shift-/", true, {.shift = true}, "/"},
        {"alt-secondary-c", true, {.control = true, .alt = true}, "c"},
        {"secondary-alt-shift-g", true, {.control = true, .alt = true, .shift = true}, "g"},
        {"space", true, {}, "space"},
        {"\\", true, {}, "\\"},
        {"-", true, {}, "-"},
        {"escape", true, {}, "escape"},
        {"", false, {}, ""},
        {"secondary-", false, {}, ""},
        {"ctrl-shift", true, {.control = true}, "shift"},
        {"shift-Z", false, {}, ""},
        {"hyper-a", false, {}, ""},
        {"ctrl-spacebar", false, {}, ""},
        {"a b", false, {}, ""},
    };
    for (const auto& c : cases) {
        auto k = Keystroke::parse(c.text);
        ASSERT_EQ(k.has_value(), c.ok) << c.text;
        // A rejected text has no keystroke to look into.
        if (!k) continue;
        EXPECT_EQ(k->mods, c.mods) << c.text;
        EXPECT_EQ(k->key, c.key) << c.text;
    }
}

TEST(Keystroke, FromQtTakesTheUnshiftedKeyAndKeepsTheProducedCharacter) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        std::string want_key;
        std::string want_text;
    };
    // The key must come from the key code, not from the text: Ctrl+Shift+Z arrives with the
    // control character \x1a and still gives "z". Shifted symbols go back to their base key, so
    // "?" becomes "/" with shift. Shift pressed alone reads "shift", not "shift-shift".
    const Case cases[] = {
        {Qt::Key_Question, Qt::ShiftModifier, "?", "/", "shift-/"},
        {Qt::Key_Plus, Qt::ShiftModifier, "+", "=", "shift-="},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1a", "z", "ctrl-shift-z"},
        {Qt::Key_Minus, Qt::ControlModifier, "-", "-", "ctrl--"},
        {Qt::Key_Comma, Qt::AltModifier, ",", ",", "alt-,"},
        {Qt::Key_Space, {}, " ", "space", "space"},
        {Qt::Key_Return, {}, "\r", "enter", "enter"},
        {Qt::Key_Shift, Qt::ShiftModifier, "", "shift", "shift"},
    };
    for (const auto& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
        auto k = Keystroke::from_qt(e);
        EXPECT_EQ(k.key, c.want_key) << c.want_text;
        EXPECT_EQ(k.text(), c.want_text);
    }
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_TRUE(Keystroke::from_qt(shift).is_modifier_only());
}

// The typed keystroke has key "/", shift held and the character "?". "?" matches by the character,
// with shift left out of the comparison, and "shift-/" matches by key and modifiers. "/" fails
// because shift is held, and "ctrl-?" fails because control is not.
TEST(Keystroke, BindingsMatchTheProducedCharacterWithShiftIgnored) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Question, Qt::ShiftModifier, "?");
    auto typed = Keystroke::from_qt(e);
    EXPECT_TRUE(Keystroke::parse("?")->matches(typed));
    EXPECT_TRUE(Keystroke::parse("shift-/")->matches(typed));
    EXPECT_FALSE(Keystroke::parse("/")->matches(typed));
    EXPECT_FALSE(Keystroke::parse("ctrl-?")->matches(typed));
}

TEST(Keymap, DeeperContextWinsAndLaterWinsAtEqualDepth) {
    Keymap km;
    // "space" is bound at three levels to test depth, and "z" twice in the same context to test
    // order: the later Play must win over Undo.
    km.bind({*Binding::make("space", Play{}), *Binding::make("space", Undo{}, "Editor"),
             *Binding::make("z", Undo{}, "Editor"), *Binding::make("z", Play{}, "Editor"),
             *Binding::make("space", NoAction{}, "TextInput"),
             *Binding::make("x", Field{}, "TextArea")});
    // Each list runs from the root inwards, one set per element. An empty set is an element
    // without a context, and one set can hold several names, as in the text area.
    std::vector<ContextSet> editor = {{"Editor"}};
    std::vector<ContextSet> field = {{"Editor"}, {}, {"TextInput"}};
    std::vector<ContextSet> area = {{"Editor"}, {"TextInput", "TextArea"}};
    std::vector<ContextSet> none = {{}};
    // Dereferences the parse result unchecked, so pass only texts that parse.
    auto key = [](const char* t) { return *Keystroke::parse(t); };
    EXPECT_TRUE(km.resolve(key("space"), editor)->action.is<Undo>());
    EXPECT_TRUE(km.resolve(key("space"), field)->action.is<NoAction>());
    EXPECT_TRUE(km.resolve(key("space"), none)->action.is<Play>());
    EXPECT_TRUE(km.resolve(key("z"), editor)->action.is<Play>());
    EXPECT_TRUE(km.resolve(key("x"), area)->action.is<Field>());
    // "x" is bound only in TextArea, so a plain TextInput finds nothing and gets a null pointer.
    EXPECT_EQ(km.resolve(key("x"), field), nullptr);
    EXPECT_EQ(km.resolve(key("q"), editor), nullptr);
    // Both "space" and "z" count for Undo in the editor, even though pressing "z" there resolves
    // to Play.
    EXPECT_EQ(km.bindings_for(Undo{}, editor).size(), 2u);
    EXPECT_EQ(km.bindings_for(Undo{}, none).size(), 0u);
}

TEST(Actions, RegistryBuildsByNameAndComparesByType) {
    // The registry is one shared instance, and Undo has to be added before it can be built by
    // name. NoAction is expected to be there without the test adding it.
    ActionRegistry::instance().add<Undo>();
    auto a = ActionRegistry::instance().build("test::Undo");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(*a, ActionBox(Undo{}));
    EXPECT_FALSE(*a == ActionBox(Play{}));
    EXPECT_EQ((*a)->clone()->name(), "test::Undo");
    EXPECT_TRUE(ActionRegistry::instance().build("ui::NoAction").has_value());
    EXPECT_FALSE(ActionRegistry::instance().build("test::Missing").has_value());
}

// Records what reaches a text field.
class RecordingInput : public InputHandler {
public:
    std::u16string text;
    std::optional<Range16> marked;
    // The selection is an empty range at the end of the text, so the caret does not move on its
    // own.
    std::optional<Range16> selected16() override { return Range16{text.size(), text.size()}; }
    std::optional<Range16> marked16() override { return marked; }
    std::optional<std::u16string> text_for16(Range16 r, Range16* adj) override {
        // The end is clamped first, then the start to the end, so substr cannot be given a start
        // past the text. With three characters, a request for 5 to 9 becomes 3 to 3 and returns an
        // empty string; adj tells the caller the range really used.
        r.end = std::min(r.end, text.size());
        r.start = std::min(r.start, r.end);
        if (adj) *adj = r;
        return text.substr(r.start, r.end - r.start);
    }
    void replace16(std::optional<Range16> r, std::u16string_view t) override {
        // An explicit range wins, then the marked composition, then the end of the text. This is
        // how a commit without a range replaces the composition instead of adding to it.
        Range16 at = r ? *r : marked ? *marked : Range16{text.size(), text.size()};
        text.replace(at.start, at.end - at.start, t);
        marked.reset();
    }
    void replace_and_mark16(std::optional<Range16> r, std::u16string_view t,
                            std::optional<Range16>) override {
        Range16 at = r ? *r : marked ? *marked : Range16{text.size(), text.size()};
        text.replace(at.start, at.end - at.start, t);
        // The mark covers just the new text, in UTF-16 units, so the next composition step
        // replaces this one.
        marked = Range16{at.start, at.start + t.size()};
    }
    void unmark() override { marked.reset(); }
    // A fixed rectangle that the composition test expects back as the cursor rectangle.
    std::optional<Rect> bounds_for16(Range16) override { return Rect{1, 2, 3, 4}; }
    std::optional<size_t> index_for_point16(Point) override { return 0; }
};

// An editor root with a text field inside; the field registers its input handler in prepaint,
// as a real field does (paint may skip it on a frame that changes none of its pixels).
struct EditorFixture {
    // The log, focus handles and input come before the harness because its body uses them through
    // this; they are built first and destroyed last.
    std::vector<std::string> log;
    FocusHandle root_focus, field_focus;
    std::shared_ptr<RecordingInput> input = std::make_shared<RecordingInput>();
    test::Harness h{[this](Window&, Ctx<test::TestView>&) {
        auto field_input = input;
        FocusHandle ff = field_focus;
        return AnyElement(
            div()
                .id("root")
                .size(full())
                .key_context("Editor")
                .track_focus(root_focus)
                .on_action<Play>([this](const Play&, Window&) { log.push_back("play"); })
                .on_action<Undo>([this](const Undo&, Window&) { log.push_back("undo"); })
                .on_action<Undo>([this](const Undo&, Window&) { log.push_back("undo 2"); })
                .child(div()
                           .id("field")
                           .size(px(100))
                           .key_context("TextInput")
                           .track_focus(field_focus)
                           .on_action<Field>([this](const Field&, Window& w) {
                               log.push_back("field");
                               w.propagate();
                           })
                           .on_action<Undo>([this](const Undo&, Window& w) {
                               // Logs and passes on, so the root's listeners get their turn.
                               // Without propagate the action would end here.
                               log.push_back("field passes undo");
                               w.propagate();
                           })
                           .child(canvas(
                               [field_input, ff](Rect r, Window& w) -> std::any {
                                   // Ties the handler to the field's focus handle; input reaches
                                   // it only while that handle has focus.
                                   w.set_input_handler(ff, r, field_input);
                                   return {};
                               },
                               nullptr))));
    }};
    EditorFixture() {
        // Starts from an empty keymap, so only the bindings below decide what a key does.
        h.app.clear_bindings();
        h.app.bind({*Binding::make("space", Play{}, "Editor"),
                    *Binding::make("space", NoAction{}, "TextInput"),
                    *Binding::make("shift-s", NoAction{}, "TextInput"),
                    *Binding::make("secondary-z", Undo{}, "Editor"),
                    *Binding::make("f", Field{}, "TextInput")});
        // Draws once so that the first event meets elements already laid out.
        h.frame();
    }
};

// Nothing has been clicked, yet the root's Editor context must still turn space into Play.
TEST(Keys, WithoutFocusTheRootContextIsActive) {
    EditorFixture f;
    f.h.key(Qt::Key_Space, {}, " ");
    EXPECT_EQ(f.log, (std::vector<std::string>{"play"}));
}

TEST(Keys, NoActionInAFieldLetsTheKeyType) {
    EditorFixture f;
    f.h.click({10, 10});  // focuses the field
    EXPECT_TRUE(f.h.window->is_focused(f.field_focus));
    // Draws again after the focus change, so the keys meet a frame made with the field focused.
    f.h.frame();
    f.h.key(Qt::Key_Space, {}, " ");
    f.h.key(Qt::Key_S, Qt::ShiftModifier, "S");
    f.h.key(Qt::Key_A, {}, "a");
    EXPECT_TRUE(f.log.empty());
    // Space and shift-s resolve to NoAction in the field and "a" has no binding; all three end up
    // as text, and the Editor's Play on space is not run.
    EXPECT_EQ(f.input->text, u" Sa");
    // Ctrl+letters never type.
    f.h.key(Qt::Key_Z, Qt::ControlModifier, "\x1a");
    EXPECT_EQ(f.input->text, u" Sa");
}

TEST(Keys, ActionsBubbleFromTheFocusedElementAndStopUnlessPassedOn) {
    EditorFixture f;
    f.h.click({10, 10});
    f.h.frame();
    f.h.key(Qt::Key_Z, Qt::ControlModifier, "\x1a");
    // The field passes the action on, then the root's first Undo listener stops it, so the root's
    // "undo 2" must not appear.
    EXPECT_EQ(f.log, (std::vector<std::string>{"field passes undo", "undo"}));
    f.log.clear();
    // The field's action passes on and nobody else handles it, so the key goes on to type.
    f.h.key(Qt::Key_F, {}, "f");
    EXPECT_EQ(f.log, (std::vector<std::string>{"field"}));
    EXPECT_EQ(f.input->text, u"f");
}

// A table kept across frames is heard after the box's own listeners, in its order, and each
// listener once however many frames have shared the table.
TEST(Keys, AKeptTableIsHeardAfterTheBoxsOwnListeners) {
    // Declared before the harness, since the listeners hold references to it.
    std::vector<std::string> log;
    auto table = std::make_shared<ActionListeners>();
    // Passes on, so that the second kept Undo listener is reached as well.
    add_action<Undo>(*table, [&](const Undo&, Window& w) {
        log.push_back("kept undo");
        w.propagate();
    });
    add_action<Undo>(*table, [&](const Undo&, Window&) { log.push_back("kept undo 2"); });
    add_action<Play>(*table, [&](const Play&, Window&) { log.push_back("kept play"); });
    FocusHandle focus;
    test::Harness h{[&](Window&, Ctx<test::TestView>&) {
        return AnyElement(div()
                              .id("root")
                              .size(full())
                              .key_context("Editor")
                              .track_focus(focus)
                              .on_actions(table)
                              .on_action<Undo>([&](const Undo&, Window& w) {
                                  log.push_back("own undo");
                                  w.propagate();
                              }));
    }};
    h.app.clear_bindings();
    h.app.bind({*Binding::make("space", Play{}, "Editor"),
                *Binding::make("secondary-z", Undo{}, "Editor")});
    // Each round forces a render that hands the same table to a new box. If the table gathered
    // listeners over frames, the log below would show repeats.
    for (int i = 0; i < 3; ++i) {
        h.update([](test::TestView&, Ctx<test::TestView>& cx) { cx.notify(); });
        h.frame();
    }
    ASSERT_GE(h.renders(), 3);
    h.key(Qt::Key_Z, Qt::ControlModifier, "\x1a");
    h.key(Qt::Key_Space, {}, " ");
    // The box's own listener comes first although on_actions was called before on_action. Each
    // Undo listener passes on until "kept undo 2", which stops.
    EXPECT_EQ(log, (std::vector<std::string>{"own undo", "kept undo", "kept undo 2", "kept play"}));
}

TEST(Keys, ClickingOutsideTheFieldBlursItEvenWhenThePressStops) {
    EditorFixture f;
    f.h.click({10, 10});
    f.h.frame();
    ASSERT_TRUE(f.h.window->is_focused(f.field_focus));
    // The point is outside the 100 px field but inside the root, so focus moves to the root's
    // handle.
    f.h.click({200, 200});
    EXPECT_TRUE(f.h.window->is_focused(f.root_focus));
}

TEST(Keys, DeferredDispatchRunsAfterTheUpdate) {
    EditorFixture f;
    f.h.update([&](test::TestView&, Ctx<test::TestView>& cx) {
        // Called during an update, dispatch only queues the action; pump then runs it, which is
        // why "in update" is logged first.
        cx.window()->dispatch(ActionBox(Play{}));
        f.log.push_back("in update");
    });
    f.h.pump(10);
    EXPECT_EQ(f.log, (std::vector<std::string>{"in update", "play"}));
}

TEST(Keys, GlobalHandlersRunWhenNoElementTakesTheAction) {
    EditorFixture f;
    int quits = 0;
    f.h.app.on_action<Quit>([&](const Quit&, App&) { ++quits; });
    // Bound without a context, so it applies wherever the focus is. No element listens for Quit,
    // which leaves it to the app's handler.
    f.h.app.bind({*Binding::make("secondary-q", Quit{})});
    f.h.key(Qt::Key_Q, Qt::ControlModifier, "\x11");
    EXPECT_EQ(quits, 1);
}

TEST(InputMethod, CompositionIsMarkedThenCommitted) {
    EditorFixture f;
    f.h.click({10, 10});
    f.h.frame();
    // Preedit text goes through replace_and_mark16, so "ka" is in the text and marked as 0 to 2.
    QInputMethodEvent pre(QStringLiteral("ka"), {});
    f.h.send(pre);
    EXPECT_EQ(f.input->text, u"ka");
    EXPECT_EQ(f.input->marked, (Range16{0, 2}));
    QInputMethodEvent commit;
    // The commit takes the place of the marked "ka" and clears the mark, leaving one character,
    // not three.
    commit.setCommitString(QStringLiteral("か"));
    f.h.send(commit);
    EXPECT_EQ(f.input->text, u"か");
    EXPECT_FALSE(f.input->marked.has_value());
    // One query asks for three answers: whether input is enabled, the rectangle from bounds_for16
    // and the text around the caret.
    QInputMethodQueryEvent q(Qt::ImEnabled | Qt::ImCursorRectangle | Qt::ImSurroundingText);
    f.h.send(q);
    EXPECT_TRUE(q.value(Qt::ImEnabled).toBool());
    EXPECT_EQ(q.value(Qt::ImCursorRectangle).toRectF(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(q.value(Qt::ImSurroundingText).toString(), QStringLiteral("か"));
}

// The field sets its handler in the first frame, but without a click it has no focus, so input
// methods must stay disabled.
TEST(InputMethod, NoHandlerWithoutFocusedField) {
    EditorFixture f;
    QInputMethodQueryEvent q(Qt::ImEnabled);
    f.h.send(q);
    EXPECT_FALSE(q.value(Qt::ImEnabled).toBool());
}

}  // namespace
}  // namespace tavelin::ui
