/*
 * Encodes a text with libqrencode and draws the symbol as SVG, one path unit per module, so that
 * the picture scales to any size.
 */
#include "QrCodeSvg.h"

#include <qrencode.h>

#include <memory>

namespace tiklar {

namespace {

constexpr int kQuietZone = 4;

struct QrCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

std::optional<std::string> QrCodeSvg(const std::string& text) {
    // Version 0 lets the library pick the smallest symbol that holds the bytes.
    const std::unique_ptr<QRcode, QrCodeFree> code(
        QRcode_encodeData(static_cast<int>(text.size()),
                          reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M));
    if (!code)
        return std::nullopt;
    const int width = code->width;
    // A symbol 21 modules wide gives a side of 21 + 2 * 4 = 29.
    const std::string side = std::to_string(width + 2 * kQuietZone);
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + ' ' + side +
        "\" shape-rendering=\"crispEdges\">"
        "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/><path fill=\"#000\" d=\"";
    // The offset leaves the margin free: a dark module at (0, 0) becomes M4 4h1v1h-1z, a closed
    // unit square.
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            // The lowest bit of each module says whether it is dark.
            if (code->data[y * width + x] & 1)
                svg += 'M' + std::to_string(x + kQuietZone) + ' ' + std::to_string(y + kQuietZone) +
                       "h1v1h-1z";
    return svg + "\"/></svg>";
}

} // namespace tiklar
