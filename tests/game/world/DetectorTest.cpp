/*
 * Checks what happens when something touches a losing surface, water or the end of a map piece.
 * Each test hands a contact straight to the component under test, then moves the engine clock to
 * just before the deadline and on to it. Results are read from outside the component: whether
 * LoadingPanel is shown, whether a Ref to the doomed object still holds, what was logged and
 * whether the pad shook. The cargo tests share the truck and barrels that SetUp looks up, so those
 * pointers are only good for the scene loaded last.
 */
#include "WorldFixture.h"

#include "platform/physics/Collision.h"
#include "world/ObjectDestroyer.h"
#include "world/TruckLoadScript.h"
#include "world/Water.h"

namespace hw::test {
namespace {

// The level scene with barrels on the truck: slot 6 and its TruckLoadScript are live.
class DetectorTest : public WorldFixture {
protected:
    SceneObject* truck = nullptr;
    SceneObject* barrels = nullptr;
    Manager* manager = nullptr;

    // Tests also call this by hand in mid-run to start over on a new level. The closing frame lets
    // the newly activated barrels run once before they are touched.
    void SetUp() override {
        LoadLevel();
        truck = Need("Truck");
        barrels = truck->GetChild(0)->GetChild(6);
        barrels->SetActive(true);
        manager = Comp<Manager>("GameManager");
        Frames(1);
    }

