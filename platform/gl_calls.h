// The GL, GLU and GLUT calls the show's drawing makes, each written once: the page's headers
// declare them from these lists (platform/web/gl/include/GL/), the benchmarks' stand-ins
// (bench/gl_stubs.cpp) and the trace tests' recorder (tests/trace/gl_recorder.cpp) define them
// from them. A call the show starts to make is added here, and every one of those has it.
//
// Each list takes a macro X(kind, result, name, parameters, arguments), called once per entry:
// `name` without its library's prefix (gl, glu, glut), `parameters` the parenthesised parameter
// list with names, `arguments` those names in parentheses. `kind` is one of
//   call    state, matrices, drawing: a stand-in does nothing, a recorder writes it down;
//   vertex  a per-vertex value between glBegin and glEnd: left out of any record;
//   query   gives the caller something back (a result, or values written through a pointer):
//           each stand-in answers it in its own way.
// Include it after the GL, GLU and GLUT headers, whose types it names.
#pragma once

// The GL list, expanded by passing a macro taking (kind, result, name, parameters, arguments). A
// definer pastes the prefix onto `name`, so the Enable entry yields glEnable with the parameter
// list (GLenum cap) and the forwarded arguments (cap). Each parameter list and argument list is
// parenthesised, so its commas stay inside one macro argument. GetIntegerv and GenTextures return
// void yet are queries, because they write through a pointer. The Color calls are kind call, not
// vertex, so a recorder keeps them even between glBegin and glEnd. Every line but the last ends in
// a backslash, so a new entry goes before RasterPos2i or takes one.
#define SHOW_GL_CALLS(X)                                                                                     \
    X(call, void, Enable, (GLenum cap), (cap))                                                               \
    X(call, void, Disable, (GLenum cap), (cap))                                                              \
    X(query, GLboolean, IsEnabled, (GLenum cap), (cap))                                                      \
    X(call, void, EnableClientState, (GLenum array), (array))                                                \
    X(call, void, DisableClientState, (GLenum array), (array))                                               \
    X(call, void, Clear, (GLbitfield mask), (mask))                                                          \
    X(call, void, ClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),                 \
      (red, green, blue, alpha))                                                                             \
    X(call, void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))        \
    X(call, void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))         \
    X(call, void, ColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),              \
      (red, green, blue, alpha))                                                                             \
    X(query, void, GetIntegerv, (GLenum name, GLint * values), (name, values))                               \
    X(query, GLenum, GetError, (), ())                                                                       \
    X(call, void, Finish, (), ())                                                                            \
    X(call, void, Flush, (), ())                                                                             \
    X(call, void, MatrixMode, (GLenum mode), (mode))                                                         \
    X(call, void, LoadIdentity, (), ())                                                                      \
    X(call, void, PushMatrix, (), ())                                                                        \
    X(call, void, PopMatrix, (), ())                                                                         \
    X(call, void, MultMatrixd, (const GLdouble* m), (m))                                                     \
    X(call, void, Translated, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))                               \
    X(call, void, Translatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                  \
    X(call, void, Rotated, (GLdouble angle, GLdouble x, GLdouble y, GLdouble z), (angle, x, y, z))           \
    X(call, void, Rotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))               \
    X(call, void, Scaled, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))                                   \
    X(call, void, Scalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                      \
    X(call, void, Ortho, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,      \
                          GLdouble zFar),                                                                    \
      (left, right, bottom, top, zNear, zFar))                                                               \
    X(call, void, Frustum, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,    \
                            GLdouble zFar),                                                                  \
      (left, right, bottom, top, zNear, zFar))                                                               \
    X(call, void, Begin, (GLenum mode), (mode))                                                              \
    X(call, void, End, (), ())                                                                               \
    X(vertex, void, Vertex2f, (GLfloat x, GLfloat y), (x, y))                                                \
    X(vertex, void, Vertex2i, (GLint x, GLint y), (x, y))                                                    \
    X(vertex, void, Vertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                  \
    X(vertex, void, Vertex3d, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))                               \
    X(vertex, void, Vertex3fv, (const GLfloat* v), (v))                                                      \
    X(vertex, void, Vertex3dv, (const GLdouble* v), (v))                                                     \
    X(vertex, void, Normal3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                  \
    X(vertex, void, Normal3d, (GLdouble x, GLdouble y, GLdouble z), (x, y, z))                               \
    X(vertex, void, Normal3fv, (const GLfloat* v), (v))                                                      \
    X(vertex, void, Normal3dv, (const GLdouble* v), (v))                                                     \
    X(vertex, void, TexCoord2f, (GLfloat s, GLfloat t), (s, t))                                              \
    X(vertex, void, TexCoord2d, (GLdouble s, GLdouble t), (s, t))                                            \
    X(vertex, void, TexCoord4f, (GLfloat s, GLfloat t, GLfloat r, GLfloat q), (s, t, r, q))                  \
    X(call, void, Color3f, (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue))                   \
    X(call, void, Color4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha)) \
    X(call, void, Color4fv, (const GLfloat* v), (v))                                                         \
    X(call, void, Recti, (GLint x1, GLint y1, GLint x2, GLint y2), (x1, y1, x2, y2))                         \
    X(call, void, VertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),           \
      (size, type, stride, pointer))                                                                         \
    X(call, void, NormalPointer, (GLenum type, GLsizei stride, const GLvoid* pointer), (type, stride, pointer)) \
    X(call, void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))               \
    X(call, void, Lightfv, (GLenum light, GLenum name, const GLfloat* values), (light, name, values))        \
    X(call, void, Lightf, (GLenum light, GLenum name, GLfloat value), (light, name, value))                  \
    X(call, void, LightModelfv, (GLenum name, const GLfloat* values), (name, values))                        \
    X(call, void, Materialfv, (GLenum face, GLenum name, const GLfloat* values), (face, name, values))       \
    X(call, void, Materialf, (GLenum face, GLenum name, GLfloat value), (face, name, value))                 \
    X(call, void, ColorMaterial, (GLenum face, GLenum mode), (face, mode))                                   \
    X(call, void, BlendFunc, (GLenum source, GLenum destination), (source, destination))                     \
    X(call, void, DepthMask, (GLboolean flag), (flag))                                                       \
    X(call, void, DepthFunc, (GLenum func), (func))                                                          \
    X(call, void, CullFace, (GLenum mode), (mode))                                                           \
    X(call, void, FrontFace, (GLenum mode), (mode))                                                          \
    X(call, void, LineWidth, (GLfloat width), (width))                                                       \
    X(call, void, LineStipple, (GLint factor, GLushort pattern), (factor, pattern))                          \
    X(call, void, TexGeni, (GLenum coord, GLenum name, GLint param), (coord, name, param))                   \
    X(query, void, GenTextures, (GLsizei n, GLuint * names), (n, names))                                     \
    X(call, void, DeleteTextures, (GLsizei n, const GLuint* names), (n, names))                              \
    X(call, void, BindTexture, (GLenum target, GLuint name), (target, name))                                 \
    X(call, void, TexParameteri, (GLenum target, GLenum name, GLint param), (target, name, param))           \
    X(call, void, TexImage2D, (GLenum target, GLint level, GLint internalFormat, GLsizei width,              \
                               GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid* pixels), \
      (target, level, internalFormat, width, height, border, format, type, pixels))                          \
    X(call, void, PixelStorei, (GLenum name, GLint param), (name, param))                                    \
    X(call, void, PushClientAttrib, (GLbitfield mask), (mask))                                               \
    X(call, void, PopClientAttrib, (), ())                                                                   \
    X(call, void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,  \
                               GLvoid* pixels),                                                              \
      (x, y, width, height, format, type, pixels))                                                           \
    X(query, GLuint, GenLists, (GLsizei range), (range))                                                     \
    X(call, void, NewList, (GLuint list, GLenum mode), (list, mode))                                         \
    X(call, void, EndList, (), ())                                                                           \
    X(call, void, CallList, (GLuint list), (list))                                                           \
    X(call, void, DeleteLists, (GLuint list, GLsizei range), (list, range))                                  \
    X(call, void, PushAttrib, (GLbitfield mask), (mask))                                                     \
    X(call, void, PopAttrib, (), ())                                                                         \
    X(call, void, RasterPos2i, (GLint x, GLint y), (x, y))

