#pragma once
// The graphics', diagrams' and infographics' state, held by the view (Brevel::graphic).

namespace tavelin::app {

struct GraphicState {};

}  // namespace tavelin::app
