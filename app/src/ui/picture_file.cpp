/*
 * Recognises a picture by its leading bytes and decodes it with the matching handler alone;
 * whatever fails on the way gives a null format or a null picture.
 */
#include "ui/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QImageReader>
#include <cerrno>
#include <cstring>

namespace tavelin::ui {

const char* picture_file_format(const std::filesystem::path& path) {
    // Non-blocking, so a named pipe at the name can't hold the decoding thread.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    unsigned char head[12] = {};
    std::size_t got = 0;
    struct stat info {};
    // Checked on the open descriptor, so that the test and the read concern the same file; pipes,
    // devices and folders end up with no bytes and so no format.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while (got < sizeof head) {
            const ssize_t n = ::read(fd, head + got, sizeof head - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    // Only bytes really read can match, not the zeros head starts with. WEBP needs all 12: RIFF, a
    // four-byte length, then the name.
    auto starts = [&](std::size_t at, const char* magic, std::size_t n) {
        return got >= at + n && std::memcmp(head + at, magic, n) == 0;
    };
    if (starts(0, "\x89PNG\r\n\x1a\n", 8)) return "png";
    if (starts(0, "\xff\xd8\xff", 3)) return "jpeg";
    if (starts(0, "GIF87a", 6) || starts(0, "GIF89a", 6)) return "gif";
    if (starts(0, "RIFF", 4) && starts(8, "WEBP", 4)) return "webp";
    return nullptr;
}

QImage decode_picture_file(const std::filesystem::path& path) {
    const char* format = picture_file_format(path);
    if (!format) return {};
    QImageReader r(QString::fromStdString(path.string()), format);
    // Only the handler of the format found above: no look at the content for another one.
    r.setAutoDetectImageFormat(false);
    r.setAutoTransform(true);
    return r.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace tavelin::ui
