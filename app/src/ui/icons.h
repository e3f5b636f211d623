#pragma once
// SVG icons rasterised once per size and colour as one-colour masks.
#include <string>

#include "ui/color.h"
#include "ui/geometry.h"

class QImage;

namespace tavelin::ui {

class App;

// The icon "icons/<name>.svg" of the app's asset source in colour c, or nothing when the
// source has no such icon or it does not parse.
const QImage* icon_image(App& app, const std::string& name, Size size, double dpr, Color c);

}  // namespace tavelin::ui
