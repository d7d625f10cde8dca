/*
 * Checks which trigger and collision events the physics delivers, to which objects, how often and
 * in what order. The tests place boxes, attach recorders that note events as text such as
 * "enter:Crate", step the simulation and compare the logs. Moving an object takes effect on its
 * contacts when the next steps run, whereas deactivating one delivers the exits within the call
 * itself.
 */
#include <algorithm>

#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace hw::test {
namespace {

// A body resting inside a static trigger zone, the zone and both recorders.
class InsideZoneTest : public PhysicsTest {
protected:
    SceneObject* zone = nullptr;
    SceneObject* body = nullptr;
    ContactRecorder* zoneLog = nullptr;
    ContactRecorder* bodyLog = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        // The zone reaches from 0 to 2 in height and the crate from 0 to 1, so the crate stands
        // wholly inside while resting on the floor.
        zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, 0, false, true);
        body = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 50);
        zoneLog = Record(zone);
        bodyLog = Record(body);
        Run(0.5f);
        ASSERT_EQ(zoneLog->events, std::vector<std::string>({"enter:Crate"}));
        // Counted instead of comparing the whole list, because the crate also touches the floor
        // and its log may hold that hit too.
        ASSERT_EQ(std::count(bodyLog->events.begin(), bodyLog->events.end(), "enter:Zone"), 1);
    }
};

TEST_F(InsideZoneTest, DestroyedInsideLeavesOnBothSidesOnce) {
    // The recorder goes away with the crate, so its sink is copied first; bodyLog must not be used
    // after the Destroy.
    auto crateHeard = bodyLog->sink;
    engine->Destroy(body);
    Run(0.5f);
    EXPECT_EQ(zoneLog->events, std::vector<std::string>({"enter:Crate", "exit:Crate"}));
    // The crate heard its own exit while it still existed.
    EXPECT_EQ(std::count(crateHeard->begin(), crateHeard->end(), "exit:Zone"), 1);
}

TEST_F(InsideZoneTest, DeactivatedInsideLeavesAndComesBackOnReactivation) {
    // No step is run before the checks, so both exits must have been delivered by the time
    // SetActive returns. Coming back is different: the new enter is looked for after a Run.
    body->SetActive(false);
    EXPECT_EQ(zoneLog->events, std::vector<std::string>({"enter:Crate", "exit:Crate"}));
    EXPECT_EQ(bodyLog->Count("exit:Zone"), 1);
    Run(0.5f);
    EXPECT_EQ(zoneLog->events.size(), 2u) << "nothing more while it is away";
    body->SetActive(true);
    Run(0.2f);
    EXPECT_EQ(zoneLog->events, std::vector<std::string>({"enter:Crate", "exit:Crate", "enter:Crate"}));
}

TEST_F(InsideZoneTest, ZoneDeactivatedAroundTheBodyLeavesOnBothSides) {
    zone->SetActive(false);
    EXPECT_EQ(bodyLog->Count("exit:Zone"), 1);
    EXPECT_EQ(zoneLog->Count("exit:Crate"), 1);
}

TEST_F(InsideZoneTest, SleepingInsideStaysInside) {
    auto* rb = body->GetComponent<Rigidbody>();
    Run(3.0f);
    // Sleep is forced, so the test does not depend on when the crate would doze off by itself. A
    // single enter in the log then means that sleeping counts neither as leaving nor as entering
    // again.
    rb->Sleep();
    Run(1.0f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(zoneLog->events, std::vector<std::string>({"enter:Crate"}));
}

TEST_F(InsideZoneTest, SwitchedKinematicInsideStaysInsideAndDoesNotMove) {
    auto* rb = body->GetComponent<Rigidbody>();
    Vec3 before = body->transform().position();
    rb->SetKinematic(true);
    Run(1.0f);
    rb->SetKinematic(false);
    Run(1.0f);
    rb->SetKinematic(true);
    Run(0.5f);
    // A switch that rebuilt the contact would leave an exit and a second enter here, so the lone
    // enter covers all three switches.
    EXPECT_EQ(zoneLog->events, std::vector<std::string>({"enter:Crate"}));
    EXPECT_LT(Distance(before, body->transform().position()), 0.01f);
}

TEST_F(InsideZoneTest, ZoneMovedAwayLetsTheBodyOut) {
    // The zone now spans 18 to 22 in x, far from the crate at 0. The crate never moves, so the
    // exit comes from the zone's movement alone.
    zone->transform().SetLocalPosition({20, 1, 0});
    Run(0.1f);
    EXPECT_EQ(zoneLog->events, std::vector<std::string>({"enter:Crate", "exit:Crate"}));
}

TEST_F(PhysicsTest, StaticSceneryNeverReachesATrigger) {
    SceneObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, 0, false, true);
    // The wall and the other zone both overlap the zone, but none of the three has a body, and a
    // trigger needs one on at least one side.
    Box("Wall", {0, 0, 0}, {1, 1, 1});
    Box("OtherZone", {1, 0, 0}, {1, 1, 1}, 0, false, true);
    ContactRecorder* log = Record(zone);
    Run(0.3f);
    EXPECT_TRUE(log->events.empty());
}

