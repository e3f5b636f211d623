/*
 * Decides from NAL unit headers whether a packet can be dropped without touching any other
 * picture. h264_length_size first reads the stream's framing from its extradata, and its result is
 * handed to h264_unreferenced_picture for each packet. That walks the units and gives up at the
 * first one it can't vouch for, so doubt always means the packet is kept.
 */
#include "h264_unreferenced.h"

namespace tavelin::media::detail {

namespace {

enum class Unit { Unreferenced, Harmless, Other };

// The header byte holds one zero bit, two bits of nal_ref_idc and five of type. 0x01 is an
// unreferenced slice, 0x41 a slice with nal_ref_idc 2, and 0x65 an IDR slice, which is Other.
Unit classify(std::uint8_t header) {
    if (header & 0x80) return Unit::Other;  // forbidden_zero_bit
    const int type = header & 0x1f;
    const int ref_idc = (header >> 5) & 3;
    if (type == 1) return ref_idc == 0 ? Unit::Unreferenced : Unit::Other;  // non-IDR slice
    if (type == 9 || type == 12) return Unit::Harmless;  // access unit delimiter, filler
    return Unit::Other;
}

}  // namespace

int h264_length_size(std::span<const std::uint8_t> extradata) {
    if (extradata.empty() || extradata[0] != 1) {
        // No avcC header: start codes, when the extradata is empty or begins with one.
        const bool start_code = extradata.size() >= 3 && extradata[0] == 0 && extradata[1] == 0 &&
                                (extradata[2] == 1 ||
                                 (extradata.size() >= 4 && extradata[2] == 0 && extradata[3] == 1));
        return extradata.empty() || start_code ? 0 : -1;
    }
    if (extradata.size() < 7) return -1;
    // The low two bits of byte 4 hold the size less one: 0xff gives 4. A size of 3 is not allowed
    // in avcC.
    const int size = (extradata[4] & 3) + 1;
    return size == 3 ? -1 : size;
}

bool h264_unreferenced_picture(std::span<const std::uint8_t> packet, int length_size) {
    // Set only by a slice, so an empty packet or one with just delimiters and filler gives false.
    bool slice = false;
    auto take = [&slice](std::uint8_t header) {
        const Unit unit = classify(header);
        if (unit == Unit::Unreferenced) slice = true;
        return unit != Unit::Other;
    };
    const std::size_t n = packet.size();
    if (length_size > 0) {
        const std::size_t ls = static_cast<std::size_t>(length_size);
        std::size_t i = 0;
        while (i < n) {
            if (n - i < ls) return false;
            std::size_t length = 0;
            for (std::size_t k = 0; k < ls; ++k) length = (length << 8) | packet[i + k];
            i += ls;
            // The length is checked before the header is read, so packet[i] exists. Comparing with
            // n - i rather than adding to i can't overflow.
            if (length == 0 || length > n - i || !take(packet[i])) return false;
            i += length;
        }
        return slice;
    }
    if (length_size < 0) return false;
    const bool starts =
        (n >= 3 && packet[0] == 0 && packet[1] == 0 && packet[2] == 1) ||
        (n >= 4 && packet[0] == 0 && packet[1] == 0 && packet[2] == 0 && packet[3] == 1);
    if (!starts) return false;
    // Start codes: a unit's payload never holds 00 00 01, so each one begins a unit.
    for (std::size_t i = 0; i + 3 < n; ++i) {
        if (packet[i] == 0 && packet[i + 1] == 0 && packet[i + 2] == 1) {
            if (!take(packet[i + 3])) return false;
            // With the loop's own step this moves past the start code and the header byte.
            i += 3;
        }
    }
    return slice;
}

}  // namespace tavelin::media::detail