    TruckLoadScript* Load() { return barrels->GetComponent<TruckLoadScript>(); }
    // Calls the collision handler directly instead of letting physics find the contact, so the
    // moment of loss is exactly the Now() read just before it.
    void Touch(SceneObject* surface) {
        Collision c;
        c.gameObject = surface;
        c.collider = surface->GetComponent<Collider>();
        Load()->OnCollisionEnter(c);
    }
    bool FailureReported() { return Shown(At("LoadingPanel")); }
};

TEST_F(DetectorTest, CargoOnAFailureSurfaceLosesTheLevelAndTheTruckTwoSecondsLater) {
    struct Case {
        const char* tag;
        bool fails;
    };
    // Tags are compared with their case: "failed" and "water" lose the load, while "Failed" and
    // "WATER" are ordinary ground.
    const Case cases[] = {{"failed", true}, {"water", true}, {"Failed", false}, {"WATER", false}, {"trafic", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        SetUp();
        // The Ref turns false when the truck is destroyed, which the raw pointer could not show.
        Ref<SceneObject> truckRef = truck;
        SceneObject* surface = Need("Ground");
        surface->SetTag(c.tag);
        double contact = Now();
        // Drains any shake left over, so that the next reading belongs to this contact alone.
        engine.input.TakeRumble();
        Touch(surface);
        EXPECT_EQ(LogLines(std::string("other .Tag ==") + c.tag), c.fails ? 1 : 0);
        EXPECT_EQ(engine.input.TakeRumble().strength > 0, c.fails) << "a lost load is felt in the pad at once";
        RunUntil(contact + 1.95);
        EXPECT_FALSE(FailureReported());
        EXPECT_TRUE(truckRef);
        RunUntil(contact + 2);
        // The report goes out although its sender leaves with the truck in the same frame.
        EXPECT_EQ(FailureReported(), c.fails);
        EXPECT_EQ(bool(truckRef), !c.fails);
        log.ClearCaptured();
    }
}

TEST_F(DetectorTest, ALoadFallingIntoAWaterVolumeIsLostButOtherVolumesAreNoLoss) {
    for (const char* tag : {"water", "failed", "wood", "Player"}) {
        SCOPED_TRACE(tag);
        SetUp();
        Ref<SceneObject> truckRef = truck;
        SceneObject* volume = Need("Ground");
        volume->SetTag(tag);
        double entered = Now();
        Load()->OnTriggerEnter(*volume->GetComponent<Collider>());
        // A second entry in the same frame must not count as a second loss: the log still holds
        // one line for "water".
        Load()->OnTriggerEnter(*volume->GetComponent<Collider>());
        // The trigger path is narrower than the collision path: "failed" loses the load on a
        // collision but not as a volume.
        bool loses = std::string(tag) == "water";
        RunUntil(entered + 2);
        EXPECT_EQ(FailureReported(), loses);
        EXPECT_EQ(bool(truckRef), !loses);
        EXPECT_EQ(LogLines("other .Tag ==water"), loses ? 1 : 0);
        log.ClearCaptured();
    }
}

TEST_F(DetectorTest, ABouncingLoadIsLostOnceAndIsAFreshLoadWhenShownAgain) {
    double first = Now();
    Touch(Need("Ground"));
    RunUntil(first + 1);
    engine.input.TakeRumble();
    Touch(Need("Ground"));  // the same load bouncing on
    EXPECT_EQ(engine.input.TakeRumble().strength, 0) << "a bounce is the same loss, not another shake";
    EXPECT_EQ(LogLines("other .Tag ==failed"), 1);
    // The two seconds run from the first contact. Had the bounce at first + 1 restarted the wait,
    // nothing would show until first + 3.
    RunUntil(first + 2);
    EXPECT_TRUE(FailureReported());
    EXPECT_FALSE(At("Truck"));
    // Hidden by hand so that a late second report, due at first + 3 if the bounce had counted,
    // would be seen to bring it back.
    At("LoadingPanel")->SetActive(false);
    RunUntil(first + 4);
    EXPECT_FALSE(FailureReported()) << "no second report: after a revive the failed panel would come back";

    // A load shown again (a revived truck's) can be lost again.
    SetUp();
    EXPECT_FALSE(Load()->Lost());
    Touch(Need("Ground"));
    EXPECT_TRUE(Load()->Lost());
    barrels->SetActive(false);
    barrels->SetActive(true);
    EXPECT_FALSE(Load()->Lost()) << "shown again: a fresh load";
}

TEST_F(DetectorTest, AFailureWithoutManagerIsReportedOnceAndTheTruckStillGoes) {
    engine.Destroy(Need("GameManager"));
    Frames(1);
    double contact = Now();
    Touch(Need("Ground"));
    Touch(Need("Ground"));
    RunUntil(contact + 3);
    EXPECT_FALSE(At("Truck"));
    EXPECT_EQ(LogCount("TruckLoadScript on Truck/CargoHolder/barrel: no Manager"), 1);
}

TEST_F(DetectorTest, AFailureWithNoTruckInPlayIsReportedAndStillFails) {
    // The load lies in the scene on its own: nothing tagged "Player" to remove.
    truck->SetTag("Untagged");
    Frames(1);
    double contact = Now();
    Touch(Need("Ground"));
    RunUntil(contact + 2);
    EXPECT_TRUE(FailureReported());
    // The truck to remove is found by its "Player" tag, so without that tag it stays although the
    // level is failed.
    EXPECT_TRUE(At("Truck"));
    EXPECT_EQ(LogCount("no object tagged Player to remove"), 1);
}

TEST_F(DetectorTest, WaterReportsAtOnceAndItsObjectGoesATenthOfASecondLater) {
    // A child of the truck, so the end of the test can tell the part going alone from the whole
    // truck going.
    SceneObject* part = engine.CreateObject("Snorkel", truck);
    auto* water = part->AddComponent<Water>();
    Ref<SceneObject> partRef = part;

    Enter(*water, Need("TrafficCar"));
    Enter(*water, Need("Ground"));
    // Ten times the removal delay, so a wrongly accepted car or ground contact would have shown by
    // now.
    RunUntil(Now() + 1);
    EXPECT_FALSE(FailureReported());
    EXPECT_TRUE(partRef);

    double contact = Now();
    Enter(*water, Need("Lake"));
    EXPECT_TRUE(FailureReported()) << "in the same frame as the contact";
    RunUntil(contact + 0.08);
    EXPECT_TRUE(partRef);
    RunUntil(contact + 0.1);
    EXPECT_FALSE(partRef);
    EXPECT_TRUE(At("Truck"));
}

TEST_F(DetectorTest, AMapPieceGoesThreeSecondsAfterTheTruckReachesIt) {
    SceneObject* piece = engine.CreateObject("MapPiece");
    auto* destroyer = piece->AddComponent<ObjectDestroyer>();
    Ref<SceneObject> pieceRef = piece;
    Enter(*destroyer, Need("TrafficCar"));
    // Longer than the three second delay, so a removal started by the traffic car would be
    // noticed.
    RunUntil(Now() + 5);
    EXPECT_TRUE(pieceRef);
    EXPECT_EQ(LogCount("Yes Tag is Mapppppp"), 0);

    double reached = Now();
    Enter(*destroyer, truck);
    EXPECT_EQ(LogLines("Yes Tag is Mapppppp"), 1);
    RunUntil(reached + 2.95);
    EXPECT_TRUE(pieceRef);
    RunUntil(reached + 3);
    EXPECT_FALSE(pieceRef);
}

}  // namespace
}  // namespace hw::test
