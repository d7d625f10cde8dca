#include <algorithm>
#include <cmath>
#include <limits>

#include "cameras/CamMovement.h"
#include "frontend/StoreManager.h"
#include "game/frontend/MenuFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"

namespace hw::test {
namespace {

// What the cameras of the real menu scene show: the store's orbit camera frames the whole
// truck on show between the store's buttons, and the menu has a camera of its own on the
// showroom, never drawing together with the store's.
class ShowroomViewTest : public MenuFixture {
protected:
    // A box on screen in fractions of the window, origin bottom-left (as the canvas).
    struct Box {
        float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
        float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
        bool behind = false;  // a corner at or behind the near plane
        float Area() const { return (x1 - x0) * (y1 - y0); }
        bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };

    // The cameras drawing now: enabled ones on active objects.
    std::vector<Camera*> DrawingCameras() {
        std::vector<Camera*> out;
        engine->VisitAll([&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            if (auto* c = o.GetComponent<Camera>(); c && c->enabled()) out.push_back(c);
        });
        return out;
    }

    // The screen box around every mesh drawn under `object`, seen by `camera` in a window of
    // `aspect` (width / height).
    static Box ScreenBox(const Camera& camera, SceneObject& object, float aspect) {
        const Transform& eye = camera.gameObject()->transform();
        const Vec3 from = eye.position(), forward = eye.forward(), right = eye.right(), up = eye.up();
        const float tanY = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
        Box box;
        int meshes = 0;
        std::vector<MeshRenderer*> renderers;
        Collect(object, renderers);
        for (MeshRenderer* r : renderers) {
            const Mesh* mesh = r->mesh;
            if (!mesh) continue;
            ++meshes;
            const Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
            for (int corner = 0; corner < 8; ++corner) {
                Vec3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
                Vec3 d = r->gameObject()->transform().TransformPoint(local) - from;
                float z = Dot(d, forward);
                if (z <= camera.nearClipPlane) {
                    box.behind = true;
                    continue;
                }
                float x = 0.5f + 0.5f * Dot(d, right) / (z * tanY * aspect);
                float y = 0.5f + 0.5f * Dot(d, up) / (z * tanY);
                box.x0 = std::min(box.x0, x);
                box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y);
                box.y1 = std::max(box.y1, y);
            }
        }
        EXPECT_GT(meshes, 20) << object.Path() << " has no display model to look at";
        return box;
    }

    static void Collect(SceneObject& o, std::vector<MeshRenderer*>& out) {
        if (!o.activeInHierarchy()) return;
        if (auto* r = o.GetComponent<MeshRenderer>(); r && r->enabled()) out.push_back(r);
        for (int i = 0; i < o.childCount(); ++i) Collect(*o.GetChild(i), out);
    }

