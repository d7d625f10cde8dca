/*
 * Covers the driving HUD and the guide arrow, from plain geometry up to the shapes drawn. The
 * first part presses pedals for a real truck under physics and compares the speedometer with the
 * vehicle. The second checks bearings and aim points against worked coordinates, then loads a
 * level with three goals and leads the guide through them. Progress in that level is set through
 * static trigger flags, which do not belong to a scene, so the tests that raise them lower them
 * again. Bearings are in degrees, positive to the right, with +z as north.
 */
#include <cmath>
#include <functional>

#include "game/widgets/SceneFixture.h"
#include "gameplay/FinishLine.h"
#include "platform/physics/PhysicsWorld.h"
#include "testsupport/TestRoad.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawBuilder.h"
#include "testsupport/TestTruck.h"
#include "widgets/GuideArrow.h"
#include "widgets/RouteAim.h"
#include "widgets/HoldButton.h"
#include "widgets/Speedometer.h"
#include "world/EndTrigger.h"
#include "world/LevelRoute.h"
#include "world/StartTrigger.h"

namespace hw::test {
namespace {

using nlohmann::json;

// --- Pedals and speedometer on a real truck ------------------------------------------------

// The HUD's driving part: a throttle and a brake pedal, steering buttons and the speedometer.
json DrivingHud() {
    // Builds one control; the action string decides which driving input it feeds, so the steering
    // buttons are made the same way as the pedals.
    auto pedal = [](const char* name, const char* action) {
        return json{{"name", name}, {"components", {{{"type", "HoldButton"}, {"action", action}}}}};
    };
    return {{"scene", "GamePlay"},
            {"objects",
             {{{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {{{"id", "hud"},
                  {"name", "HUD"},
                  {"components", {{{"type", "PointerControls"}}}},
                  {"children",
                   {pedal("Throttle", "Throttle"),
                    pedal("Brake", "Brake"),
                    pedal("Left", "SteerLeft"),
                    pedal("Right", "SteerRight"),
                    {{"id", "speed"}, {"name", "Speed"}, {"components", {{{"type", "Text"}}}}},
                    {{"id", "bar"}, {"name", "Bar"}, {"components", {{{"type", "Image"}}}}},
                    {{"name", "Speedometer"},
                     {"components", {{{"type", "Speedometer"}, {"label", "@speed"}, {"bar", "@bar"}}}}}}}}}}}}}};
}

// Puts the HUD, a road and a drivable truck into one engine, with short accessors for what the HUD
// shows.
class DrivingHudTest : public SceneFixture {
protected:
    SceneObject* truck = nullptr;
    VehicleController* vehicle = nullptr;

