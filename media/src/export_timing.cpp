/*
 * Keeps one timing record for the whole program, its switch read from the environment on first
 * use.
 */
#include "tavelin/media/export_timing.h"

#include <cstdlib>

namespace tavelin::media {

bool ExportTiming::switch_from_environment() {
    // Any value counts as set, even an empty one.
    return std::getenv("BREVEL_EXPORT_TIMING") != nullptr;
}

ExportTiming& export_timing() {
    static ExportTiming timing{ExportTiming::switch_from_environment()};
    return timing;
}

}  // namespace tavelin::media
