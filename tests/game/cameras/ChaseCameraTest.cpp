#include <functional>

#include "cameras/ChaseCamera.h"
#include "game/widgets/SceneFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hw::test {
namespace {

// The level camera over flat ground with a truck-sized body tagged "Player" at the origin.
class ChaseCameraTest : public SceneFixture {
protected:
    SceneObject* truck = nullptr;
    SceneObject* cam = nullptr;
    ChaseCamera* chase = nullptr;

    void SetUp() override {
        SceneFixture::SetUp();
        engine.SetPhysics(std::make_unique<PhysicsWorld>(engine));
        Solid("Ground", {0, -0.5f, 0}, {400, 1, 400});
        truck = Truck("Truck", {0, 0.6f, 0});
        cam = engine.CreateObject("MainCamera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({50, 50, 50});
        chase = cam->AddComponent<ChaseCamera>();
    }

    SceneObject* Solid(const std::string& name, Vec3 centre, Vec3 size) {
        SceneObject* o = engine.CreateObject(name);
        o->transform().SetPosition(centre);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // A held body, as a truck is while a loading point keeps it, so the test moves it by hand.
    SceneObject* Truck(const std::string& name, Vec3 at, float yaw = 0) {
        SceneObject* o = engine.CreateObject(name);
        o->SetTag("Player");
        o->transform().SetPosition(at);
        o->transform().SetRotation(Quat::Euler(0, yaw, 0));
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 3000;
        rb->isKinematic = true;
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {2.4f, 1.0f, 8};
        box->center = {0, 0.3f, 0};
        SceneObject* cab = engine.CreateObject("Cab", o);  // a body of two parts, as the trucks are
        auto* cabBox = cab->AddComponent<BoxCollider>();
        cabBox->size = {2.4f, 1.5f, 8};
        cabBox->center = {0, 1.5f, 0};
        return o;
    }

    // Where the behind view settles for a truck at `at` heading `yaw`.
    Vec3 Behind(Vec3 at, float yaw = 0) const {
        return at + Quat::Euler(0, yaw, 0) * Vec3{0, 0, -chase->behindDistance} + Vec3{0, chase->behindHeight, 0};
    }
    void PressC() {
        engine.input.PressKey("C");
        Frames(1);
        engine.input.ReleaseKey("C");
    }
    bool LooksAt(Vec3 point, float degrees = 15) const {
        Vec3 to = (point - cam->transform().position()).Normalized();
        return std::acos(std::clamp(Dot(to, cam->transform().forward()), -1.0f, 1.0f)) * Mathf::Rad2Deg < degrees;
    }
};

TEST_F(ChaseCameraTest, CutsBehindTheTruckThenEasesAfterIt) {
    Frames(1);
    EXPECT_EQ(chase->target.Get(), truck);
    ExpectNear(cam->transform().position(), Behind({0, 0.6f, 0}), 1e-3f);
    EXPECT_TRUE(LooksAt(truck->transform().position()));

    // The truck turns east: the camera swings round behind it, smoothly, not at once.
    truck->transform().SetRotation(Quat::Euler(0, 90, 0));
    Frames(1);
    float first = Distance(cam->transform().position(), Behind({0, 0.6f, 0}));
    EXPECT_GT(first, 0.5f);
    EXPECT_LT(first, 4.0f) << "one frame covers only part of the way";
    Frames(180);
    ExpectNear(cam->transform().position(), Behind({0, 0.6f, 0}, 90), 0.05f);
    EXPECT_TRUE(LooksAt(truck->transform().position()));
}

TEST_F(ChaseCameraTest, KeepsItsDistanceAtSpeed) {
    Frames(1);
    // 30 m/s straight on: the camera rides along at its place instead of dropping back.
    for (int i = 0; i < 120; ++i) {
        truck->transform().SetPosition(truck->transform().position() + Vec3{0, 0, 0.5f});
        Frames(1);
        ASSERT_LT(Distance(cam->transform().position(), Behind(truck->transform().position())), 0.01f) << "frame " << i;
    }
}

TEST_F(ChaseCameraTest, HoldsItsPlaceWhileTheGameIsHeld) {
    Frames(1);
    // Behind a panel the game stands still: the camera does not swing round a truck turned now.
    truck->transform().SetRotation(Quat::Euler(0, 90, 0));
    engine.time.timeScale = 0.000001f;
    Vec3 before = cam->transform().position();
    Frames(30);
    EXPECT_LT(Distance(cam->transform().position(), before), 0.01f);
    engine.time.timeScale = 1;
    Frames(180);
    ExpectNear(cam->transform().position(), Behind({0, 0.6f, 0}, 90), 0.05f);
}

TEST_F(ChaseCameraTest, KeyCCyclesBehindHighAndCab) {
    truck->transform().SetRotation(Quat::Euler(0, 30, 0));
    Frames(1);
    Vec3 at = truck->transform().position();
    Quat heading = Quat::Euler(0, 30, 0);
    struct Case {
        ChaseCamera::View view;
        Vec3 place;  // in the truck's heading frame
    };
    const Case cycle[] = {
        {ChaseCamera::View::High, {0, chase->highHeight, -chase->highDistance}},
        {ChaseCamera::View::Cab, chase->cabOffset},
        {ChaseCamera::View::Behind, {0, chase->behindHeight, -chase->behindDistance}},
        {ChaseCamera::View::High, {0, chase->highHeight, -chase->highDistance}},
    };
    for (const Case& c : cycle) {
        PressC();
        EXPECT_EQ(chase->view, c.view);
        // Each switch is a cut to the new place, not a flight through the truck.
        ExpectNear(cam->transform().position(), at + heading * c.place, 1e-3f);
        if (c.view == ChaseCamera::View::Cab)
            EXPECT_LT(
                Angle(cam->transform().rotation(), truck->transform().rotation() * Quat::Euler(chase->cabPitch, 0, 0)),
                0.01f);
        else
            EXPECT_TRUE(LooksAt(at));
        Frames(5);  // holding no key changes nothing
        EXPECT_EQ(chase->view, c.view);
    }
}

TEST_F(ChaseCameraTest, FindsTheNextTruckWhenTheOneItFollowedIsGone) {
    Frames(1);
    // Lost: the truck is removed; for a moment there is no truck at all.
    engine.Destroy(truck);
    Frames(1);
    Vec3 kept = cam->transform().position();
    Frames(10);
    ExpectNear(cam->transform().position(), kept, 1e-4f);

    // Revived: a new truck on a spot further on, facing west. The camera cuts to it.
    SceneObject* revived = Truck("Truck(Clone)", {40, 0.6f, 80}, -90);
    Frames(1);
    EXPECT_EQ(chase->target.Get(), revived);
    ExpectNear(cam->transform().position(), Behind({40, 0.6f, 80}, -90), 1e-3f);

    // A truck switched off (another model chosen) is left for the active one.
    SceneObject* other = Truck("Other", {-30, 0.6f, 0});
    revived->SetActive(false);
    Frames(1);
    EXPECT_EQ(chase->target.Get(), other);
}

TEST_F(ChaseCameraTest, NeverGoesIntoTheGround) {
    // A bank rising steeply behind the truck: the place behind lies inside it.
    Solid("Bank", {0, 4, -14}, {40, 10, 12});  // top at 9, front face at z = -8
    truck->transform().SetPosition({0, 0.6f, 0});
    for (ChaseCamera::View view : {ChaseCamera::View::Behind, ChaseCamera::View::High}) {
        chase->view = view;
        chase->Snap();
        Frames(1);
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            Vec3 p = cam->transform().position();
            bool insideBank = p.z < -8 && p.z > -20 && p.y < 9 && std::fabs(p.x) < 20;
            ASSERT_FALSE(insideBank) << "view " << static_cast<int>(view) << " at " << p.x << "," << p.y << "," << p.z;
            ASSERT_GE(p.y, chase->groundClearance - 1e-3f);
        }
    }
}

TEST_F(ChaseCameraTest, TrafficBetweenTheTruckAndAWallDoesNotKeepTheCameraBehindTheWall) {
    // A wall behind the truck hides it from the place behind; a car crossing between the two
    // hides nothing for long, so the camera still comes in front of the wall.
    Solid("Wall", {0, 4, -14}, {40, 10, 12});  // front face at z = -8
    SceneObject* car = engine.CreateObject("Car");
    car->transform().SetPosition({0, 2.5f, -5});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    car->AddComponent<BoxCollider>()->size = {4, 3, 2};
    chase->Snap();
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        Vec3 p = cam->transform().position();
        ASSERT_GT(p.z, -8) << "in front of the wall, at frame " << i;
    }
}

TEST_F(ChaseCameraTest, KeepsItsClearanceAboveASlopeBehind) {
    // The road climbs behind the truck: the place behind is in plain sight but too close to
    // the slope (a triangle surface, like the levels' ground).
    auto ramp = [](float z) { return z < -2 ? 0.5f * (-z - 2) : 0.0f; };
    SceneObject* slope = engine.CreateObject("Slope");
    slope->AddComponent<MeshCollider>()->SetMesh(
        {{-20, 0, -2}, {20, 0, -2}, {-20, ramp(-60), -60}, {20, ramp(-60), -60}}, {0, 2, 1, 1, 2, 3});
    for (ChaseCamera::View view : {ChaseCamera::View::Behind, ChaseCamera::View::High}) {
        chase->view = view;
        chase->Snap();
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            Vec3 p = cam->transform().position();
            ASSERT_GE(p.y, ramp(p.z) + chase->groundClearance - 1e-3f) << "view " << static_cast<int>(view);
        }
    }
    chase->view = ChaseCamera::View::Behind;
    chase->Snap();
    Frames(1);
    EXPECT_NEAR(cam->transform().position().y, ramp(-chase->behindDistance) + chase->groundClearance, 1e-2f)
        << "lifted by the slope, not left where the view puts it";
    EXPECT_TRUE(LooksAt(truck->transform().position(), 30));
}

