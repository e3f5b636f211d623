#pragma once
// A child program with its three standard streams piped to us: started, written to, read
// from, killed and waited for. Each pipe end is closed once, by whoever closes it first.
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavelin/core/result.h"

namespace tavelin::app {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& o) noexcept;
    ChildProcess& operator=(ChildProcess&& o) noexcept;
    // Closes the pipes; a child still running is killed and waited for, so none is left.
    ~ChildProcess();

    // Starts program with args; fails with the system's text (strerror) when it can't.
    static core::Result<ChildProcess> spawn(const std::filesystem::path& program,
                                            const std::vector<std::string>& args);

    pid_t pid() const { return pid_; }
    // Writes all of data to standard input; false on any failure (a closed reader included).
    bool write_stdin(std::string_view data);
    void close_stdin();
    // Up to size bytes of standard output; 0 at its end, -1 with errno set on failure.
    ssize_t read_stdout(char* buffer, std::size_t size);
    // Hands the pipe's read end to the caller, who closes it; the child keeps none.
    int take_stdout() { return std::exchange(out_, -1); }
    int take_stderr() { return std::exchange(err_, -1); }
    void close_stdout();
    void close_stderr();
    void close_pipes();
    // SIGKILL; failures (a child already gone) are ignored.
    void kill();
    // Waits for the child to end; its wait status, or none when it was already waited for.
    std::optional<int> wait();

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
};

}  // namespace tavelin::app
