#pragma once
// The link groups of a project, found once: the operations that ask for the group of every
// clip of a track would otherwise walk all clips for each linked one. Valid while no clip's
// link changes and no linked clip is added.
#include <map>
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

class LinkGroups {
public:
    explicit LinkGroups(const Project& project) : project_(project) {
        for (const auto& [id, clip] : project.clips)
            if (clip.link_id()) groups_[*clip.link_id()].push_back(id);
    }

    // As Project::with_linked_clips of the one id.
    IdSet members(const std::string& id) const {
        IdSet out;
        auto it = project_.clips.find(id);
        if (it == project_.clips.end()) return out;
        out.insert(id);
        if (const auto& link = it->second.link_id()) {
            auto group = groups_.find(*link);
            if (group != groups_.end())
                for (const auto& member : group->second)
                    if (project_.clips.contains(member)) out.insert(member);
        }
        return out;
    }

private:
    const Project& project_;
    std::map<std::string, std::vector<std::string>> groups_;
};

}  // namespace tavelin::core
