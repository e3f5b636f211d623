#pragma once
// Whether the X server a screen recording grabs still answers. FFmpeg's x11grab takes a lost
// connection for "try again" and would wait for pictures forever; a recording whose server went
// away must end and keep what it has.
#include <memory>
#include <string>

namespace tavelin::media::capture {

class DisplayCheck {
public:
    // A connection of its own to the display; without libxcb every check says it answers.
    explicit DisplayCheck(const std::string& address);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // One round trip to the server.
    bool answers();

    struct Library;

private:
    const Library* lib_ = nullptr;
    void* connection_ = nullptr;
};

}  // namespace tavelin::media::capture
