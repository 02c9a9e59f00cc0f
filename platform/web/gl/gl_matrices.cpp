// The layer's matrices: the modelview, projection and texture stacks, the calls that multiply
// into them (platform/matrix4.h's formulas), and the raster position they place.
#include "platform/web/gl/gl_layer.h"

#include "platform/matrix4.h"

namespace compat {

// Computes r = a × b with a as the left operand; gl1MultMatrixd always passes the current matrix
// as a and the new one as b.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r;
    multiplyMatrices(a.data(), b.data(), r.data());
    return r;
}

void transform(const Matrix& m, const double in[4], double out[4])
{
    transformColumn(m.data(), in, out);
}

std::array<float, 9> normalMatrix(const Matrix& m)
{
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const double D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const double G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const double det = a * A + b * B + c * C;
    const double s = det != 0.0 ? 1.0 / det : 0.0;
    // inverse = adjugate / det, adjugate = cofactor matrix transposed; its transpose is the
    // cofactor matrix. Stored column-major for GLSL's mat3.
    return {float(A * s), float(D * s), float(G * s), float(B * s), float(E * s), float(H * s),
            float(C * s), float(F * s), float(I * s)};
}

// Each stack starts with one identity, and gl1PopMatrix never removes the last entry, so back()
// always has a matrix to return.
std::vector<Matrix> modelview{identity}, projection{identity};
std::vector<Matrix> textureStack{identity};

namespace {

// Any matrixMode other than GL_PROJECTION or GL_TEXTURE selects the modelview stack.
std::vector<Matrix>& currentStack()
{
    switch (state.matrixMode) {
    case GL_PROJECTION: return projection;
    case GL_TEXTURE: return textureStack;
    default: return modelview;
    }
}
Matrix& currentMatrix()
{
    return currentStack().back();
}

} // namespace

// Returns false without writing out when clip w <= 0 (the point is at or behind the eye). A point
// outside the x or y range still counts as valid. The mapping takes NDC -1..1 across the viewport:
// with viewport (0, 0, 800, 600), clip x = 0 and w = 1 give window x = 400.
bool windowOf(const float p[4], double out[2])
{
    const double in[4] = {p[0], p[1], p[2], p[3]};
    double eye[4], clip[4];
    transform(modelview.back(), in, eye);
    transform(projection.back(), eye, clip);
    if (clip[3] <= 0.0)
        return false;
    out[0] = (clip[0] / clip[3] * 0.5 + 0.5) * state.viewport[2] + state.viewport[0];
    out[1] = (clip[1] / clip[3] * 0.5 + 0.5) * state.viewport[3] + state.viewport[1];
    return true;
}

} // namespace compat

using namespace compat;

void gl1MatrixMode(GLenum mode) { state.matrixMode = mode; }
void gl1LoadIdentity() { currentMatrix() = identity; }

void gl1PushMatrix()
{
    std::vector<Matrix>& stack = currentStack();
    stack.push_back(stack.back());
}

// Underflow leaves the stack as it was and only records the error.
void gl1PopMatrix()
{
    std::vector<Matrix>& stack = currentStack();
    if (stack.size() > 1)
        stack.pop_back();
    else
        lastError = GL_INVALID_OPERATION; // stack underflow
}

// m holds 16 column-major doubles and becomes the right operand, after the current matrix.
void gl1MultMatrixd(const GLdouble* m)
{
    Matrix b;
    std::memcpy(b.data(), m, sizeof(double) * 16);
    currentMatrix() = multiply(currentMatrix(), b);
}

void gl1Translated(GLdouble x, GLdouble y, GLdouble z)
{
    Matrix4 m;
    translationMatrix(x, y, z, m);
    gl1MultMatrixd(m);
}

void gl1Translatef(GLfloat x, GLfloat y, GLfloat z) { gl1Translated(x, y, z); }

// When rotationMatrix returns false, the current matrix is left unchanged.
void gl1Rotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z)
{
    Matrix4 m;
    if (rotationMatrix(angle, x, y, z, m))
        gl1MultMatrixd(m);
}

void gl1Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { gl1Rotated(angle, x, y, z); }

void gl1Scaled(GLdouble x, GLdouble y, GLdouble z)
{
    Matrix4 m;
    scaleMatrix(x, y, z, m);
    gl1MultMatrixd(m);
}

void gl1Scalef(GLfloat x, GLfloat y, GLfloat z) { gl1Scaled(x, y, z); }

void gl1Ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    Matrix4 m;
    orthoMatrix(l, r, b, t, n, f, m);
    gl1MultMatrixd(m);
}

void gl1Frustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    Matrix4 m;
    frustumMatrix(l, r, b, t, n, f, m);
    gl1MultMatrixd(m);
}

// The colour is captured now, so later colour calls do not change the raster colour. A position
// that fails windowOf marks the raster invalid.
void gl1RasterPos2i(GLint x, GLint y)
{
    const float p[4] = {float(x), float(y), 0, 1};
    state.rasterValid = windowOf(p, state.rasterWindow);
    std::memcpy(state.rasterColor, state.color, sizeof state.color);
}

bool compatRasterPosition(double window[2], float color[4])
{
    window[0] = state.rasterWindow[0];
    window[1] = state.rasterWindow[1];
    std::memcpy(color, state.rasterColor, sizeof state.rasterColor);
    return state.rasterValid;
}

// Only window x moves; rasterValid keeps whatever gl1RasterPos2i set.
void compatMoveRaster(double dx)
{
    state.rasterWindow[0] += dx;
}
