// A short look for faces at the start of a camera take, for where its bubble is centred.
#include "tavelin/media/faces.h"

namespace tavelin::media {

std::vector<std::array<double, 2>> sample_face_centres(const std::filesystem::path& path) {
    std::vector<std::array<double, 2>> out;
    auto found = find_faces(path, 0.3, 2.0, 0.5);
    if (!found) return out;
    for (const FaceTrack& track : found->tracks)
        for (const FaceBox& box : track) out.push_back({box.cx, box.cy});
    return out;
}

}  // namespace tavelin::media
