// The show in a page: a WebGL 2 canvas that fills it (a landscape box across it when the page
// is upright), the options its address gives (?at=SECONDS, ?still, ?loop, ?window), the frames
// through requestAnimationFrame on the show clock, and the keys of the desktop show. With ?still
// the page draws the one frame a run carries into the chosen moment (the frame showcap's `frame`
// writes) and stops there, silent.
#include "app/aspect.h"
#include "app/controls.h"
#include "app/data_files.h"
#include "app/drawing_state.h"
#include "app/frame.h"
#include "app/music.h"
#include "app/overlay.h"
#include "app/player.h"
#include "app/replay.h"
#include "app/show_clock.h"
#include "app/show_options.h"
#include "app/show_state.h"
#include "app/status_line.h"
#include "facts/timeline.h"
#include "platform/web/gl/bitmap_font.h"
#include "platform/web/gl/gl_compat.h"
#include "platform/web/sound_step.h"

#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <string>

namespace {

struct PageOptions {
    std::uint32_t atMs = 0;
    bool still = false;
    bool loop = false;
    bool window = false;
    std::string atError; // what the desktop's --at says of a ?at it refuses; empty when good or not given
};

// The address's ?at value as it stands; false when there is none.
bool addressAt(std::string& value)
{
    const int length = EM_ASM_INT({
        const value = new URLSearchParams(window.location.search).get("at");
        return value === null ? -1 : lengthBytesUTF8(value);
    });
    if (length < 0)
        return false;
    value.assign(std::size_t(length) + 1, '\0');
    EM_ASM({ stringToUTF8(new URLSearchParams(window.location.search).get("at"), $0, $1); }, value.data(), length + 1);
    value.resize(std::size_t(length));
    return true;
}

PageOptions readAddress()
{
    PageOptions options;
    std::string at;
    SharedOptions shared;
    // Taken as the desktop's --at takes it, and refused with its words.
    if (addressAt(at) && applySharedOption("--at", at, shared, options.atError))
        options.atMs = shared.atMs;
    options.still = EM_ASM_INT({ return new URLSearchParams(window.location.search).has("still") ? 1 : 0; }) != 0;
    options.loop = EM_ASM_INT({ return new URLSearchParams(window.location.search).has("loop") ? 1 : 0; }) != 0;
    options.window = EM_ASM_INT({ return new URLSearchParams(window.location.search).has("window") ? 1 : 0; }) != 0;
    return options;
}

PageOptions page;
bool playing = false; // Play was pressed: the frames come one per animation frame until the end
bool ended = false;
std::uint64_t framesDrawn = 0;
int canvasWidth = 0; // the canvas's drawing buffer, in the screen's pixels
int canvasHeight = 0;
// The show time of the picture on the canvas while no frames come by themselves (before Play, a
// still, after the end): drawn again when the canvas changes size.
std::uint32_t heldFrameMs = 0;

// Tells the page's script how things stand: "first-frame", "still", "playing", "ended".
void announce(const char* what)
{
    EM_ASM({
        const what = UTF8ToString($0);
        document.body.dataset.show = what;
        if (Module.onShow)
            Module.onShow(what);
    }, what);
}

// Whether the notice is up: its OK first, the keys meanwhile are its own.
bool noticeOpen()
{
    return EM_ASM_INT({ return Module.noticeOpen && Module.noticeOpen() ? 1 : 0; }) != 0;
}

void carryOut(const WindowChanges& changes)
{
    if (changes.quit) {
        ended = true;
        return;
    }
    if (changes.screen == WindowChanges::Screen::enterFullScreen)
        EM_ASM({ if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(function() {}); });
    else if (changes.screen == WindowChanges::Screen::leaveFullScreen)
        EM_ASM({ if (document.fullscreenElement) document.exitFullscreen().catch(function() {}); });
    if (changes.reshape)
        reshapeForAspect(pictureAspect(), canvasWidth, canvasHeight);
    // A redisplay needs nothing: the frames come one per animation frame, paused too; the page
    // has no window to place.
}

// One frame of the playing show: the desktop display callback's steps, without the swap (the
// browser shows the canvas when the callback returns).
void displayFrame()
{
    const std::uint32_t showTimeMs = frameClockStep();
    if (showState.scene == endScene) {
        // The desktop program ends here; the page keeps the last frame it drew.
        ended = true;
        return;
    }
    drawWindowFrame(showTimeMs, canvasWidth, canvasHeight);
    compatFlush();
    heldFrameMs = showTimeMs;
    ++framesDrawn;
    carryOut(afterFrame(showTimeMs));
}

// The picture held on the canvas, drawn again as a run rebuilt at its moment draws it.
void drawHeldFrame()
{
    if (heldFrameMs >= std::uint32_t(showEndMs))
        return; // a still past the end: nothing to draw
    rebuildRunAt(heldFrameMs);
    drawFrameAt(heldFrameMs);
    blackenBars(pictureAspect(), canvasWidth, canvasHeight);
    compatFlush();
}

// The canvas's drawing buffer: the canvas's box on the page (Module.canvasBox: the page's inside,
// or a landscape box across a portrait page), else the page's inside, in the screen's pixels.
void windowSize(int& width, int& height)
{
    // The status line as large on the screen at any pixel density.
    const int density = EM_ASM_INT({ return Math.max(1, Math.round(window.devicePixelRatio || 1)); });
    setStatusLineScale(density);
    setBitmapFontZoom(density);
    width = EM_ASM_INT({
        const box = Module.canvasBox ? Module.canvasBox()[0] : window.innerWidth;
        return Math.max(1, Math.round(box * (window.devicePixelRatio || 1)));
    });
    height = EM_ASM_INT({
        const box = Module.canvasBox ? Module.canvasBox()[1] : window.innerHeight;
        return Math.max(1, Math.round(box * (window.devicePixelRatio || 1)));
    });
}

// A new size of the page (resized, in or out of full screen, zoomed): the canvas's drawing
// buffer takes it, and the picture is drawn at it, by the next frame while the show plays,
// at once otherwise.
void followWindowSize()
{
    int width = 0, height = 0;
    windowSize(width, height);
    if (width == canvasWidth && height == canvasHeight)
        return;
    canvasWidth = width;
    canvasHeight = height;
    emscripten_set_canvas_element_size("#canvas", width, height);
    reshapeForAspect(pictureAspect(), width, height);
    if (!playing || ended)
        drawHeldFrame();
}

EM_BOOL windowResized(int, const EmscriptenUiEvent*, void*)
{
    followWindowSize();
    return EM_FALSE;
}

EM_BOOL fullScreenChanged(int, const EmscriptenFullscreenChangeEvent*, void*)
{
    followWindowSize();
    return EM_FALSE;
}

// The sound held to the show's clock between frames as well: a slow frame would leave a slipped
// sound as it is until the frame is done.
void keepSoundInStep(void*)
{
    if (!ended && showState.clockStarted)
        keepSoundtrackInStep(showTimeNow());
}

void endShow()
{
    ended = true;
    pauseMusic();
    // The last frame drawn again without the status line a key may have left on it: what stays
    // on the page is the show's own picture.
    drawHeldFrame();
    announce("ended");
}

EM_BOOL animationFrame(double, void*)
{
    if (!ended)
        displayFrame();
    if (ended) {
        endShow();
        return EM_FALSE;
    }
    return EM_TRUE;
}

EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* event, void*)
{
    if (ended || noticeOpen())
        return EM_FALSE;
    const std::string key = event->key;
    if (key == "Escape") {
        // Where the desktop program exits: the next animation frame ends the show.
        ended = true;
        return EM_TRUE;
    }
    const Control control = controlForKeyName(key);
    if (control == Control::none)
        return EM_FALSE;
    carryOut(applyControl(control));
    return EM_TRUE;
}

} // namespace

