#pragma once
// Stopping the busy line's analyses.
#include "brevel/busy_slots.h"

namespace tavelin::app {

class Brevel;

// Ends the analysis of the kind the busy line shows; an empty slot is left alone.
void cancel_background_job(Brevel& view, BackgroundJob kind);

}  // namespace tavelin::app
