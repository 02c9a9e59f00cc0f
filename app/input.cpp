// The keys and the controls they ask for.
#include "app/input.h"

#include <GL/freeglut.h> // the special keys' codes

Control controlForKey(unsigned char key)
{
    switch (key) {
    // Letters map alike in either case, while punctuation and digits have one form each.
    case ' ': return Control::togglePause;
    case 'q': case 'Q': return Control::quit;
    case 'f': case 'F': return Control::toggleFullScreen;
    case 'l': case 'L': return Control::toggleLoop;
    case 'm': case 'M': return Control::toggleMute;
    case 's': case 'S': return Control::screenshot;
    case 'a': case 'A': return Control::cycleAspect;
    // Each volume direction has two keys: '9' or '-' for down, '0' or '+' for up.
    case '9': case '-': return Control::volumeDown;
    case '0': case '+': return Control::volumeUp;
    case '.': return Control::stepForward;
    case ',': return Control::stepBack;
    // Any other character gives none, so an unmapped key changes nothing.
    default: return Control::none;
    }
}

Control controlForSpecialKey(int key)
{
    switch (key) {
    case GLUT_KEY_RIGHT: return Control::forward;
    case GLUT_KEY_LEFT: return Control::back;
    case GLUT_KEY_PAGE_UP: return Control::previousScene;
    case GLUT_KEY_PAGE_DOWN: return Control::nextScene;
    case GLUT_KEY_HOME: return Control::restart;
    // F11 and 'f' ask for the same toggle.
    case GLUT_KEY_F11: return Control::toggleFullScreen;
    default: return Control::none;
    }
}

Control controlForKeyName(const std::string& name)
{
    // Page names are turned into GLUT codes and passed through controlForSpecialKey, so a key maps
    // the same way from either source.
    if (name == "ArrowRight") return controlForSpecialKey(GLUT_KEY_RIGHT);
    if (name == "ArrowLeft") return controlForSpecialKey(GLUT_KEY_LEFT);
    if (name == "PageUp") return controlForSpecialKey(GLUT_KEY_PAGE_UP);
    if (name == "PageDown") return controlForSpecialKey(GLUT_KEY_PAGE_DOWN);
    if (name == "Home") return controlForSpecialKey(GLUT_KEY_HOME);
    if (name == "F11") return controlForSpecialKey(GLUT_KEY_F11);
    // A one-character name takes the character mapping (" " is Space, "q" quits). Longer names
    // match case-sensitively, so "arrowright" or a multi-byte character gives none.
    if (name.size() == 1) return controlForKey(static_cast<unsigned char>(name[0]));
    return Control::none;
}