    void SetUp() override {
        SceneFixture::SetUp();
        engine.SetPhysics(std::make_unique<PhysicsWorld>(engine));
        LoadScene(DrivingHud(), 2);
        TestRoad::Build(engine);
        // The truck is built after the HUD has loaded and the scene does not mention it, so the
        // speedometer has to find a vehicle that was not there at first.
        truck = TestTruck::Build(engine, {0, 0.6f, 5});
        vehicle = truck->GetComponent<VehicleController>();
        Frames(60);  // settle on the springs
    }
    HoldButton* Pedal(const char* name) {
        return engine.Find(std::string("Canvas/HUD/") + name)->GetComponent<HoldButton>();
    }
    Speedometer* Meter() { return engine.Find("Canvas/HUD/Speedometer")->GetComponent<Speedometer>(); }
    std::string Shown() { return engine.Find("Canvas/HUD/Speed")->GetComponent<Text>()->text; }
    float Bar() { return engine.Find("Canvas/HUD/Bar")->GetComponent<Image>()->fillAmount(); }
};

TEST_F(DrivingHudTest, HoldingThePedalDrivesTheTruckAndTheSpeedometerShowsIt) {
    EXPECT_EQ(Shown(), "0 km/h");
    Pedal("Throttle")->Press();
    EXPECT_TRUE(Pedal("Throttle")->held());
    Frames(180);
    // Read once, with no frame run before the checks below, so the meter and the vehicle are
    // compared at the same moment.
    float kmh = vehicle->speedKmh();
    EXPECT_GT(kmh, 10.0f) << "three seconds on the throttle";
    // The meter shows whole km/h, rounded to the nearest: 42.6 reads 43.
    EXPECT_EQ(Meter()->shownKmh(), static_cast<int>(std::lround(kmh)));
    EXPECT_EQ(Shown(), Speedometer::Format(Meter()->shownKmh()));
    // The bar fills by the share of top speed, so 30 km/h with a top speed of 120 would fill a
    // quarter.
    EXPECT_NEAR(Bar(), kmh / vehicle->topSpeedKmh, 0.01f);

    Pedal("Throttle")->Release();
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0) << "let go, the pedal stops pushing";
    Pedal("Brake")->Press();
    // Four seconds, enough to use up the forward speed and start rolling back while the pedal is
    // still down.
    Frames(240);
    EXPECT_LT(vehicle->speedKmh(), 0.0f) << "the brake pedal stops the truck, then backs it up";
    // Speed is negative in reverse, hence the minus: -8.4 km/h is shown as 8.
    EXPECT_EQ(Meter()->shownKmh(), static_cast<int>(std::lround(-vehicle->speedKmh()))) << "reverse shows as speed";
    Pedal("Brake")->Release();
}

TEST_F(DrivingHudTest, SteeringButtonsAndAPedalThatGoesAway) {
    Pedal("Right")->Press();
    EXPECT_FLOAT_EQ(engine.input.driving.steer, 1);
    Pedal("Right")->Release();
    Pedal("Left")->Press();
    EXPECT_FLOAT_EQ(engine.input.driving.steer, -1);
    Pedal("Left")->Release();
    EXPECT_FLOAT_EQ(engine.input.driving.steer, 0);

    // The HUD hides (a loading point, a panel) while the throttle is held: the pedal lets go.
    Pedal("Throttle")->Press();
    // Kept from before the HUD hides, so the checks need no path lookup through an inactive
    // object.
    HoldButton* throttle = Pedal("Throttle");
    engine.Find("Canvas/HUD")->SetActive(false);
    EXPECT_FALSE(throttle->held());
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0);

    // A pedal that is not interactable does not press.
    engine.Find("Canvas")->FindPath("HUD")->SetActive(true);
    // The HUD is active again here, so a press that fails can only be down to this setting.
    throttle->SetInteractable(false);
    throttle->Press();
    EXPECT_FALSE(throttle->held());
    EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0);
}

// The pedals and steering buttons are there for the mouse and fingers: the device used last
// decides, and a pedal held by the mouse lets go when the keyboard takes over.
TEST_F(DrivingHudTest, TheOnScreenControlsShowOnlyForThePointer) {
    const char* names[] = {"Throttle", "Brake", "Left", "Right"};
    // Pressed before the first device change, so the switch to the keyboard has a held pedal to
    // let go of.
    Pedal("Throttle")->Press();
    // The pointer comes after both other devices, so the controls must return from hiding each
    // time and not just vanish once.
    for (auto [device, shown] : {std::pair{InputDevice::Keyboard, false}, std::pair{InputDevice::Pointer, true},
                                 std::pair{InputDevice::Gamepad, false}, std::pair{InputDevice::Pointer, true}}) {
        engine.input.lastDevice = device;
        Frames(1);
        for (const char* n : names)
            EXPECT_EQ(engine.Find("Canvas/HUD")->FindPath(n)->activeSelf(), shown)
                << n << " for device " << static_cast<int>(device);
        // Checked only while hidden. The pedal is not pressed again in this loop, so the throttle
        // must also still be zero when the gamepad's turn comes.
        if (!shown) {
            EXPECT_FLOAT_EQ(engine.input.driving.throttle, 0) << "a hidden pedal pushes no more";
        }
    }
    EXPECT_TRUE(engine.Find("Canvas/HUD/Speedometer")->activeSelf()) << "the speedometer is no pointer control";
}

