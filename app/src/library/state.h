#pragma once
// The media bin's, the drawers' and the free library's state, held by the view (Brevel::library).

namespace tavelin::app {

struct LibraryState {};

}  // namespace tavelin::app
