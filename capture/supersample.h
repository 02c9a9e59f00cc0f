// Supersampling a capture: the factors there are, and bringing a picture drawn that many times
// larger down to its size, each pixel the mean of the factor x factor drawn pixels it covers.
#pragma once

#include <cstdint>
#include <vector>

// Each side drawn 1 (no supersampling) to this many times larger.
inline constexpr int largestSupersample = 4;

// `samples` holds (width * factor) x (height * factor) RGB pixels, rows packed; `rgb` becomes the
// width x height picture, rows in the same order, each channel the rounded mean of its block's.
// The mean is of the stored 8-bit values, as a multisampled framebuffer's resolve takes it and as
// the show blends: no conversion to linear light.
void boxFilterDown(const std::vector<std::uint8_t>& samples, int width, int height, int factor,
                   std::vector<std::uint8_t>& rgb);