TEST_F(DrivingHudTest, NoTruckShowsZero) {
    engine.Destroy(truck);
    // The speedometer has been following this truck; after it is destroyed the meter must fall
    // back to zero and not keep the last reading.
    Frames(2);
    EXPECT_EQ(Shown(), "0 km/h");
    EXPECT_FLOAT_EQ(Bar(), 0);
}

// Needs no truck or road, so it runs on the plain scene fixture. "Back" is an action that a button
// cannot hold for driving, and the message names both the object and the action.
TEST_F(SceneFixture, AHoldButtonWithANonDrivingActionIsReported) {
    LoadScene({{"scene", "GamePlay"},
               {"objects", {{{"name", "Horn"}, {"components", {{{"type", "HoldButton"}, {"action", "Back"}}}}}}}},
              2);
    EXPECT_TRUE(log.Contains("HoldButton on Horn: holds \"Back\", which is no driving action"));
}

// --- The guide arrow ---------------------------------------------------------------------

TEST(GuideArrowMath, BearingIsTheTurnFromTheHeading) {
    struct Case {
        Vec3 forward, target;
        float bearing;
    };
    // Height does not count: a target 30 up and 10 behind is still at 180. The turn is taken from
    // the heading, so for a truck facing +x a target at +z lies at -90. A target on the truck
    // itself gives 0.
    for (const Case& c :
         {Case{{0, 0, 1}, {0, 0, 50}, 0}, Case{{0, 0, 1}, {50, 0, 50}, 45}, Case{{0, 0, 1}, {-50, 0, 0}, -90},
          Case{{0, 0, 1}, {0, 30, -10}, 180}, Case{{1, 0, 0}, {0, 0, 10}, -90}, Case{{0, 0, 1}, {0, 0, 0}, 0}}) {
        // Straight behind may come out as 180 or -180, which are the same turn, so sizes are
        // compared first and the sign only for smaller angles.
        EXPECT_NEAR(std::fabs(GuideArrow::Bearing({0, 0, 0}, c.forward, c.target)), std::fabs(c.bearing), 1e-3);
        if (std::fabs(c.bearing) < 179) {
            EXPECT_NEAR(GuideArrow::Bearing({0, 0, 0}, c.forward, c.target), c.bearing, 1e-3);
        }
    }
}

