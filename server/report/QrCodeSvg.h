#pragma once

#include <optional>
#include <string>

namespace tiklar {

// The text as a QR code (error correction M), drawn as an SVG picture: one
// path of dark modules on white, with the quiet zone of four modules around
// it. nullopt when the text is too long for a QR code.
std::optional<std::string> QrCodeSvg(const std::string& text);

} // namespace tiklar
