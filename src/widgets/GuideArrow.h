#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TagLookup.h"
#include "platform/ui/UiDrawBuilder.h"
#include "widgets/LevelGoal.h"
#include "widgets/RouteAim.h"

namespace hw {

class TypeRegistry;
class Text;

// The HUD's guide to the next goal of the level: the loading point until the truck has driven
// in, then the delivery point, then the finish line. It follows the level's route (the road
// to take, not the straight line through the hills) when the level has one: it aims at the
// first route point at least `lookAhead` metres ahead on the way to the goal. It shows the
// goal and its distance on `label` and moves `pointer` (if it has one) round a dial of
// `dialRadius` canvas units: straight up is ahead, to the right is a right turn.
// It draws itself as a round dial filling its rectangle, with an arrow from the centre out to
// `dialRadius` that points the same way; the arrow is hidden while there is nothing to aim at.
class GuideArrow : public PaintedWidget {
public:
    Ref<Text> label;
    Ref<SceneObject> pointer;
    float dialRadius = 60;
    float lookAhead = 25;

    // The dial's look, sizes in canvas units: a dark disc inside a light ring, so it stands out
    // on snow and on grass alike, and a bright line arrow: a shaft with two barbs at the tip.
    Color dialColor{0.05f, 0.07f, 0.09f, 0.72f};
    Color rimColor{1, 1, 1, 0.6f};
    float rimWidth = 4;
    Color arrowColor{1, 0.82f, 0.25f, 1};
    float needleWidth = 8;
    float headLength = 26;  // how far back the barbs reach from the tip
    float headWidth = 44;   // how far apart their ends are

    GuideArrow() { raycastTarget = false; }  // the dial does not catch taps meant for the road

    GuideGoal goal() const { return current; }
    // Degrees from the truck's heading to the aim point, -180 to 180, positive to the right.
    float bearing() const { return angle; }
    // Metres (over the ground) to the goal itself.
    float distance() const { return metres; }

    void Start() override;
    void LateUpdate() override;
    void Paint(UiDrawList& out, const PixelRect& rect, float scale) const override;

    // The heading change from a truck at `position` facing `forward` to `target`, over the ground.
    static float Bearing(Vec3 position, Vec3 forward, Vec3 target);
    // The point to steer at along `route` towards `goal` (the goal itself without a route).
    static Vec3 AimPoint(const std::vector<Vec3>& route, Vec3 truck, Vec3 goal, float lookAhead);
    // "LOADING POINT 120 m".
    static std::string Describe(GuideGoal goal, float metres);
    // The same into `out`, in place: a label rewritten as the metres count down keeps its buffer.
    static void Describe(GuideGoal goal, float metres, std::string& out);

    static void Reflect(TypeRegistry& types);

private:
    GuideGoal current = GuideGoal::Loading;
    float angle = 0;
    float metres = 0;
    bool aiming = false;  // a truck and a goal were found this frame
    // What the label holds: it is rewritten only when the goal or the whole metres change.
    GuideGoal writtenGoal = GuideGoal::Done;
    long writtenMetres = -1;
    std::vector<Vec3> routeBuffer;
    RouteAim aim;  // the route towards the goal, worked out again only when it moved
    // The level's goals (LevelGoal, by GuideGoal) and route (GuideRoute) as last found: looked
    // up again only once they are gone or switched off (another level started), not every frame.
    Ref<Component> goals[3];
    Ref<Component> levelRoute;
    LevelGoal* Goal(GuideGoal kind);
    GuideRoute* Route();
    TagLookup truckInPlay{"Player"};  // the truck tagged "Player", asked for every frame
};

}  // namespace hw