TEST(GuideArrowMath, TheAimFollowsTheRouteNotTheStraightLine) {
    // North 60 m, then east 100 m, then south to the goal.
    const std::vector<Vec3> route{{0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {50, 0, 60}, {100, 0, 60}, {100, 0, 0}};
    const Vec3 goal{100, 0, 0};
    struct Case {
        const char* where;
        Vec3 truck;
        Vec3 aim;
    };
    // The aim lies 25 m further along the route than the truck's nearest point on it. From (8, 0,
    // 10) the nearest point is (0, 0, 10), so the aim is z = 35. From z = 40 the corner takes 20 m
    // and the last 5 go east, giving (5, 0, 60). With 20 m left the aim stops at the goal.
    for (const Case& c :
         {Case{"at the start", {0, 0, 1}, {0, 0, 26}}, Case{"off the road beside it", {8, 0, 10}, {0, 0, 35}},
          Case{"before the corner: round it", {0, 0, 40}, {5, 0, 60}},
          Case{"round the corner", {10, 0, 60}, {35, 0, 60}}, Case{"almost there", {100, 0, 20}, goal}}) {
        SCOPED_TRACE(c.where);
        Vec3 aim = GuideArrow::AimPoint(route, c.truck, goal, 25);
        ExpectNear(aim, c.aim);
    }
    // Without a route the aim is the goal itself, however far away it is.
    ExpectNear(GuideArrow::AimPoint({}, {0, 0, 0}, goal, 25), goal);
    // Route points past the goal (the way on to the finish) are not where the truck heads now.
    ExpectNear(GuideArrow::AimPoint(route, {0, 0, 40}, {0, 0, 60}, 25), {0, 0, 60});
}

TEST(GuideArrowMath, AnAimKeptBetweenFramesFollowsTheRouteAndTheGoalWhenTheyMove) {
    // One RouteAim kept from frame to frame, as the guide keeps it, must answer as a fresh one
    // would whenever a route point (one that follows an object), the goal or the truck moves.
    std::vector<Vec3> route{{0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {50, 0, 60}, {100, 0, 60}, {100, 0, 0}};
    Vec3 goal{100, 0, 0};
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec3 truck;
        Vec3 aim;
    };
    // The steps build on each other: a change to the route or goal stays in force for the steps
    // after it.
    const Step steps[] = {
        {"first frame", [] {}, {0, 0, 40}, {5, 0, 60}},
        {"the truck drives on", [] {}, {10, 0, 60}, {35, 0, 60}},
        {"the corner point moves east",
         [&] {
             // The road now slants from (0, 0, 30) to (20, 0, 60), about 36.06 m long. The truck's
             // nearest point is 8.32 m along it; 25 more makes 33.32, which is 18.48 east and
             // 27.72 north of the slant's start.
             route[2] = {20, 0, 60};
         },
         {0, 0, 40},
         {18.4829f, 0, 57.7243f}},
        {"the goal becomes the corner",
         [&] {
             // Now only 5 m ahead of the truck, so the aim stops there and ignores the route
             // beyond.
             goal = {50, 0, 60};
         },
         {45, 0, 60},
         {50, 0, 60}},
        {"the route goes", [&] { route.clear(); }, {0, 0, 0}, {50, 0, 60}},
        {"and comes back",
         [&] {
             // The route is shorter than the first one and differs from it, so anything remembered
             // from before the gap would give a wrong aim. Nearest point z = 10, plus 25, is 35.
             route = {{0, 0, 0}, {0, 0, 100}};
         },
         {0, 0, 10},
         {0, 0, 35}},
    };
    // Lives through the whole loop on purpose; a new one for each step would hide stale results.
    RouteAim kept;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // Nothing tells the object what changed, if anything: it gets the current route and goal
        // each time and must notice by itself.
        kept.SetRoute(route, goal);
        ExpectNear(kept.Aim(s.truck, 25), GuideArrow::AimPoint(route, s.truck, goal, 25));
        // The line above only proves that both ways agree; the fixed coordinates catch a mistake
        // they share.
        ExpectNear(kept.Aim(s.truck, 25), s.aim);
    }
}

// A level with its three goals around a truck that stands at the origin facing north (+z).
json GoalsScene(bool withRoute) {
    // The order matters to tests below: they remove the truck as object 0 and reach the guide as
    // child 2 of object 4, the canvas. The wood starts inactive, which stands for an empty truck.
    json objects = {
        {{"name", "Truck"},
         {"tag", "Player"},
         {"children", {{{"name", "CargoHolder"}, {"children", {{{"name", "Wood"}, {"active", false}}}}}}}},
        {{"name", "LoadingPoint"}, {"position", {0, 0, 100}}, {"components", {{{"type", "StartTrigger"}}}}},
        {{"name", "DeliveryPoint"}, {"position", {100, 0, 100}}, {"components", {{{"type", "EndTrigger"}}}}},
        {{"name", "FinishLine"}, {"position", {100, 0, 0}}, {"components", {{{"type", "FinishLine"}}}}},
        {{"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}}},
         {"children",
          {{{"id", "label"}, {"name", "GuideText"}, {"components", {{{"type", "Text"}}}}},
           {{"id", "dot"}, {"name", "GuideDot"}, {"components", {{{"type", "Image"}}}}},
           {{"name", "Guide"},
            {"components",
             {{{"type", "GuideArrow"}, {"label", "@label"}, {"pointer", "@dot"}, {"dialRadius", 50.0}}}}}}}}};
    // The road runs straight north from the truck for 100 m. It is added last, so the positions of
    // the other objects stay the same with or without it.
    if (withRoute)
        objects.push_back(json::parse(R"({"name": "Route", "components": [{"type": "LevelRoute", "points": [
            {"position": [0, 0, 0]}, {"position": [0, 0, 50]}, {"position": [0, 0, 100]}]}]})"));
    return {{"scene", "GamePlay"}, {"objects", objects}};
}

