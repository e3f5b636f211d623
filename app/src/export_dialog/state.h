#pragma once
// The export dialog's state, held by the view (Brevel::exports).

namespace tavelin::app {

struct ExportState {};

}  // namespace tavelin::app
