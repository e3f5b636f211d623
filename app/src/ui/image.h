#pragma once
// Pictures drawn by elements: shared pixel buffers made by the program, or files decoded off
// the main thread. Each window caches them by id until released.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <variant>
#include <vector>

#include "ui/element.h"

class QImage;

namespace tavelin::ui {

struct Picture {
    enum class Format { Rgba, Bgra };
    // Unique per content: a new picture needs a new id.
    uint64_t id = 0;
    int width = 0, height = 0;
    Format format = Format::Rgba;
    bool premultiplied = false;
    std::vector<uint8_t> bytes;  // width * height * 4, rows without padding
};

using ImageSource = std::variant<std::shared_ptr<const Picture>, std::filesystem::path>;

enum class Fit { Fill, Contain, Cover };

// A new id for a picture.
uint64_t next_picture_id();
// The id under which a source is cached (and released).
uint64_t image_id(const ImageSource& src);
QImage to_qimage(const Picture& p);

class ImageElement : public Element, public Styled<ImageElement> {
public:
    ImageElement(ImageSource src, Fit fit) : src_(std::move(src)), fit_(fit) {}
    YGNodeRef request_layout(LayoutCx& cx) override;
    void paint(Painter& p) override;
    void list(ListCx& cx) override;

private:
    ImageSource src_;
    Fit fit_;
};

inline ImageElement image(ImageSource src, Fit fit = Fit::Cover) {
    return ImageElement(std::move(src), fit);
}

}  // namespace tavelin::ui
