/*
 * Describes templates and their titles for JSON, marking which fields must be present and which
 * may be left out.
 */
#include "tavelin/core/records/template.h"

namespace tavelin::core {

const json::RecordSpec<Title>& describe(json::Tag<Title>) {
    // No default stands behind text, start, duration or y, so a title needs all four; style alone
    // may be missing.
    static const auto spec = json::RecordSpec<Title>("Title")
                                 .required("text", &Title::text)
                                 .required("start", &Title::start)
                                 .required("duration", &Title::duration)
                                 .required("y", &Title::y)
                                 .defaulted("style", &Title::style)
                                 .array_form();
    return spec;
}

const json::RecordSpec<Template>& describe(json::Tag<Template>) {
    // array_default() names no field, so it applies to the optional() just before it: filter,
    // motion and category carry it. transition and titles use defaulted() instead.
    static const auto spec = json::RecordSpec<Template>("Template")
                                 .required("key", &Template::key)
                                 .required("name", &Template::name)
                                 .required("about", &Template::about)
                                 .required("aspect", &Template::aspect)
                                 .required("slots", &Template::slots)
                                 .defaulted("transition", &Template::transition)
                                 .optional("filter", &Template::filter)
                                 .array_default()
                                 .defaulted("titles", &Template::titles)
                                 .optional("motion", &Template::motion)
                                 .array_default()
                                 .optional("category", &Template::category)
                                 .array_default()
                                 .array_form();
    return spec;
}

}  // namespace tavelin::core
