#pragma once
// Start-up settings for a view a benchmark drives without a window: projects in the given
// folder and no sound device.
#include <filesystem>

#include "brevel/startup.h"

namespace tavelin::bench {

inline app::StartupEnv quiet_env(const std::filesystem::path& dir) {
    app::StartupEnv env;
    env.projects_dir = dir / "Projects";
    env.no_sound = true;
    return env;
}

}  // namespace tavelin::bench
