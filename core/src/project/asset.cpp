/*
 * Ties the members of an asset and the texts of its kind to their JSON keys, through specs built
 * once on first use.
 */
#include "tavelin/core/project/asset.h"

namespace tavelin::core {

const json::EnumSpec<AssetKind>& describe(json::Tag<AssetKind>) {
    // The texts name no enumerators, so their order has to follow the declaration of AssetKind.
    static const json::EnumSpec<AssetKind> spec("AssetKind", {"video", "audio", "image"});
    return spec;
}

const json::RecordSpec<Asset>& describe(json::Tag<Asset>) {
    // Keys that are not listed here go to extra, so that they are kept with the asset.
    static const auto spec = json::RecordSpec<Asset>("Asset")
                                 .required("id", &Asset::id)
                                 .required("kind", &Asset::kind)
                                 .required("name", &Asset::name)
                                 .required("duration", &Asset::duration)
                                 .optional("width", &Asset::width)
                                 .optional("height", &Asset::height)
                                 .required("hasAudio", &Asset::has_audio)
                                 .required("src", &Asset::src)
                                 .optional("proxySrc", &Asset::proxy_src)
                                 .optional("size", &Asset::size)
                                 .open(&Asset::extra);
    return spec;
}

}  // namespace tavelin::core