// The GLU list, expanded the same way with the glu prefix: Perspective becomes gluPerspective,
// LookAt becomes gluLookAt. NewQuadric is its one query. Whatever defines it has to hand back a
// GLUquadric pointer that the later QuadricNormals, QuadricTexture, Sphere and DeleteQuadric
// entries are then given. Every other entry here is kind call, so a recorder writes each one down
// as a single call. None is a vertex.
#define SHOW_GLU_CALLS(X)                                                                                    \
    X(call, void, Perspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar),              \
      (fovy, aspect, zNear, zFar))                                                                           \
    X(call, void, LookAt, (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,  \
                           GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ),                      \
      (eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ))                                          \
    X(call, void, Ortho2D, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top),                   \
      (left, right, bottom, top))                                                                            \
    X(query, GLUquadric*, NewQuadric, (), ())                                                                \
    X(call, void, DeleteQuadric, (GLUquadric * quadric), (quadric))                                          \
    X(call, void, QuadricNormals, (GLUquadric * quadric, GLenum normals), (quadric, normals))                \
    X(call, void, QuadricTexture, (GLUquadric * quadric, GLboolean textureCoords), (quadric, textureCoords)) \
    X(call, void, Sphere, (GLUquadric * quadric, GLdouble radius, GLint slices, GLint stacks),               \
      (quadric, radius, slices, stacks))

// The solids, the bitmap text and the end of a frame on the desktop (the page ends its frames
// itself).
#define SHOW_GLUT_CALLS(X)                                                                                   \
    X(call, void, SolidSphere, (GLdouble radius, GLint slices, GLint stacks), (radius, slices, stacks))      \
    X(call, void, SolidCube, (GLdouble size), (size))                                                        \
    X(call, void, SolidCone, (GLdouble base, GLdouble height, GLint slices, GLint stacks),                   \
      (base, height, slices, stacks))                                                                        \
    X(query, int, BitmapLength, (void* font, const unsigned char* text), (font, text))                       \
    X(call, void, BitmapString, (void* font, const unsigned char* text), (font, text))                       \
    X(call, void, BitmapCharacter, (void* font, int character), (font, character))                           \
    X(call, void, SwapBuffers, (), ())
