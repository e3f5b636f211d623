#pragma once
// The desktop's file opens for the running editor: org.freedesktop.Application served on the
// session bus, its Open's "file://" addresses sent into the files-to-open channel. Qt hands a
// running program none of them on Linux by itself.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tavelin/core/channel.h"

namespace tavelin::app {

inline constexpr const char* kDesktopBusName = "org.tavelin.Tavelin";
inline constexpr const char* kDesktopBusPath = "/org/tavelin/Tavelin";

// The local paths of the "file://" addresses, in the order given; other texts are skipped.
std::vector<std::filesystem::path> paths_of_file_urls(const std::vector<std::string>& urls);

class DesktopOpenService {
public:
    // Serves on the session bus when there is one and the name is free; otherwise nothing.
    explicit DesktopOpenService(core::Sender<std::filesystem::path> files);
    ~DesktopOpenService();
    DesktopOpenService(const DesktopOpenService&) = delete;
    DesktopOpenService& operator=(const DesktopOpenService&) = delete;
    bool serving() const { return serving_; }

private:
    std::unique_ptr<class DesktopOpenObject> object_;
    bool serving_ = false;
};

}  // namespace tavelin::app
