/*
 * Each change first records the variable's previous state, and the destructor replays those
 * records, so a test that returns early still restores the environment.
 */
#pragma once
// Sets or removes environment variables for one test and puts them back afterwards.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tavelin::app::test {

class EnvGuard {
public:
    ~EnvGuard() {
        // Newest first, so a name set twice ends where it began: unset, then "a", then "b" goes
        // back to "a", then to unset.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void set(const std::string& name, std::optional<std::string> value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv runs, which may invalidate getenv's pointer.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tavelin::app::test
