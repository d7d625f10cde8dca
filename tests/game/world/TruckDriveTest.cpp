#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MeshRenderer.h"
#include "world/CargoHold.h"
#include "world/TruckLoadScript.h"

#include "ProvingGroundFixture.h"

namespace hw::test {
namespace {

constexpr int TruckCount = 5;

// The five store trucks as the game ships them (assets.json and the templates), driven on the
// proving ground: flat ground, a straight, a 30 m bend, a straight with a hill.
class TruckDrive : public ProvingGroundFixture {
protected:
    void SetUp() override {
        ProvingGroundFixture::SetUp();
        std::string root = HAULWAY_SOURCE_ASSETS;
        std::ifstream in(root + "/assets.json");
        nlohmann::json doc = nlohmann::json::parse(in);
        LoadContext ctx(engine->types, engine->assets);
        ctx.file = root + "/assets.json";
        engine->assets.ReadAssetFile(doc, ctx);
        SceneLoader loader(engine->types, engine->assets);
        for (int i = 0; i < TruckCount; ++i) {
            std::string name = "Truck" + std::to_string(i);
            engine->assets.AddTemplate(name, loader.LoadTemplate(root + "/templates/" + name + ".json"));
        }
    }

    // Truck `index` at the road's start as a level places it (origin 0.6 above the road), settled.
    SceneObject* Spawn(int index, bool loaded = false, std::string_view kind = "block") {
        SceneObject* proto = engine->assets.FindTemplate("Truck" + std::to_string(index));
        SceneObject* truck = engine->Instantiate(*proto, road.start + Vec3{0, 0.6f, 0}, Quat{});
        if (loaded) {
            std::string problem;
            EXPECT_TRUE(CargoHold::ShowCargo(*truck, kind, true, problem)) << problem;
        }
        Run(1.0f);
        return truck;
    }

    // Fixed controls for up to `seconds`, stopping early once `until` holds; false on timeout.
    template <class Pred>
    bool Drive(DrivingControls c, float seconds, Pred until) {
        engine->input.driving = c;
        for (int i = 0; i < static_cast<int>(seconds / Frame); ++i) {
            if (until()) return true;
            engine->Frame(Frame);
        }
        return until();
    }

