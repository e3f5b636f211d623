#pragma once
// Records compared field by field, every number by its bits, and the look for a typed float
// field that is not finite: how a snapshot tells, without writing anything, that an entry is
// unchanged or can't be saved.
#include <string>
#include <type_traits>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::app::snapshot_parts {

bool same(double a, double b);
bool same(bool a, bool b);
template <class T>
requires std::is_integral_v<T> || std::is_enum_v<T>
bool same(T a, T b) {
    return a == b;
}
bool same(const std::string& a, const std::string& b);
bool same(const core::Json& a, const core::Json& b);
// Copies that still share their value are the same without a look at it.
bool same(const core::SharedJson& a, const core::SharedJson& b);
bool same(const core::json::OpenKeys& a, const core::json::OpenKeys& b);
bool same(const core::Settings& a, const core::Settings& b);
bool same(const std::vector<core::Marker>& a, const std::vector<core::Marker>& b);
bool same(const core::Clip& a, const core::Clip& b);
bool same(const core::Asset& a, const core::Asset& b);
bool same(const core::Track& a, const core::Track& b);
bool same(const core::Project& a, const core::Project& b);
// Texts and captions without their styles, which a snapshot holds apart.
bool same_but_style(const core::TextClip& a, const core::TextClip& b);
bool same_but_style(const core::CaptionClip& a, const core::CaptionClip& b);

// The project's own fields, of the live project and a snapshot's head alike.
template <class A, class B>
bool same_head(const A& a, const B& b) {
    return same(a.schema_version, b.schema_version) && same(a.id, b.id) && same(a.name, b.name) &&
           same(a.created_at, b.created_at) && same(a.updated_at, b.updated_at) &&
           same(a.cover_time, b.cover_time) && same(a.settings, b.settings) &&
           same(a.markers, b.markers) && same(a.extra, b.extra);
}

// Open keys, style values and transcripts are Json, whose non-finite numbers are written as
// null; so is an optional float field.
bool nonfinite(double v);
bool nonfinite(const std::vector<core::Marker>& markers);
bool nonfinite(const core::Clip& c);
bool nonfinite(const core::Asset& a);
bool nonfinite(const core::Track& t);
bool nonfinite(const core::SharedJson& j);
template <class H>
requires requires(const H& h) {
    h.cover_time;
}
bool nonfinite(const H& h) {
    return nonfinite(h.cover_time) || nonfinite(h.markers);
}

}  // namespace tavelin::app::snapshot_parts
