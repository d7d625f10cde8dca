#include "widgets/GuideArrow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/FindInterface.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widget.h"

namespace hw {

namespace {

float GroundDistance(Vec3 a, Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);  // the route's few metres need no overflow guard
}

// The first active component that is an I and passes `pick`, kept in `cached` between frames.
template <class I, class Pick>
I* Cached(Engine& e, Ref<Component>& cached, Pick pick) {
    Component* c = cached.Get();
    if (!c || !c->IsActiveAndEnabled()) {
        c = dynamic_cast<Component*>(FindInterface<I>(e, pick));
        cached = Ref<Component>(c);
    }
    return dynamic_cast<I*>(c);
}

}  // namespace

LevelGoal* GuideArrow::Goal(GuideGoal kind) {
    return Cached<LevelGoal>(engine(), goals[static_cast<size_t>(kind)],
                             [kind](const LevelGoal& g) { return g.goalKind() == kind; });
}

GuideRoute* GuideArrow::Route() {
    return Cached<GuideRoute>(engine(), levelRoute, [](const GuideRoute&) { return true; });
}

void GuideArrow::Start() { current = GuideGoal::Loading; }

float GuideArrow::Bearing(Vec3 position, Vec3 forward, Vec3 target) {
    float dx = target.x - position.x, dz = target.z - position.z;
    if (dx == 0 && dz == 0) return 0;
    // Yaw turns +z towards +x: a target to the right has a positive bearing.
    float heading = std::atan2(forward.x, forward.z) * Mathf::Rad2Deg;
    float towards = std::atan2(dx, dz) * Mathf::Rad2Deg;
    return Mathf::DeltaAngle(heading, towards);
}

Vec3 GuideArrow::AimPoint(const std::vector<Vec3>& route, Vec3 truck, Vec3 goal, float lookAhead) {
    RouteAim aim;
    aim.SetRoute(route, goal);
    return aim.Aim(truck, lookAhead);
}

std::string GuideArrow::Describe(GuideGoal goal, float metres) {
    std::string out;
    Describe(goal, metres, out);
    return out;
}

void GuideArrow::Describe(GuideGoal goal, float metres, std::string& out) {
    const char* what = goal == GuideGoal::Loading    ? "LOADING POINT"
                       : goal == GuideGoal::Delivery ? "DELIVERY POINT"
                       : goal == GuideGoal::Finish   ? "FINISH"
                                                     : "";
    out.clear();
    if (goal == GuideGoal::Done) return;
    char line[64];
    int n = std::snprintf(line, sizeof line, "%s %d m", what, static_cast<int>(std::lround(metres)));
    out.append(line, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof line) - 1)));
}

void GuideArrow::LateUpdate() {
    Engine& e = engine();
    SceneObject* truck = truckInPlay.Get(e);

    // The goals only move forward: loaded once in the loading point (or with cargo on board),
    // delivered once in the delivery point, done once over the finish line.
    for (GuideGoal kind : {GuideGoal::Loading, GuideGoal::Delivery})
        if (current == kind)
            if (LevelGoal* goal = Goal(kind); goal && goal->goalReached())
                current = static_cast<GuideGoal>(static_cast<int>(kind) + 1);
    if (LevelGoal* line = Goal(GuideGoal::Finish); line && line->goalReached()) current = GuideGoal::Done;

    // A level without one of the goals guides to the next one it has.
    SceneObject* target = nullptr;
    while (!target && current != GuideGoal::Done) {
        auto* goal = dynamic_cast<Component*>(Goal(current));
        target = goal ? goal->gameObject() : nullptr;
        if (!target) current = static_cast<GuideGoal>(static_cast<int>(current) + 1);
    }

    SceneObject* dial = pointer.Get();
    if (!truck || !target) {
        if (Text* t = label.Get()) t->text = current == GuideGoal::Done ? "" : "-";
        writtenMetres = -1;
        aiming = false;
        if (dial) dial->SetActive(false);
        return;
    }
    Vec3 at = truck->transform().position();
    Vec3 goalAt = target->transform().position();
    std::vector<Vec3>& route = routeBuffer;  // kept between frames: no allocation while driving
    route.clear();
    if (GuideRoute* r = Route()) r->RoutePositions(route);
    aim.SetRoute(route, goalAt);
    angle = Bearing(at, truck->transform().forward(), aim.Aim(at, lookAhead));
    metres = GroundDistance(at, goalAt);
    aiming = true;

    if (Text* t = label.Get()) {
        long whole = std::lround(metres);
        if (current != writtenGoal || whole != writtenMetres) {
            Describe(current, metres, t->text);
            writtenGoal = current;
            writtenMetres = whole;
        }
    }
    if (dial) {
        dial->SetActive(true);
        if (Widget* w = dial->GetComponent<Widget>()) {
            float rad = angle * Mathf::Deg2Rad;
            w->rect.anchoredPosition = {dialRadius * std::sin(rad), dialRadius * std::cos(rad)};
        }
    }
}