    // The ground beside the road becomes a surface the load must not touch.
    void GroundFails() { road.root->FindPath("Ground")->SetTag("failed"); }
    int CargoLosses() const {
        int n = 0;
        for (const auto& line : log.Captured()) n += line.find("other .Tag ==failed") != std::string::npos;
        return n;
    }
};

// Roll of the body in degrees, whichever way.
float Roll(const SceneObject& truck) {
    return std::asin(std::min(1.0f, std::fabs(truck.transform().right().y))) * Mathf::Rad2Deg;
}

// Horizontal distance from the road's centre line.
float OffRoad(const TestRoad& road, Vec3 p) {
    float nearest = 1e9f;
    for (Vec3 c : road.centreLine) nearest = std::min(nearest, Distance(Vec3{p.x, 0, p.z}, Vec3{c.x, 0, c.z}));
    return nearest;
}

TEST_F(TruckDrive, EveryTruckIsBuiltTheWayTheLevelsUseIt) {
    std::vector<const Material*> bodies;
    for (int i = 0; i < TruckCount; ++i) {
        SCOPED_TRACE("Truck" + std::to_string(i));
        SceneObject* t = engine->assets.FindTemplate("Truck" + std::to_string(i));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tag(), "Player");
        EXPECT_NE(t->GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(t->GetComponent<Collider>(), nullptr) << "the collider that meets the level's volumes";
        auto* pilot = t->GetComponent<Autopilot>();
        ASSERT_NE(pilot, nullptr);
        EXPECT_FALSE(pilot->active) << "off until a route is handed over";
        auto* v = t->GetComponent<VehicleController>();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Validate(), "");
        for (const VehicleWheel& w : v->wheels) {
            auto* r = t->FindPath(w.object)->GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr) << w.object << " is seen";
        }
        // The cargo holder: child 0, the seven slots in their fixed order, hidden, each a detector.
        SceneObject* holder = t->GetChild(0);
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->childCount(), 7);
        const char* names[] = {"Wood", "Crate", "Cement", "Drum", "Wheel", "Block", "Barrel"};
        for (int s = 0; s < 7; ++s) {
            SceneObject* slot = holder->GetChild(s);
            EXPECT_EQ(slot->name, names[s]);
            EXPECT_FALSE(slot->activeSelf());
            EXPECT_NE(slot->GetComponent<Collider>(), nullptr);
            EXPECT_NE(slot->GetComponent<TruckLoadScript>(), nullptr);
            EXPECT_GE(slot->GetComponentsInChildren<MeshRenderer>(true).size(), 4u) << names[s] << " is a load to see";
        }
        // Everything drawn has a shape and a look; the cab shows the truck's own colour.
        for (MeshRenderer* r : t->GetComponentsInChildren<MeshRenderer>(true)) {
            EXPECT_NE(r->mesh, nullptr) << r->gameObject()->Path();
            ASSERT_FALSE(r->materials.empty()) << r->gameObject()->Path();
        }
        SceneObject* cab = t->FindPath("Cab/Body");
        ASSERT_NE(cab, nullptr);
        bodies.push_back(cab->GetComponent<MeshRenderer>()->sharedMaterial());
        for (const char* part :
             {"Chassis", "Bed", "Lights", "Cab/Windshield", "Lights/HeadlightL", "Lights/TaillightR"})
            EXPECT_NE(t->FindPath(part), nullptr) << part;
    }
    for (size_t a = 0; a < bodies.size(); ++a)
        for (size_t b = a + 1; b < bodies.size(); ++b)
            EXPECT_NE(bodies[a], bodies[b]) << "trucks " << a << " and " << b;
}

class EachTruck : public TruckDrive, public ::testing::WithParamInterface<int> {};

TEST_P(EachTruck, StandsAtItsStartHeightPullsAwayAndBrakesWithTheLoadOn) {
    GroundFails();
    SceneObject* truck = Spawn(GetParam(), true, CargoHold::Kinds[static_cast<size_t>(GetParam())]);
    auto* v = truck->GetComponent<VehicleController>();
    // Levels place a truck's origin 0.6 m above the road; it stays there on its wheels.
    EXPECT_NEAR(truck->transform().position().y - 0.02f, 0.6f, 0.04f);
    EXPECT_EQ(v->WheelsOnGround(), static_cast<int>(v->wheels.size()));

    float t0 = engine->time.time;
    ASSERT_TRUE(Drive({1, 0, 0, 0}, 10, [&] { return v->speedKmh() >= 45; })) << "45 km/h within 10 s";
    RecordProperty("secondsTo45", std::to_string(engine->time.time - t0));
    Drive({1, 0, 0, 0}, 40, [] { return false; });
    EXPECT_GT(v->speedKmh(), v->topSpeedKmh - 3);
    EXPECT_LT(v->speedKmh(), v->topSpeedKmh + 1);

    float from = v->speedKmh() / 3.6f, z = truck->transform().position().z;
    ASSERT_TRUE(Drive({0, 1, 0, 0}, 20, [&] { return std::fabs(v->speedKmh()) < 0.2f; }));
    float distance = truck->transform().position().z - z;
    RecordProperty("brakingMetres", std::to_string(distance));
    RecordProperty("fromKmh", std::to_string(from * 3.6f));
    EXPECT_LT(distance, from * from / (2 * 4.5f)) << "at least 4.5 m/s² of braking";
    Run(1);
    EXPECT_NEAR(v->speedKmh(), 0, 0.3f) << "and it stays stopped";
    EXPECT_LT(std::fabs(truck->transform().position().x), 1.5f) << "straight all along";
    EXPECT_GT(truck->transform().up().y, 0.99f);
    EXPECT_EQ(CargoLosses(), 0);
}

