// The GLUT calls the show's shared code makes, in the browser: the solids and the bitmap text
// (platform/web/gl/glut_shapes.cpp); glutSwapBuffers is declared, never made: the page ends its
// frames itself. The window, its callbacks and the main loop are the page's own
// (web/page.cpp).
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#define GLUT_BITMAP_9_BY_15 (reinterpret_cast<void*>(2))

// The special keys' numbers, as the keys reach the show's controls.
#define GLUT_KEY_F11 11
#define GLUT_KEY_LEFT 100
#define GLUT_KEY_UP 101
#define GLUT_KEY_RIGHT 102
#define GLUT_KEY_DOWN 103
#define GLUT_KEY_PAGE_UP 104
#define GLUT_KEY_PAGE_DOWN 105
#define GLUT_KEY_HOME 106
#define GLUT_KEY_END 107

#define SHOW_GLUT_DECLARE(kind, result, name, parameters, arguments) result glut##name parameters;
SHOW_GLUT_CALLS(SHOW_GLUT_DECLARE)
#undef SHOW_GLUT_DECLARE
