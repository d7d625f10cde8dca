#include "world/RoadMesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

namespace {

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Section {
    Vec3 centre, right, up;
    float along = 0;
};

}  // namespace

RoadMesh::RoadMesh(const RoadMesh& other)
    : Component(other),
      points(other.points),
      width(other.width),
      shoulder(other.shoulder),
      railHeight(other.railHeight),
      skirt(other.skirt),
      uvLength(other.uvLength),
      before(other.before),
      after(other.after),
      uvStart(other.uvStart) {}

RoadMesh::~RoadMesh() = default;

std::string RoadMesh::Validate() const {
    if (points.size() < 2)
        return "the centre line has " + std::to_string(points.size()) + " point(s), needs at least 2";
    for (size_t i = 0; i < points.size(); ++i)
        if (!Finite(points[i])) return "centre line point " + std::to_string(i) + " is not a finite position";
    for (size_t i = 1; i < points.size(); ++i)
        if (Flat(points[i] - points[i - 1]).Length() < 0.01f)
            return "centre line points " + std::to_string(i - 1) + " and " + std::to_string(i) +
                   " lie on top of each other";
    for (const auto* join : {&before, &after}) {
        const char* which = join == &before ? "before" : "after";
        if (join->size() > 1)
            return std::string(which) + " holds " + std::to_string(join->size()) + " points, at most 1";
        if (join->empty()) continue;
        const Vec3& end = join == &before ? points.front() : points.back();
        if (!Finite(join->front())) return std::string(which) + " is not a finite position";
        if (Flat(join->front() - end).Length() < 0.01f)
            return std::string(which) + " lies on top of the road's " + (join == &before ? "first" : "last") + " point";
    }
    if (!std::isfinite(uvStart)) return "uvStart must be a finite number of metres";
    auto bad = [](float v) { return !std::isfinite(v) || v < 0; };
    if (!std::isfinite(width) || !(width > 0)) return "width must be more than 0 metres";
    if (bad(shoulder)) return "shoulder must be 0 or more metres";
    if (bad(railHeight)) return "railHeight must be 0 or more metres";
    if (bad(skirt)) return "skirt must be 0 or more metres";
    if (!std::isfinite(uvLength) || !(uvLength > 0)) return "uvLength must be more than 0 metres";
    return "";
}

Mesh RoadMesh::BuildMesh(const RoadMesh& road) {
    Mesh m;
    m.name = "RoadMesh";
    if (!road.Validate().empty()) return m;
    const auto& p = road.points;
    const size_t n = p.size();

    // One cross-section per centre-line point, square to the mean of the two neighbouring
    // directions so that bends join without gaps; the offset is widened at the mitre.
    // A road that carries on another takes its neighbour's point into its end sections.
    const Vec3* prior = road.before.empty() ? nullptr : &road.before.front();
    const Vec3* next = road.after.empty() ? nullptr : &road.after.front();
    std::vector<Section> sections(n);
    float along = road.uvStart;
    for (size_t i = 0; i < n; ++i) {
        Vec3 in = i > 0 ? Flat(p[i] - p[i - 1]).Normalized()
                        : (prior ? Flat(p[0] - *prior).Normalized() : Flat(p[1] - p[0]).Normalized());
        Vec3 out = i + 1 < n ? Flat(p[i + 1] - p[i]).Normalized() : (next ? Flat(*next - p[i]).Normalized() : in);
        Vec3 dir = (in + out).Normalized();
        if (dir.SqrLength() < 0.5f) dir = out;  // a hairpin that doubles back: take the way out
        Vec3 right{dir.z, 0, -dir.x};
        float mitre = std::max(0.5f, Dot(right, Vec3{out.z, 0, -out.x}));
        // The slope across the point, so the end sections of two joined roads tilt alike.
        Vec3 ahead = i + 1 < n ? p[i + 1] : (next ? *next : p[i]);
        Vec3 behind = i > 0 ? p[i - 1] : (prior ? *prior : p[i]);
        Vec3 slope = ahead - behind;
        Vec3 up = Cross(slope, right).Normalized();
        if (up.y < 0) up = -up;
        if (i > 0) along += (p[i] - p[i - 1]).Length();
        sections[i] = {p[i], right / mitre, up, along};
    }

    MeshBuilder f(m);
    const float half = road.width * 0.5f;
    const float edge = half + road.shoulder;
    // The surface: shoulder, carriageway, shoulder (the u coordinate runs 0..1 over the carriageway).
    std::vector<float> across =
        road.shoulder > 0 ? std::vector<float>{-edge, -half, half, edge} : std::vector<float>{-half, half};
    std::vector<int> prevRow;
    Vec3 prevUp;
    for (const Section& s : sections) {
        std::vector<int> row;
        for (float a : across)
            row.push_back(f.Vertex(s.centre + s.right * a, s.up, {(a + half) / road.width, s.along / road.uvLength}));
        if (!prevRow.empty()) f.Strip(prevRow, row, prevUp, s.up);
        prevRow = std::move(row);
        prevUp = s.up;
    }

    // A wall along each edge from `from` to `to` metres above the surface, facing away from the road.
    auto wall = [&](float from, float to) {
        for (float side : {-1.0f, 1.0f}) {
            std::vector<int> prev;
            Vec3 prevOut;
            for (const Section& s : sections) {
                Vec3 base = s.centre + s.right * (side * edge);
                Vec3 out = Flat(s.right).Normalized() * side;
                // The rail's inner face looks back onto the road.
                if (from >= 0) out = -out;
                std::vector<int> row{f.Vertex(base + Vec3{0, from, 0}, out, {0, s.along / road.uvLength}),
                                     f.Vertex(base + Vec3{0, to, 0}, out, {1, s.along / road.uvLength})};
                if (!prev.empty()) f.Strip(prev, row, prevOut, out);
                prev = std::move(row);
                prevOut = out;
            }
        }
    };
    // The rails and skirts are the mesh's second sub-mesh: a renderer with a second material
    // gives them a look of their own (a bridge's concrete sides, not its lane marks).
    if (road.railHeight > 0 || road.skirt > 0) f.BeginSubMesh();
    if (road.railHeight > 0) wall(0, road.railHeight);
    if (road.skirt > 0) wall(-road.skirt, 0);
    return m;
}

void RoadMesh::Awake() {
    std::string problem = Validate();
    if (!problem.empty()) {
        faults.Warn(*this, "builds no road: " + problem);
        return;
    }
    mesh = std::make_unique<Mesh>(BuildMesh(*this));
    if (auto* renderer = GetComponent<MeshRenderer>()) renderer->mesh = mesh.get();
    if (auto* collider = GetComponent<MeshCollider>()) collider->SetMesh(mesh->vertices, mesh->indices);
}

void RoadMesh::OnDestroy() {
    // The renderer must not draw triangles that go away with this component.
    if (auto* renderer = GetComponent<MeshRenderer>())
        if (renderer->mesh == mesh.get()) renderer->mesh = nullptr;
}

void RoadMesh::Reflect(TypeRegistry& types) {
    types.Component<RoadMesh>("RoadMesh")
        .Field("points", &RoadMesh::points)
        .Field("width", &RoadMesh::width)
        .Field("shoulder", &RoadMesh::shoulder)
        .Field("railHeight", &RoadMesh::railHeight)
        .Field("skirt", &RoadMesh::skirt)
        .Field("uvLength", &RoadMesh::uvLength)
        .Field("before", &RoadMesh::before)
        .Field("after", &RoadMesh::after)
        .Field("uvStart", &RoadMesh::uvStart);
}

}  // namespace hw
