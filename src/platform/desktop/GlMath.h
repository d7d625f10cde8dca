#pragma once
#include <cmath>

#include "platform/core/Math.h"

namespace hw {

// A 4x4 matrix in GL's column-major layout (m[column * 4 + row]), for the renderer only.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += At(rr, k) * o.At(k, c);
                r.At(rr, c) = s;
            }
        return r;
    }
    Vec3 TransformPoint(Vec3 p) const {
        float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
        float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
        float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
        float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
        return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
    }

    // Position, rotation and scale of an object as one matrix (scale first, then turn, then move).
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) {
        Mat4 r;
        Vec3 ax = q * Vec3{1, 0, 0}, ay = q * Vec3{0, 1, 0}, az = q * Vec3{0, 0, 1};
        r.At(0, 0) = ax.x * s.x;
        r.At(1, 0) = ax.y * s.x;
        r.At(2, 0) = ax.z * s.x;
        r.At(0, 1) = ay.x * s.y;
        r.At(1, 1) = ay.y * s.y;
        r.At(2, 1) = ay.z * s.y;
        r.At(0, 2) = az.x * s.z;
        r.At(1, 2) = az.y * s.z;
        r.At(2, 2) = az.z * s.z;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }
    // The view of an eye at `eye` turned by `rot`: world to eye space, both in the game's
    // left-handed axes (the eye looks along +z).
    static Mat4 View(Vec3 eye, Quat rot) {
        Quat inv = rot.Inverse();
        Vec3 ax = inv * Vec3{1, 0, 0}, ay = inv * Vec3{0, 1, 0}, az = inv * Vec3{0, 0, 1};
        Mat4 r;
        r.At(0, 0) = ax.x;
        r.At(1, 0) = ax.y;
        r.At(2, 0) = ax.z;
        r.At(0, 1) = ay.x;
        r.At(1, 1) = ay.y;
        r.At(2, 1) = ay.z;
        r.At(0, 2) = az.x;
        r.At(1, 2) = az.y;
        r.At(2, 2) = az.z;
        Vec3 t = inv * eye;
        r.At(0, 3) = -t.x;
        r.At(1, 3) = -t.y;
        r.At(2, 3) = -t.z;
        return r;
    }
    // The one place where the game's left-handed space meets GL: a perspective projection of
    // a left-handed eye space (looking along +z) into GL's clip space, which is left-handed
    // too: nothing is mirrored, so front faces stay clockwise on screen (GlRenderer sets
    // glFrontFace(GL_CW) to match).
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
        float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
        Mat4 r;
        r.At(0, 0) = f / aspect;
        r.At(1, 1) = f;
        r.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
        r.At(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
        r.At(3, 2) = 1;
        r.At(3, 3) = 0;
        return r;
    }
    // An orthographic box of a left-handed eye space (the sun's shadow view).
    static Mat4 Ortho(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
        Mat4 r;
        r.At(0, 0) = 1 / halfWidth;
        r.At(1, 1) = 1 / halfHeight;
        r.At(2, 2) = 2 / (farPlane - nearPlane);
        r.At(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
        return r;
    }
};

}  // namespace hw
