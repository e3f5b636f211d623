#pragma once
// Help's, feedback's and the support checks' state, held by the view (Brevel::help).

namespace tavelin::app {

struct HelpState {};

}  // namespace tavelin::app
