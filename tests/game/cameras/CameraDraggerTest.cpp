/*
 * Drives the store's drag switches through a scene built as JSON: a click on a bound button calls
 * an op on a CameraDragger, which acts on the orbit camera's CamMovement. StoreScene writes the
 * document, LoadScene turns it into objects, and the tests then step frames and send finger
 * swipes. The dragger on the UI object has no camera until a frame has run, so the tests that
 * click its buttons step at least one frame first.
 */
#include "cameras/CamMovement.h"
#include "cameras/CameraDragger.h"
#include "game/widgets/SceneFixture.h"
#include "platform/ui/Button.h"

namespace hw::test {
namespace {

using nlohmann::json;

// The store: the orbit camera around a truck, a dragger on a UI object without `cm`, and
// buttons bound to the dragger's switch with and without an argument.
json StoreScene(bool withOrbitCamera) {
    json objects = json::array();
    objects.push_back({{"id", "truck"}, {"name", "Truck"}, {"position", {0, 0, 0}}});
    if (withOrbitCamera)
        objects.push_back({{"id", "orbit"},
                           {"name", "Camera-4-Orbit"},
                           {"components",
                            {{{"type", "Camera"}},
                             {{"type", "CamMovement"}, {"target", "@truck"}, {"distance", 1.0}, {"newXValue", 0.0}},
                             {{"type", "CameraDragger"}}}}});
    // nlohmann reads a brace list made up of string-led pairs as an object and other lists as
    // arrays, so the braces around binding make onClick a list of one binding.
    auto button = [](const char* name, json binding) {
        return json{{"name", name}, {"components", {{{"type", "Button"}, {"onClick", {binding}}}}}};
    };
    json ui = {{"id", "ui"}, {"name", "StoreUI"}, {"components", {{{"type", "CameraDragger"}}}}};
    ui["children"] = {
        button("DragOn", {{"target", "@ui"}, {"component", "CameraDragger"}, {"op", "EnableDrag"}, {"arg", true}}),
        button("DragOff", {{"target", "@ui"}, {"component", "CameraDragger"}, {"op", "EnableDrag"}, {"arg", false}}),
    };
    if (withOrbitCamera) {
        // Without an arg the same op does something else: on the orbit object it enables the whole
        // CamMovement, while the bool sent to the UI's dragger changes canDrag.
        ui["children"].push_back(
            button("CameraOn", {{"target", "@orbit"}, {"component", "CameraDragger"}, {"op", "EnableDrag"}}));
        ui["children"].push_back(
            button("CameraOff", {{"target", "@orbit"}, {"component", "CameraDragger"}, {"op", "DisableDrag"}}));
    }
    // The UI goes in last, once its children are complete, because push_back stores a copy. Its
    // index is therefore 2 with the orbit camera and 1 without it.
    objects.push_back(ui);
    return {{"scene", "Store"}, {"objects", objects}};
}

class CameraDraggerTest : public SceneFixture {
protected:
    // Runs one frame after the click, so callers see the state after a full update. A failed
    // ASSERT leaves only this helper, and the calling test goes on.
    void Click(const char* path) {
        SceneObject* o = engine.Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Button>()->Click();
        Frames(1);
    }
    CameraDragger* UiDragger() { return engine.Find("StoreUI")->GetComponent<CameraDragger>(); }
};

TEST_F(CameraDraggerTest, PicksUpTheOrbitCameraAfterTheFirstFrame) {
    LoadScene(StoreScene(true));
    auto* orbit = engine.Find("Camera-4-Orbit")->GetComponent<CamMovement>();
    EXPECT_FALSE(UiDragger()->cm);
    Frames(1);
    EXPECT_EQ(UiDragger()->cm.Get(), orbit);
    EXPECT_TRUE(UiDragger()->enabled());
}

TEST_F(CameraDraggerTest, TheSwitchStopsTheCameraInPlaceAndLetsItGoOnFromTheSameAngles) {
    LoadScene(StoreScene(true));
    auto* orbit = engine.Find("Camera-4-Orbit")->GetComponent<CamMovement>();
    SceneObject* cam = orbit->gameObject();
    Frames(20);
    Click("StoreUI/DragOn");
    EXPECT_TRUE(orbit->canDrag);
    FrameWith({Finger({0, 0}, {10, 0})});
    EXPECT_NEAR(orbit->x, 35, 1e-4f);

    Click("StoreUI/DragOff");
    EXPECT_FALSE(orbit->canDrag);
    // Read after the frame that Click ran, so it is the place the camera holds once dragging is
    // off.
    const Vec3 parked = cam->transform().position();
    FrameWith({Finger({0, 0}, {10, 0})});
    ExpectNear(cam->transform().position(), parked);
    EXPECT_NEAR(orbit->x, 35, 1e-4f);

    Click("StoreUI/DragOn");
    // The second counted swipe adds another 35 to the 35 kept. Had the swipe made while switched
    // off been stored, x would be 105 here.
    FrameWith({Finger({0, 0}, {10, 0})});
    EXPECT_NEAR(orbit->x, 70, 1e-4f);
}

TEST_F(CameraDraggerTest, TheCameraSwitchesOnItsOwnObjectLogAndToggleTheWholeCamera) {
    LoadScene(StoreScene(true));
    auto* orbit = engine.Find("Camera-4-Orbit")->GetComponent<CamMovement>();
    Frames(1);
    Click("StoreUI/CameraOff");
    EXPECT_FALSE(orbit->enabled());
    EXPECT_TRUE(log.Contains("disable"));
    Click("StoreUI/CameraOn");
    EXPECT_TRUE(orbit->enabled());
    EXPECT_TRUE(log.Contains("enable"));
}

TEST_F(CameraDraggerTest, WithoutAnOrbitCameraItSwitchesItselfOffWithOneLogLine) {
    LoadScene(StoreScene(false));
    Frames(3);
    EXPECT_FALSE(UiDragger()->enabled());
    // Counted over three frames, so a message repeated on each frame would give more than one.
    int lines = 0;
    for (const auto& line : log.Captured())
        if (line.find("Camera-4-Orbit") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // Its buttons still work, and only say there is nothing to switch.
    Click("StoreUI/DragOn");
    EXPECT_TRUE(log.Contains("no orbit camera to switch"));
}

TEST_F(CameraDraggerTest, EnableDragTakesNoArgumentOrOneBoolOnly) {
    json doc = StoreScene(true);
    // Object 2 is the UI, after the truck and the orbit camera, and child 0 is DragOn. Its bool
    // becomes a number, which must already fail at load, before a click.
    doc["objects"][2]["children"][0]["components"][0]["onClick"][0]["arg"] = 3;
    EXPECT_THROW(LoadScene(doc), SceneLoadError);
}

}  // namespace
}  // namespace hw::test
