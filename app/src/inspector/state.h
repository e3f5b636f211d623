#pragma once
// The inspector's state, held by the view (Brevel::inspector).

namespace tavelin::app {

struct InspectorState {};

}  // namespace tavelin::app
