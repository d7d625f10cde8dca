/*
 * Vector, quaternion and angle arithmetic for the game's transforms. Rotations are built from an
 * axis and angle, from Euler angles or from a look direction, and are combined by multiplication.
 * Results that are divided by a length or a sine have guards for tiny values, and inputs to acos
 * and asin are clamped, because rounding can push them just past 1 and yield NaN. Angles pass in
 * and out in degrees and become radians only around the trigonometric calls.
 */
#include "platform/core/Math.h"

#include <algorithm>

namespace hw {

// A vector too short to have a direction gives zero rather than a division by almost nothing;
// LookRotation tests for that result.
Vec3 Vec3::Normalized() const {
    float len = Length();
    if (len < 1e-12f) return Zero();
    return *this / len;
}

float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// A quaternion holds the half angle: 90 degrees about up gives y = sin 45° = 0.7071 and w =
// 0.7071.
Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float x, float y, float z) {
    // Yaw about y, pitch about x, roll about z, with roll applied first.
    return AngleAxis(y, Vec3::Up()) * AngleAxis(x, Vec3::Right()) * AngleAxis(z, Vec3::Forward());
}

// The product applies `o` first and then this rotation, so swapping the operands changes the
// result.
Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * q⁻¹ into two cross products, which holds only for a unit quaternion. With 90
// degrees about up and v = (0, 0, 1), t is (1.414, 0, 0), t * w adds (1, 0, 0) and the last cross
// adds (0, 0, -1), giving (1, 0, 0).
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

Quat Quat::Normalized() const {
    // A plain square root of the sum (no overflow-guarded hypot): this runs for every level of
    // every world pose, and unit quaternions are nowhere near overflow.
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

Vec3 Quat::EulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz; m12 = -sin(pitch).
    Quat q = Normalized();
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float sinPitch = std::clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis, and both
    // atan2 inputs shrink towards zero.
    if (std::fabs(sinPitch) < 0.9999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Gimbal lock: fold roll into yaw.
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        yaw = std::atan2(-m20, m00);
        roll = 0.0f;
    }
    return {Mathf::Repeat360(pitch * Mathf::Rad2Deg), Mathf::Repeat360(yaw * Mathf::Rad2Deg),
            Mathf::Repeat360(roll * Mathf::Rad2Deg)};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f).Normalized();
    // `up` is parallel to the view or zero, so +z stands in for it. If the view also lies along z,
    // the x axis is used.
    if (r.SqrLength() < 1e-12f) r = Cross(Vec3::Forward(), f).Normalized();
    if (r.SqrLength() < 1e-12f) r = Vec3::Right();
    Vec3 u = Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    Quat q;
    float trace = m00 + m11 + m22;
    // Each branch makes `s` four times one quaternion component and divides by it. Choosing by
    // trace or largest diagonal entry keeps that divisor well away from zero. For the identity,
    // trace is 3, s is 4 and w is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.Normalized();
}

float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped and the result
    // stays within 0 to 180.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

float Angle(Vec3 from, Vec3 to) {
    float lengths = std::sqrt(from.SqrLength() * to.SqrLength());
    if (lengths < 1e-12f) return 0;
    return std::acos(std::clamp(Dot(from, to) / lengths, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quat b = bIn;
    float d = Dot(a, b);
    // Negating one end keeps its rotation but makes the blend take the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations the sine below approaches zero, so a normalized straight blend
    // replaces it.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

// Turns the step into a fraction of the whole angle: 30 degrees of a 90 degree gap is t = 1/3. A
// step larger than the gap stops at `to`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < 1e-4f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

namespace Mathf {
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: from 5 to 10 by 3 gives 8, then exactly 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which is outside the range.
    if (r >= 360.0f) r -= 360.0f;
    // Values that round to 360 after the fold read as 0.
    if (r > 359.9995f) r = 0.0f;
    return r;
}
// Takes the short way across the wrap: from 350 to 10 gives 20, and from 10 to 350 gives 340 - 360
// = -20. Exactly half a turn stays +180.
float DeltaAngle(float a, float b) {
    float d = Repeat360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
}  // namespace Mathf

}  // namespace hw
