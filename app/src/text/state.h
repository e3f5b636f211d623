#pragma once
// The text tool's, the templates' and the brand kit's state, held by the view (Brevel::text).

namespace tavelin::app {

struct TextState {};

}  // namespace tavelin::app
