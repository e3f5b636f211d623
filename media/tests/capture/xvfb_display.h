#pragma once
// A private Xvfb for one test: DISPLAY names it while the object lives.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tavelin::media::test {

class XvfbDisplay {
public:
    explicit XvfbDisplay(const std::string& screen = "640x480x24") {
        // Numbers of their own, away from the end-to-end tests' range; one whose socket
        // exists is skipped, and a server that lost the number to another ends and the next is
        // tried.
        static int started = 0;  // a server just gone may still hold its number a moment
        for (int i = 0; i < 200 && pid_ <= 0; ++i) {
            const int n = 900 + (getpid() * 7 + 13 * started++ + i) % 200;
            if (in_use(n)) continue;
            int fds[2];
            if (pipe(fds) != 0) return;
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const int devnull = open("/dev/null", O_WRONLY);
                dup2(devnull, 2);
                const std::string display = ":" + std::to_string(n);
                const std::string fd = std::to_string(fds[1]);
                execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-noreset",
                       "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            close(fds[1]);
            char buf[16] = {};
            const ssize_t got = read(fds[0], buf, sizeof buf - 1);
            close(fds[0]);
            std::string display = ":" + std::string(buf, buf + std::max<ssize_t>(got, 0));
            while (!display.empty() && display.back() == '\n') display.pop_back();
            // A server that lost its number to another one may still have written it: only a
            // server that answers a client is ours.
            const std::string ask = "xdpyinfo -display " + display + " >/dev/null 2>&1";
            if (got > 0 && std::system(ask.c_str()) == 0) {
                pid_ = pid;
                display_ = display;
                setenv("DISPLAY", display_.c_str(), 1);
            } else {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    ~XvfbDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        unsetenv("DISPLAY");
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // An X socket of display n exists, as a file or in the abstract namespace.
    static bool in_use(int n) {
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(name) ||
            std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return true;
        std::ifstream sockets("/proc/net/unix");
        for (std::string line; std::getline(sockets, line);)
            if (line.ends_with("@" + name)) return true;
        return false;
    }

    bool running() const { return pid_ > 0; }
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace tavelin::media::test
