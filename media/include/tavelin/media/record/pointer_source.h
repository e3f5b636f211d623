#pragma once
// Where the pointer is and whether the left button is down, as fractions of the screen.
#include <memory>
#include <optional>

namespace tavelin::media {

struct PointerReading {
    double x = 0.0;  // fractions of the screen's width and height
    double y = 0.0;
    bool pressed = false;  // the left button
};

class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual std::optional<PointerReading> read() = 0;
};

// The X11 pointer of DISPLAY's default screen; none without libX11 or a display.
std::unique_ptr<PointerSource> open_pointer_source();

}  // namespace tavelin::media