    // The rectangles of the store's buttons on show, in fractions of a 16:9 window.
    std::vector<std::pair<std::string, Box>> StoreButtons() {
        UiLayout layout;
        layout.screenSize = {1280, 720};
        std::vector<std::pair<std::string, Box>> out;
        for (const UiDrawItem& item : layout.DrawList(*engine)) {
            auto* button = dynamic_cast<Button*>(item.widget);
            if (!button) continue;
            Vec2 size = item.canvas->CanvasSize(layout.screenSize);
            Box b;
            b.x0 = item.rect.min.x / size.x;
            b.x1 = item.rect.max.x / size.x;
            b.y0 = item.rect.min.y / size.y;
            b.y1 = item.rect.max.y / size.y;
            out.emplace_back(button->gameObject()->Path(), b);
        }
        return out;
    }
};

TEST_F(ShowroomViewTest, TheStoreShowsEachWholeTruckBetweenItsButtons) {
    LoadMenu();
    Click("Canvas/MenuPanel/PlayButton");
    Seconds(0.5f);  // past the orbit camera's opening turn
    std::vector<Camera*> drawing = DrawingCameras();
    ASSERT_EQ(drawing.size(), 1u) << "the store is drawn by its orbit camera alone";
    Camera& orbit = *drawing[0];
    EXPECT_EQ(orbit.gameObject()->name, "Camera-4-Orbit");

    for (size_t i = 0; i < Store().StoreElements.size(); ++i) {
        SceneObject* truck = Store().StoreElements[i]._Element.Get();
        ASSERT_NE(truck, nullptr);
        ASSERT_TRUE(truck->activeInHierarchy()) << i;
        const std::string name = Store().StoreElements[i]._Name;

        // Whole, in a wide window and in a squarer one.
        for (float aspect : {16.0f / 9.0f, 4.0f / 3.0f}) {
            Box box = ScreenBox(orbit, *truck, aspect);
            EXPECT_FALSE(box.behind) << name;
            EXPECT_GE(box.x0, 0.02f) << name << " at aspect " << aspect;
            EXPECT_LE(box.x1, 0.98f) << name << " at aspect " << aspect;
            EXPECT_GE(box.y0, 0.02f) << name << " at aspect " << aspect;
            EXPECT_LE(box.y1, 0.98f) << name << " at aspect " << aspect;
        }
        // Big enough to look at, with room around it, and clear of the buttons.
        Box box = ScreenBox(orbit, *truck, 16.0f / 9.0f);
        EXPECT_GT(box.Area(), 0.08f) << name;
        EXPECT_LT(box.Area(), 0.45f) << name;
        EXPECT_GT(box.x1 - box.x0, 1.3f * (box.y1 - box.y0) * 9.0f / 16.0f)
            << name << " is seen from an angle, not end-on";
        for (const auto& [path, button] : StoreButtons())
            EXPECT_FALSE(box.Overlaps(button)) << name << " is behind " << path;

        Click("Canvas/StorePanel/NextButton");
        Frames(1);
    }
}

TEST_F(ShowroomViewTest, TheStoreCameraStillOrbitsWithTheFinger) {
    LoadMenu();
    Click("Canvas/MenuPanel/PlayButton");
    Seconds(0.5f);
    SceneObject* cam = Obj("StoreElements/Camera-4-Orbit");
    ASSERT_NE(cam, nullptr);
    auto* orbit = cam->GetComponent<CamMovement>();
    ASSERT_NE(orbit, nullptr);
    SceneObject* truck = Store().StoreElements[0]._Element.Get();
    const Vec3 centre = truck->transform().position() + Vec3{0, orbit->yOffset, 0};
    const Vec3 before = cam->transform().position();
    const float yaw = orbit->x;

    Touch t;
    t.position = {600, 300};
    t.deltaPosition = {40, 0};
    t.phase = TouchPhase::Moved;
    engine->input.touches = {t};
    Frames(1);
    engine->input.touches.clear();
    Frames(1);

    EXPECT_GT(orbit->x, yaw + 5) << "a drag to the right turns the camera";
    EXPECT_GT(Distance(cam->transform().position(), before), 0.5f);
    EXPECT_NEAR(Distance(cam->transform().position(), centre), orbit->distance, 1e-3f);
    Vec3 towards = (centre - cam->transform().position()).Normalized();
    EXPECT_GT(Dot(cam->transform().forward(), towards), 0.999f) << "still looking at the truck";
}

TEST_F(ShowroomViewTest, TheMenuHasItsOwnCameraOnTheShowroomAndHandsOverToTheStore) {
    LoadMenu();
    std::vector<Camera*> drawing = DrawingCameras();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(drawing[0]->gameObject()->name, "MainCamera");
    SceneObject* truck = Store().StoreElements[0]._Element.Get();
    ASSERT_TRUE(truck->activeInHierarchy()) << "the showroom stands behind the menu too";
    Box box = ScreenBox(*drawing[0], *truck, 16.0f / 9.0f);
    EXPECT_FALSE(box.behind);
    EXPECT_GE(box.x0, 0.0f);
    EXPECT_LE(box.x1, 1.0f);
    EXPECT_GE(box.y0, 0.0f);
    EXPECT_LE(box.y1, 1.0f);
    EXPECT_GT(box.Area(), 0.03f);

    Click("Canvas/MenuPanel/PlayButton");
    drawing = DrawingCameras();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(drawing[0]->gameObject()->name, "Camera-4-Orbit");

    // Level selection behind the store's truck, then back to the menu's own camera.
    Click("Canvas/StorePanel/BuyButton");
    EXPECT_TRUE(Active("Canvas/LevelSelectionPanel"));
    drawing = DrawingCameras();
    ASSERT_EQ(drawing.size(), 1u);
    Menu().ShowMenu();
    Frames(1);
    drawing = DrawingCameras();
    ASSERT_EQ(drawing.size(), 1u);
    EXPECT_EQ(drawing[0]->gameObject()->name, "MainCamera");
}

// The colour swatches under the first truck repaint its body: the store's truck at once, and
// the same body material is the one the levels' first truck wears.
TEST_F(ShowroomViewTest, TheColourSwatchesRepaintTheFirstTruck) {
    LoadMenu();
    Click("Canvas/MenuPanel/PlayButton");
    Frames(1);
    ASSERT_TRUE(Store().truckmaterial) << "the store has no body material to paint";
    EXPECT_EQ(Store().truckmaterial->name, "truck/body0");
    // The body the store shows wears that material.
    bool worn = false;
    std::vector<MeshRenderer*> renderers;
    Collect(*Store().truck1.Get(), renderers);
    for (MeshRenderer* r : renderers) worn = worn || r->sharedMaterial() == Store().truckmaterial;
    EXPECT_TRUE(worn) << "no part of the first truck wears the painted material";

    const char* paints[] = {"truck/paint_red", "truck/paint_blue", "truck/paint_green", "truck/paint_yellow"};
    // Out of order, so a swatch that repaints with its neighbour's colour shows.
    for (int swatch : {2, 1, 3, 0}) {
        SCOPED_TRACE(swatch);
        Click("Canvas/StorePanel/Colours/Colour" + std::to_string(swatch));
        Frames(1);
        ASSERT_TRUE(Store().truckmaterial->mainTexture);
        EXPECT_EQ(Store().truckmaterial->mainTexture->name, paints[swatch]);
    }
    // A different colour each: four swatches, four paints.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(engine->assets.Find<Texture>(paints[a])->tint ==
                         engine->assets.Find<Texture>(paints[b])->tint);
}

}  // namespace
}  // namespace hw::test
