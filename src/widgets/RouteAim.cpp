#include "widgets/RouteAim.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace hw {

namespace {

float GroundDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);  // the route's few metres need no overflow guard
}

}  // namespace

void RouteAim::SetRoute(const std::vector<Vec3>& route, Vec3 goal) {
    // Bit for bit: a point that stands where it stood leaves everything as it was.
    if (known && route.size() == points.size() && std::memcmp(&goal, &goalAt, sizeof goal) == 0 &&
        (route.empty() || std::memcmp(route.data(), points.data(), route.size() * sizeof(Vec3)) == 0))
        return;
    known = true;
    points.assign(route.begin(), route.end());
    goalAt = goal;
    goalIndex = 0;
    pieces.clear();
    if (points.size() < 2) return;
    // Room for the whole route at once: a goal further along it (the delivery point after the
    // loading point) then needs no more than the first one took.
    pieces.reserve(points.size() - 1);
    for (size_t i = 1; i < points.size(); ++i)
        if (GroundDistance(points[i], goal) < GroundDistance(points[goalIndex], goal)) goalIndex = i;
    for (size_t i = 0; i < goalIndex; ++i) {
        const Vec3 &a = points[i], &b = points[i + 1];
        float abx = b.x - a.x, abz = b.z - a.z;
        pieces.push_back({a.x, a.z, abx, abz, abx * abx + abz * abz});
    }
}

Vec3 RouteAim::Aim(Vec3 truck, float lookAhead) const {
    if (goalIndex == 0) return goalAt;
    // Where the truck is along the route: the nearest point on the part before the goal
    // (nearest by the square of the distance, which orders the pieces the same way).
    size_t segment = 0;
    Vec3 along{points[0].x, 0, points[0].z};
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& s = pieces[i];
        float t =
            s.len2 > 0 ? std::clamp(((truck.x - s.ax) * s.abx + (truck.z - s.az) * s.abz) / s.len2, 0.0f, 1.0f) : 0.0f;
        float px = s.ax + s.abx * t, pz = s.az + s.abz * t;
        float dx = px - truck.x, dz = pz - truck.z;
        if (float d2 = dx * dx + dz * dz; d2 < best) {
            best = d2;
            segment = i;
            along = {px, 0, pz};
        }
    }
    // From there, `lookAhead` metres on along the route; past its end, the goal itself.
    float left = lookAhead;
    for (size_t i = segment; i < goalIndex; ++i) {
        Vec3 next{points[i + 1].x, 0, points[i + 1].z};
        float d = GroundDistance(along, next);
        if (d >= left && d > 0) {
            Vec3 p = along + (next - along) * (left / d);
            return {p.x, points[i + 1].y, p.z};
        }
        left -= d;
        along = next;
    }
    return goalAt;
}

}  // namespace hw
