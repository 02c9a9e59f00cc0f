// Preloaded into the real show by web_llvmpipe.py: lets the show play for SWAP_RATE_WARMUP
// seconds (default 3), then counts the frames it swaps over SWAP_RATE_SECONDS (default 8) with
// the CPU time they took, the whole process's (its thread and llvmpipe's rasterisers) and the
// main thread's (the show's own work, the GL calls and the vertex stages), writes one line
//   swap-rate frames N seconds S process-cpu-ms P main-cpu-ms M
// to standard error and ends the process.
#include "platform/clock.h"
#include "platform/interpose.h"
#include "platform/process_end.h"

#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>

namespace {

double secondsFrom(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    const double value = text ? std::atof(text) : 0.0;
    return value > 0.0 ? value : fallback;
}

struct Reading {
    double wall, process, main;
};

Reading now()
{
    return {monotonicMs(), processCpuMs(), threadCpuMs()};
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static auto real = reinterpret_cast<void (*)(Display*, GLXDrawable)>(nextDefinition("glXSwapBuffers"));
    static const double warmUpMs = 1000.0 * secondsFrom("SWAP_RATE_WARMUP", 3.0);
    static const double spanMs = 1000.0 * secondsFrom("SWAP_RATE_SECONDS", 8.0);
    static double firstMs = -1;
    static Reading start{};
    static long frames = -1; // -1: warming up
    real(display, drawable);
    const Reading r = now();
    if (firstMs < 0)
        firstMs = r.wall;
    if (frames < 0) {
        if (r.wall - firstMs >= warmUpMs) {
            start = r;
            frames = 0;
        }
        return;
    }
    ++frames;
    if (r.wall - start.wall >= spanMs) {
        std::fprintf(stderr, "swap-rate frames %ld seconds %.3f process-cpu-ms %.1f main-cpu-ms %.1f\n", frames,
                     (r.wall - start.wall) / 1000.0, r.process - start.process, r.main - start.main);
        std::fflush(stderr);
        endProcessNow(0);
    }
}
