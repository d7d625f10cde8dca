#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "cameras/CameraTypes.h"
#include "cameras/ChaseCamera.h"
#include "game/world/ProvingGroundFixture.h"
#include "platform/core/LoadContext.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace hw::test {
namespace {

constexpr float Aspect = 1280.0f / 720.0f;

// The part of a frame a box covers, as a rectangle in normalised device coordinates (-1..1,
// y up), clipped to the frame; empty when the box is behind the camera or off the frame.
struct ScreenRect {
    float x0 = 1, x1 = -1, y0 = 1, y1 = -1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Where a mesh's bounds land on the camera's frame: the box's corners, and where its edges
// cross the near plane, projected through the camera's view frustum.
ScreenRect Project(const MeshRenderer& r, const Transform& cam, const Camera& camera) {
    Vec3 lo = r.mesh->boundsMin(), hi = r.mesh->boundsMax();
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        Vec3 local{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        corners[i] = cam.InverseTransformPoint(r.transform().TransformPoint(local));
    }
    float near = camera.nearClipPlane;
    float t = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    ScreenRect s{1e9f, -1e9f, 1e9f, -1e9f};
    bool any = false;
    auto add = [&](Vec3 p) {
        any = true;
        s.x0 = std::min(s.x0, p.x / (p.z * t * Aspect));
        s.x1 = std::max(s.x1, p.x / (p.z * t * Aspect));
        s.y0 = std::min(s.y0, p.y / (p.z * t));
        s.y1 = std::max(s.y1, p.y / (p.z * t));
    };
    for (const Vec3& c : corners)
        if (c.z >= near) add(c);
    for (int a = 0; a < 8; ++a)
        for (int bit : {1, 2, 4}) {
            int b = a | bit;
            if (b == a) continue;
            Vec3 p = corners[a], q = corners[b];
            if ((p.z < near) != (q.z < near)) add(p + (q - p) * ((near - p.z) / (q.z - p.z)));
        }
    if (!any) return {};
    s.x0 = std::max(s.x0, -1.0f), s.x1 = std::min(s.x1, 1.0f);
    s.y0 = std::max(s.y0, -1.0f), s.y1 = std::min(s.y1, 1.0f);
    return s;
}

// The five store trucks on the proving ground, seen by the level's camera.
class CabView : public ProvingGroundFixture {
protected:
    SceneObject* cam = nullptr;
    ChaseCamera* chase = nullptr;
    Camera* camera = nullptr;

    void SetUp() override {
        ProvingGroundFixture::SetUp();
        RegisterCameraTypes(engine->types);
        std::string root = HAULWAY_SOURCE_ASSETS;
        std::ifstream in(root + "/assets.json");
        nlohmann::json doc = nlohmann::json::parse(in);
        LoadContext ctx(engine->types, engine->assets);
        ctx.file = root + "/assets.json";
        engine->assets.ReadAssetFile(doc, ctx);
        SceneLoader loader(engine->types, engine->assets);
        for (int i = 0; i < 5; ++i) {
            std::string name = "Truck" + std::to_string(i);
            engine->assets.AddTemplate(name, loader.LoadTemplate(root + "/templates/" + name + ".json"));
        }
        cam = engine->CreateObject("MainCamera");
        camera = cam->AddComponent<Camera>();
        chase = cam->AddComponent<ChaseCamera>();
    }

    SceneObject* Spawn(int index) {
        SceneObject* proto = engine->assets.FindTemplate("Truck" + std::to_string(index));
        SceneObject* truck = engine->Instantiate(*proto, road.start + Vec3{0, 0.6f, 0}, Quat{});
        Run(1.0f);
        return truck;
    }
};

TEST_F(CabView, TheTrucksOwnMeshesStayInTheBottomFifthAndTheRoadFillsTheRest) {
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE("Truck" + std::to_string(index));
        SceneObject* truck = Spawn(index);
        chase->view = ChaseCamera::View::Cab;
        chase->Snap();
        Run(0.1f);
        const Transform& eye = cam->transform();
        truck->Visit([&](SceneObject& o) {
            for (auto* r : o.GetComponents<MeshRenderer>()) {
                if (!r->mesh || !o.activeInHierarchy()) continue;
                ScreenRect s = Project(*r, eye, *camera);
                if (s.empty()) continue;
                // Bottom fifth: from -1 up to -0.6 in device coordinates.
                EXPECT_LE(s.y1, -0.6f) << o.Path() << " reaches " << (s.y1 + 1) / 2 * 100 << " % up the frame";
            }
        });
        // Through the middle of the frame the driver sees the road a few lengths ahead.
        Vec3 ahead = eye.forward();
        ASSERT_LT(ahead.y, 0) << "the cab view looks a little down at the road";
        float reach = -(eye.position().y - road.start.y) / ahead.y;
        EXPECT_GT(reach, 8);
        EXPECT_LT(reach, 60);
        EXPECT_GT(Dot(ahead, truck->transform().forward()), 0.98f) << "looking where the truck goes";
        engine->Destroy(truck);
        Run(0.1f);
    }
}

}  // namespace
}  // namespace hw::test
