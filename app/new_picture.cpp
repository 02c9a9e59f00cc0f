// A saved picture's bytes and name: the PNG encoding and the counter here, the exclusive creation
// of the file in the platform layer.
#include "app/new_picture.h"

#include "platform/whole_files.h"
#include "textures/png_encode.h"

// Traced: stem "shot" gives "shot.png" for counter 1 (or any counter below 2) and "shot-3.png" for
// counter 3.
std::string pictureFileName(const std::string& stem, int counter)
{
    std::string name = stem;
    if (counter > 1) {
        name += '-';
        name += std::to_string(counter);
    }
    name += ".png";
    return name;
}

bool writeNewPicture(const std::string& folder, const std::string& stem, int width, int height,
                     const std::vector<std::uint8_t>& rgbBottomUp, std::string& written, std::string& error)
{
    std::vector<std::uint8_t> png;
    // The PNG is encoded once, before any name is tried, so a failed encoding creates no file.
    if (!encodePng(width, height, rgbBottomUp, png)) {
        error = "the picture could not be encoded";
        return false;
    }
    // An empty folder adds no prefix, leaving the name relative to the working folder.
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    for (int counter = 1; counter <= largestPictureCounter; ++counter) {
        const std::string path = prefix + pictureFileName(stem, counter);
        // A taken name moves on to the next counter; any other failure stops at once, keeping the
        // error that writeNewFile set.
        switch (writeNewFile(path, png, error)) {
        case NewFile::written: written = path; return true;
        case NewFile::nameTaken: continue;
        case NewFile::failed: return false;
        }
    }
    // Reached only when every counter up to largestPictureCounter was taken; the message names the
    // first name tried.
    error = prefix + pictureFileName(stem, 1) + ": every name up to -" + std::to_string(largestPictureCounter) +
            " is taken";
    return false;
}
