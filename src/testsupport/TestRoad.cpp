#include "testsupport/TestRoad.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/MeshCollider.h"

namespace hw {

namespace {

constexpr float RoadHalfWidth = 6.0f;
constexpr float EastLength = 220.0f;
constexpr float HillRamp = 40.0f;
constexpr float HillFlat = 20.0f;

// Adds a strip of quads between two rows of points (left edge, right edge).
void AddStrip(std::vector<Vec3>& v, std::vector<int>& idx, const std::vector<Vec3>& centre,
              const std::vector<Vec3>& side) {
    int base = static_cast<int>(v.size());
    for (size_t i = 0; i < centre.size(); ++i) {
        v.push_back(centre[i] - side[i] * RoadHalfWidth);
        v.push_back(centre[i] + side[i] * RoadHalfWidth);
    }
    for (int i = 0; i + 1 < static_cast<int>(centre.size()); ++i) {
        int a = base + 2 * i, b = a + 1, c = a + 2, d = a + 3;
        // Wound so the face looks up in the game's left-handed frame; meshes are two-sided anyway.
        idx.insert(idx.end(), {a, c, b, b, c, d});
    }
}

}  // namespace

float TestRoad::HillProfile(float x) {
    float s = x - HillStart;
    if (s <= 0) return 0;
    if (s < HillRamp) return HillHeight * 0.5f * (1 - std::cos(Mathf::Pi * s / HillRamp));
    s -= HillRamp;
    if (s < HillFlat) return HillHeight;
    s -= HillFlat;
    if (s < HillRamp) return HillHeight * 0.5f * (1 + std::cos(Mathf::Pi * s / HillRamp));
    return 0;
}

TestRoad TestRoad::Build(Engine& engine, float half) {
    TestRoad r;
    r.root = engine.CreateObject("TestRoad");
    r.root->SetActive(false);  // built in one go below, then woken

    SceneObject* ground = engine.CreateObject("Ground", r.root);
    ground->SetTag("ground");
    auto* gm = ground->AddComponent<MeshCollider>();
    gm->SetMesh({{-half, 0, -half}, {half, 0, -half}, {-half, 0, half}, {half, 0, half}}, {0, 2, 1, 1, 2, 3});

    // Centre line with the direction across the road at each point.
    std::vector<Vec3> centre, side;
    for (float z = 0; z <= StraightLength; z += 5.0f) {
        centre.push_back({0, 0, z});
        side.push_back({1, 0, 0});
    }
    r.curveEntry = centre.back();
    Vec3 pivot{CurveRadius, 0, StraightLength};
    const int curveSteps = 18;  // 5 degrees each
    for (int i = 1; i <= curveSteps; ++i) {
        float a = (90.0f * i / curveSteps) * Mathf::Deg2Rad;
        Vec3 p = pivot + Vec3{-std::cos(a), 0, std::sin(a)} * CurveRadius;
        centre.push_back(p);
        side.push_back(Vec3{std::cos(a), 0, -std::sin(a)});
    }
    r.curveExit = centre.back();
    for (float x = 5.0f; x <= EastLength; x += 5.0f) {
        Vec3 p = r.curveExit + Vec3{x, HillProfile(x), 0};
        centre.push_back(p);
        side.push_back({0, 0, -1});
    }
    r.hillTop = r.curveExit + Vec3{HillStart + HillRamp + HillFlat * 0.5f, HillHeight, 0};
    r.end = centre.back();

    // The road sits a hair above the ground so the two surfaces never fight.
    std::vector<Vec3> raised = centre;
    for (auto& p : raised) p.y += 0.02f;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    AddStrip(vertices, indices, raised, side);
    SceneObject* road = engine.CreateObject("Road", r.root);
    road->SetTag("road");
    road->AddComponent<MeshCollider>()->SetMesh(std::move(vertices), std::move(indices));

    r.centreLine = centre;
    r.root->SetActive(true);
    return r;
}

}  // namespace hw
