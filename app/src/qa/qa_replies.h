#pragma once
// The replies of the automation port's "map", "perf" and "project" commands, as one line of
// compact JSON each.
#include <string>
#include <unordered_map>

#include "qa/qa_registry.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

// A value held as a 32-bit float, widened, so 0.1f reads 0.10000000149011612.
inline core::Json qa_measure(float v) {
    return core::Json(static_cast<double>(v));
}

// Compact text of an object built in key order; values that are not finite become null.
std::string qa_write(const core::Json& value);

std::string qa_map_reply(float scale, ui::Size viewport, ui::Point mouse,
                         const std::unordered_map<std::string, QaBounds>& items);
std::string qa_perf_reply(const QaPerf& perf);
std::string qa_project_reply(const core::Project& project);

}  // namespace tavelin::app
