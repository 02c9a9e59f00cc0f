// showcap --supersample against a reference: the same moment drawn by the offscreen renderer at
// 3840x2160 (four times 960x540, its line widths and stipple four times too) and box-filtered down
// here, by code of this test's own rather than showcap's filter. The staircase measure counts the
// pixels of a 960x540 frame whose largest channel is more than 24 levels off the reference; the
// spirals' width is their ink (a box filter keeps a line's width times its length).
#include "support/command.h"
#include "support/pictures.h"
#include "support/temp_folder.h"

#include "app/replay.h"
#include "capture/offscreen.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int pictureWidth = 960;
constexpr int pictureHeight = 540;
constexpr int referenceFactor = 4;
constexpr int staircaseTolerance = 24;

// The frame of a 60 fps run at `showTimeMs`, drawn at `factor` times the picture's size, as the
// renderer's framebuffer holds it (rows bottom-up), each pixel a block of `factor` x `factor`
// reduced here to its mean.
Picture referenceFrame(std::uint32_t showTimeMs)
{
    closeOffscreen();
    setOffscreenSupersample(referenceFactor);
    std::string reason;
    const bool opened = openOffscreen(pictureWidth, pictureHeight, reason);
    setOffscreenSupersample(1);
    EXPECT_TRUE(opened) << reason;
    if (!opened)
        return {};
    replayRunUntil(showTimeMs, showReplayFramesPerSecond);
    EXPECT_TRUE(renderOffscreenFrame(showTimeMs));
    std::vector<std::uint8_t> drawn;
    readOffscreenSamples(drawn);
    closeOffscreen();

    const int drawnWidth = pictureWidth * referenceFactor;
    EXPECT_EQ(drawn.size(), std::size_t(drawnWidth) * pictureHeight * referenceFactor * 3);
    Picture reference{pictureWidth, pictureHeight, std::string(std::size_t(pictureWidth) * pictureHeight * 3, '\0')};
    for (int y = 0; y < pictureHeight; ++y)
        for (int x = 0; x < pictureWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int dy = 0; dy < referenceFactor; ++dy)
                    for (int dx = 0; dx < referenceFactor; ++dx)
                        sum += drawn[((std::size_t(y) * referenceFactor + dy) * drawnWidth + std::size_t(x) * referenceFactor + dx) * 3 + c];
                reference.rgb[(std::size_t(y) * pictureWidth + x) * 3 + c] =
                    char(std::lround(sum / (referenceFactor * referenceFactor)));
            }
    return reference;
}

// showcap's frame at `at` seconds with --supersample `factor`, rows turned bottom-up.
Picture capturedFrame(const TempFolder& folder, const std::string& at, int factor)
{
    const std::string png = folder.path() + "/x" + std::to_string(factor) + ".png";
    const CommandResult run = runCommand("'" SHOWCAP_BINARY "' frame '" + png + "' --size " +
                                         std::to_string(pictureWidth) + "x" + std::to_string(pictureHeight) +
                                         " --at " + at + " --supersample " + std::to_string(factor) +
                                         " --data '" SHOW_BUILD_DIR "' >/dev/null");
    EXPECT_EQ(run.status, 0) << "showcap at " << at << " s, --supersample " << factor;
    const std::string topDown =
        runCommand("ffmpeg -nostdin -v error -i '" + png + "' -f rawvideo -pix_fmt rgb24 - 2>/dev/null").output;
    Picture picture{pictureWidth, pictureHeight, {}};
    const std::size_t row = std::size_t(pictureWidth) * 3;
    if (topDown.size() != row * pictureHeight)
        return picture;
    for (std::size_t y = pictureHeight; y-- > 0;)
        picture.rgb += topDown.substr(y * row, row);
    return picture;
}

// The spirals' ink: the red channel summed below the sky cube's band at the top (the sparkles'
// glows there are cyan and blue, with little red; the spirals are yellow and grey).
double spiralInk(const Picture& picture)
{
    const int lowestSkyRow = pictureHeight - pictureHeight / 5;
    double sum = 0;
    for (int y = 0; y < lowestSkyRow; ++y)
        for (int x = 0; x < pictureWidth; ++x)
            sum += static_cast<unsigned char>(picture.rgb[(std::size_t(y) * pictureWidth + x) * 3]);
    return sum;
}

struct StaircaseCase {
    const char* why;
    const char* at;
    std::uint32_t atMs;
    double plainAtLeast; // the staircase without supersampling: the measure sees it
    bool spirals;        // their width is measured
};

const StaircaseCase staircaseCases[] = {
    {"33 s: the sky cube's and the cube waves' edges", "33", 33000, 0.02, false},
    {"80 s: the spirals, lines 10 pixels wide, and the dashed path", "80", 80000, 0.01, true},
};

// The share of pixels off the reference, at most: without supersampling the staircase is there
// (at least the case's `plainAtLeast`), and each factor brings it down. A factor of 4 draws what the
// reference draws, so its frame differs only by the two filters' rounding; 3 is drawn on a
// raster of its own.
struct FactorBound {
    int factor;
    double atMost;
};
constexpr FactorBound factorBounds[] = {{2, 0.016}, {3, 0.008}, {4, 0.003}};

TEST(SupersampleCapture, EdgesComeCloseToTheReferenceAndSpiralsKeepTheirWidth)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    for (const StaircaseCase& c : staircaseCases) {
        SCOPED_TRACE(c.why);
        const Picture reference = referenceFrame(c.atMs);
        ASSERT_FALSE(reference.rgb.empty());
        const Picture plain = capturedFrame(folder, c.at, 1);
        const double plainShare = differingShare(plain, reference, staircaseTolerance);
        std::printf("%s s  --supersample 1: %.2f %% off the reference\n", c.at, plainShare * 100);
        EXPECT_GE(plainShare, c.plainAtLeast) << "the measure does not see the staircase";
        const double plainInk = spiralInk(plain);
        for (const FactorBound& bound : factorBounds) {
            const Picture smooth = capturedFrame(folder, c.at, bound.factor);
            const double share = differingShare(smooth, reference, staircaseTolerance);
            const double inkRatio = spiralInk(smooth) / plainInk;
            std::printf("%s s  --supersample %d: %.2f %% off the reference, ink %.3f of unsupersampled\n", c.at,
                        bound.factor, share * 100, inkRatio);
            EXPECT_LE(share, bound.atMost) << "--supersample " << bound.factor;
            if (c.spirals) {
                EXPECT_NEAR(inkRatio, 1.0, 0.10) << "--supersample " << bound.factor << ": lines thinner or thicker";
            }
        }
    }
}

} // namespace
