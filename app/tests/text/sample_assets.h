#pragma once
// Stand-ins for a template's sample pictures: image assets whose files are never read.
#include <string>
#include <vector>

#include "tavelin/core/project/asset.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app::test {

inline std::vector<core::Asset> fake_samples(std::size_t n) {
    std::vector<core::Asset> out;
    for (std::size_t i = 0; i < n; ++i) {
        core::Asset a;
        a.id = core::new_id();
        a.name = "Sample " + std::to_string(i + 1);
        a.src = "/nowhere/sample-" + std::to_string(i + 1) + ".png";
        a.kind = core::AssetKind::Image;
        a.width = a.height = 1080;
        out.push_back(a);
    }
    return out;
}

}  // namespace tavelin::app::test