// Called by the page's Play button (and Space or Return before the show starts): the sound may
// start now that the viewer has acted.
extern "C" EMSCRIPTEN_KEEPALIVE void startShow()
{
    if (page.still || playing)
        return;
    playing = true;
    // The run starts afresh from the moment the first frame showed, as the desktop's does.
    rebuildRunAt(page.atMs);
    openMusic();
    // The clock and the sound start together, now: the first animation frame may come a while
    // later (going full screen, say), and the sound does not wait for it.
    startPlaying(page.atMs);
    // The show's full screen, now that the viewer has acted (browsers allow it only then).
    if (!page.window)
        carryOut({false, false, WindowChanges::Screen::enterFullScreen, false, {}});
    announce("playing");
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, keyDown);
    emscripten_request_animation_frame_loop(animationFrame, nullptr);
    emscripten_set_interval(keepSoundInStep, soundCheckEveryMs, nullptr);
}

// The show time of the frame on the canvas, for the page's script and its tests.
extern "C" EMSCRIPTEN_KEEPALIVE double showTime()
{
    if (ended)
        return double(heldFrameMs); // the last frame, drawn again at the end as a rebuilt run draws it
    return double(showTimeNow());
}

// What the page has drawn so far, for benchmarks: 0 the frames, 1 the layer's draw calls, 2 its
// state uploads before draws, 3 its buffer and texture uploads, 4 its state changes.
extern "C" EMSCRIPTEN_KEEPALIVE double pageCount(int which)
{
    const CompatCounts counts = compatCounts();
    switch (which) {
    case 0: return double(framesDrawn);
    case 1: return double(counts.drawCalls);
    case 2: return double(counts.stateUploads);
    case 3: return double(counts.bufferUploads);
    case 4: return double(counts.stateChanges);
    default: return 0.0;
    }
}

int main()
{
    page = readAddress();
    if (!page.atError.empty()) {
        // A start time the show does not have, refused as the desktop's --at refuses it: said on
        // the page, which offers to start from 0 s instead.
        EM_ASM({ if (Module.onAddressError) Module.onAddressError(UTF8ToString($0)); }, page.atError.c_str());
        announce("bad-at");
        return 0;
    }
    windowSize(canvasWidth, canvasHeight);
    emscripten_set_canvas_element_size("#canvas", canvasWidth, canvasHeight);

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS ||
        !initCompatLayer(canvasWidth, canvasHeight)) {
        announce("no-webgl2");
        return 0;
    }

    setFirstFrameTime(page.atMs);
    if (!initDrawing())
        return 0;
    reshapeWindow(canvasWidth, canvasHeight);
    initControls(!page.window, canvasWidth, canvasHeight, page.loop);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, windowResized);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, fullScreenChanged);

    if (page.still) {
        // The frame showcap's `frame` draws: the run rebuilt up to it, then the frame itself.
        constexpr int fps = showReplayFramesPerSecond;
        replayRunUntil(page.atMs, fps);
        const std::uint32_t frameMs = runFrameTime(firstFrameFrom(page.atMs, fps), fps);
        heldFrameMs = frameMs;
        if (frameMs < std::uint32_t(showEndMs))
            drawFrameAt(frameMs);
        compatFlush();
        announce("still");
        return 0;
    }

    // The first frame, drawn and held until Play.
    heldFrameMs = page.atMs;
    if (page.atMs > 0)
        replayShowUntil(page.atMs);
    drawFrameAt(page.atMs);
    compatFlush();
    announce("first-frame");
    return 0;
}