// Where the camera stands round the truck: degrees of yaw from straight behind (positive to
// the truck's right as seen from above, i.e. towards +x for a truck facing +z).
float AroundTruck(const SceneObject& cam, const SceneObject& truck) {
    Vec3 d = cam.transform().position() - truck.transform().position();
    return Mathf::DeltaAngle(0, std::atan2(-d.x, -d.z) * Mathf::Rad2Deg);
}

TEST_F(ChaseCameraTest, TheRightMouseButtonOrTheStickTurnsTheViewAndItEasesBackBehind) {
    struct Case {
        const char* how;
        std::function<void(float)> turn;  // one frame of turning at this strength
    };
    const Case cases[] = {
        {"right mouse button dragged",
         [&](float s) {
             engine.input.mouseButton[1] = true;
             engine.input.SetAxis("Mouse X", s);
         }},
        {"right stick", [&](float s) { engine.input.SetAxis("Look X", s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        chase->Snap();
        Frames(60);
        EXPECT_NEAR(AroundTruck(*cam, *truck), 0, 0.5f);
        // Half a second of turning takes the camera well round to the side, still looking at the truck.
        for (int i = 0; i < 30; ++i) {
            c.turn(1.0f);
            Frames(1);
        }
        engine.input.mouseButton[1] = false;
        float turned = chase->orbitYaw();
        EXPECT_GT(std::fabs(turned), 40) << "degrees turned";
        Frames(30);  // the easing camera catches up with the turn
        EXPECT_GT(std::fabs(AroundTruck(*cam, *truck)), 30);
        EXPECT_TRUE(LooksAt(truck->transform().position() + Vec3{0, chase->lookHeight, 0}, 20));
        // Let go: it holds a moment, then comes round behind again.
        EXPECT_NEAR(chase->orbitYaw(), turned, 1) << "held for the return delay";
        Frames(240);
        EXPECT_NEAR(chase->orbitYaw(), 0, 1);
        EXPECT_NEAR(AroundTruck(*cam, *truck), 0, 2);
        ExpectNear(cam->transform().position(), Behind({0, 0.6f, 0}), 0.3f);
    }
    // Moving the mouse without the button only moves the pointer.
    engine.input.SetAxis("Mouse X", 5);
    Frames(1);
    EXPECT_EQ(chase->orbitYaw(), 0);
}

TEST_F(ChaseCameraTest, TheTurnedViewStaysAboveTheTruckAndBelowOverhead) {
    Frames(1);
    for (float push : {-1.0f, 1.0f}) {
        for (int i = 0; i < 120; ++i) {
            engine.input.SetAxis("Look Y", push);
            Frames(1);
        }
        Vec3 d = cam->transform().position() - truck->transform().position();
        float elevation = std::atan2(d.y, std::hypot(d.x, d.z)) * Mathf::Rad2Deg;
        EXPECT_GE(elevation, chase->minElevation - 0.5f) << push;
        EXPECT_LE(elevation, chase->maxElevation + 0.5f) << push;
    }
}

TEST_F(ChaseCameraTest, TheLookBackKeyShowsTheRoadBehindWhileHeld) {
    truck->transform().SetRotation(Quat::Euler(0, 30, 0));
    for (ChaseCamera::View view : {ChaseCamera::View::Behind, ChaseCamera::View::High, ChaseCamera::View::Cab}) {
        SCOPED_TRACE(static_cast<int>(view));
        chase->view = view;
        chase->Snap();
        Frames(2);
        Vec3 ahead = truck->transform().forward();
        engine.input.PressKey("Q");
        Frames(1);
        // At once in front of the truck, looking back past it down the road behind.
        EXPECT_TRUE(chase->lookingBack());
        EXPECT_GT(Dot(cam->transform().position() - truck->transform().position(), ahead), 5);
        EXPECT_LT(Dot(cam->transform().forward(), ahead), -0.8f);
        Frames(30);
        EXPECT_LT(Dot(cam->transform().forward(), ahead), -0.8f) << "for as long as it is held";
        engine.input.ReleaseKey("Q");
        Frames(1);
        EXPECT_FALSE(chase->lookingBack());
        EXPECT_GT(Dot(cam->transform().forward(), ahead), 0.8f);
        EXPECT_EQ(chase->view, view);
    }
}

TEST_F(ChaseCameraTest, TheTrucksOwnBodyDoesNotPushTheCamera) {
    // Straight above the truck's roof, close: only the ground counts, not the truck.
    chase->behindDistance = 0;
    chase->behindHeight = 1.5f;
    chase->lookAhead = 5;
    Frames(1);
    EXPECT_NEAR(cam->transform().position().y, 2.1f, 1e-3f);
}

}  // namespace
}  // namespace hw::test