// On any enter (or exit), switches off the collider of the object it names.
class SwitchOff : public Component {
public:
    // Must be set before the first event arrives, as Off uses it directly.
    SceneObject* target = nullptr;
    // Chooses which event acts: enter when false, exit when true. The other one is ignored.
    bool onExit = false;
    void OnTriggerEnter(Collider&) override {
        if (!onExit) Off();
    }
    void OnTriggerExit(Collider&) override {
        if (onExit) Off();
    }
    void Off() {
        // Does nothing when the target has no box collider or it is already off, so repeated
        // events switch it off just once.
        if (auto* c = target->GetComponent<BoxCollider>(); c && c->enabled()) c->SetEnabled(false);
    }
};

TEST_F(PhysicsTest, HandlersThatTakeCollidersAwayHaveTheirExitsDeliveredInsideThem) {
    // A car drives into a gate whose handler switches off a parcel standing in a shelf zone;
    // the shelf's handler, hearing the parcel leave, switches off a box standing in a bin zone:
    // exits delivered inside an exit delivered inside the gate's enter, each once.
    SceneObject* parcel = Box("Parcel", {10, 0, 0}, {1, 1, 1}, 1, true);
    SceneObject* box = Box("Box", {20, 0, 0}, {1, 1, 1}, 1, true);
    SceneObject* gate = Box("Gate", {0, 0, 0}, {2, 2, 2}, 0, false, true);
    SceneObject* shelf = Box("Shelf", {10, 0, 0}, {3, 3, 3}, 0, false, true);
    SceneObject* bin = Box("Bin", {20, 0, 0}, {3, 3, 3}, 0, false, true);
    SceneObject* car = Box("Car", {0, 0, -6}, {1, 1, 1}, 1, true);
    ContactRecorder* gateLog = Record(gate);
    ContactRecorder* shelfLog = Record(shelf);
    ContactRecorder* binLog = Record(bin);
    Run(0.1f);
    ASSERT_EQ(shelfLog->events, std::vector<std::string>{"enter:Parcel"});
    ASSERT_EQ(binLog->events, std::vector<std::string>{"enter:Box"});
    // The handlers are added after the parcel and the box have entered their zones, so the chain
    // starts from a settled state.
    gate->AddComponent<SwitchOff>()->target = parcel;
    auto* next = shelf->AddComponent<SwitchOff>();
    next->target = box;
    next->onExit = true;
    // Starts the chain: the car enters the gate, the parcel's collider goes off, the shelf hears
    // the parcel leave, the box's collider goes off and the bin hears the box leave.
    car->transform().SetLocalPosition({0, 0, 0});
    Run(0.1f);
    EXPECT_EQ(gateLog->events, std::vector<std::string>{"enter:Car"});
    EXPECT_EQ(shelfLog->events, (std::vector<std::string>{"enter:Parcel", "exit:Parcel"}));
    EXPECT_EQ(binLog->events, (std::vector<std::string>{"enter:Box", "exit:Box"}));
}

TEST_F(PhysicsTest, ZonesAndBodiesThatComeAndGoInPlayAreTrackedFromTheirNextStep) {
    // A crate standing in a zone, then a second zone put round it, then the crate's body taken
    // away (it stays as scenery) and given back: each change counts from the next step on.
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 5);
    ContactRecorder* first = Record(Box("First", {0, 1, 0}, {4, 4, 4}, 0, false, true));
    Run(0.2f);
    EXPECT_EQ(first->events, std::vector<std::string>{"enter:Crate"});
    ContactRecorder* second = Record(Box("Second", {0, 1, 0}, {3, 3, 3}, 0, false, true));
    Run(0.2f);
    EXPECT_EQ(second->events, std::vector<std::string>{"enter:Crate"}) << "a zone made in play";
    // Just the Rigidbody is destroyed; the crate and its collider stay where they are, so the
    // exits come from losing the body and not from any movement.
    engine->Destroy(crate->GetComponent<Rigidbody>());
    Run(0.2f);
    EXPECT_EQ(first->Count("exit:Crate"), 1) << "scenery never reaches a trigger";
    EXPECT_EQ(second->Count("exit:Crate"), 1);
    crate->AddComponent<Rigidbody>()->mass = 5;
    Run(0.2f);
    EXPECT_EQ(first->Count("enter:Crate"), 2) << "a body again";
    EXPECT_EQ(second->Count("enter:Crate"), 2);
    // Two zones with enter, exit and enter each make six, so no further event has slipped in
    // between the counted ones.
    EXPECT_EQ(first->events.size() + second->events.size(), 6u);
}