class GuideArrowTest : public SceneFixture {
protected:
    // Registers the level's component types, which has to happen before a test loads a scene that
    // uses them. Loading is left to the tests because their scenes differ.
    void SetUp() override {
        SceneFixture::SetUp();
        StartTrigger::Reflect(engine.types);
        EndTrigger::Reflect(engine.types);
        FinishLine::Reflect(engine.types);
        LevelRoute::Reflect(engine.types);
    }
    GuideArrow* Guide() { return engine.Find("Canvas/Guide")->GetComponent<GuideArrow>(); }
    std::string Label() { return engine.Find("Canvas/GuideText")->GetComponent<Text>()->text; }
    // Goes down from the canvas by path, since the dot may be hidden.
    Vec2 Dot() { return engine.Find("Canvas")->FindPath("GuideDot")->GetComponent<Image>()->rect.anchoredPosition; }
};

TEST_F(GuideArrowTest, GuidesToLoadingThenDeliveryThenTheFinish) {
    LoadScene(GoalsScene(false), 2);
    Frames(1);
    EXPECT_EQ(Guide()->goal(), GuideGoal::Loading);
    // The loading point is 100 m due north and the truck faces north, so the bearing is 0 and the
    // dot sits at the top of its circle of radius 50. The dot's y points up, unlike window pixels.
    EXPECT_NEAR(Guide()->bearing(), 0, 1e-3);
    EXPECT_EQ(Label(), "LOADING POINT 100 m");
    EXPECT_NEAR(Dot().x, 0, 1e-3);
    EXPECT_NEAR(Dot().y, 50, 1e-3);

    // The flag is set by hand in place of driving into the trigger. It is up for one frame only,
    // so the guide has to remember that loading took place.
    StartTrigger::isActive = true;  // the truck drove in
    Frames(1);
    StartTrigger::isActive = false;  // and out again
    Frames(1);
    EXPECT_EQ(Guide()->goal(), GuideGoal::Delivery) << "loaded: the guide does not go back";
    // The delivery point is 100 m east and 100 m north: 45 degrees, and the root of 20000 is about
    // 141 m.
    EXPECT_NEAR(Guide()->bearing(), 45, 1e-3);
    EXPECT_EQ(Label(), "DELIVERY POINT 141 m");

    EndTrigger::isActivee = true;
    Frames(1);
    EXPECT_EQ(Guide()->goal(), GuideGoal::Finish);
    // The finish lies due east, so the dot moves to the right end of its circle.
    EXPECT_NEAR(Guide()->bearing(), 90, 1e-3);
    EXPECT_NEAR(Dot().x, 50, 1e-3);
    EXPECT_NEAR(Dot().y, 0, 1e-3);
    // Static, so it would still be up for the tests that follow.
    EndTrigger::isActivee = false;

    engine.Find("FinishLine")->GetComponent<FinishLine>()->passed = true;
    Frames(1);
    EXPECT_EQ(Guide()->goal(), GuideGoal::Done);
    EXPECT_EQ(Label(), "");
    EXPECT_FALSE(engine.Find("Canvas")->FindPath("GuideDot")->activeSelf());
}

TEST_F(GuideArrowTest, CargoOnBoardCountsAsLoadedAndAMissingGoalIsSkipped) {
    LoadScene(GoalsScene(false), 2);
    // Loaded without the trigger flag having been raised: active cargo under the holder is enough
    // to move on to delivery.
    engine.Find("Truck")->FindPath("CargoHolder/Wood")->SetActive(true);
    Frames(1);
    EXPECT_EQ(Guide()->goal(), GuideGoal::Delivery);

    // Loads the level afresh, so the wood is inactive again and the guide starts from the
    // beginning. With both points inactive the finish is the first goal left.
    LoadScene(GoalsScene(false), 2);
    engine.Find("LoadingPoint")->SetActive(false);
    engine.Find("DeliveryPoint")->SetActive(false);
    Frames(1);
    EXPECT_EQ(Guide()->goal(), GuideGoal::Finish) << "a level without loading and delivery points";
}

