#pragma once
// The tool panel's and the clip tools' state, held by the view (Brevel::tools).

namespace tavelin::app {

struct ToolsState {};

}  // namespace tavelin::app