TEST_F(PhysicsTest, KinematicBodiesMeetStaticTriggersAndEachOthersTriggers) {
    SceneObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, false, true);
    SceneObject* car = Box("Car", {0, 0, -5}, {1, 1, 1}, 1, true);
    SceneObject* sensor = engine->CreateObject("Sensor", car);  // the car's own trigger volume
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    // With a length of 3 the sensor reaches 1.5 m ahead of the car's centre, while the car's own
    // box ends at 0.5 m.
    sensorBox->size = {1.5f, 1.5f, 3};
    sensorBox->isTrigger = true;
    SceneObject* other = Box("Other", {0, 0, 5}, {1, 1, 1}, 1, true);
    ContactRecorder* zoneLog = Record(zone);
    ContactRecorder* carLog = Record(car);
    ContactRecorder* otherLog = Record(other);
    Run(0.1f);
    EXPECT_TRUE(carLog->events.empty()) << "a body's own trigger does not see the body";
    car->transform().SetLocalPosition({0, 0, 0});
    Run(0.1f);
    EXPECT_EQ(zoneLog->Count("enter:Car"), 1);
    EXPECT_EQ(zoneLog->Count("enter:Sensor"), 1) << "trigger meets trigger when one rides a body";
    // The other box now spans 1 to 2 in z, so it overlaps the sensor but stays clear of the car's
    // own box.
    other->transform().SetLocalPosition({0, 0, 1.5f});
    Run(0.1f);
    EXPECT_EQ(otherLog->Count("enter:Sensor"), 1);
    // The sensor sits on a child of the car: the car's object hears it as well.
    EXPECT_EQ(carLog->Count("enter:Other"), 1);
}

TEST_F(PhysicsTest, EventsOfOneStepComeInColliderIdOrder) {
    SceneObject* mover = Box("Mover", {0, 0, -3}, {1, 1, 1}, 1, true);
    std::vector<SceneObject*> zones;
    // The zones lie at z 0.2, 0 and 0.1 and are 0.5 thick, so the mover at the origin is in all
    // three at once. Creating them as 2, 0, 1 keeps the order of ids apart from that of names and
    // positions, either of which would give 0, 1, 2.
    for (int i : {2, 0, 1})
        zones.push_back(Box("Zone" + std::to_string(i), {0, 0, 0.1f * i}, {3, 3, 0.5f}, 0, false, true));
    ContactRecorder* log = Record(mover);
    Run(0.1f);
    mover->transform().SetLocalPosition({0, 0, 0});
    Run(0.05f);
    // Created 2, 0, 1: ids follow creation order, so do the events.
    EXPECT_EQ(log->events, std::vector<std::string>({"enter:Zone2", "enter:Zone0", "enter:Zone1"}));
}

TEST_F(PhysicsTest, CollisionEnterOnceWithTheOtherSideAndItsImpact) {
    SceneObject* floor = Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    floor->SetTag("failed");
    SceneObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, 50);
    struct Hits : Component {
        // Each collision is stored by value, so it can be examined after the run is over.
        std::vector<Collision> hits;
        void OnCollisionEnter(Collision& c) override { hits.push_back(c); }
    };
    auto* crateHits = crate->AddComponent<Hits>();
    auto* floorHits = floor->AddComponent<Hits>();
    Run(2.0f);
    ASSERT_EQ(crateHits->hits.size(), 1u) << "a crate that comes to rest hits once";
    ASSERT_EQ(floorHits->hits.size(), 1u);
    const Collision& c = crateHits->hits[0];
    EXPECT_EQ(c.gameObject, floor);
    EXPECT_EQ(c.collider, floor->GetComponent<BoxCollider>());
    // The floor has no Rigidbody, so there is none to report; the floor's own hit does name the
    // crate's.
    EXPECT_EQ(c.rigidbody, nullptr);
    // The velocity is that of the other side relative to the crate, hence positive for a falling
    // crate. Its underside starts 2.5 m up, and under ordinary gravity such a fall ends at about 7
    // m/s, well above the limit of 5.
    EXPECT_GT(c.relativeVelocity.y, 5.0f) << "the floor comes up at the falling crate";
    EXPECT_NEAR(c.point.y, 0.0f, 0.1f);
    EXPECT_EQ(floorHits->hits[0].gameObject, crate);
    EXPECT_EQ(floorHits->hits[0].rigidbody, crate->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, ChildColliderOfACompoundReportsOnItsOwnObjectAndTheBodys) {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* truck = Box("Truck", {0, 3, 0}, {2, 0.5f, 4}, 100);
    // The bumper gets a collider but no Rigidbody of its own, so it becomes part of the truck's
    // body.
    SceneObject* bumper = engine->CreateObject("Bumper", truck);
    bumper->transform().SetLocalPosition({0, -1, 0});
    bumper->AddComponent<BoxCollider>()->size = {2, 0.5f, 0.5f};
    ContactRecorder* truckLog = Record(truck);
    ContactRecorder* bumperLog = Record(bumper);
    Run(2.0f);
    // Only the bumper reaches the floor: it reports on its object, and on the body's.
    EXPECT_EQ(bumperLog->Count("hit:Floor"), 1);
    EXPECT_EQ(truckLog->Count("hit:Floor"), 1);
    // The bumper's centre hangs 1 m below the truck's and its box reaches 0.25 m further down,
    // which makes 1.25. The truck's own box then ends 1 m above the floor and never touches it.
    EXPECT_NEAR(truck->transform().position().y, 1.25f, 0.05f) << "the body rests on its child's box";
}

}  // namespace
}  // namespace hw::test
