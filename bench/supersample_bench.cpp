// A capture's frame at each supersampling factor: what showcap spends per frame before the PNG or
// the video encoder, at 960 x 540 and 1920 x 1080 on this machine's OpenGL (llvmpipe without a
// GPU).
//
//   supersample_bench [--size WxH]... [--frames N] [--passes N]
//
// For each size and factor 1 to 4, the offscreen renderer opens with that factor and draws
// --frames frames of a 60 fps run from 33 s (scene 2's cube waves and the sky cube) and from 78 s
// (scene 4's spirals and the dashed path), each timed in two parts: drawing, to the end of
// glFinish, and the read-back with the box filter down to the picture's size (readOffscreenPixels,
// which at factor 1 is the read-back alone). Of --passes passes, the one with the lowest median
// total is printed (other load only ever slows a pass down), with the ratio to factor 1 and the
// load average at the end of the run.
//
// Run from the build folder, where ./iroiro/ holds the pictures.
#include "bench_stats.h"

#include "app/replay.h"
#include "capture/offscreen.h"
#include "capture/supersample.h"
#include "facts/sizes.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Size {
    int width, height;
};

struct Options {
    std::vector<Size> sizes;
    int frames = 30;
    int passes = 3;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--size" && hasValue) {
            int width = 0, height = 0;
            if (!parseSize(argv[++i], largestBenchSide, width, height))
                return false;
            options.sizes.push_back({width, height});
        } else if (arg == "--frames" && hasValue) {
            options.frames = std::atoi(argv[++i]);
        } else if (arg == "--passes" && hasValue) {
            options.passes = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    if (options.sizes.empty())
        options.sizes = {{defaultCaptureWidth / 2, defaultCaptureHeight / 2}, {defaultCaptureWidth, defaultCaptureHeight}};
    return options.frames > 0 && options.passes > 0;
}

struct PassTimes {
    Timing draw, read, total;
};

// One pass: the run rebuilt just before `fromMs`, then `frames` frames of it.
PassTimes timePass(std::uint32_t fromMs, int frames)
{
    replayRunUntil(fromMs, showReplayFramesPerSecond);
    std::vector<double> draw, read, total;
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < frames; ++i) {
        const std::uint32_t t = runFrameTime(firstFrameFrom(fromMs, showReplayFramesPerSecond) + std::uint64_t(i),
                                             showReplayFramesPerSecond);
        const double start = monotonicMs();
        renderOffscreenFrame(t);
        glFinish();
        const double drawn = monotonicMs();
        readOffscreenPixels(rgb);
        const double done = monotonicMs();
        draw.push_back(drawn - start);
        read.push_back(done - drawn);
        total.push_back(done - start);
    }
    return {summarise(draw), summarise(read), summarise(total)};
}

std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one.empty() ? "unknown" : one;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: supersample_bench [--size WxH]... [--frames N] [--passes N]\n");
        return 2;
    }
    struct Moment {
        const char* what;
        std::uint32_t ms;
    };
    const Moment moments[] = {{"33 s, cube waves", 33000}, {"78 s, spirals", 78000}};
    for (const Size& size : options.sizes) {
        std::printf("\n%d x %d, %d frames each, least disturbed of %d passes (ms per frame, medians)\n", size.width,
                    size.height, options.frames, options.passes);
        std::printf("  moment              N   draw   read+filter   total   total / N=1\n");
        for (const Moment& moment : moments) {
            double single = 0;
            for (int factor = 1; factor <= largestSupersample; ++factor) {
                setOffscreenSupersample(factor);
                std::string reason;
                if (!openOffscreen(size.width, size.height, reason)) {
                    std::printf("  %-18s %2d   cannot open: %s\n", moment.what, factor, reason.c_str());
                    continue;
                }
                timePass(moment.ms, 3); // llvmpipe compiles the scene's shaders
                PassTimes best{};
                for (int pass = 0; pass < options.passes; ++pass) {
                    const PassTimes times = timePass(moment.ms, options.frames);
                    if (pass == 0 || times.total.median < best.total.median)
                        best = times;
                }
                closeOffscreen();
                if (factor == 1)
                    single = best.total.median;
                std::printf("  %-18s %2d %7.2f %13.2f %7.2f %10.2fx\n", moment.what, factor, best.draw.median,
                            best.read.median, best.total.median, best.total.median / single);
            }
        }
    }
    setOffscreenSupersample(1);
    std::printf("\nload average (1 min) at the end: %s\n", loadAverage().c_str());
    return 0;
}
