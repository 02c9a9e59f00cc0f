// The status line's bitmap font in the page: a 9 x 15 cell, glyphs drawn at a window position.
#pragma once

inline constexpr int bitmapFontAdvance = 9;

// Draws the glyph of `character` with its origin (the baseline's left end) at window position
// x, y in `color`.
void drawBitmapGlyph(int character, double x, double y, const float color[4]);

// Each of the font's pixels drawn as `zoom` x `zoom` window pixels, and the raster moved on as
// far, from now on (1 at first): the status line on a screen of that pixel density.
void setBitmapFontZoom(int zoom);
int bitmapFontZoom();
