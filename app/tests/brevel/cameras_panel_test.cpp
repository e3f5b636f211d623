// The Cameras panel of a multi-camera podcast: what its engine is asked to draw, and the tiles
// that show what each camera sees.
#include <gtest/gtest.h>

#include "brevel/stage.h"
#include "engine/state.h"
#include "posts/state.h"
#include "shown_window.h"

namespace tavelin::app {
namespace {

// Two cameras, RED at offset 0 and BLUE at offset 2, each a 20 s video.
void add_cameras(core::Project& p, double blue_offset = 2.0, double red_offset = 0.0) {
    // Each asset's id is also its name and file stem, so RED plays /cams/RED.mp4. That is the path
    // the tests expect a layer to ask for.
    for (const char* id : {"RED", "BLUE"}) {
        core::Asset a;
        a.id = id;
        a.name = std::string(id) + ".mp4";
        a.src = "/cams/" + a.name;
        a.kind = core::AssetKind::Video;
        a.duration = 20.0;
        p.assets.emplace(a.id, a);
    }
    // The cameras live in the project's extra JSON and point at their assets by id, so a camera's
    // entry stays behind when its asset is erased.
    core::Json cameras = core::Json::array();
    cameras.push_back(core::Json{{"asset", "RED"}, {"offset", red_offset}});
    cameras.push_back(core::Json{{"asset", "BLUE"}, {"offset", blue_offset}});
    p.extra.put("cameras", std::move(cameras));
}

TEST(CamerasPanel, EachCameraIsAskedForAtThePlayheadLessItsOffset) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(1);
    add_cameras(b.project);
    b.project_open = true;
    b.posts->cameras_panel_open = true;
    // RED is asked for at 3.26 - 0 = 3.26 and BLUE at 3.26 - 2 = 1.26. Both are rounded to the
    // tenth, which gives 3.3 and 1.3.
    b.playhead = 3.26;
    auto layers = camera_preview_layers(b);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].id, "camera-0");
    EXPECT_EQ(layers[0].source, "/cams/RED.mp4");
    EXPECT_NEAR(layers[0].source_time, 3.3, 1e-9);
    EXPECT_EQ(layers[1].id, "camera-1");
    EXPECT_EQ(layers[1].source, "/cams/BLUE.mp4");
    EXPECT_NEAR(layers[1].source_time, 1.3, 1e-9);

    // A new project replaces the old one so that the camera list is built again with RED at offset
    // 1. The playhead at 0.5 is then half a second before RED begins, and the time is held at 0
    // instead of going to -0.5.
    b.project = test::project_with_clips(1);
    add_cameras(b.project, 2.0, 1.0);
    b.playhead = 0.5;
    EXPECT_NEAR(camera_preview_layers(b)[0].source_time, 0.0, 1e-9);
    // Near its end: at most the duration less 0.05, to the tenth, halves away from zero.
    b.project.assets.at("RED").duration = 10.0;
    // 30 less the offset of 1 is 29, past the end for each duration tried. Less 0.05, a duration
    // of 10 gives 9.95 and rounds to 10.0, 10.02 gives 9.97 and also 10.0, and 9.98 gives 9.93 and
    // so 9.9.
    b.playhead = 30.0;
    EXPECT_NEAR(camera_preview_layers(b)[0].source_time, 10.0, 1e-9);
    b.project.assets.at("RED").duration = 10.02;
    EXPECT_NEAR(camera_preview_layers(b)[0].source_time, 10.0, 1e-9);
    b.project.assets.at("RED").duration = 9.98;
    EXPECT_NEAR(camera_preview_layers(b)[0].source_time, 9.9, 1e-9);

    // A closed panel asks for no pictures, even though the project still has both cameras.
    b.posts->cameras_panel_open = false;
    EXPECT_TRUE(camera_preview_layers(b).empty());
    b.posts->cameras_panel_open = true;
    // BLUE is still in the camera list here but has no asset to play, so its layer is left out and
    // RED keeps its id.
    b.project.assets.erase("BLUE");
    layers = camera_preview_layers(b);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].id, "camera-0");
}

// An opaque picture of 8 by 8 pixels in one colour: 64 pixels of four bytes each, with an id of
// its own.
LayerPicture solid(std::string id, std::uint8_t r, std::uint8_t g, std::uint8_t bl) {
    auto pic = std::make_shared<ui::Picture>();
    pic->id = ui::next_picture_id();
    pic->width = pic->height = 8;
    pic->format = ui::Picture::Format::Rgba;
    for (int i = 0; i < 64; ++i) pic->bytes.insert(pic->bytes.end(), {r, g, bl, 255});
    LayerPicture p;
    p.id = std::move(id);
    p.picture = std::move(pic);
    p.released = std::make_shared<std::atomic<bool>>(false);
    return p;
}

TEST(CamerasPanel, TilesShowTheirPicturesOnlyWhenEveryCameraHasOne) {
    test::Shown s(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}});
    Brevel& b = s.f.b();
    b.project = test::project_with_clips(1);
    add_cameras(b.project);
    b.posts->cameras_panel_open = true;
    // The sample is taken 4 units in from the tile's left edge, halfway down. Element bounds are
    // scaled by the device pixel ratio because the image is measured in device pixels.
    auto colour_at = [&](const char* id) {
        const QImage image = s.w->draw_to_image();
        const ui::Rect r = s.at(id);
        const qreal k = image.devicePixelRatio();
        return image.pixelColor(int((r.x + 4) * k), int((r.y + r.h / 2) * k));
    };
    b.previews->camera_tiles.pictures = {solid("camera-0", 255, 0, 0),
                                         solid("camera-1", 0, 0, 255)};
    s.redraw();
    ASSERT_TRUE(s.has("camera-tile-0"));
    ASSERT_TRUE(s.has("camera-tile-1"));
    EXPECT_FALSE(s.has("camera-tile-2"));
    QColor red = colour_at("camera-tile-0"), blue = colour_at("camera-tile-1");
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.blue(), 60);
    EXPECT_GT(blue.blue(), 200);
    EXPECT_LT(blue.red(), 60);

    // One picture for two cameras: which tile it belongs to can't be trusted, so neither shows.
    b.previews->camera_tiles.pictures = {solid("camera-0", 255, 0, 0)};
    s.redraw();
    red = colour_at("camera-tile-0");
    // This is the same point that read above 200 with both pictures present, so a lower value
    // means the red picture is no longer drawn there.
    EXPECT_LT(red.red(), 200);
}

}  // namespace
}  // namespace tavelin::app