TEST_F(GuideArrowTest, WithARouteTheArrowPointsAlongIt) {
    LoadScene(GoalsScene(true), 2);
    // Straight across country the bearing would be about 31 degrees, so a 0 can only come from
    // following the road.
    engine.Find("LoadingPoint")->transform().SetPosition({60, 0, 100});  // off to the right of the road
    Frames(1);
    EXPECT_EQ(Guide()->goal(), GuideGoal::Loading);
    EXPECT_NEAR(Guide()->bearing(), 0, 1e-3) << "up the road first, not across country";
    // Near the end of the road the goal itself is ahead and to the right.
    engine.Find("Truck")->transform().SetPosition({0, 0, 90});
    Frames(1);
    // Only 10 m of road are left, less than the guide looks ahead, so it aims at the goal: 60 m to
    // the right and 10 m ahead, about 80.5 degrees. The distance is the root of 3700, about 61 m.
    EXPECT_NEAR(Guide()->bearing(), std::atan2(60.0f, 10.0f) * Mathf::Rad2Deg, 1e-2);
    EXPECT_EQ(Label(), "LOADING POINT 61 m");
}

TEST_F(GuideArrowTest, NoTruckShowsADash) {
    json scene = GoalsScene(false);
    // Object 0 is the truck. Its absence shows a dash, which differs from the empty label of a
    // finished route.
    scene["objects"].erase(0);
    LoadScene(scene, 2);
    Frames(1);
    EXPECT_EQ(Label(), "-");
}

