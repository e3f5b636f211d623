#pragma once
// Copies this process is writing, so trimming never deletes a file under a running worker.
#include <filesystem>

namespace tavelin::media {

class RunningCopy {
public:
    explicit RunningCopy(std::filesystem::path path);
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

private:
    std::filesystem::path path_;
};

bool is_running_copy(const std::filesystem::path& path);

}  // namespace tavelin::media
