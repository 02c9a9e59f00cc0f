// The GLU calls the show makes, in the browser: the projection and viewing helpers and the
// quadric sphere, drawn through the GL compatibility layer.
#pragma once

#include <GL/gl.h>

#define GLU_SMOOTH 100000
#define GLU_FLAT 100001
#define GLU_NONE 100002

struct GLUquadric;
typedef GLUquadric GLUquadricObj;

#define SHOW_GLU_DECLARE(kind, result, name, parameters, arguments) result glu##name parameters;
SHOW_GLU_CALLS(SHOW_GLU_DECLARE)
#undef SHOW_GLU_DECLARE
