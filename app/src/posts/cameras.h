#pragma once
// Which camera a shot of a multi-camera cut shows, and putting another camera in it while the
// conversation stays in sync.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app {

// (asset id, offset): the offset is the time on camera 1's clock at which that camera began.
using CameraEntry = std::pair<std::string, double>;

// The project's usable "cameras" entries in stored order; the first is camera 1.
std::vector<CameraEntry> project_cameras(const core::Project& project);

// The first main-track media clip, in id order, over t that shows one of the cameras.
std::optional<std::string> camera_shot_at(const core::Project& project,
                                          const std::vector<CameraEntry>& cameras, double t);

// The camera shown under t (counted from 0) and the conversation time there.
struct CameraAt {
    std::size_t camera = 0;
    double conversation_time = 0.0;
};
std::optional<CameraAt> camera_at(const core::Project& project, double t);

// Changes the shot to camera n in place, keeping its place in the conversation; false when
// that camera wasn't rolling for the whole shot or the shot isn't a camera's.
bool rebuild_camera_shot(core::Project& project, const std::string& shot_id, std::size_t n);

}  // namespace tavelin::app
