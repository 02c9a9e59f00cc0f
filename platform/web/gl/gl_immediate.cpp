// Immediate mode and client arrays: the vertices of a primitive with the current values, turned
// into triangles and batched with those waiting of the same state (WaitingDraws).
#include "platform/web/gl/gl_layer.h"

namespace compat {

// The one pending group, shared with the display lists; every path that sends it goes through
// flushDraws.
WaitingDraws waiting;

namespace {

// Immediate mode
bool inBegin = false;
GLenum beginMode = 0;
// The vertices since gl1Begin, each with the current values it was given.
std::vector<Vertex> pending;

// Client arrays
bool vertexArray = false, normalArray = false;
// Only size, stride and pointer are kept. Every array is read as floats.
ClientArray vertexPointer, normalPointer;

// Triangles waiting go once they are this many (about 1 MB): what the layer holds back, and what
// one upload hands to the browser, stays bounded however many triangles a frame draws.
constexpr std::size_t maxWaitingVertices = 16384;

// The same route for glBegin/glEnd and client arrays: recorded into the list being compiled, else
// drawn or batched. Nothing is drawn while compiling.
void primitive(GLenum mode, std::vector<Vertex>& v)
{
    if (compilingList != 0)
        recordPrimitive(mode, v);
    else
        drawNow(mode, v);
}

void vertex(double x, double y, double z, double w)
{
    // Vertices outside glBegin/glEnd are dropped.
    if (!inBegin)
        return;
    Vertex v{};
    v.position[0] = float(x);
    v.position[1] = float(y);
    v.position[2] = float(z);
    v.position[3] = float(w);
    // The current values are copied now, so a glColor between two vertices changes only the later
    // one.
    std::memcpy(v.normal, state.normal, sizeof v.normal);
    std::memcpy(v.color, state.color, sizeof v.color);
    std::memcpy(v.texCoord, state.texCoord, sizeof v.texCoord);
    pending.push_back(v);
}

} // namespace

// Appends to `out` without clearing it. Vertices that do not complete a shape are dropped, for
// example the 7th of 7 GL_TRIANGLES vertices. Points and lines give nothing.
void triangulate(GLenum mode, const std::vector<Vertex>& v, std::vector<Vertex>& out)
{
    const std::size_t n = v.size();
    auto tri = [&](std::size_t a, std::size_t b, std::size_t c) {
        out.push_back(v[a]);
        out.push_back(v[b]);
        out.push_back(v[c]);
    };
    switch (mode) {
    case GL_TRIANGLES:
        for (std::size_t i = 0; i + 2 < n; i += 3)
            tri(i, i + 1, i + 2);
        break;
    case GL_TRIANGLE_STRIP:
        for (std::size_t i = 0; i + 2 < n; ++i)
            i % 2 == 0 ? tri(i, i + 1, i + 2) : tri(i + 1, i, i + 2);
        break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
        // n vertices give n-2 triangles around vertex 0. For example, 5 give (0,1,2), (0,2,3) and
        // (0,3,4).
        for (std::size_t i = 1; i + 1 < n; ++i)
            tri(0, i, i + 1);
        break;
    case GL_QUADS:
        // For example, 8 vertices give (0,1,2), (0,2,3), (4,5,6) and (4,6,7).
        for (std::size_t i = 0; i + 3 < n; i += 4) {
            tri(i, i + 1, i + 2);
            tri(i, i + 2, i + 3);
        }
        break;
    case GL_QUAD_STRIP:
        // Quad j is vertices 2j, 2j+1, 2j+3, 2j+2 in that order.
        for (std::size_t i = 0; i + 3 < n; i += 2) {
            tri(i, i + 1, i + 3);
            tri(i, i + 3, i + 2);
        }
        break;
    default: break;
    }
}

// Sends at most one draw of triangles, or one instanced draw per batch of a list. It always ends
// with nothing waiting, so with nothing waiting it only resets.
void flushDraws()
{
    WaitingDraws& w = waiting;
    if (w.kind == WaitingDraws::Kind::triangles && !w.vertices.empty()) {
        // The stream buffer is refilled whole at each flush.
        glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(w.vertices.size() * sizeof(Vertex)), w.vertices.data(),
                     GL_STREAM_DRAW);
        counts.bufferUploads++;
        // The group's own state and modelview are sent, not the current ones, which may have moved
        // on since.
        uploadState(w.state, &w.modelview);
        triangleAttributes(streamBuffer);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(w.vertices.size()));
        counts.drawCalls++;
    } else if (w.kind == WaitingDraws::Kind::instances && !w.instances.empty()) {
        // If the list is gone, its instances are dropped, and the reset below still runs.
        const auto found = lists.find(w.list);
        if (found != lists.end()) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(w.instances.size() * sizeof(float)), w.instances.data(),
                         GL_STREAM_DRAW);
            counts.bufferUploads++;
            uploadState(w.state, nullptr);
            // For example, 2500 floats make 100 instances. Each batch of the list is then one draw
            // of 100 copies.
            const int n = int(w.instances.size() / instanceFloats);
            for (const ListBatch& batch : found->second.batches)
                drawListBatch(batch, w.normal, w.color, w.texCoord, n);
        }
    }
    w.kind = WaitingDraws::Kind::none;
    w.vertices.clear();
    w.instances.clear();
}

