/*
 * Describes the recording options for JSON: mic and system are required, the other two fall back
 * to defaults, and no whole default is given for the record.
 */
#include "tavelin/core/records/recording_options.h"

namespace tavelin::core {

const json::RecordSpec<RecordWith>& describe(json::Tag<RecordWith>) {
    static const auto spec = json::RecordSpec<RecordWith>("RecordWith")
                                 .required("mic", &RecordWith::mic)
                                 .required("system", &RecordWith::system)
                                 .defaulted("cursor_fx", &RecordWith::cursor_fx)
                                 .defaulted("hide_app", &RecordWith::hide_app)
                                 .array_form();
    return spec;
}

}  // namespace tavelin::core
