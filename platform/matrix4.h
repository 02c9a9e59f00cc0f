// 4 x 4 matrices as GL keeps them, in double precision: their product, and the projections and
// placements GL and GLU multiply in. One set of formulas for the show's view-volume test
// (elements/view_volume.cpp) and for the page's GL layer and GLU (platform/web/gl/), so that the
// volume the show tests objects against is found as the page's pictures are drawn.
#pragma once

// Column-major, as GL keeps its matrices: element (row, column) at [column * 4 + row].
using Matrix4 = double[16];

// out = a b; out is neither a nor b.
void multiplyMatrices(const Matrix4 a, const Matrix4 b, Matrix4 out);

// out = m in, for a column of four (x, y, z, w).
void transformColumn(const Matrix4 m, const double in[4], double out[4]);

// What gluPerspective multiplies in.
void perspectiveMatrix(double fovyDegrees, double aspect, double nearDistance, double farDistance, Matrix4 out);

// What gluLookAt multiplies in, worked out in double precision (GLU itself rounds to float).
void lookAtMatrix(const double eye[3], const double centre[3], const double up[3], Matrix4 out);

// What glFrustum and glOrtho multiply in.
void frustumMatrix(double left, double right, double bottom, double top, double nearDistance, double farDistance,
                   Matrix4 out);
void orthoMatrix(double left, double right, double bottom, double top, double nearDistance, double farDistance,
                 Matrix4 out);

// What glTranslate, glScale and glRotate multiply in; a turn about an axis of no length is none
// (false, and `out` untouched).
void translationMatrix(double x, double y, double z, Matrix4 out);
void scaleMatrix(double x, double y, double z, Matrix4 out);
bool rotationMatrix(double angleDegrees, double x, double y, double z, Matrix4 out);
