#pragma once
// The view holds each area's state through one of these: the struct is only named where the
// view is declared and made complete in the area's own header, so a change to one area's
// state rebuilds that area's files and brevel.cpp rather than everything that reads the view.
// A const view hands out only const state.
#include <memory>

namespace tavelin::app {

template <class T>
class Area {
public:
    // Made and destroyed where T is complete: the view's constructor and destructor.
    Area() : state_(std::make_unique<T>()) {}
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    T* operator->() { return state_.get(); }
    const T* operator->() const { return state_.get(); }
    T& operator*() { return *state_; }
    const T& operator*() const { return *state_; }

private:
    std::unique_ptr<T> state_;
};

}  // namespace tavelin::app
