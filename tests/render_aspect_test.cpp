// The picture's proportions at 960x540, 33 s: scene 2's grey sphere (radius 80 about the origin)
// found in the frame as the pixels whose surface, read back from the depth buffer through the
// camera and the picture's box, lies on that sphere. Stretched to the frame it is as much wider
// than high as the frame is; in the square box it is round.
#include "app/aspect.h"
#include "app/replay.h"
#include "app/show_state.h"
#include "capture/offscreen.h"
#include "scenes/cameras.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int frameWidth = 960;
constexpr int frameHeight = 540;
constexpr std::uint32_t sphereMomentMs = 33000;
constexpr double sphereRadius = 80.0;

struct Extent {
    int width = 0;
    int height = 0;
};

// The bounding box of the sphere's pixels in the frame at 33 s drawn with `aspect`.
Extent sphereExtent(const PictureAspect& aspect)
{
    closeOffscreen();
    setOffscreenAspect(aspect);
    std::string reason;
    const bool opened = openOffscreen(frameWidth, frameHeight, reason);
    setOffscreenAspect(PictureAspect{});
    EXPECT_TRUE(opened) << reason;
    if (!opened)
        return {};
    replayRunUntil(sphereMomentMs, showReplayFramesPerSecond);
    EXPECT_TRUE(renderOffscreenFrame(sphereMomentMs));
    std::vector<GLfloat> depth(std::size_t(frameWidth) * frameHeight);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());

    const PictureBox box = pictureBox(aspect, frameWidth, frameHeight);
    const GLint viewport[4] = {box.x, box.y, box.width, box.height};
    const CameraPose pose = placeScene2Camera(showState.sceneTime);
    GLdouble projection[16];
    GLdouble modelview[16];
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
        glLoadIdentity();
        gluPerspective(showLens.fovyDegrees, showLens.aspect, showLens.nearDistance, showLens.farDistance);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
        glLoadIdentity();
        gluLookAt(pose.eye[0], pose.eye[1], pose.eye[2], pose.centre[0], pose.centre[1], pose.centre[2],
                  pose.up[0], pose.up[1], pose.up[2]);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glPopMatrix();
    closeOffscreen();

    int left = frameWidth, right = -1, bottom = frameHeight, top = -1;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            const GLfloat z = depth[std::size_t(y) * frameWidth + x];
            if (z >= 1.0f)
                continue;
            GLdouble p[3];
            gluUnProject(x + 0.5, y + 0.5, z, modelview, projection, viewport, &p[0], &p[1], &p[2]);
            // GLUT's sphere of 80 slices lies within 0.1 of the true one; the depth's step at the
            // sphere's distance is far finer than the margin.
            if (std::abs(std::hypot(p[0], p[1], p[2]) - sphereRadius) > 1.0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    if (right < 0)
        return {};
    return {right - left + 1, top - bottom + 1};
}

TEST(AspectRender, TheSphereIsStretchedWithTheFrameAndRoundInTheSquareBox)
{
    if (access("./iroiro/syfyd.bmp", R_OK) != 0)
        GTEST_FAIL() << "no ./iroiro/syfyd.bmp: run the rendering tests from the build folder after a full build";
    PictureAspect square;
    ASSERT_TRUE(parseAspect("square", square));

    const Extent stretched = sphereExtent(PictureAspect{});
    const Extent round = sphereExtent(square);
    std::printf("sphere at 33 s, 960x540: stretch %dx%d px, square %dx%d px\n", stretched.width, stretched.height,
                round.width, round.height);
    ASSERT_GT(stretched.height, 50) << "the sphere was not found in the stretched frame";
    ASSERT_GT(round.height, 50) << "the sphere was not found in the square box";
    EXPECT_NEAR(double(stretched.width) / stretched.height, double(frameWidth) / frameHeight, 0.03)
        << "stretched, the sphere is as much wider than high as the frame";
    EXPECT_NEAR(double(round.width) / round.height, 1.0, 0.02) << "in the square box the sphere is round";
    EXPECT_NEAR(round.height, stretched.height, 2) << "the square box is the frame's height high";
}

} // namespace
