/*
 * Writes files with known bytes under a .png name and checks which format the picture reader
 * reports and which files it agrees to decode. Real pictures come from picture_bytes(), the other
 * cases are short hand-written byte strings. What is not a regular file must be turned down before
 * its content matters.
 */
#include "ui/picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QImage>
#include <string>

#include "tavelin_test/support.h"

namespace tavelin::ui {
namespace {

namespace fs = std::filesystem;

// The bytes of a small picture in one of Qt's formats, made here.
std::string picture_bytes(const char* format) {
    QImage img(6, 4, QImage::Format_ARGB32);
    img.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage writes only to a device that is open, and a missing format writer fails at the save
    // below rather than as a puzzling mismatch later.
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buffer, format)) << format;
    return bytes.toStdString();
}

// Every file is named .png, as a pack's stickers are: only its bytes decide.
TEST(PictureFile, OnlyThePackFormatsAreDecodedWhateverTheName) {
    test::TempDir dir;
    struct Case {
        std::string bytes;
        // Null means that the bytes must be refused.
        const char* format;
    };
    // The GIF and WebP entries are bare headers: enough to name the format, not to decode. The
    // WebP string passes its length, 16, because it contains zero bytes that would otherwise end
    // it early.
    const Case cases[] = {
        {picture_bytes("PNG"), "png"},
        {picture_bytes("JPEG"), "jpeg"},
        {"GIF89a", "gif"},
        {std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "webp"},
        {picture_bytes("BMP"), nullptr},
        {picture_bytes("PPM"), nullptr},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"4\"/>", nullptr},
        {"\x89PN", nullptr},
        {"", nullptr},
    };
    // Files are numbered in table order, so sticker0 is the PNG and sticker1 the JPEG; the last
    // loop depends on that.
    int n = 0;
    for (const auto& c : cases) {
        const fs::path file = dir / ("sticker" + std::to_string(n++) + ".png");
        test::write_file(file, c.bytes);
        const char* got = picture_file_format(file);
        // A std::string must not be built from a null pointer, so null becomes "none" on both
        // sides.
        EXPECT_EQ(got ? std::string(got) : "none", c.format ? std::string(c.format) : "none")
            << file;
        if (!c.format) {
            EXPECT_TRUE(decode_picture_file(file).isNull()) << file;
        }
    }
    // The PNG and the JPEG come out whole.
    for (const char* name : {"sticker0.png", "sticker1.png"}) {
        const QImage img = decode_picture_file(dir / name);
        EXPECT_EQ(img.size(), QSize(6, 4)) << name;
    }
}

TEST(PictureFile, WhatIsNoRegularFileIsNoPicture) {
    test::TempDir dir;
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    EXPECT_EQ(picture_file_format(dir / "pipe.png"), nullptr);
    fs::create_directory(dir / "folder.png");
    EXPECT_EQ(picture_file_format(dir / "folder.png"), nullptr);
    EXPECT_EQ(picture_file_format(dir / "missing.png"), nullptr);
}

}  // namespace
}  // namespace tavelin::ui
