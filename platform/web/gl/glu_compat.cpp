// The GLU calls the show makes, on the GL compatibility layer: the perspective, viewing and 2D
// projections, and the quadric sphere with its normals and texture coordinates.
#include <GL/glu.h>

#include "platform/matrix4.h"

#include <cmath>
#include <new>

struct GLUquadric {
    GLenum normals = GLU_SMOOTH;
    bool texture = false;
};

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    Matrix4 m;
    perspectiveMatrix(fovy, aspect, zNear, zFar, m);
    glMultMatrixd(m);
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
               GLdouble upX, GLdouble upY, GLdouble upZ)
{
    const double eye[3] = {eyeX, eyeY, eyeZ}, centre[3] = {centreX, centreY, centreZ}, up[3] = {upX, upY, upZ};
    Matrix4 m;
    lookAtMatrix(eye, centre, up, m);
    glMultMatrixd(m);
}

void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
    glOrtho(left, right, bottom, top, -1.0, 1.0);
}

GLUquadric* gluNewQuadric()
{
    return new (std::nothrow) GLUquadric;
}

void gluDeleteQuadric(GLUquadric* quadric)
{
    delete quadric;
}

void gluQuadricNormals(GLUquadric* quadric, GLenum normals)
{
    quadric->normals = normals;
}

void gluQuadricTexture(GLUquadric* quadric, GLboolean textureCoords)
{
    quadric->texture = textureCoords != GL_FALSE;
}

// The sphere about the z axis: `slices` around it, `stacks` from z = -radius to z = radius. The
// texture's t runs from 0 at z = -radius to 1 at z = radius, its s from 0 at the +y axis through
// 0.25 at +x, 0.5 at -y and 0.75 at -x back to 1 at +y. Drawn as one quad strip per stack, from
// the top down, each turning so that its faces point away from the centre.
void gluSphere(GLUquadric* quadric, GLdouble radius, GLint slices, GLint stacks)
{
    if (slices < 2 || stacks < 1 || radius < 0.0)
        return;
    auto point = [&](int stack, int slice) {
        // stack 0 is the top (t = 1), stack `stacks` the bottom (t = 0)
        const double t = 1.0 - double(stack) / stacks;
        const double s = double(slice) / slices;
        const double rho = M_PI * (1.0 - t);            // angle from +z
        const double theta = 2.0 * M_PI * (slice == slices ? 0.0 : s);
        const double x = std::sin(theta) * std::sin(rho);
        const double y = std::cos(theta) * std::sin(rho);
        const double z = std::cos(rho);
        if (quadric->normals != GLU_NONE)
            glNormal3d(x, y, z);
        if (quadric->texture)
            glTexCoord2d(s, t);
        glVertex3d(x * radius, y * radius, z * radius);
    };
    for (int stack = 0; stack < stacks; ++stack) {
        glBegin(GL_QUAD_STRIP);
        for (int slice = 0; slice <= slices; ++slice) {
            // Outward faces: going round +z from +y towards +x is clockwise seen from outside, so
            // the lower vertex leads.
            point(stack + 1, slice);
            point(stack, slice);
        }
        glEnd();
    }
}
