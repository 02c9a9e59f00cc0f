// Lines: each segment a parallelogram of the line's width, as GL rasterises wide lines, the
// stipple counted along it from where it enters the view.
#include "platform/web/gl/gl_layer.h"

#include <algorithm>
#include <cmath>

namespace compat {

namespace {

GpuVertex corner(const Vertex& v)
{
    GpuVertex g{};
    std::memcpy(g.position, v.position, sizeof g.position);
    std::memcpy(g.normal, v.normal, sizeof g.normal);
    std::memcpy(g.color, v.color, sizeof g.color);
    std::memcpy(g.texCoord, v.texCoord, sizeof g.texCoord);
    return g;
}

// The part of the segment from a to b inside the view volume, in window coordinates: false when
// none of it is.
bool visibleSegment(const float a[4], const float b[4], double start[2], double end[2])
{
    double clip[2][4];
    for (int k = 0; k < 2; ++k) {
        const float* p = k == 0 ? a : b;
        const double in[4] = {p[0], p[1], p[2], p[3]};
        double eye[4];
        transform(modelview.back(), in, eye);
        transform(projection.back(), eye, clip[k]);
    }
    // Against each plane -w <= x, y, z <= w: the parameter range along a to b that stays inside.
    double t0 = 0.0, t1 = 1.0;
    for (int axis = 0; axis < 3; ++axis)
        for (double sign : {1.0, -1.0}) {
            const double da = clip[0][3] - sign * clip[0][axis];
            const double db = clip[1][3] - sign * clip[1][axis];
            if (da < 0.0 && db < 0.0)
                return false;
            if (da < 0.0)
                t0 = std::max(t0, da / (da - db));
            else if (db < 0.0)
                t1 = std::min(t1, da / (da - db));
        }
    if (t0 > t1)
        return false;
    for (int k = 0; k < 2; ++k) {
        const double t = k == 0 ? t0 : t1;
        double* out = k == 0 ? start : end;
        double p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = clip[0][i] + t * (clip[1][i] - clip[0][i]);
        out[0] = (p[0] / p[3] * 0.5 + 0.5) * state.viewport[2] + state.viewport[0];
        out[1] = (p[1] / p[3] * 0.5 + 0.5) * state.viewport[3] + state.viewport[1];
    }
    return true;
}

// A line primitive's segments as parallelograms, each carrying its start's stipple count (the
// fragments counted along the major axis since the primitive began).
void expandLines(GLenum mode, const std::vector<Vertex>& v, std::vector<GpuVertex>& out)
{
    std::vector<std::pair<std::size_t, std::size_t>> segments;
    const std::size_t n = v.size();
    if (mode == GL_LINES) {
        for (std::size_t i = 0; i + 1 < n; i += 2)
            segments.push_back({i, i + 1});
    } else {
        for (std::size_t i = 0; i + 1 < n; ++i)
            segments.push_back({i, i + 1});
        if (mode == GL_LINE_LOOP && n > 2)
            segments.push_back({n - 1, 0});
    }
    double count = 0.0;
    for (const auto& [a, b] : segments) {
        if (mode == GL_LINES)
            count = 0.0; // independent lines each restart the pattern
        // A segment wholly outside the view volume is clipped away: it makes no fragments, so it
        // neither shows nor moves the stipple on. The stipple counts the fragments of what is
        // drawn along the major axis: from where the segment enters the view, and it moves on by
        // the length of the part drawn.
        double start[2] = {0, 0}, end[2] = {0, 0};
        if (!visibleSegment(v[a].position, v[b].position, start, end))
            continue;
        const bool yMajor = std::fabs(end[1] - start[1]) > std::fabs(end[0] - start[0]);
        const double length = std::ceil(yMajor ? std::fabs(end[1] - start[1]) : std::fabs(end[0] - start[0]));
        auto make = [&](std::size_t here, std::size_t there, float side, float end) {
            GpuVertex g = corner(v[here]);
            std::memcpy(g.other, v[there].position, sizeof g.other);
            g.line[0] = side;
            g.line[1] = 1.0f;
            g.line[2] = end;
            g.line[3] = float(count);
            g.stipple[0] = float(start[0]);
            g.stipple[1] = float(start[1]);
            g.stipple[2] = yMajor ? 1.0f : 0.0f;
            return g;
        };
        const GpuVertex a0 = make(a, b, -1, 0), a1 = make(a, b, 1, 0), b0 = make(b, a, -1, 1), b1 = make(b, a, 1, 1);
        out.insert(out.end(), {a0, a1, b1, a0, b1, b0});
        count += length;
    }
}

// Line parallelograms, drawn at once: their stipple depends on where they land now.
void drawLines(const std::vector<GpuVertex>& gpu)
{
    flushDraws();
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpu.size() * sizeof(GpuVertex)), gpu.data(), GL_STREAM_DRAW);
    counts.bufferUploads++;
    uploadState(currentDrawState(true), &modelview.back());
    lineAttributes(streamBuffer);
    // A line's parallelogram has no face to cull.
    if (state.cullFace)
        glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(gpu.size()));
    if (state.cullFace)
        glEnable(GL_CULL_FACE);
    counts.drawCalls++;
}

} // namespace

bool isLineMode(GLenum mode)
{
    return mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

void drawLinePrimitive(GLenum mode, const std::vector<Vertex>& v)
{
    std::vector<GpuVertex> gpu;
    expandLines(mode, v, gpu);
    if (!gpu.empty())
        drawLines(gpu);
}

} // namespace compat

using namespace compat;

void gl1LineWidth(GLfloat width) { state.lineWidth = width > 0 ? width : 1; }

void gl1LineStipple(GLint factor, GLushort pattern)
{
    state.stippleFactor = factor < 1 ? 1 : factor > 256 ? 256 : factor;
    state.stipplePattern = pattern;
}
