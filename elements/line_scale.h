// How many drawn pixels stand for one pixel of the picture: 1 in the show. A capture that draws
// each frame at N times its size and filters it down sets N, so that what GL counts in pixels
// (line widths, the stipple's repeat) keeps its shape in the finished picture.
#pragma once

namespace line_scale_detail {
inline int factor = 1;
}

// Set before the first frame of a context, and left alone while it draws.
inline void setLineScale(int factor)
{
    line_scale_detail::factor = factor;
}

inline int lineScale()
{
    return line_scale_detail::factor;
}

// A width given in the picture's pixels, in drawn pixels: `width` itself at scale 1.
inline float scaledLineWidth(float width)
{
    return width * float(lineScale());
}