void drawNow(GLenum mode, const std::vector<Vertex>& v)
{
    // Lines are never batched here.
    if (isLineMode(mode)) {
        drawLinePrimitive(mode, v);
        return;
    }
    const DrawState d = currentDrawState(false);
    const Matrix& mv = modelview.back();
    // The modelview is compared apart from the state because DrawState leaves it out. A sphere's
    // stacks under one matrix join one group; a glTranslatef between two quads starts another.
    if (waiting.kind != WaitingDraws::Kind::triangles || !(waiting.state == d) || waiting.modelview != mv) {
        flushDraws();
        waiting.kind = WaitingDraws::Kind::triangles;
        waiting.state = d;
        waiting.modelview = mv;
    }
    triangulate(mode, v, waiting.vertices);
    // Checked after appending, so a single primitive can go past the limit before it is sent. At
    // 60 bytes a vertex, 16384 vertices is about 983 KB.
    if (waiting.vertices.size() >= maxWaitingVertices)
        flushDraws();
}

void setColor(float r, float g, float b, float a)
{
    state.color[0] = r;
    state.color[1] = g;
    state.color[2] = b;
    state.color[3] = a;
    // While compiling, the material is left alone, and gl1EndList puts the colour back.
    if (compilingList != 0) {
        listSetColor = true;
        return;
    }
    // GL_COLOR_MATERIAL: the current colour is the material's ambient and diffuse, and stays so.
    if (state.colorMaterial && state.colorMaterialMode == GL_AMBIENT_AND_DIFFUSE) {
        std::memcpy(state.material.ambient, state.color, sizeof state.color);
        std::memcpy(state.material.diffuse, state.color, sizeof state.color);
    }
}

} // namespace compat

using namespace compat;

void gl1EnableClientState(GLenum array)
{
    // Other client arrays are ignored.
    if (array == GL_VERTEX_ARRAY) vertexArray = true;
    if (array == GL_NORMAL_ARRAY) normalArray = true;
}

void gl1DisableClientState(GLenum array)
{
    if (array == GL_VERTEX_ARRAY) vertexArray = false;
    if (array == GL_NORMAL_ARRAY) normalArray = false;
}

void gl1Begin(GLenum mode)
{
    // A gl1Begin before the last gl1End discards the vertices given so far.
    inBegin = true;
    beginMode = mode;
    pending.clear();
}

void gl1End()
{
    // A gl1End without a gl1Begin does nothing.
    if (!inBegin)
        return;
    inBegin = false;
    primitive(beginMode, pending);
    pending.clear();
}

void gl1Vertex2f(GLfloat x, GLfloat y) { vertex(x, y, 0, 1); }
void gl1Vertex2i(GLint x, GLint y) { vertex(x, y, 0, 1); }
void gl1Vertex3f(GLfloat x, GLfloat y, GLfloat z) { vertex(x, y, z, 1); }
void gl1Vertex3d(GLdouble x, GLdouble y, GLdouble z) { vertex(x, y, z, 1); }
void gl1Vertex3fv(const GLfloat* v) { vertex(v[0], v[1], v[2], 1); }
void gl1Vertex3dv(const GLdouble* v) { vertex(v[0], v[1], v[2], 1); }

void gl1Normal3f(GLfloat x, GLfloat y, GLfloat z)
{
    // The normal is stored as given, not normalised.
    state.normal[0] = x;
    state.normal[1] = y;
    state.normal[2] = z;
    if (compilingList != 0)
        listSetNormal = true;
}

void gl1Normal3d(GLdouble x, GLdouble y, GLdouble z) { gl1Normal3f(float(x), float(y), float(z)); }
void gl1Normal3fv(const GLfloat* v) { gl1Normal3f(v[0], v[1], v[2]); }
void gl1Normal3dv(const GLdouble* v) { gl1Normal3d(v[0], v[1], v[2]); }

void gl1Color3f(GLfloat r, GLfloat g, GLfloat b) { setColor(r, g, b, 1); }
void gl1Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { setColor(r, g, b, a); }
void gl1Color4fv(const GLfloat* c) { setColor(c[0], c[1], c[2], c[3]); }

void gl1TexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q)
{
    state.texCoord[0] = s;
    state.texCoord[1] = t;
    state.texCoord[2] = r;
    state.texCoord[3] = q;
    if (compilingList != 0)
        listSetTexCoord = true;
}

