// Stand-ins for every GL, GLU and GLUT call the show's drawing makes (platform/gl_calls.h), linked
// into the trace tests ahead of the real libraries: each call is written down with its arguments
// instead of drawn. Per-vertex calls are not written down (the lists hold those).
#include "trace/gl_recorder.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/gl_calls.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

std::vector<std::string>& recordedCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

namespace {

std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// An argument as written down: a number as itself, a vector of floats as its four values, a
// matrix of doubles as its sixteen, the quadric as "quadric" (its address would keep traces from
// comparing); other pointers (arrays, pixels, text, names given back) not at all.
void write(std::string& call, bool& first, const std::string& text)
{
    call += (first ? "" : ", ") + text;
    first = false;
}

template <class Argument>
void write(std::string& call, bool& first, Argument value)
{
    if constexpr (std::is_arithmetic_v<Argument>)
        write(call, first, number(double(value)));
    else if constexpr (std::is_same_v<Argument, const GLfloat*>)
        for (int i = 0; i < 4; ++i)
            write(call, first, number(value[i]));
    else if constexpr (std::is_same_v<Argument, const GLdouble*>)
        for (int i = 0; i < 16; ++i)
            write(call, first, number(value[i]));
    else if constexpr (std::is_same_v<Argument, GLUquadric*>)
        write(call, first, std::string("quadric"));
}

template <class... Arguments>
void record(const char* name, Arguments... arguments)
{
    std::string call = std::string(name) + "(";
    [[maybe_unused]] bool first = true; // unread by a call without arguments
    (write(call, first, arguments), ...);
    recordedCalls().push_back(call + ")");
}

template <class... Arguments>
void ignore(Arguments...)
{
}

GLuint nextList = firstRecordedListName;
int quadric;

// What the calls that give something back answer, each written down too: no error, nothing
// enabled, an empty viewport, texture names from 1, list names from firstRecordedListName.
namespace answer {

GLboolean IsEnabled(GLenum cap)
{
    record("glIsEnabled", cap);
    return GL_FALSE;
}
void GetIntegerv(GLenum name, GLint* values)
{
    record("glGetIntegerv", name);
    std::memset(values, 0, (name == GL_VIEWPORT ? 4 : 1) * sizeof *values);
}
GLenum GetError() { return GL_NO_ERROR; }
void GenTextures(GLsizei n, GLuint* names)
{
    record("glGenTextures", n);
    for (GLsizei i = 0; i < n; ++i)
        names[i] = GLuint(i + 1);
}
GLuint GenLists(GLsizei count)
{
    record("glGenLists", count);
    const GLuint first = nextList;
    nextList += GLuint(count);
    return first;
}
GLUquadric* NewQuadric()
{
    record("gluNewQuadric");
    return reinterpret_cast<GLUquadric*>(&quadric);
}
int BitmapLength(void*, const unsigned char*) { return 0; }

} // namespace answer

} // namespace

#define RECORD_call(prefix, entry, result, name, parameters, arguments) \
    result entry prefix##name parameters { record(#prefix #name RECORD_ARGUMENTS arguments); }
#define RECORD_ARGUMENTS(...) __VA_OPT__(, ) __VA_ARGS__
#define RECORD_vertex(prefix, entry, result, name, parameters, arguments) \
    result entry prefix##name parameters { ignore arguments; }
#define RECORD_query(prefix, entry, result, name, parameters, arguments) \
    result entry prefix##name parameters { return answer::name arguments; }

extern "C" {
#define RECORD_GL(kind, result, name, parameters, arguments) RECORD_##kind(gl, GLAPIENTRY, result, name, parameters, arguments)
#define RECORD_GLU(kind, result, name, parameters, arguments) RECORD_##kind(glu, GLAPIENTRY, result, name, parameters, arguments)
#define RECORD_GLUT(kind, result, name, parameters, arguments) RECORD_##kind(glut, FGAPIENTRY, result, name, parameters, arguments)
SHOW_GL_CALLS(RECORD_GL)
SHOW_GLU_CALLS(RECORD_GLU)
SHOW_GLUT_CALLS(RECORD_GLUT)
}
