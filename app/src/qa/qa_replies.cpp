#include "qa/qa_replies.h"

#include "tavelin/core/json/writer.h"

namespace tavelin::app {

namespace {

void write_value(std::string& out, const core::Json& v) {
    using T = core::Json::value_t;
    switch (v.type()) {
        case T::object: {
            out += '{';
            bool first = true;
            for (const auto& [k, x] : v.items()) {
                if (!first) out += ',';
                first = false;
                core::json::append_quoted(out, k);
                out += ':';
                write_value(out, x);
            }
            out += '}';
            break;
        }
        case T::array: {
            out += '[';
            bool first = true;
            for (const auto& x : v) {
                if (!first) out += ',';
                first = false;
                write_value(out, x);
            }
            out += ']';
            break;
        }
        case T::string:
            core::json::append_quoted(out, v.get_ref<const std::string&>());
            break;
        case T::boolean:
            out += v.get<bool>() ? "true" : "false";
            break;
        case T::number_unsigned:
            out += std::to_string(v.get<uint64_t>());
            break;
        case T::number_integer:
            out += std::to_string(v.get<int64_t>());
            break;
        case T::number_float: {
            // The port writes exponents without a plus sign (1e16), unlike the project file.
            std::string f = core::json::format_f64(v.get<double>());
            if (auto e = f.find("e+"); e != std::string::npos) f.erase(e + 1, 1);
            out += f;
            break;
        }
        default:
            out += "null";
            break;
    }
}

}  // namespace

std::string qa_write(const core::Json& value) {
    std::string out;
    write_value(out, value);
    return out;
}

std::string qa_map_reply(float scale, ui::Size viewport, ui::Point mouse,
                         const std::unordered_map<std::string, QaBounds>& items) {
    core::Json out = core::Json::object();
    out["scale"] = qa_measure(scale);
    out["viewport"] = core::Json::array({qa_measure(viewport.w), qa_measure(viewport.h)});
    out["mouse"] = core::Json::array({qa_measure(mouse.x), qa_measure(mouse.y)});
    core::Json boxes = core::Json::object();
    // The ids are unique already: put by key, each one searched the list before it, and a
    // timeline of thousands of captions made the reply take tens of milliseconds.
    using Members = core::Json::object_t::Container;
    auto& members = static_cast<Members&>(boxes.get_ref<core::Json::object_t&>());
    members.reserve(items.size());
    for (const auto& [id, b] : items) {
        core::Json a = core::Json::array();
        for (const QaRect& r : {b.visible, b.whole}) {
            a.push_back(qa_measure(r.x));
            a.push_back(qa_measure(r.y));
            a.push_back(qa_measure(r.w));
            a.push_back(qa_measure(r.h));
        }
        members.emplace_back(id, std::move(a));
    }
    out["items"] = std::move(boxes);
    return qa_write(out);
}

std::string qa_perf_reply(const QaPerf& perf) {
    core::Json out = core::Json::object();
    out["frames"] = perf.frames;
    out["frameAverageMs"] = perf.frames > 0 ? perf.frame_total_ms / perf.frames : 0.0;
    out["frameWorstMs"] = perf.frame_worst_ms;
    out["stallWorstMs"] = perf.stall_worst_ms;
    out["stalls"] = perf.stalls;
    out["pictures"] = perf.pictures;
    out["pictureGapWorstMs"] = perf.picture_gap_worst_ms;
    return qa_write(out);
}

std::string qa_project_reply(const core::Project& project) {
    // The file's writer refuses a value that is not finite; so does the reply, rather than
    // hand out a text that would not read back as a project.
    if (!core::check_project_writable(project)) return "{}";
    return core::project_to_compact_json(project);
}

}  // namespace tavelin::app