// What the guide draws at the reference window size (a canvas unit is a pixel): its default
// 100 x 100 rectangle in the middle of the canvas, a dial of 50 around (960, 540).
TEST_F(GuideArrowTest, TheDialIsRoundAndTheArrowPointsTheWayToTurn) {
    LoadScene(GoalsScene(false), 2);
    GuideArrow* guide = Guide();
    const Vec2 centre{960, 540};
    auto draw = [&] {
        // Builds the draw list for the whole window, then keeps the guide's own shapes in their
        // drawing order, which the checks below rely on.
        UiDrawList all = UiDrawBuilder().Build(engine, {1920, 1080});
        UiDrawList mine;
        for (const auto& c : all)
            if (c.widget == guide) mine.push_back(c);
        return mine;
    };
    // The arrow's tip: the point of its arrow-coloured shapes farthest from the middle (a
    // bar's round end reaches half its width past the end's point).
    auto tip = [&](const UiDrawList& list) {
        // The best point starts at the middle, so a list with no arrow shapes returns the middle
        // and fails the check.
        Vec2 best = centre;
        float far = -1;
        auto reach = [&](Vec2 m, float r) {
            float d = std::hypot(m.x - centre.x, m.y - centre.y);
            // A point in the middle has no outward direction, and dividing by its distance would
            // fail.
            if (d <= 0) return;
            // Moves the point outward by the shape's radius, so that the reach and the returned
            // position describe the same outermost spot.
            if (d + r > far) far = d + r, best = {m.x + (m.x - centre.x) / d * r, m.y + (m.y - centre.y) / d * r};
        };
        for (const auto& c : list) {
            // The dial's ring reaches the edge too, so shapes are picked by colour to leave it
            // out.
            if (!(c.color == guide->arrowColor)) continue;
            if (c.kind == UiDrawKind::Circle) reach({(c.min.x + c.max.x) / 2, (c.min.y + c.max.y) / 2}, c.width() / 2);
            if (c.kind == UiDrawKind::Line) {
                reach(c.min, c.thickness / 2);
                reach(c.max, c.thickness / 2);
            }
        }
        return best;
    };

    struct Step {
        const char* what;
        std::function<void()> act;
        Vec2 towards;  // the way the tip lies from the middle, in window pixels (y down)
    };
    // Sine and cosine of 45 degrees. The second step therefore expects the tip about 35.4 pixels
    // right of the middle and 35.4 above it.
    const float diag = std::sqrt(0.5f);
    const Step steps[] = {
        {"the loading point straight ahead: up", [] {}, {0, -1}},
        {"the delivery point ahead and to the right", [] { StartTrigger::isActive = true; }, {diag, -diag}},
        {"the finish line to the right",
         [] {
             StartTrigger::isActive = false;
             EndTrigger::isActivee = true;
         },
         {1, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        Frames(1);
        UiDrawList list = draw();
        // The ring, the disc and at least one arrow shape; the checks by index below need the
        // first two to exist.
        ASSERT_GE(list.size(), 3u);
        // Back to front: the dial's ring and disc first, round and centred.
        EXPECT_EQ(list[0].kind, UiDrawKind::Circle);
        // The dial spans 100 pixels around (960, 540), so its left edge is at 910 and its bottom
        // edge at 590.
        EXPECT_EQ(list[0].color, guide->rimColor);
        EXPECT_NEAR(list[0].min.x, 910, 0.01f);
        EXPECT_NEAR(list[0].max.y, 590, 0.01f);
        EXPECT_EQ(list[1].kind, UiDrawKind::Circle);
        EXPECT_EQ(list[1].color, guide->dialColor);
        // The disc is smaller by the rim's width on both sides, which leaves the ring visible
        // around it.
        EXPECT_NEAR(list[1].width(), 100 - 2 * guide->rimWidth, 0.01f);
        Vec2 t = tip(list);
        // Out to the dial's edge (the fixture's dial radius is the dial's own).
        EXPECT_NEAR(t.x, centre.x + step.towards.x * 50, 1.0f);
        EXPECT_NEAR(t.y, centre.y + step.towards.y * 50, 1.0f);
        for (const auto& c : list) EXPECT_NE(c.kind, UiDrawKind::Text);
    }
    EndTrigger::isActivee = false;

    // Nothing left to aim at: the dial stays, the arrow goes.
    engine.Find("FinishLine")->GetComponent<FinishLine>()->passed = true;
    Frames(1);
    UiDrawList done = draw();
    // Exactly the ring and the disc, so no part of the arrow is left behind.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[1].color, guide->dialColor);
}

TEST_F(GuideArrowTest, TheDialLetsTapsThroughAndItsLookComesFromTheScene) {
    json scene = GoalsScene(false);
    // Object 4 is the canvas, its child 2 the guide, and component 0 the arrow itself.
    json& guide = scene["objects"][4]["children"][2]["components"][0];
    guide["arrowColor"] = "#ff0000";
    guide["dialRadius"] = 500.0;  // more than the dial: the tip stays on it
    guide["rect"] = {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"sizeDelta", {200, 200}}};
    LoadScene(scene, 2);
    Frames(1);
    EXPECT_FALSE(Guide()->raycastTarget);
    EXPECT_EQ(Guide()->arrowColor, (Color{1, 0, 0, 1}));
    // Window y grows downward, so the highest point is the smallest y and the search starts from a
    // huge value.
    float top = 1e9f;
    for (const auto& c : UiDrawBuilder().Build(engine, {1920, 1080})) {
        if (c.widget != Guide() || !(c.color == Guide()->arrowColor)) continue;
        // A bar's ends are its two points; its round end reaches half its width further.
        const float edge = c.kind == UiDrawKind::Line ? std::min(c.min.y, c.max.y) - c.thickness / 2 : c.min.y;
        top = std::min(top, edge);
    }
    // The rectangle is now 200 wide, so its dial has a radius of 100. The loading point is
    // straight ahead, so the arrow points up and its tip belongs at y = 440, even though the scene
    // asks for 500.
    EXPECT_NEAR(top, 540 - 100, 1.0f) << "the tip reaches the rim, not beyond";
}

}  // namespace
}  // namespace hw::test
