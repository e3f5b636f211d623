#include "tavelin/core/project/settings.h"

namespace tavelin::core {

const json::RecordSpec<Settings>& describe(json::Tag<Settings>) {
    static const auto spec = json::RecordSpec<Settings>("Settings")
                                 .required("aspect", &Settings::aspect)
                                 .required("fps", &Settings::fps)
                                 .required("background", &Settings::background)
                                 .optional("magnetic", &Settings::magnetic)
                                 .open(&Settings::extra);
    return spec;
}

}  // namespace tavelin::core