// Two-component coordinates get r = 0 and q = 1.
void gl1TexCoord2f(GLfloat s, GLfloat t) { gl1TexCoord4f(s, t, 0, 1); }
void gl1TexCoord2d(GLdouble s, GLdouble t) { gl1TexCoord4f(float(s), float(t), 0, 1); }

void gl1Recti(GLint x1, GLint y1, GLint x2, GLint y2)
{
    // Goes through gl1Begin and gl1End, so inside a list it is recorded. Its 4 corners become the
    // triangles (0,1,2) and (0,2,3) at z = 0.
    gl1Begin(GL_POLYGON);
    vertex(x1, y1, 0, 1);
    vertex(x2, y1, 0, 1);
    vertex(x2, y2, 0, 1);
    vertex(x1, y2, 0, 1);
    gl1End();
}

void gl1VertexPointer(GLint size, GLenum, GLsizei stride, const GLvoid* pointer)
{
    // The type is not kept: the data is read as floats.
    vertexPointer = {size, stride, pointer};
}

void gl1NormalPointer(GLenum, GLsizei stride, const GLvoid* pointer)
{
    // Normals always have 3 components.
    normalPointer = {3, stride, pointer};
}

void gl1DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // Nothing is drawn without an enabled vertex array with a pointer, or with a count of 0 or
    // less.
    if (!vertexArray || !vertexPointer.pointer || count <= 0)
        return;
    // Float arrays only: what the show hands over.
    const auto element = [](const ClientArray& a, GLint i) {
        // A stride of 0 means tightly packed. For example, size 3 is 12 bytes, so element 5 starts
        // at byte 60.
        const GLsizei stride = a.stride != 0 ? a.stride : GLsizei(a.size * sizeof(float));
        return reinterpret_cast<const float*>(static_cast<const char*>(a.pointer) + std::size_t(i) * stride);
    };
    std::vector<Vertex> v(static_cast<std::size_t>(count));
    for (GLint i = 0; i < count; ++i) {
        Vertex& out = v[std::size_t(i)];
        const float* p = element(vertexPointer, first + i);
        out.position[0] = p[0];
        // Components the array lacks default to y = 0, z = 0, w = 1.
        out.position[1] = vertexPointer.size > 1 ? p[1] : 0.0f;
        out.position[2] = vertexPointer.size > 2 ? p[2] : 0.0f;
        out.position[3] = vertexPointer.size > 3 ? p[3] : 1.0f;
        // Normals come from their array only when it is enabled and set, else from the current
        // normal. Colour and texture coordinates are always the current ones.
        const float* n = normalArray && normalPointer.pointer ? element(normalPointer, first + i) : state.normal;
        std::memcpy(out.normal, n, sizeof out.normal);
        std::memcpy(out.color, state.color, sizeof out.color);
        std::memcpy(out.texCoord, state.texCoord, sizeof out.texCoord);
    }
    primitive(mode, v);
}

// Takes x0, y0, x1, y1 per rectangle. A last group of fewer than 4 floats is ignored.
void compatDrawWindowRects(const std::vector<float>& rects, const float color[4])
{
    if (rects.empty())
        return;
    // Window coordinates through the current viewport, untouched by lighting, texturing or the
    // matrices: what a bitmap's fragments are.
    const State saved = state;
    // Whole stacks are saved because each is replaced by a single identity.
    const std::vector<Matrix> savedModelview = modelview, savedProjection = projection;
    state.lighting = state.texture2d = state.genS = state.genT = state.lineStipple = false;
    modelview = {identity};
    projection = {identity};
    // The projection mode makes gl1Ortho load the projection. It maps the viewport's window
    // rectangle to clip space, so a viewport of (0,0,640,480) lets x run from 0 to 640 in pixels.
    state.matrixMode = GL_PROJECTION;
    gl1Ortho(state.viewport[0], state.viewport[0] + state.viewport[2], state.viewport[1],
             state.viewport[1] + state.viewport[3], -1, 1);
    std::vector<Vertex> corners;
    for (std::size_t i = 0; i + 3 < rects.size(); i += 4) {
        const float x0 = rects[i], y0 = rects[i + 1], x1 = rects[i + 2], y1 = rects[i + 3];
        const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& c : xy) {
            Vertex v{};
            v.position[0] = c[0];
            v.position[1] = c[1];
            v.position[3] = 1;
            // The normal and texture coordinates are the defaults of the current values, and
            // lighting and texturing are off anyway.
            v.normal[2] = 1;
            std::memcpy(v.color, color, sizeof v.color);
            v.texCoord[3] = 1;
            corners.push_back(v);
        }
    }
    // Calls drawNow rather than primitive, so this is drawn even while a list compiles. The quads
    // may still be waiting after the restore below; their group holds its own state, so the next
    // draw under the restored state starts a new group.
    drawNow(GL_QUADS, corners);
    // This also restores matrixMode.
    state = saved;
    modelview = savedModelview;
    projection = savedProjection;
}
