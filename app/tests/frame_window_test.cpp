/*
 * Opens a real window, lets it paint one frame and checks its title and layout after closing.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTimer>

#include "ui/frame_window.h"

TEST(FrameWindow, OpensPaintsOneLaidOutFrameAndCloses) {
    tavelin::ui::FrameWindow window(QStringLiteral("Tavelin"));
    window.resize(800, 600);
    QObject::connect(&window, &tavelin::ui::FrameWindow::frame_painted, &window, [&] {
        // Waits for the event loop, so the window isn't closed within its own paint signal.
        QTimer::singleShot(0, &window, [&] {
            window.close();
            QGuiApplication::quit();
        });
    });
    // Ends the loop if no frame is ever painted.
    QTimer::singleShot(5000, qApp, [] { QGuiApplication::quit(); });
    window.show();
    QGuiApplication::exec();

    EXPECT_EQ(window.title(), "Tavelin");
    EXPECT_GE(window.frames_painted(), 1);
    // Yoga centred the 240x48 title box in the 800x600 window.
    EXPECT_EQ(window.title_bounds(), QRectF(280, 276, 240, 48));
    EXPECT_FALSE(window.isVisible());
}
