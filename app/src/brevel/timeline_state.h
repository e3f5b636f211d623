#pragma once
// The timeline's zoom, scroll and gestures, held by the view (Brevel::timeline).

namespace tavelin::app {

struct TimelineState {};

}  // namespace tavelin::app
