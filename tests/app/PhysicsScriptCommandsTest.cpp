/*
 * Runs script lines that act on physics, such as reported contacts, the autopilot, held vehicle
 * controls and cargo counts, and checks both the script's result and the engine objects it leaves
 * behind. The fixture boots a game whose script folder holds the contact scene, while the drive
 * scene comes from the test data. Successive runs within a test share one game, so a script
 * without a scene line carries on in the scene and state the last one left. Component pointers are
 * therefore fetched after the scene they belong to has loaded, and are used only until another
 * load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "platform/physics/Autopilot.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "testbed/TestbedScripts.h"
#include "testsupport/HoldZone.h"

namespace hw::test {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Writes down every contact its object is told of, with what the collision named.
class ContactLog : public Component {
public:
    // Kept in order of arrival and compared as a whole, so a missing, repeated or swapped call
    // fails the test.
    std::vector<std::string> seen;
    // Copied whole, so the details can be checked after the callback has returned. A later hit
    // overwrites it.
    Collision lastHit;
    void OnTriggerEnter(Collider& other) override { seen.push_back("enter:" + other.gameObject()->name); }
    void OnTriggerExit(Collider& other) override { seen.push_back("exit:" + other.gameObject()->name); }
    void OnCollisionEnter(Collision& c) override {
        seen.push_back("hit:" + c.gameObject->name);
        lastHit = c;
    }
    static void Reflect(TypeRegistry& types) { types.Component<ContactLog>("ContactLog"); }
};

// Everything far apart, Crate and Truck afloat without gravity, so the world itself reports
// no contacts to the logs: only the script's. Gate holds bodies tagged Player for 2 s and has two logs; Truck is one
// body of two colliders; Loose is cargo the gate does not count; Sign has no collider at all.
const char* ContactScene() {
    // Script lines find these objects by name, and some checks rest on the positions. Crate and
    // Truck hang at the same height, 50 units apart along x, which gives the expected normal and
    // contact point of a collision between them. The floor is 1 high and centred at -0.5, so its
    // top lies at y = 0, and the gate, 2 high and centred at 1, stands on it.
    return R"({ "scene": "Contact", "objects": [
      { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [400, 1, 400] } ] },
      { "name": "Gate", "position": [100, 1, 0], "components": [
        { "type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1] },
        { "type": "HoldZone", "holdSeconds": 2 },
        { "type": "ContactLog" }, { "type": "ContactLog" } ] },
      { "name": "Crate", "tag": "Player", "position": [0, 5, 0], "components": [
        { "type": "Rigidbody", "mass": 10, "useGravity": false }, { "type": "BoxCollider" }, { "type": "ContactLog" } ] },
      { "name": "Truck", "tag": "Player", "position": [-50, 5, 0], "components": [
        { "type": "Rigidbody", "mass": 100, "useGravity": false }, { "type": "BoxCollider", "size": [2, 1, 4] } ],
        "children": [ { "name": "Cab", "components": [ { "type": "BoxCollider", "center": [0, 1, 1.5] } ] } ] },
      { "name": "Loose", "tag": "cargo", "position": [50, 0.5, 0], "components": [
        { "type": "Rigidbody", "mass": 5 }, { "type": "BoxCollider" } ] },
      { "name": "Sign", "position": [0, 0, 50] }
    ] })";
}

// This has to be an absolute path, because a relative one in a scene line is looked up beside the
// script.
const std::string DriveScene = std::string(HAULWAY_TEST_DATA) + "/scenes/physics_drive.json";

// The fixture game, booted as if its script lay in a folder of its own, next to a scenes/
// folder with the contact scene.
class PhysicsScriptTest : public AppFixture {
protected:
    ScratchDir scripts{"scripts"};

    void SetUp() override {
        extendScripts = &ExtendTestbedScripts;  // the contact scene holds a HoldZone
        scripts.Write("scenes/contact.json", ContactScene());
        AppOptions o = Options();
        // Only the folder of this path matters: the tests pass their script text to Run and none
        // writes run.hws. It is what makes scenes/contact.json resolve to the file written above.
        o.scriptFile = scripts.File("run.hws");
        game = std::make_unique<Game>(o);
        // Must be set before Boot, since a scene with an unregistered component type does not
        // load. The callback is a single slot, so it registers the fixture's own types along with
        // ContactLog.
        game->extraTypes = [](TypeRegistry& types) {
            RegisterFixtureTypes(types);
            ContactLog::Reflect(types);
        };
        game->CaptureLog(true);
        game->Boot();
    }

    SceneObject* Find(const char* path) { return engine().Find(path); }
    // Like the two helpers below, this dereferences what Find returns without a check, so the
    // object must exist in the scene now loaded. Tests assert the status of the run that loads it
    // first.
    std::vector<ContactLog*> Logs(const char* path) { return Find(path)->GetComponents<ContactLog>(); }
    HoldZone* Gate() { return Find("Gate")->GetComponent<HoldZone>(); }
    Rigidbody* Body(const char* path) { return Find(path)->GetComponent<Rigidbody>(); }

    // `line`, run after `first`, stops the script with its line number and `message`.
    void ExpectSecondLineFails(const std::string& first, const std::string& line, const std::string& message) {
        SCOPED_TRACE(line);
        // The first argument must be a single line that succeeds. If it failed, or held two lines,
        // the error would not carry line number 2, so the check below proves which line stopped
        // the script.
        auto r = Run(first + "\n" + line + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(Has(r.err, "test.hws:2:")) << r.err;
        EXPECT_TRUE(Has(r.err, message)) << r.err;
    }
};

TEST_F(PhysicsScriptTest, SceneLoadsAFileBesideTheScriptAndJoinsTheTable) {
    // The file is loaded, left for scene 0, then loaded again through a longer spelling of the
    // same path. Both spellings must lead to one table entry.
    auto r =
        Run("scene scenes/contact.json\nexpect scene Contact\nexpect Gate.HoldZone.enters == 0\n"
            "load 0\nexpect scene Splash\nscene scenes/../scenes/contact.json\nexpect scene Contact\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& table = engine().scenes().Table();
    // The game boots with three scenes at indexes 0 to 2, so the file takes index 3 and the size
    // becomes 4. A second entry would make it 5. The assertion also guards the access to element 3
    // below.
    ASSERT_EQ(table.size(), 4u) << "loaded twice, listed once";
    // The table uses the file's name without its extension, in lower case here, while the active
    // scene's name comes from the "scene" field of the JSON.
    EXPECT_EQ(table[3].name, "contact");
    EXPECT_EQ(engine().scenes().ActiveScene()->buildIndex, 3);
    // A level restart reloads the active scene by its index.
    ASSERT_TRUE(engine().scenes().LoadScene(engine().scenes().ActiveScene()->buildIndex));
    game->Frame();
    EXPECT_EQ(engine().scenes().ActiveScene()->name, "Contact");
    EXPECT_EQ(Run("scene " + DriveScene + "\nexpect scene PhysicsDrive\n").status, 0) << "an absolute path";
}

TEST_F(PhysicsScriptTest, SceneThatCannotLoadFailsItsLineAndKeepsTheCurrentScene) {
    scripts.Write("scenes/broken.json",
                  R"({ "scene": "Broken", "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })");
    // The first row has no file at all, and its message gives the full path beside the script. The
    // second has a file that names an unregistered component type, and the message must give both
    // the file and the type.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"scene scenes/missing.json", {"test.hws:2:", "no scene file " + scripts.File("scenes/missing.json")}},
        {"scene scenes/broken.json", {"test.hws:2:", "the scene did not load", "broken.json", "Nope"}},
    };
    for (const auto& [line, parts] : cases) {
        SCOPED_TRACE(line);
        auto r = Run(std::string("frames 1\n") + line + "\n");
        EXPECT_EQ(r.status, 1);
        for (const auto& p : parts) EXPECT_TRUE(Has(r.err, p)) << r.err;
        // Still the scene from boot: a failed load must not take down the one that is running.
        EXPECT_EQ(engine().scenes().ActiveScene()->name, "Splash");
    }
}

TEST_F(PhysicsScriptTest, ContactReachesEveryComponentOfTheTriggerWithTheOthersCollider) {
    auto r = Run("scene scenes/contact.json\ncontact enter Gate Crate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Gate carries two logs, and each must hold exactly this one entry, so telling only the first
    // component or telling one twice would fail.
    for (ContactLog* log : Logs("Gate")) EXPECT_EQ(log->seen, std::vector<std::string>{"enter:Crate"});
    EXPECT_TRUE(Logs("Crate")[0]->seen.empty()) << "only the trigger's object is told";
    EXPECT_EQ(Gate()->enters, 1);
    EXPECT_EQ(Gate()->lastOther.Get(), Find("Crate"));
    // Crate carries the Player tag, which the zone accepts. Holding a body makes it kinematic.
    EXPECT_TRUE(Body("Crate")->isKinematic) << "the zone holds what comes in";

    // No scene line here, so the script carries on with the same objects. That is why the logs
    // show the enter of the first run before this exit.
    r = Run("contact exit Gate Crate\nexpect Gate.HoldZone.exits == 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (ContactLog* log : Logs("Gate")) EXPECT_EQ(log->seen, (std::vector<std::string>{"enter:Crate", "exit:Crate"}));
}

TEST_F(PhysicsScriptTest, CollideTellsTheFirstObjectWhatHitIt) {
    auto r = Run("scene scenes/contact.json\ncollide Crate Truck\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ContactLog* log = Logs("Crate")[0];
    ASSERT_EQ(log->seen, std::vector<std::string>{"hit:Truck"});
    EXPECT_EQ(log->lastHit.gameObject, Find("Truck"));
    // The truck has a second collider on its Cab child. The collision must name the one on the
    // object written in the script line.
    EXPECT_EQ(log->lastHit.collider, Find("Truck")->GetComponent<Collider>());
    EXPECT_EQ(log->lastHit.rigidbody, Body("Truck"));
    // Crate is at x = 0 and Truck at x = -50 on the same height, so the direction from truck to
    // crate is (50, 0, 0), which normalises to x = 1. The point is halfway between them: (0 - 50)
    // / 2 = -25.
    Vec3 n = log->lastHit.normal;
    EXPECT_NEAR(n.x, 1.0f, 1e-4f) << "from the truck towards the crate";
    EXPECT_NEAR(log->lastHit.point.x, -25.0f, 1e-3f);
    for (ContactLog* gateLog : Logs("Gate")) EXPECT_TRUE(gateLog->seen.empty());
}

TEST_F(PhysicsScriptTest, ContactLinesThatCannotRunNameTheirFault) {
    // The object that comes in or hits must have a collider, because the callback hands it over.
    // The object told of a collision may have a Rigidbody or a collider, hence the different
    // message for Sign in first place.
    const std::pair<const char*, const char*> cases[] = {
        {"contact enter Gate Nobody", "no object 'Nobody'"},
        {"contact enter Nowhere Crate", "no object 'Nowhere'"},
        {"contact enter Gate Sign", "object 'Sign' has no collider"},
        {"contact touch Gate Crate", "contact takes enter or exit, got 'touch'"},
        {"collide Crate Sign", "object 'Sign' has no collider"},
        {"collide Nobody Crate", "no object 'Nobody'"},
        {"collide Sign Crate", "object 'Sign' has neither a Rigidbody nor a collider"},
    };
    for (const auto& [line, message] : cases) ExpectSecondLineFails("scene scenes/contact.json", line, message);
    // A wrong number of arguments is reported as a syntax error together with the expected form.
    // The script has one line, so the number is 1.
    auto r = Run("contact enter Gate\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(
        Has(r.err, "test.hws:1: syntax error: wrong number of arguments, expected: contact enter|exit TRIGGER OBJECT"))
        << r.err;
}

// The truck is one body of two colliders: its chassis and its cab come in and go out one
// after the other, and the zone counts the truck once each way.
TEST_F(PhysicsScriptTest, HoldZoneCountsABodyOnceAndOnlyWithItsTag) {
    // The first enter counts 1; the cab belongs to the same body and the repeated enter adds no
    // collider, so the count stays. Loose has another tag and is ignored. On the way out the
    // chassis alone gives 0, as the cab is still inside, and the cab's exit makes it 1. One exit
    // undoes the repeated enter, and Crate, which never came in, changes nothing.
    auto r = Run(R"(scene scenes/contact.json
contact enter Gate Truck
contact enter Gate Truck/Cab
contact enter Gate Truck
contact enter Gate Loose
expect Gate.HoldZone.enters == 1
contact exit Gate Truck
expect Gate.HoldZone.exits == 0
contact exit Gate Truck/Cab
contact exit Gate Loose
contact exit Gate Crate
expect Gate.HoldZone.exits == 1
expect Gate.HoldZone.lastOther == Truck
expect Loose.Rigidbody.isKinematic == false
)");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(PhysicsScriptTest, HoldZoneHoldsForItsTimeAndLetsGoWhenItGoesAway) {
    // Of the 2 s hold, 1.9 s leaves about 0.1, below the 0.2 checked, and 0.2 s more brings the
    // total to 2.1, past the end. The margin of 0.1 s on each side absorbs frame rounding. The
    // second hold is cut short by switching the gate off, which must release the truck at once, or
    // it would stay kinematic with nothing left to free it.
    auto r = Run(R"(scene scenes/contact.json
contact enter Gate Crate
wait 1.9
expect Crate.Rigidbody.isKinematic == true
expect Gate.HoldZone.holdLeft < 0.2
wait 0.2
expect Crate.Rigidbody.isKinematic == false
expect Gate.HoldZone.holding == false
contact enter Gate Truck
expect Truck.Rigidbody.isKinematic == true
set Gate.active false
expect Truck.Rigidbody.isKinematic == false
)");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(PhysicsScriptTest, AutopilotSwitchesTheTrucksAutopilot) {
    // Without a name the command finds the autopilot in the scene by itself; the run below names
    // the truck.
    auto r = Run("scene " + DriveScene + "\nautopilot on\nframes 30\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto* pilot = Find("Truck")->GetComponent<Autopilot>();
    auto* vehicle = Find("Truck")->GetComponent<VehicleController>();
    EXPECT_TRUE(pilot->active);
    EXPECT_TRUE(vehicle->HasInputOverride()) << "the autopilot drives";
    r = Run("autopilot off Truck\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(pilot->active);
    // Clearing the active flag is not enough: an override left in place would keep the player's
    // controls out.
    EXPECT_FALSE(vehicle->HasInputOverride()) << "the controls are handed back";

    const std::pair<const char*, const char*> cases[] = {
        {"autopilot on TrafficCar", "object 'TrafficCar' has no Autopilot"},
        {"autopilot on Nobody", "no object 'Nobody'"},
        {"autopilot maybe", "autopilot takes on or off, got 'maybe'"},
    };
    for (const auto& [line, message] : cases) ExpectSecondLineFails("frames 1", line, message);
    r = Run("load 0\nautopilot on\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "test.hws:2:")) << r.err;
    EXPECT_TRUE(Has(r.err, "no Autopilot")) << r.err;
}

TEST_F(PhysicsScriptTest, DriveHoldsTheControlsForItsFramesThenLetsGo) {
    ASSERT_EQ(Run("scene " + DriveScene + "\nframes 30\n").status, 0);
    auto* vehicle = Find("Truck")->GetComponent<VehicleController>();
    int64_t before = engine().time.frameCount;
    auto r = Run("drive 1 0.5 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // One second of driving runs 60 frames, so the script steps at 1/60 s per frame, and the
    // command returns only when they are done.
    EXPECT_EQ(engine().time.frameCount - before, 60);
    // The applied controls are those of the last step, so they still show the drive although the
    // override is already gone. These checks must come before the next frame, which replaces them.
    EXPECT_FLOAT_EQ(vehicle->appliedControls().throttle, 1.0f) << "held to the last step";
    EXPECT_FLOAT_EQ(vehicle->appliedControls().steer, 0.5f);
    EXPECT_FALSE(vehicle->HasInputOverride());
    EXPECT_GT(vehicle->speedKmh(), 5.0f);
    EXPECT_GT(vehicle->steerAngle(), 1.0f) << "turning right";
    game->Frame();
    EXPECT_EQ(vehicle->appliedControls().throttle, 0.0f) << "the player's controls again";
}

TEST_F(PhysicsScriptTest, DriveLinesThatCannotRunNameTheirFault) {
    // The arguments are throttle, steering and seconds, with an optional object name last. Values
    // outside a range are refused, not clamped.
    const std::pair<const char*, const char*> cases[] = {
        {"drive 1.5 0 1", "the throttle runs from -1 to 1, got 1.5"},
        {"drive 1 -2 1", "the steering runs from -1 to 1, got -2"},
        {"drive full 0 1", "the throttle must be a number, got 'full'"},
        {"drive 1 0 -1", "cannot be negative"},
        {"drive 1 0 1 DetectZone", "object 'DetectZone' has no VehicleController"},
    };
    for (const auto& [line, message] : cases) {
        ExpectSecondLineFails("scene " + DriveScene, line, message);
        // Each row loads the scene again, so the vehicle is looked up anew. An override left by a
        // refused line would go on steering the truck in later scripts.
        EXPECT_FALSE(Find("Truck")->GetComponent<VehicleController>()->HasInputOverride())
            << line << ": no controls left behind";
    }
    // The autopilot sets the controls every step; a drive on top of it is refused.
    auto r = Run("autopilot on\nframes 2\ndrive 1 0 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "test.hws:3:")) << r.err;
    EXPECT_TRUE(Has(r.err, "the autopilot drives 'Truck'; switch it off first")) << r.err;
}

TEST_F(PhysicsScriptTest, ExpectCargoCountsThePiecesOnTheBed) {
    // The truck can be given by name or by tag, and the count works with other comparisons than
    // equality.
    auto r = Run("scene " + DriveScene + "\nframes 60\nexpect cargo Truck == 3\nexpect cargo #Player > 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Dropped beside the truck: the count says which piece is off and where.
    r = Run("set Truck/CargoHolder/Light.position (4, 0.3, 2)\nexpect cargo Truck == 3\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "test.hws:2:")) << r.err;
    EXPECT_TRUE(Has(r.err, "expected: cargo on Truck == 3")) << r.err;
    EXPECT_TRUE(Has(r.err, "actual:   2 of 3")) << r.err;
    EXPECT_TRUE(Has(r.err, "off the bed: Light")) << r.err;
    // Only pieces that are off the bed are listed. One of three was moved, so the count is 2 and
    // the name of a piece still on the bed must not appear.
    EXPECT_FALSE(Has(r.err, "Heavy")) << r.err;

    // An object without a cargo holder is an error, not a count of 0; otherwise the Ground line
    // would pass.
    const std::pair<const char*, const char*> cases[] = {
        {"expect cargo Ground == 0", "object 'Ground' has no cargo holder"},
        {"expect cargo Nobody == 0", "no object 'Nobody'"},
        {"expect cargo Truck is 3", "'is' is not a comparison"},
    };
    for (const auto& [line, message] : cases) ExpectSecondLineFails("frames 1", line, message);
}

// The game's own scripts (no test build): the test-only components are not there to use.
TEST_F(PhysicsScriptTest, WithoutTheTestBuildTestScenesAndLooseCargoAreRefused) {
    // Cleared after Boot, so the hook has to be consulted when a script runs, not just once at the
    // start. SetUp sets it again for the next test.
    extendScripts = nullptr;
    auto r = Run("frames 1\nscene " + DriveScene + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "test.hws:2:")) << r.err;
    EXPECT_TRUE(Has(r.err, "HoldZone")) << r.err;

    // The same scene loaded by the test build, then judged without it: a loose box is no truck load.
    extendScripts = &ExtendTestbedScripts;
    ASSERT_EQ(Run("scene " + DriveScene + "\nframes 60\n").status, 0);
    extendScripts = nullptr;
    // The filler line keeps the scene loaded above, so only the missing extension can change the
    // outcome. With it, the same count of 3 is accepted in the cargo test.
    ExpectSecondLineFails("frames 1", "expect cargo Truck == 3", "is not a truck load (no TruckLoadScript)");
}

}  // namespace
}  // namespace hw::test
