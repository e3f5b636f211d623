// Templates and the brand kit from the command line, on the code the editor runs, for the
// end-to-end tests. The data root is found as the editor finds it (BREVEL_DATA_DIR).
//   list                                 "key<TAB>name<TAB>category" a line, "-" for none
//   find KEY                             the template's JSON, or "none"
//   apply-files OUT.json ASPECT KEY T FILE...   the template put in at T; prints the total
//   fill OUT.json ASPECT KEY FILE...     a new project turned into the template
//   brand-resave IN OUT                  brand.json read and written again
//   brand-color IN POS COLOUR|- OUT      one colour stored
//   brand-styles IN                      title style, caption style, summary: one a line
//   samples                              the sample pictures' paths, one a line
//   sample-assets                        the sample assets' names, one a line
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "brevel/startup.h"
#include "library/addon_folders.h"
#include "library/asset_from_file.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/caption_style.h"
#include "text/brand_kit.h"
#include "text/template_apply.h"
#include "text/template_catalogue.h"
#include "text/template_samples.h"

namespace {

using namespace tavelin;
using namespace tavelin::app;

int fail(const std::string& message) {
    std::cerr << "tavelin_template_probe: " << message << "\n";
    return 1;
}

// A new project of the aspect with each file as an asset, in order.
std::optional<core::Project> project_with(const std::string& aspect_text,
                                          const std::vector<std::string>& files,
                                          std::vector<std::string>& ids, std::string& error) {
    const auto aspect = core::Aspect::parse(aspect_text);
    if (!aspect) {
        error = "not an aspect: " + aspect_text;
        return std::nullopt;
    }
    core::Project p = core::new_project("Untitled");
    p.settings.aspect = *aspect;
    for (const auto& f : files) {
        auto a = asset_from_file(f);
        if (!a) continue;
        ids.push_back(a->id);
        p.assets.emplace(a->id, std::move(*a));
    }
    return p;
}

int write_project(const core::Project& p, const std::string& out) {
    FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) return fail("can't write " + out);
    const std::string text = core::json::to_text(p);
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok ? 0 : fail("can't write " + out);
}

std::optional<std::string> env_value(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

std::filesystem::path cache_root() {
    return cache_root_from(env_value("BREVEL_CACHE_DIR"), env_value);
}

int run(const std::vector<std::string>& a) {
    if (a.empty()) return fail("no command");
    const std::string& cmd = a[0];
    if (cmd == "list" && a.size() == 1) {
        for (const auto& t : all_templates())
            std::cout << t.key << '\t' << t.name << '\t' << t.category.value_or("-") << '\n';
        return 0;
    }
    if (cmd == "find" && a.size() == 2) {
        const auto t = find_template(a[1]);
        std::cout << (t ? core::json::to_text(*t, core::json::Layout::Compact) : "none") << '\n';
        return 0;
    }
    if ((cmd == "apply-files" && a.size() >= 5) || (cmd == "fill" && a.size() >= 4)) {
        const bool at_time = cmd == "apply-files";
        const auto t = find_template(a[3]);
        if (!t) return fail("no template " + a[3]);
        double time = 0;
        if (at_time) {
            char* end = nullptr;
            time = std::strtod(a[4].c_str(), &end);
            if (end == a[4].c_str() || *end) return fail("not a time: " + a[4]);
        }
        std::vector<std::string> ids;
        std::string error;
        auto p = project_with(a[2], {a.begin() + (at_time ? 5 : 4), a.end()}, ids, error);
        if (!p) return fail(error);
        if (at_time) {
            const double total = apply_template_with_files(*p, *t, ids, time);
            std::printf("%.4f\n", total);
        } else {
            apply_template(*p, *t, ids);
        }
        return write_project(*p, a[1]);
    }
    if (cmd == "brand-resave" && a.size() == 3) {
        auto saved = save_brand_kit(load_brand_kit(a[1]), a[2]);
        return saved ? 0 : fail(saved.error().message);
    }
    if (cmd == "brand-color" && a.size() == 5) {
        char* end = nullptr;
        const unsigned long pos = std::strtoul(a[2].c_str(), &end, 10);
        if (end == a[2].c_str() || *end) return fail("not a position: " + a[2]);
        core::BrandKit kit = load_brand_kit(a[1]);
        kit.set_color(pos, a[3] == "-" ? std::nullopt : std::optional(a[3]));
        auto saved = save_brand_kit(kit, a[4]);
        return saved ? 0 : fail(saved.error().message);
    }
    if (cmd == "brand-styles" && a.size() == 2) {
        const core::BrandKit kit = load_brand_kit(a[1]);
        using core::json::Layout;
        std::cout << core::json::to_text(core::brand_title_style(kit), Layout::Compact) << '\n'
                  << core::json::to_text(core::brand_caption_style(kit), Layout::Compact) << '\n'
                  << brand_kit_summary(kit) << '\n';
        return 0;
    }
    if (cmd == "samples" && a.size() == 1) {
        const auto paths = template_preview_setup(cache_root());
        for (const auto& path : paths) std::cout << path.string() << '\n';
        return paths.empty() ? fail("no sample picture could be written") : 0;
    }
    if (cmd == "sample-assets" && a.size() == 1) {
        const auto assets = make_sample_assets(cache_root());
        for (const auto& asset : assets) std::cout << asset.name << '\n';
        return assets.empty() ? fail("no sample picture could be made an asset") : 0;
    }
    return fail("unknown command or wrong arguments: " + cmd);
}

}  // namespace

int main(int argc, char** argv) {
    const auto projects = projects_dir_from(env_value);
    if (!data_root_of(projects).empty())
        set_library_downloads_dir(data_root_of(projects) / "Library downloads");
    return run({argv + 1, argv + argc});
}
