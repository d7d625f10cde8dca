/*
 * Checks that faulty physics data is reported in words that name the culprit, and that sound data
 * draws no report. The parameterized test puts one fault on an inactive object, runs PhysicsCheck
 * on its parent, then wakes the object and looks for the same words in the log. The truck table
 * does the same through ValidateVehicle, with a fresh truck for each row. Between them, a scene
 * parsed from JSON is instantiated and run, to show that loaded fields reach working bodies,
 * colliders, wheels and reflection.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"
#include "platform/core/SceneLoader.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsCheck.h"
#include "platform/physics/VehicleController.h"
#include "testsupport/TestTruck.h"

namespace hw::test {
namespace {

// A comparison with NaN is false, so a plain "not above zero" test lets it through; the NaN cases
// need a check for finite values.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// One fault and the words its report must hold. Each spoil has to cause exactly one problem,
// because the test asserts a count of 1; parts that are not under test are therefore given sound
// values.
struct BadCase {
    const char* name;
    std::function<void(SceneObject&)> spoil;  // adds the bad component(s) to an inactive object
    const char* says;                         // part of the message
};

class BadDataTest : public PhysicsTest, public ::testing::WithParamInterface<BadCase> {};

// Bad data is named with the object's path, both by the level check and when the object
// wakes, and costs nothing else: the rest of the world simulates on.
TEST_P(BadDataTest, IsReportedWithItsPathAndHarmsNothingElse) {
    const BadCase& c = GetParam();
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* level = engine->CreateObject("Level");
    SceneObject* bad = engine->CreateObject("Broken", level);
    // Switched off before spoil adds anything, so that the components first wake at
    // SetActive(true) below, after the check has seen them.
    bad->SetActive(false);
    bad->transform().SetLocalPosition({5, 2, 0});
    c.spoil(*bad);
    // The check starts at the parent, so it has to reach an inactive child and build the path
    // "Level/Broken" from there.
    auto problems = PhysicsCheck::Validate(*level);
    // ASSERT rather than EXPECT: problems[0] below must not be read from an empty list.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("Level/Broken"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];

    // The crate stands at x = 0 and the bad object at x = 5, so the two do not touch. The floor's
    // top is at y = 0, so a 1 m crate comes to rest with its centre at 0.5.
    SceneObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, 10);
    bad->SetActive(true);
    Run(2.0f);
    bool logged = false;
    // Path and reason must be in the same line; two separate lines holding one each do not count.
    for (const auto& line : log.Captured())
        logged = logged || (line.find("Level/Broken") != std::string::npos && line.find(c.says) != std::string::npos);
    EXPECT_TRUE(logged) << "no log line names the object";
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "the good crate still falls and lands";
    // Switching off and destroying the object also takes the teardown path of components that woke
    // with bad data, and the world must still step after it.
    bad->SetActive(false);
    engine->Destroy(bad);
    Run(0.1f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDataTest,
    ::testing::Values(
        BadCase{"BoxZero",
                [](SceneObject& o) {
                    o.AddComponent<BoxCollider>()->size = {1, 0, 1};
                },
                "size"},
        BadCase{"BoxNegative",
                [](SceneObject& o) {
                    o.AddComponent<BoxCollider>()->size = {1, 1, -2};
                },
                "size"},
        BadCase{"BoxNaN",
                [](SceneObject& o) {
                    o.AddComponent<BoxCollider>()->size = {NaN, 1, 1};
                },
                "size"},
        BadCase{"SphereZero", [](SceneObject& o) { o.AddComponent<SphereCollider>()->radius = 0; }, "radius"},
        BadCase{"CapsuleAxis", [](SceneObject& o) { o.AddComponent<CapsuleCollider>()->direction = 3; }, "direction"},
        BadCase{"MeshIndexOutside",
                [](SceneObject& o) {
                    // Three vertices allow indices 0 to 2, so 7 points past the end while the
                    // count of three indices is still right.
                    o.AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
                },
                "outside"},
        BadCase{"MeshNotTriangles",
                [](SceneObject& o) {
                    // All four indices are in range; only the count is wrong, one left over after
                    // the first triangle.
                    o.AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0});
                },
                "multiple of 3"},
        BadCase{"GridHeightsShort",
                [](SceneObject& o) {
                    // A grid of 3 by 2 needs 6 heights and gets 5.
                    o.AddComponent<MeshCollider>()->SetHeightGrid(3, 2, 1, 1, {0, 1, 2, 3, 4});
                },
                "5 heights, not 3 by 2"},
        BadCase{"GridHeightNaN",
                [](SceneObject& o) {
                    o.AddComponent<MeshCollider>()->SetHeightGrid(2, 2, 1, 1, {0, 1, NaN, 3});
                },
                "height 2 is not finite"},
        BadCase{"GridOneRow",
                [](SceneObject& o) {
                    // The 4 heights do match 4 by 1, so the report must come from the single row,
                    // which encloses no cell, and not from the count.
                    o.AddComponent<MeshCollider>()->SetHeightGrid(4, 1, 1, 1, {0, 1, 2, 3});
                },
                "fewer than 2 by 2"},
        BadCase{"GridCellZero",
                [](SceneObject& o) {
                    o.AddComponent<MeshCollider>()->SetHeightGrid(2, 2, 0, 1, {0, 1, 2, 3});
                },
                "cells"},
        BadCase{"MeshOnDynamicBody",
                [](SceneObject& o) {
                    // The mesh itself is sound; the fault is its pairing with a body left at its
                    // default, dynamic state.
                    o.AddComponent<Rigidbody>();
                    o.AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
                },
                "dynamic body"},
        BadCase{"MassNaN",
                [](SceneObject& o) {
                    // The box keeps a missing collider from being a second problem beside the
                    // mass.
                    o.AddComponent<Rigidbody>()->mass = NaN;
                    o.AddComponent<BoxCollider>();
                },
                "mass"},
        BadCase{"VehicleWithoutWheels",
                [](SceneObject& o) {
                    o.AddComponent<Rigidbody>()->mass = 1000;
                    o.AddComponent<BoxCollider>();
                    o.AddComponent<VehicleController>();
                },
                "no wheels"},
        BadCase{"VehicleWheelMissing",
                [](SceneObject& o) {
                    o.AddComponent<Rigidbody>()->mass = 1000;
                    o.AddComponent<BoxCollider>();
                    auto* v = o.AddComponent<VehicleController>();
                    // None of the four names exists below the object, yet the test wants a single
                    // problem, the one that names FL.
                    for (const char* n : {"FL", "FR", "RL", "RR"}) v->wheels.push_back({n});
                },
                "'FL', which is not a child"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the bad cases: a check that complained about everything would pass those and
// fail here.
TEST_F(PhysicsTest, GoodTruckPassesTheCheck) {
    SceneObject* truck = TestTruck::Build(*engine, {0, 1, 0});
    EXPECT_TRUE(PhysicsCheck::Validate(*truck).empty());
}

TEST_F(PhysicsTest, SceneDataBuildsBodiesCollidersAndVehicles) {
    // Wheels name their objects by a path relative to the truck, as in "W/FL". RL and RR give
    // nothing but the object, so their other settings stay at the defaults. The road's triangles
    // are wound so that their normals point up, and the zone sits at the origin, where the truck
    // overlaps it from the start.
    nlohmann::json doc = nlohmann::json::parse(R"({
      "scene": "Physics",
      "objects": [
        { "id": "truck", "name": "Truck", "tag": "Player", "position": [0, 1, 0],
          "components": [
            { "type": "Rigidbody", "mass": 2500, "centerOfMass": [0, 0.4, 0], "freezeRotationY": true },
            { "type": "BoxCollider", "size": [2, 1, 6], "center": [0, 0.5, 0], "friction": 0.7 },
            { "type": "VehicleController", "topSpeedKmh": 90,
              "wheels": [ { "object": "W/FL", "radius": 0.45, "steer": true, "drive": false },
                          { "object": "W/FR", "radius": 0.45, "steer": true, "drive": false },
                          { "object": "W/RL" }, { "object": "W/RR" } ] } ],
          "children": [ { "name": "W", "children": [
              { "name": "FL", "position": [-1, 0, 2] }, { "name": "FR", "position": [1, 0, 2] },
              { "name": "RL", "position": [-1, 0, -2] }, { "name": "RR", "position": [1, 0, -2] } ] } ] },
        { "name": "Road", "components": [ { "type": "MeshCollider",
            "vertices": [[-50, 0, -50], [50, 0, -50], [-50, 0, 50], [50, 0, 50]], "indices": [0, 2, 1, 1, 2, 3] } ] },
        { "name": "Zone", "components": [ { "type": "SphereCollider", "radius": 3, "isTrigger": true } ] }
      ] })");
    SceneLoader loader(engine->types, engine->assets);
    auto scene = loader.LoadSceneJson(doc, "physics.json");
    // Roots are taken by index, in the order of the document: truck, road, zone.
    SceneObject* truck = engine->Instantiate(*scene->Roots()[0]);
    engine->Instantiate(*scene->Roots()[1]);
    SceneObject* zone = engine->Instantiate(*scene->Roots()[2]);
    // Attached before the first step, or the truck's entry into the zone would go unrecorded.
    ContactRecorder* zoneLog = Record(zone);
    auto* rb = truck->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 2500);
    EXPECT_TRUE(rb->freezeRotationY);
    auto* v = truck->GetComponent<VehicleController>();
    ASSERT_EQ(v->wheels.size(), 4u);
    EXPECT_FLOAT_EQ(v->wheels[0].radius, 0.45f);
    EXPECT_TRUE(v->wheels[1].steer);
    EXPECT_TRUE(PhysicsCheck::Validate(*truck).empty());
    Run(2.0f);
    EXPECT_EQ(v->WheelsOnGround(), 4);
    EXPECT_EQ(zoneLog->Count("enter:Truck"), 1);
    // Script access goes through reflection: holding through the field switches the body now.
    const FieldInfo* kin = engine->types.Find("Rigidbody")->FindField("isKinematic");
    ASSERT_NE(kin, nullptr);
    EXPECT_TRUE(kin->set(rb, Value(true)));
    EXPECT_TRUE(rb->isKinematic);
    const FieldInfo* speed = engine->types.Find("VehicleController")->FindField("speedKmh");
    ASSERT_NE(speed, nullptr);
    // One frame lets the vehicle react to the switched body before its speed is read; the speed
    // must then be exactly zero.
    Frames(1);
    EXPECT_EQ(speed->get(v).Number(), 0.0) << "a held truck stands";
}

// A truck's data out of the range a truck drives in is named by its field; a sound truck,
// and one whose load has its collider on a piece of the load, pass.
TEST_F(PhysicsTest, TruckDataOutOfRangeIsNamedByItsField) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> spoil;
        const char* says;  // "" when the truck is sound
    };
    // Spoils the second wheel, so that the index in the message is tested too; a check that always
    // said wheels[0] would fail.
    auto wheel = [](SceneObject& t) -> VehicleWheel& { return t.GetComponent<VehicleController>()->wheels[1]; };
    const Case cases[] = {
        {"sound", [](SceneObject&) {}, ""},
        {"weightless", [](SceneObject& t) { t.GetComponent<Rigidbody>()->mass = 0; }, "Rigidbody.mass is 0"},
        {"a toy", [](SceneObject& t) { t.GetComponent<Rigidbody>()->mass = 20; }, "Rigidbody.mass is 20"},
        {"mass NaN", [](SceneObject& t) { t.GetComponent<Rigidbody>()->mass = NaN; }, "Rigidbody.mass"},
        {"centre of mass on the roof",
         [](SceneObject& t) {
             t.GetComponent<Rigidbody>()->centerOfMass = {0, 9, 0};
         },
         "Rigidbody.centerOfMass"},
        {"centre of mass beside it",
         [](SceneObject& t) {
             t.GetComponent<Rigidbody>()->centerOfMass = {3, 0.5f, 0};
         },
         "Rigidbody.centerOfMass"},
        {"centre of mass NaN",
         [](SceneObject& t) {
             t.GetComponent<Rigidbody>()->centerOfMass = {0, NaN, 0};
         },
         "Rigidbody.centerOfMass"},
        {"tiny wheel", [&](SceneObject& t) { wheel(t).radius = 0.05f; }, "wheels[1].radius is 0.05"},
        {"huge wheel", [&](SceneObject& t) { wheel(t).radius = 4; }, "wheels[1].radius is 4"},
        {"no spring", [&](SceneObject& t) { wheel(t).suspensionStiffness = 0; }, "wheels[1].suspensionStiffness"},
        {"long legs", [&](SceneObject& t) { wheel(t).suspensionRestLength = 3; }, "wheels[1].suspensionRestLength"},
        {"no damping", [&](SceneObject& t) { wheel(t).dampingRelaxation = -1; }, "wheels[1].dampingRelaxation"},
        {"ice tyres", [&](SceneObject& t) { wheel(t).grip = 0; }, "wheels[1].grip is 0"},
        {"glue tyres", [&](SceneObject& t) { wheel(t).grip = 40; }, "wheels[1].grip is 40"},
        {"a load with no collider",
         [this](SceneObject& t) {
             // The first child is the CargoHolder that the expected path names. A body below it
             // counts as a load and needs a collider.
             engine->CreateObject("Ghost", t.GetChild(0))->AddComponent<Rigidbody>()->mass = 100;
         },
         "load Truck/CargoHolder/Ghost has no collider"},
        {"a load with its collider on a piece",
         [this](SceneObject& t) {
             SceneObject* load = engine->CreateObject("Logs", t.GetChild(0));
             load->AddComponent<Rigidbody>()->mass = 100;
             // The collider is on a child of the load's body, so a check that looked only at the
             // body's own object would wrongly report it.
             engine->CreateObject("Log", load)->AddComponent<BoxCollider>();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new truck for each case, so that one row's damage cannot add a second problem to the
        // next.
        SceneObject* truck = TestTruck::Build(*engine, {0, 0.6f, 0});
        // Switched off before it is spoiled, and no frame runs until it has been destroyed, so the
        // extreme values are checked but not simulated.
        truck->SetActive(false);
        c.spoil(*truck);
        auto problems = PhysicsCheck::ValidateVehicle(*truck);
        if (std::string(c.says).empty()) {
            // The message is built only when the expectation fails, so front() is not called on an
            // empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
        }
        engine->Destroy(truck);
        Frames(1);
    }
}

}  // namespace
}  // namespace hw::test
