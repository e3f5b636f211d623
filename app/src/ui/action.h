#pragma once
// Actions: named commands ("namespace::Name") that keys, menus and buttons dispatch to the
// focused element's path or to the application.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace tavelin::ui {

class Action {
public:
    virtual ~Action() = default;
    virtual std::string_view name() const = 0;
    virtual std::unique_ptr<Action> clone() const = 0;
    std::type_index type() const { return typeid(*this); }
    // Actions carry no data: two are equal when they are the same action.
    bool equals(const Action& other) const { return type() == other.type(); }
};

// Declares an action without fields:
//   struct Undo : ui::UnitAction<Undo> { static constexpr std::string_view kName = "brevel::Undo";
//   };
template <class Self>
class UnitAction : public Action {
public:
    std::string_view name() const override { return Self::kName; }
    std::unique_ptr<Action> clone() const override { return std::make_unique<Self>(); }
};

// Binding a keystroke to this in a key context switches the keystroke off there, so the key
// reaches text input instead.
struct NoAction : UnitAction<NoAction> {
    static constexpr std::string_view kName = "ui::NoAction";
};

// A shared, immutable action value.
class ActionBox {
public:
    ActionBox() = default;
    template <class A>
    requires std::derived_from<A, Action> ActionBox(A a) : p_(std::make_shared<A>(std::move(a))) {}
    explicit ActionBox(std::unique_ptr<Action> a) : p_(std::move(a)) {}

    const Action* get() const { return p_.get(); }
    const Action& operator*() const { return *p_; }
    const Action* operator->() const { return p_.get(); }
    explicit operator bool() const { return p_ != nullptr; }
    std::string_view name() const { return p_ ? p_->name() : std::string_view{}; }
    template <class A>
    bool is() const {
        return p_ && p_->type() == typeid(A);
    }
    friend bool operator==(const ActionBox& a, const ActionBox& b) {
        return a.p_ && b.p_ ? a.p_->equals(*b.p_) : a.p_ == b.p_;
    }

private:
    std::shared_ptr<const Action> p_;
};

// Actions by name, for the shortcut file and menus. The no-action marker is always there.
class ActionRegistry {
public:
    static ActionRegistry& instance();
    template <class A>
    void add() {
        add(std::string(A::kName), [] { return ActionBox(A{}); });
    }
    void add(std::string name, std::function<ActionBox()> make);
    // The action of that name, built from a configuration value that actions ignore.
    std::optional<ActionBox> build(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    ActionRegistry();
    std::vector<std::pair<std::string, std::function<ActionBox()>>> entries_;
};

}  // namespace tavelin::ui
