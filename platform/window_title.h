// The show's window title: the program's path as it was started (argv[0]), whole in any folder.
#pragma once

// Called once the window exists (glutCreateWindow with argv[0]). Windows: GLUT titles the window
// through the ANSI window API, whose code page turns a folder named outside it into '?': the
// title is set again through the wide API from the wide command line's first word. X11: nothing
// here; the window's properties carry the title as UTF-8 too (_NET_WM_NAME, platform/linux/
// window_class.cpp), when it holds more than ASCII. The page: nothing.
void keepProgramTitle();
