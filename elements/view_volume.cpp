// Plane extraction from the combined matrix, and the sphere test against the planes.
#include "elements/view_volume.h"

#include <cmath>

ViewVolume viewVolumeOf(const Matrix4 projection, const Matrix4 modelview)
{
    Matrix4 m;
    multiplyMatrices(projection, modelview, m);
    // Clip space keeps -w <= x, y, z <= w: each plane is row 4 plus or minus row 1, 2 or 3.
    ViewVolume volume{};
    for (int plane = 0; plane < 6; ++plane) {
        const int axis = plane / 2;
        const double sign = plane % 2 == 0 ? 1.0 : -1.0;
        double* p = volume.planes[plane];
        for (int column = 0; column < 4; ++column)
            p[column] = m[column * 4 + 3] + sign * m[column * 4 + axis];
        const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int column = 0; column < 4; ++column)
            p[column] /= length;
    }
    return volume;
}

bool sphereOutside(const ViewVolume& volume, double x, double y, double z, double radius)
{
    for (const auto& p : volume.planes)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < -radius)
            return true;
    return false;
}
