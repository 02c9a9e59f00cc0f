// The matrices of GL's and GLU's formulas, each written once.
#include "platform/matrix4.h"

#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

// Scales v to unit length; a zero vector is left as it is.
void normalise(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

// Right-handed cross product: x cross y gives z.
void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void setMatrix(Matrix4 out, const double (&values)[16])
{
    for (int i = 0; i < 16; ++i)
        out[i] = values[i];
}

} // namespace

// Column-major product. Applying out to a column applies b first and then a.
void multiplyMatrices(const Matrix4 a, const Matrix4 b, Matrix4 out)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}

void transformColumn(const Matrix4 m, const double in[4], double out[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

void perspectiveMatrix(double fovyDegrees, double aspect, double nearDistance, double farDistance, Matrix4 out)
{
    // f is the cotangent of half the field of view: 90 degrees gives f = 1, and 60 gives about
    // 1.732.
    const double f = 1.0 / std::tan(fovyDegrees * 0.5 * pi / 180.0);
    // Negative when near < far, which makes out[10] and out[14] negative, as in gluPerspective.
    const double depth = nearDistance - farDistance;
    for (int i = 0; i < 16; ++i)
        out[i] = 0.0;
    out[0] = f / aspect;
    out[5] = f;
    out[10] = (farDistance + nearDistance) / depth;
    // Puts -z_eye into w, so the divide by w makes the perspective.
    out[11] = -1.0;
    out[14] = 2.0 * farDistance * nearDistance / depth;
}

void lookAtMatrix(const double eye[3], const double centre[3], const double up[3], Matrix4 out)
{
    // An eye equal to centre gives a zero forward, which normalise leaves at zero.
    double forward[3] = {centre[0] - eye[0], centre[1] - eye[1], centre[2] - eye[2]};
    normalise(forward);
    double side[3];
    // An up parallel to forward gives a zero side, and with it a degenerate matrix.
    cross(forward, up, side);
    normalise(side);
    double trueUp[3];
    cross(side, forward, trueUp);
    // Rows side, up and -forward, then the eye moved to the origin.
    const double* rows[3] = {side, trueUp, forward};
    const double signs[3] = {1.0, 1.0, -1.0};
    for (int row = 0; row < 3; ++row) {
        double translation = 0.0;
        for (int column = 0; column < 3; ++column) {
            out[column * 4 + row] = signs[row] * rows[row][column];
            translation -= out[column * 4 + row] * eye[column];
        }
        // Row `row` of the rotation dotted with -eye, which moves the eye to the origin.
        out[12 + row] = translation;
        out[row * 4 + 3] = 0.0;
    }
    out[15] = 1.0;
}

// left = right, bottom = top or near = far divide by zero and fill the matrix with infinities or
// NaNs.
void frustumMatrix(double l, double r, double b, double t, double n, double f, Matrix4 out)
{
    setMatrix(out, {2 * n / (r - l), 0, 0, 0, 0, 2 * n / (t - b), 0, 0, (r + l) / (r - l), (t + b) / (t - b),
                    -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0});
}

void orthoMatrix(double l, double r, double b, double t, double n, double f, Matrix4 out)
{
    setMatrix(out, {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0, -(r + l) / (r - l),
                    -(t + b) / (t - b), -(f + n) / (f - n), 1});
}

void translationMatrix(double x, double y, double z, Matrix4 out)
{
    setMatrix(out, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1});
}

void scaleMatrix(double x, double y, double z, Matrix4 out)
{
    setMatrix(out, {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1});
}

// Rodrigues' rotation about the normalised axis. For 90 degrees about (0, 0, 1), c is about 0 and
// s = 1, so out[1] = 1 and out[4] = -1, turning x onto y.
bool rotationMatrix(double angleDegrees, double x, double y, double z, Matrix4 out)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0)
        return false;
    x /= length;
    y /= length;
    z /= length;
    const double radians = angleDegrees * pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians), k = 1.0 - c;
    setMatrix(out, {x * x * k + c,     y * x * k + z * s, x * z * k - y * s, 0,
                    x * y * k - z * s, y * y * k + c,     y * z * k + x * s, 0,
                    x * z * k + y * s, y * z * k - x * s, z * z * k + c,     0,
                    0,                 0,                 0,                 1});
    return true;
}
