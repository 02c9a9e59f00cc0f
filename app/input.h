// The viewer's input: what a key asks for. A key becomes a Control, a request that the controls
// (app/controls.*) hand to the piece it belongs to; nothing here holds state or moves anything.
// With no key pressed no request is made, so the show stays the one it always was.
#pragma once

#include <string>

enum class Control {
    none,
    quit,             // q: ends the show with status 0, as Escape does
    togglePause,      // Space
    forward,          // Right: 10 s ahead, through skipForward
    back,             // Left: 10 s back, through skipBack
    previousScene,    // Page Up: the previous scene's start
    nextScene,        // Page Down: the next scene's start (past the last: the end)
    restart,          // Home: 0 s
    toggleFullScreen, // f, F11
    toggleLoop,       // l
    stepForward,      // . while paused: one 60 fps frame on
    stepBack,         // , while paused: one 60 fps frame back
    toggleMute,       // m
    volumeDown,       // 9 or -: 10 % quieter
    volumeUp,         // 0 or +: 10 % louder
    screenshot,       // s: the next frame, without the status line, into a PNG
    cycleAspect,      // a: stretch -> square -> stretch (any other aspect -> stretch)
};

// What a key does. Characters come from GLUT's keyboard callback (letters in either case; Escape
// is that callback's own), special keys from the special-key callback.
Control controlForKey(unsigned char key);
Control controlForSpecialKey(int key);

// The same for a key as a page names it ("ArrowRight", "PageUp", "F11", " ", "q"...). Escape
// is the page's own.
Control controlForKeyName(const std::string& name);