void GuideArrow::Paint(UiDrawList& out, const PixelRect& r, float scale) const {
    const Vec2 centre{(r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f};
    const float radius = std::min(r.width(), r.height()) * 0.5f;
    const float rim = std::clamp(rimWidth * scale, 0.0f, radius);
    if (rim > 0 && rimColor.a > 0) out.push_back(CircleCommand(centre, radius, rimColor, this));
    if (dialColor.a > 0 && radius - rim > 0) out.push_back(CircleCommand(centre, radius - rim, dialColor, this));
    if (!aiming || !std::isfinite(angle)) return;

    // Window pixels run down: ahead (bearing 0) is up the screen, a right turn to the right.
    const float rad = angle * Mathf::Deg2Rad;
    const Vec2 dir{std::sin(rad), -std::cos(rad)};
    const float line = std::max(0.0f, needleWidth * scale * 0.5f);
    const float reach =
        std::clamp(dialRadius * scale, 0.0f, std::max(0.0f, radius - line));  // the tip's round end stays on the dial
    const float head = std::clamp(headLength * scale, 0.0f, reach);
    const float halfWidth = headWidth * scale * 0.5f;
    const Vec2 tip{centre.x + dir.x * reach, centre.y + dir.y * reach};
    // A bold line arrow: the shaft from the hub out to the tip, and two barbs back from the tip.
    const Vec2 back{tip.x - dir.x * head, tip.y - dir.y * head};
    const Vec2 side{-dir.y * halfWidth, dir.x * halfWidth};
    AddLine(out, centre, tip, line * 2, arrowColor, this);
    AddLine(out, tip, {back.x + side.x, back.y + side.y}, line * 2, arrowColor, this);
    AddLine(out, tip, {back.x - side.x, back.y - side.y}, line * 2, arrowColor, this);
    out.push_back(CircleCommand(centre, line * 1.8f, arrowColor, this));  // the hub it turns on
}

void GuideArrow::Reflect(TypeRegistry& types) {
    types.Component<GuideArrow>("GuideArrow")
        .Base<Widget>(Widget::BaseType(types))
        .Field("label", &GuideArrow::label)
        .Field("pointer", &GuideArrow::pointer)
        .Field("dialRadius", &GuideArrow::dialRadius)
        .Field("lookAhead", &GuideArrow::lookAhead)
        .Field("dialColor", &GuideArrow::dialColor)
        .Field("rimColor", &GuideArrow::rimColor)
        .Field("rimWidth", &GuideArrow::rimWidth)
        .Field("arrowColor", &GuideArrow::arrowColor)
        .Field("needleWidth", &GuideArrow::needleWidth)
        .Field("headLength", &GuideArrow::headLength)
        .Field("headWidth", &GuideArrow::headWidth)
        .Property<int>("goal", [](const GuideArrow& g) { return static_cast<int>(g.goal()); })
        .Property<float>("bearing", [](const GuideArrow& g) { return g.bearing(); })
        .Property<float>("distance", [](const GuideArrow& g) { return g.distance(); });
}

}  // namespace hw
