#pragma once
// What a media file's container says about itself, before any decoding.
#include <string>
#include <vector>

#include "tavelin/core/result.h"

namespace tavelin::media {

enum class StreamKind { Video, Audio, Subtitle, Data, Attachment, Unknown };

struct ContainerInfo {
    double duration = 0.0;  // seconds; 0 when the container does not say
    std::vector<StreamKind> streams;
};

core::Result<ContainerInfo> read_container_info(const std::string& path);

}  // namespace tavelin::media