TEST_P(EachTruck, TakesTheThirtyMetreBendAtFortyWithTheLoadOn) {
    GroundFails();
    Ref<SceneObject> truck = Spawn(GetParam(), true, CargoHold::Kinds[static_cast<size_t>(6 - GetParam())]);
    auto* v = truck->GetComponent<VehicleController>();
    auto* pilot = truck->GetComponent<Autopilot>();
    for (Vec3 p : road.centreLine) pilot->route.push_back(RoutePoint::At(p));
    pilot->cruiseKmh = 41;
    pilot->cornerAcceleration = 6;  // lets it hold its speed through the bend
    pilot->SetActive(true);
    float slowest = 1e9f, roll = 0;
    int bendFrames = 0;
    for (int i = 0; i < 60 * 40 && truck; ++i) {
        engine->Frame(Frame);
        if (!truck) break;
        Vec3 p = truck->transform().position();
        if (p.z > TestRoad::StraightLength + 3 && p.x < TestRoad::CurveRadius - 3) {
            ++bendFrames;
            slowest = std::min(slowest, v->speedKmh());
            roll = std::max(roll, Roll(*truck));
        }
        if (p.x > TestRoad::CurveRadius + 20) break;  // out of the bend and straight again
    }
    ASSERT_TRUE(truck) << "the load touched the ground";
    ASSERT_GT(bendFrames, 60);
    EXPECT_GT(slowest, 38.0f);
    EXPECT_LT(roll, 8.0f);
    EXPECT_EQ(v->WheelsOnGround(), static_cast<int>(v->wheels.size()));
    EXPECT_LT(OffRoad(road, truck->transform().position()), 3.0f);
    EXPECT_EQ(CargoLosses(), 0);
}

TEST_P(EachTruck, AutopilotDrivesTheRouteWithTheTrucksOwnSettings) {
    GroundFails();
    Ref<SceneObject> truck = Spawn(GetParam(), true, "wood");
    auto* pilot = truck->GetComponent<Autopilot>();
    std::vector<RoutePoint> route;
    for (Vec3 p : road.centreLine) route.push_back(RoutePoint::At(p));
    pilot->SetRoute(route);
    pilot->SetActive(true);
    float worstOff = 0;
    for (int i = 0; i < 60 * 150 && truck && !pilot->Finished(); ++i) {
        engine->Frame(Frame);
        if (!truck) break;
        worstOff = std::max(worstOff, OffRoad(road, truck->transform().position()));
        ASSERT_LT(Roll(*truck), 15.0f);
    }
    ASSERT_TRUE(truck) << "the load touched the ground";
    EXPECT_TRUE(pilot->Finished());
    EXPECT_LT(worstOff, 4.0f) << "on the road all the way";
    EXPECT_LT(Distance(truck->transform().position(), road.end), 8.0f);
    EXPECT_EQ(CargoLosses(), 0);
}

