// The picture's box in the window.
#include "app/aspect.h"

#include <algorithm>
#include <cstdint>

namespace {

// A count from 1 to largestAspectSide, digits only (leading zeros are fine).
bool parseSide(const std::string& text, int& side)
{
    // Any sign, space or other non-digit is refused before any arithmetic, so "+16", " 9" and ""
    // all fail.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    long long value = 0;
    for (char c : text)
        value = std::min(value * 10 + (c - '0'), 1LL << 40);
    // Clamped to largestAspectSide + 1 before narrowing to int, so an oversized count becomes one
    // past the limit and fails the test below. "0" or "000" gives 0 and fails too.
    side = int(std::min<long long>(value, largestAspectSide + 1));
    return side >= 1 && side <= largestAspectSide;
}

} // namespace

bool parseAspect(const std::string& text, PictureAspect& aspect)
{
    // Only the exact lowercase words match. "Stretch" falls through to the W:H parse and fails for
    // lack of a colon.
    if (text == "stretch" || text == "square") {
        // Reset so that width and height go back to 1:1 for the named kinds.
        aspect = PictureAspect{};
        aspect.kind = text == "stretch" ? PictureAspect::Kind::stretch : PictureAspect::Kind::square;
        return true;
    }
    // The split is at the first colon, so "16:9:1" leaves "9:1" as the height, which parseSide
    // refuses.
    const std::size_t colon = text.find(':');
    int w = 0, h = 0;
    // On any failure `aspect` is left untouched.
    if (colon == std::string::npos || !parseSide(text.substr(0, colon), w) || !parseSide(text.substr(colon + 1), h))
        return false;
    aspect.kind = PictureAspect::Kind::ratio;
    aspect.width = w;
    aspect.height = h;
    return true;
}

std::string aspectAdvice()
{
    return "give stretch, square or W:H (such as 16:9), each side from 1 to " + std::to_string(largestAspectSide);
}

std::string aspectName(const PictureAspect& aspect)
{
    switch (aspect.kind) {
    case PictureAspect::Kind::stretch: return "stretch";
    case PictureAspect::Kind::square: return "square";
    case PictureAspect::Kind::ratio: break;
    }
    return std::to_string(aspect.width) + ":" + std::to_string(aspect.height);
}

PictureBox pictureBox(const PictureAspect& aspect, int width, int height)
{
    if (aspect.kind == PictureAspect::Kind::stretch)
        return {0, 0, width, height};
    // Square is handled as a 1:1 ratio.
    const std::int64_t w = aspect.kind == PictureAspect::Kind::square ? 1 : aspect.width;
    const std::int64_t h = aspect.kind == PictureAspect::Kind::square ? 1 : aspect.height;
    PictureBox box;
    // Compares the window's shape with w:h by cross-multiplying in 64 bits, with no division. For
    // 1920x1080 at 4:3, 5760 >= 4320, so the box takes the full height.
    if (std::int64_t(width) * h >= std::int64_t(height) * w) { // the window is wider: bars left and right
        box.height = height;
        // Adding h/2 rounds to the nearest pixel. For the example, (1080*4 + 1) / 3 = 1440.
        box.width = int((std::int64_t(height) * w + h / 2) / h);
    } else {
        box.width = width;
        box.height = int((std::int64_t(width) * h + w / 2) / w);
    }
    // The box is kept at least 1x1 and no larger than the window, even for a zero or negative
    // window size.
    box.width = std::clamp(box.width, 1, std::max(1, width));
    box.height = std::clamp(box.height, 1, std::max(1, height));
    // Centred, with an odd leftover pixel going right or up. For the example, x = (1920 - 1440) /
    // 2 = 240.
    box.x = (width - box.width) / 2;
    box.y = (height - box.height) / 2;
    return box;
}
