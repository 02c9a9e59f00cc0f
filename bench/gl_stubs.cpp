// Empty stand-ins for every GL, GLU and GLUT call the show's drawing makes (platform/gl_calls.h),
// linked into frame_own_cpu ahead of the real libraries: what is left of a frame's time is the
// program's own work, with nothing handed to the driver.
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/gl_calls.h"

#include <cstring>

namespace {

// What the calls that give something back answer: no error, nothing enabled, an empty viewport,
// names counted from 1 (a list's name is never 0, which would mean none could be made).
namespace answer {

GLboolean IsEnabled(GLenum) { return GL_FALSE; }
void GetIntegerv(GLenum name, GLint* values) { std::memset(values, 0, (name == GL_VIEWPORT ? 4 : 1) * sizeof *values); }
GLenum GetError() { return GL_NO_ERROR; }
void GenTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        names[i] = GLuint(i + 1);
}
GLuint GenLists(GLsizei) { return 1; }
int quadric;
GLUquadric* NewQuadric() { return reinterpret_cast<GLUquadric*>(&quadric); }
int BitmapLength(void*, const unsigned char*) { return 0; }

} // namespace answer

} // namespace

template <class... Arguments>
void ignore(Arguments...)
{
}

#define STUB_call(prefix, entry, result, name, parameters, arguments) \
    result entry prefix##name parameters { ignore arguments; }
#define STUB_vertex STUB_call
#define STUB_query(prefix, entry, result, name, parameters, arguments) \
    result entry prefix##name parameters { return answer::name arguments; }

extern "C" {
#define STUB_GL(kind, result, name, parameters, arguments) STUB_##kind(gl, GLAPIENTRY, result, name, parameters, arguments)
#define STUB_GLU(kind, result, name, parameters, arguments) STUB_##kind(glu, GLAPIENTRY, result, name, parameters, arguments)
#define STUB_GLUT(kind, result, name, parameters, arguments) STUB_##kind(glut, FGAPIENTRY, result, name, parameters, arguments)
SHOW_GL_CALLS(STUB_GL)
SHOW_GLU_CALLS(STUB_GLU)
SHOW_GLUT_CALLS(STUB_GLUT)
}