// Tilt of the body's up axis from the world's, in degrees.
float Tilt(const SceneObject& truck) {
    return std::acos(std::clamp(truck.transform().up().y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// The handling table, per truck with a load on, on the flat ground beyond the road: what a
// player does with the keys and what the truck and its load must make of it.
class Handling : public TruckDrive, public ::testing::WithParamInterface<int> {
protected:
    Ref<SceneObject> truck;
    VehicleController* v = nullptr;
    TruckLoadScript* load = nullptr;
    float worstTilt = 0;
    bool loadLeft = false;

    void SetUp() override {
        TruckDrive::SetUp();
        GroundFails();
        road.root->FindPath("Road")->SetTag("failed");  // wherever a load comes down, it is lost
        // Each truck carries a different kind, so every load is tried on some truck.
        std::string_view kind = CargoHold::Kinds[static_cast<size_t>(GetParam() * 3 % 7)];
        truck = Spawn(GetParam(), true, kind);
        v = truck->GetComponent<VehicleController>();
        std::string problem;
        load = CargoHold::Slot(*truck, CargoHold::SlotOf(kind), problem)->GetComponent<TruckLoadScript>();
        ASSERT_NE(load, nullptr);
        ASSERT_TRUE(load->OnBed()) << "the load settles on the bed";
    }

    // One frame with these controls, keeping score of the tilt and of the load.
    bool Step(DrivingControls c) {
        engine->input.driving = c;
        engine->Frame(Frame);
        if (!truck) return false;
        worstTilt = std::max(worstTilt, Tilt(*truck));
        if (!load->OnBed() || load->Lost()) loadLeft = true;
        return true;
    }
    // Throttle only, up to `kmh` (the truck's top speed at most, less a little).
    void SpeedUpTo(float kmh) {
        kmh = std::min(kmh, v->topSpeedKmh - 3);
        for (int i = 0; i < 60 * 60 && truck && v->speedKmh() < kmh; ++i) Step({1, 0, 0, 0});
        ASSERT_TRUE(truck);
        ASSERT_GE(v->speedKmh(), kmh) << "reached within a minute";
    }
    // Holding `kmh` with the throttle as a driver would, and the given steering and handbrake.
    void Hold(float kmh, float steer, float handbrake, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / Frame) && truck; ++i)
            Step({v->speedKmh() < kmh ? 1.0f : 0.0f, 0, steer, handbrake});
    }
    void Stop() {
        for (int i = 0; i < 60 * 20 && truck && std::fabs(v->speedKmh()) > 0.5f; ++i) Step({-1, 0, 0, 0});
        for (int i = 0; i < 60 && truck; ++i) Step({});
    }
    void ExpectLoadOnAndUpright(const char* what) {
        ASSERT_TRUE(truck) << what << ": the truck was taken away (its load touched the ground)";
        EXPECT_LT(worstTilt, 30.0f) << what;
        EXPECT_FALSE(loadLeft) << what << ": the load left its place on the bed";
        EXPECT_TRUE(load->OnBed()) << what;
        EXPECT_EQ(CargoLosses(), 0) << what;
        RecordProperty(std::string(what) + " tilt", std::to_string(worstTilt));
    }
};

TEST_P(Handling, FullSteerHeldForASecondKeepsItUprightWithTheLoadOn) {
    for (float kmh : {30.0f, 40.0f, 60.0f, 200.0f}) {
        SCOPED_TRACE(kmh > 100 ? "top speed" : std::to_string(static_cast<int>(kmh)) + " km/h");
        SpeedUpTo(kmh);
        float at = v->speedKmh();
        worstTilt = 0;
        for (float steer : {1.0f, -1.0f}) {
            Hold(at, steer, 0, 1.0f);
            Hold(at, 0, 0, 2.0f);  // let go and straighten up
        }
        ExpectLoadOnAndUpright(kmh > 100 ? "top speed" : "steer");
        if (!truck) return;
    }
}

TEST_P(Handling, BrakingFromTopSpeedKeepsTheLoadOn) {
    SpeedUpTo(200);
    Stop();
    ExpectLoadOnAndUpright("braking");
    EXPECT_NEAR(v->speedKmh(), 0, 0.5f);
}

TEST_P(Handling, AFifteenCentimetreBumpAtFortyKeepsTheLoadOn) {
    // A kerb-like step across the way, 15 cm high, 200 m out on the flat.
    SceneObject* bump = engine->CreateObject("Bump");
    bump->transform().SetLocalPosition({0, 0, road.start.z + 220});
    auto* box = bump->AddComponent<BoxCollider>();
    box->size = {12, 0.3f, 0.6f};
    Run(0.1f);
    SpeedUpTo(40);
    Ref<SceneObject> t = truck;
    float before = truck->transform().position().z;
    for (int i = 0; i < 60 * 30 && truck && truck->transform().position().z < bump->transform().position().z + 20; ++i)
        Step({v->speedKmh() < 40 ? 1.0f : 0.0f, 0, 0, 0});
    ASSERT_TRUE(truck);
    EXPECT_GT(truck->transform().position().z - before, 10.0f) << "over the bump";
    Stop();
    ExpectLoadOnAndUpright("bump");
}

TEST_P(Handling, ASwerveAtTopSpeedWithTheHandbrakeThrowsTheLoadOrTipsTheTruck) {
    SpeedUpTo(200);
    worstTilt = 0;
    // Full lock left, right, left, the handbrake pulled all the while, as a reckless player does.
    for (float steer : {-1.0f, 1.0f, -1.0f}) Hold(1000, steer, 1, 0.8f);
    for (int i = 0; i < 60 * 5 && truck; ++i) Step({0, 0, 0, 1});
    RecordProperty("swerve tilt", std::to_string(worstTilt));
    EXPECT_TRUE(loadLeft || worstTilt > 60) << "worst tilt " << worstTilt << " degrees";
    if (loadLeft && CargoLosses() > 0)
        EXPECT_FALSE(truck) << "the truck is taken away 2 s after its load touched the ground";
    EXPECT_LE(CargoLosses(), 1) << "one loss, however often the load bounces";
}

INSTANTIATE_TEST_SUITE_P(StoreTrucks, Handling, ::testing::Range(0, TruckCount),
                         [](const auto& info) { return "Truck" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(StoreTrucks, EachTruck, ::testing::Range(0, TruckCount),
                         [](const auto& info) { return "Truck" + std::to_string(info.param); });

// The store sells them cheapest first: the light, quick truck first, the heavy, steady one last.
TEST_F(TruckDrive, FromLightAndQuickToHeavyAndSteadyInStoreOrder) {
    struct Figures {
        float mass, tipOver, antiRoll, top, secondsTo45;
    };
    std::vector<Figures> f;
    auto proto = [&](int i) { return engine->assets.FindTemplate("Truck" + std::to_string(i)); };
    for (int i = 0; i < TruckCount; ++i) {
        SceneObject* truck = Spawn(i);
        auto* v = truck->GetComponent<VehicleController>();
        auto* rb = truck->GetComponent<Rigidbody>();
        float t0 = engine->time.time;
        Drive({1, 0, 0, 0}, 15, [&] { return v->speedKmh() >= 45; });
        float to45 = engine->time.time - t0;
        Drive({1, 0, 0, 0}, 40, [] { return false; });
        // The sideways pull, in g, that would lift the inner wheels of a rigid truck: half
        // the track over the height of the centre of mass above the road.
        float halfTrack = 0;
        for (const VehicleWheel& w : v->wheels)
            halfTrack = std::max(halfTrack, std::fabs(proto(i)->FindPath(w.object)->transform().localPosition.x));
        float tipOver = halfTrack / (0.6f + rb->centerOfMass.y);
        f.push_back({rb->mass, tipOver, v->antiRoll, v->speedKmh(), to45});
        engine->input.driving = {};
        engine->Destroy(truck);
        Run(0.1f);
    }
    for (int i = 1; i < TruckCount; ++i) {
        SCOPED_TRACE("Truck" + std::to_string(i));
        EXPECT_GT(f[i].mass, f[i - 1].mass);
        EXPECT_GT(f[i].tipOver, f[i - 1].tipOver);
        EXPECT_GT(f[i].tipOver, 0.42f * 1.6f) << "well clear of a 30 m bend at 40 km/h";
        EXPECT_GT(f[i].antiRoll, f[i - 1].antiRoll);
        EXPECT_LT(f[i].top, f[i - 1].top - 3) << "measured top speed";
        EXPECT_GT(f[i].secondsTo45, f[i - 1].secondsTo45) << "measured pull-away";
    }
}

}  // namespace
}  // namespace hw::test
