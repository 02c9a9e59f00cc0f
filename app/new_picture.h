// Pictures the show saves for the viewer (screenshots), GL-free: each PNG in a new file of its own,
// never over one that is there, a counter added to the name when it is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Names tried for one picture before giving up: far more than anyone saves of one moment.
constexpr int largestPictureCounter = 9999;

// The file name of the `counter`th picture saved under `stem`: STEM.png, then STEM-2.png, STEM-3.png...
std::string pictureFileName(const std::string& stem, int counter);

// Writes the width x height RGB picture `rgbBottomUp` (rows bottom-up, as GL reads them) as a PNG
// into `folder` ("" for the working folder) under the first free name of pictureFileName(stem,
// 1, 2, ...). A name taken by anything (a file, a link, a folder) is skipped and left as it is;
// nothing is left of a failed write. True with `written` the path written; false with a short
// reason in `error`.
bool writeNewPicture(const std::string& folder, const std::string& stem, int width, int height,
                     const std::vector<std::uint8_t>& rgbBottomUp, std::string& written, std::string& error);
