#include "app/LevelCheck.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <regex>
#include <system_error>

#include "app/BootError.h"
#include "app/Game.h"
#include "app/ScratchSave.h"
#include "facts/LevelFacts.h"
#include "gameplay/FinishLine.h"
#include "gameplay/Manager.h"
#include "platform/core/DeferredContent.h"
#include "platform/core/LoadContext.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Terrain.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsCheck.h"
#include "world/EndTrigger.h"
#include "world/LevelLook.h"
#include "world/GroundMesh.h"
#include "world/LevelRoute.h"
#include "world/RoadMesh.h"
#include "world/SpotPoint.h"
#include "world/StartTrigger.h"
#include "world/WaterDrag.h"

namespace hw {

namespace fs = std::filesystem;

namespace {

// Cargo kinds by the truck's cargo slot, as LevelFacts::CargoSlot numbers them.
constexpr std::array<const char*, 7> CargoKinds = {"wood", "crate", "cement", "drum", "wheel", "block", "barrel"};

std::string KindList() {
    std::string s;
    for (const char* k : CargoKinds) s += (s.empty() ? "" : ", ") + std::string(k);
    return s;
}

template <class T>
std::vector<T*> AllIn(const SceneObject& root) {
    // Level holders are inactive until their level is played, so inactive objects count.
    std::vector<T*> out;
    const_cast<SceneObject&>(root).Visit([&](SceneObject& o) {
        for (auto* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
}

bool HasTriggerCollider(const SceneObject& o) {
    for (auto* c : o.GetComponents<Collider>())
        if (c->isTrigger) return true;
    return false;
}

// Where along the route (point index plus the fraction of the next leg) the route first
// enters the trigger boxes of `o` at or after `from`; -1 when it never does. The boxes are
// taken a little taller than they are, as the route runs on the road surface at their foot.
float EntersAt(const std::vector<Vec3>& route, const SceneObject& o, float from) {
    float best = -1;
    const Transform& t = o.transform();
    for (auto* box : o.GetComponents<BoxCollider>()) {
        if (!box->isTrigger) continue;
        Vec3 half = box->size * 0.5f;
        half.y += 2.0f;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            if (static_cast<float>(i + 1) < from) continue;
            Vec3 a = t.InverseTransformPoint(route[i]) - box->center;
            Vec3 b = t.InverseTransformPoint(route[i + 1]) - box->center;
            // Slab test of the leg a..b against the box.
            float lo = 0, hi = 1;
            const float as[3] = {a.x, a.y, a.z}, bs[3] = {b.x, b.y, b.z}, hs[3] = {half.x, half.y, half.z};
            for (int k = 0; k < 3 && lo <= hi; ++k) {
                float d = bs[k] - as[k];
                if (std::fabs(d) < 1e-6f) {
                    if (std::fabs(as[k]) > hs[k]) hi = -1;
                    continue;
                }
                float t0 = (-hs[k] - as[k]) / d, t1 = (hs[k] - as[k]) / d;
                if (t0 > t1) std::swap(t0, t1);
                lo = std::max(lo, t0);
                hi = std::min(hi, t1);
            }
            if (lo > hi) continue;
            float at = static_cast<float>(i) + lo;
            if (at < from) {
                if (static_cast<float>(i) + hi < from) continue;
                at = from;
            }
            if (best < 0 || at < best) best = at;
            break;
        }
    }
    return best;
}

// Whether a point lies inside one of the trigger boxes of `o` (taken taller, as above).
bool Inside(const SceneObject& o, Vec3 p) {
    for (auto* box : o.GetComponents<BoxCollider>()) {
        if (!box->isTrigger) continue;
        Vec3 l = o.transform().InverseTransformPoint(p) - box->center;
        Vec3 half = box->size * 0.5f;
        if (std::fabs(l.x) <= half.x && std::fabs(l.y) <= half.y + 2.0f && std::fabs(l.z) <= half.z) return true;
    }
    return false;
}

// The route's rules: it starts by the start pose, stops inside the loading point, then
// inside the delivery point, then crosses the finish line and goes on beyond it.
void CheckRoute(const LevelRoute& route, const SceneObject* startPose, const SceneObject* loading,
                const SceneObject* delivery, const std::vector<FinishLine*>& finishes,
                const std::function<void(const std::string&)>& problem) {
    std::vector<Vec3> at;
    for (const auto& p : route.points)
        at.push_back(p.target.Get() ? p.target.Get()->transform().position() : p.position);
    if (at.size() < 2) {
        problem("route (LevelRoute) has " + std::to_string(at.size()) +
                " point(s); it must lead from the start to beyond the finish line");
        return;
    }
    if (startPose) {
        float d = Distance(startPose->transform().position(), at[0]);
        if (d > 40.0f)
            problem("route (LevelRoute) starts " + std::to_string(static_cast<int>(d)) +
                    " m from the start pose, more than 40 m");
    }
    auto stopsInside = [&](const SceneObject& o, float from) {
        for (size_t i = static_cast<size_t>(std::max(0.0f, std::floor(from))); i < route.points.size(); ++i)
            if (route.points[i].stop && Inside(o, at[i])) return static_cast<float>(i);
        return -1.0f;
    };
    float t = 0;
    if (loading) {
        float in = EntersAt(at, *loading, 0);
        if (in < 0) {
            problem("route (LevelRoute) does not pass through the loading point " + loading->name);
            return;
        }
        float stop = stopsInside(*loading, in);
        if (stop < 0) problem("route (LevelRoute) has no stop inside the loading point " + loading->name);
        t = std::max(in, stop);
    }
    if (delivery) {
        float in = EntersAt(at, *delivery, t);
        if (in < 0) {
            problem("route (LevelRoute) does not pass through the delivery point " + delivery->name +
                    " after the loading point");
            return;
        }
        float stop = stopsInside(*delivery, in);
        if (stop < 0) problem("route (LevelRoute) has no stop inside the delivery point " + delivery->name);
        t = std::max(in, stop);
    }
    for (auto* f : finishes) {
        const SceneObject& line = *f->gameObject();
        float in = EntersAt(at, line, t);
        if (in < 0)
            problem("route (LevelRoute) does not cross the finish line " + line.name + " after the delivery point");
        else if (Inside(line, at.back()))
            problem("route (LevelRoute) ends on the finish line " + line.name + "; it must go on beyond it");
    }
}

// A dusk level's sun stands lower than this (degrees above the horizon): low enough for the
// trucks' headlights, whichever way they tell dusk.
constexpr float DuskSunElevation = 15.0f;

// The level's own light: one look at most, with its sky and a directional sun among the
// level's own objects, low on a dusk level.
void CheckLook(const SceneObject& holder, const std::vector<LevelLook*>& looks,
               const std::function<void(const std::string&)>& problem) {
    if (looks.size() > 1) problem("has " + std::to_string(looks.size()) + " looks (LevelLook), needs one at most");
    for (auto* look : looks) {
        const std::string where = look->gameObject()->Path() + " (LevelLook)";
        if (!look->skybox) problem(where + " has no skybox");
        const Light* sun = look->sun.Get();
        if (!sun) {
            problem(where + " has no sun");
            continue;
        }
        bool own = false;
        for (const SceneObject* o = sun->gameObject(); o && !own; o = o->parent()) own = o == &holder;
        if (!own) problem(where + " sun " + sun->gameObject()->Path() + " is not one of the level's own objects");
        if (sun->lightType != LightType::Directional) {
            problem(where + " sun " + sun->gameObject()->Path() + " is not a directional light");
            continue;
        }
        const Vec3 shines = sun->gameObject()->transform().rotation() * Vec3::Forward();
        const float elevation = std::asin(std::clamp(-shines.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
        if (look->dusk && elevation >= DuskSunElevation)
            problem(where + " is a dusk level, but its sun stands " + std::to_string(static_cast<int>(elevation)) +
                    " degrees high; a dusk sun is below " + std::to_string(static_cast<int>(DuskSunElevation)));
    }
}

std::string Number(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Every number a reflected value holds (inside vectors, colours, lists and records): finite
// and within LevelCheck::MaxValue. `where` names the field for the message.
void CheckNumbers(const Value& v, const std::string& where, const TypeRegistry& types, int depth,
                  const std::function<void(const std::string&)>& problem) {
    auto one = [&](float x, const std::string& at) {
        if (!std::isfinite(x))
            problem(at + " is " + Number(x) + "; it must be a finite number");
        else if (std::fabs(x) > LevelCheck::MaxValue)
            problem(at + " is " + Number(x) + ", beyond " + Number(LevelCheck::MaxValue));
    };
    if (depth > 16) return;
    if (v.Is<float>())
        one(v.As<float>(), where);
    else if (v.Is<int>())
        one(static_cast<float>(v.As<int>()), where);
    else if (v.Is<Vec3>()) {
        Vec3 x = v.As<Vec3>();
        one(x.x, where + ".x");
        one(x.y, where + ".y");
        one(x.z, where + ".z");
    } else if (v.Is<Color>()) {
        Color c = v.As<Color>();
        for (float x : {c.r, c.g, c.b, c.a}) one(x, where);
    } else if (v.Is<std::shared_ptr<Value::List>>()) {
        if (const auto& list = v.As<std::shared_ptr<Value::List>>())
            for (size_t i = 0; i < list->size(); ++i)
                CheckNumbers((*list)[i], where + "." + std::to_string(i), types, depth + 1, problem);
    } else if (v.Is<RecordRef>()) {
        const RecordRef& r = v.As<RecordRef>();
        const TypeInfo* t = r.type ? types.Find(std::type_index(*r.type)) : nullptr;
        if (!t || !r.ptr) return;
        for (const auto& f : t->fields)
            if (f.get) CheckNumbers(f.get(r.ptr), where + "." + f.name, types, depth + 1, problem);
    }
}

// Transforms: finite, placed within MaxPosition, scaled neither to nothing nor beyond MaxScale.
void CheckTransform(const SceneObject& o, const std::function<void(const std::string&)>& problem) {
    const Transform& t = o.transform();
    const Vec3 p = t.localPosition, s = t.localScale;
    for (float x : {p.x, p.y, p.z})
        if (!std::isfinite(x) || std::fabs(x) > LevelCheck::MaxPosition) {
            problem(o.Path() + " position (" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ") is beyond " +
                    Number(LevelCheck::MaxPosition) + " m");
            break;
        }
    for (float x : {s.x, s.y, s.z})
        if (!std::isfinite(x) || std::fabs(x) < LevelCheck::MinScale || std::fabs(x) > LevelCheck::MaxScale) {
            problem(o.Path() + " scale (" + Number(s.x) + ", " + Number(s.y) + ", " + Number(s.z) +
                    ") must be non-zero and within " + Number(LevelCheck::MaxScale) + " on each axis");
            break;
        }
    const Quat q = t.localRotation;
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        problem(o.Path() + " rotation is not finite");
}

// The ground under and round the roads: heights inside the terrain's own size, land reaching
// past the far plane round every road, and every road's edges meeting the ground (no road
// floating over a gap its skirts do not close, none buried). A bridge deck stands on its piers.
void CheckGround(const SceneObject& holder, const std::vector<Terrain*>& terrains,
                 const std::function<void(const std::string&)>& problem) {
    for (auto* terrain : terrains) {
        const TerrainData& data = terrain->terrainData;
        if (data.hasHeights() && data.MaxHeight() > data.size.y + 0.005f)
            problem(terrain->gameObject()->Path() + " (Terrain) heights reach " + Number(data.MaxHeight()) +
                    " m, above its size of " + Number(data.size.y) + " m");
    }
    // A camera of the level must not see past the land.
    if (!terrains.empty())
        for (auto* camera : AllIn<Camera>(holder))
            if (camera->farClipPlane > LevelCheck::MinGroundReach)
                problem(camera->gameObject()->Path() + " (Camera) sees " + Number(camera->farClipPlane) +
                        " m, past the land round the roads; at most " + Number(LevelCheck::MinGroundReach) + " m");
    // The terrain a point of a road lies on, or null.
    auto under = [&](Vec3 p) -> const Terrain* {
        const Terrain* found = nullptr;
        for (auto* t : terrains) {
            Vec3 o = t->transform().position(), size = t->terrainData.size;
            if (p.x >= o.x && p.z >= o.z && p.x <= o.x + size.x && p.z <= o.z + size.z) found = t;
        }
        return found;
    };
    // Every road's centre line, every 10 m at most, in world space; `visit` returns false to stop.
    auto along = [](const RoadMesh& road, const std::function<bool(Vec3, Vec3)>& visit) {
        const Transform& frame = road.gameObject()->transform();
        const auto& pts = road.points;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vec3 a = frame.TransformPoint(pts[i]), b = frame.TransformPoint(pts[i + 1]);
            Vec3 dir = Vec3{b.x - a.x, 0, b.z - a.z}.Normalized();
            Vec3 right{dir.z, 0, -dir.x};
            const int steps = std::max(1, static_cast<int>(std::ceil(Distance(a, b) / 10.0f)));
            for (int k = 0; k <= steps; ++k)
                if (!visit(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)), right)) return;
        }
    };
    std::vector<RoadMesh*> roads;
    for (auto* road : AllIn<RoadMesh>(holder))
        if (road->Validate().empty()) roads.push_back(road);

    // First the land's reach: the road nearest an edge of the terrain, once for the level.
    float nearest = std::numeric_limits<float>::infinity();
    std::string nearestRoad;
    bool offTerrain = false;
    for (auto* road : roads) {
        along(*road, [&](Vec3 p, Vec3) {
            const Terrain* t = under(p);
            if (!t) {
                problem("road " + road->gameObject()->Path() + " runs off the terrain at (" + Number(p.x) + ", " +
                        Number(p.z) + ")");
                offTerrain = true;
                return false;
            }
            Vec3 o = t->transform().position(), size = t->terrainData.size;
            float reach = std::min({p.x - o.x, p.z - o.z, o.x + size.x - p.x, o.z + size.z - p.z});
            if (reach < nearest) {
                nearest = reach;
                nearestRoad = road->gameObject()->Path();
            }
            return true;
        });
    }
    if (nearest < LevelCheck::MinGroundReach)
        problem("the terrain ends " + Number(std::round(nearest)) + " m from road " + nearestRoad +
                "; the land must reach " + Number(LevelCheck::MinGroundReach) + " m past every road");
    if (offTerrain) return;

    // Then each road's edges on the ground: the first place a road floats or is buried.
    for (auto* road : roads) {
        if (road->railHeight > 0) continue;
        const std::string name = "road " + road->gameObject()->Path();
        const float edge = road->width * 0.5f + road->shoulder;
        const float deepest = std::max(LevelCheck::MaxRoadBed, road->skirt);
        along(*road, [&](Vec3 p, Vec3 right) {
            const Terrain* t = under(p);
            Vec3 o = t->transform().position();
            for (float side : {-1.0f, 1.0f}) {
                Vec3 q = p + right * (edge * side);
                float gap = p.y - (o.y + t->terrainData.HeightAt(q.x - o.x, q.z - o.z));
                if (gap < LevelCheck::MinRoadBed || gap > deepest) {
                    problem(name + (gap < LevelCheck::MinRoadBed ? " is buried" : " floats") + " at (" + Number(q.x) +
                            ", " + Number(q.z) + "): its edge lies " + Number(gap) + " m above the ground, " +
                            Number(LevelCheck::MinRoadBed) + " to " + Number(deepest) + " m expected");
                    return false;
                }
            }
            return true;
        });
    }
}
}  // namespace

std::vector<std::string> LevelCheck::CheckLevel(int level, const SceneObject& holder, const SceneObject* startPose,
                                                const TypeRegistry& types) {
    std::vector<std::string> problems;
    const std::string prefix = "level " + std::to_string(level) + ": ";
    auto problem = [&](const std::string& text) { problems.push_back(prefix + text); };

    // Numbers first: a level placed at 1e30 or scaled to 0 also breaks every rule below, and
    // this says why.
    const_cast<SceneObject&>(holder).Visit([&](SceneObject& o) {
        CheckTransform(o, problem);
        for (const auto& c : o.Components()) {
            // A scene read but not woken has not yet named its components' types.
            const TypeInfo* t = c->ReflectedType() ? c->ReflectedType() : types.TypeOf(*c);
            if (!t) continue;
            void* raw = t->downcast(c.get());
            for (const auto& f : t->fields)
                if (f.get) CheckNumbers(f.get(raw), o.Path() + " " + t->name + "." + f.name, types, 0, problem);
        }
    });
    if (auto* route = holder.GetComponent<LevelRoute>();
        route && !(route->cruiseKmh > 0 && route->cruiseKmh <= MaxCruiseKmh))
        problem("route (LevelRoute) cruiseKmh is " + Number(route->cruiseKmh) +
                "; it must be more than 0 and at most " + Number(MaxCruiseKmh));
    auto terrains = AllIn<Terrain>(holder);
    bool terrainSizes = true;
    for (auto* terrain : terrains) {
        Vec3 size = terrain->terrainData.size;
        if (!(size.x > 0 && size.y > 0 && size.z > 0 && size.x <= MaxPosition && size.y <= MaxPosition &&
              size.z <= MaxPosition))
            problem(terrain->gameObject()->Path() + " (Terrain) size (" + Number(size.x) + ", " + Number(size.y) +
                    ", " + Number(size.z) + ") must be more than 0 and at most " + Number(MaxPosition) +
                    " m on each axis");
        if (!(size.x > 0 && size.y > 0 && size.z > 0)) terrainSizes = false;
    }
    if (terrainSizes) CheckGround(holder, terrains, problem);

    CheckLook(holder, AllIn<LevelLook>(holder), problem);

    auto starts = AllIn<StartTrigger>(holder);
    if (starts.size() != 1) {
        problem("has " + std::to_string(starts.size()) + " loading points (StartTrigger), needs exactly one");
    } else {
        const std::string& tag = starts[0]->gameObject()->tag();
        int slot = LevelFacts::CargoSlot(level);
        std::string expected = slot >= 0 && slot < static_cast<int>(CargoKinds.size()) ? CargoKinds[slot] : "";
        bool known = std::find(CargoKinds.begin(), CargoKinds.end(), tag) != CargoKinds.end();
        if (!known)
            problem("loading point tag '" + tag + "' is not a cargo kind (" + KindList() + ")");
        else if (tag != expected)
            problem("loading point carries '" + tag + "', but the level's cargo is '" + expected + "'");
    }

    auto ends = AllIn<EndTrigger>(holder);
    if (ends.empty()) problem("no delivery point (EndTrigger)");

    auto spots = AllIn<SpotPoint>(holder);
    if (spots.size() < 3)
        problem("has " + std::to_string(spots.size()) + " parking spots (SpotPoint), needs at least three");

    for (auto* e : ends) {
        const std::string& tag = e->gameObject()->tag();
        if (std::find(CargoKinds.begin(), CargoKinds.end(), tag) == CargoKinds.end())
            problem("delivery point tag '" + tag + "' is not a cargo kind (" + KindList() + ")");
    }

    auto finishes = AllIn<FinishLine>(holder);
    if (finishes.empty()) problem("no finish line (FinishLine)");
    if (!startPose) problem("no start pose (Manager.playerpositions child " + std::to_string(level - 1) + ")");

    // The way the autopilot drives and the guide points: on the level's root object.
    if (auto* route = holder.GetComponent<LevelRoute>())
        CheckRoute(*route, startPose, starts.size() == 1 ? starts[0]->gameObject() : nullptr,
                   ends.empty() ? nullptr : ends[0]->gameObject(), finishes, problem);
    else
        problem("no route (LevelRoute) on the level's root object");

    // The load must have something to fall on that loses the level.
    bool failedSurface = false;
    const_cast<SceneObject&>(holder).Visit([&](SceneObject& o) {
        if (!o.CompareTag("failed")) return;
        for (auto* c : o.GetComponents<Collider>())
            if (!c->isTrigger) failedSurface = true;
    });
    if (!failedSurface) problem("no surface tagged \"failed\" (a solid collider beside and below the road)");

    // Water is a volume the truck sinks into, never a floor it drives across.
    const_cast<SceneObject&>(holder).Visit([&](SceneObject& o) {
        bool water = o.CompareTag("water");
        if (water)
            for (auto* c : o.GetComponents<Collider>())
                if (!c->isTrigger) {
                    problem(o.Path() + " is tagged \"water\" but has a solid collider; water must be a trigger volume");
                    break;
                }
        bool river = o.GetComponent<WaterDrag>() || o.name.rfind("River", 0) == 0;
        if (river && !(water && HasTriggerCollider(o)))
            problem("river " + o.Path() + " has no water volume (a trigger collider on an object tagged \"water\")");
    });

    for (auto* road : AllIn<RoadMesh>(holder))
        if (std::string why = road->Validate(); !why.empty())
            problem("road " + road->gameObject()->Path() + " (RoadMesh): " + why);

    auto needTrigger = [&](const std::vector<Component*>& triggers, const char* type) {
        for (auto* c : triggers)
            if (!HasTriggerCollider(*c->gameObject()))
                problem(c->gameObject()->Path() + " (" + type + ") has no collider with isTrigger");
    };
    auto asComponents = [](auto list) { return std::vector<Component*>(list.begin(), list.end()); };
    needTrigger(asComponents(starts), "StartTrigger");
    needTrigger(asComponents(ends), "EndTrigger");
    needTrigger(asComponents(spots), "SpotPoint");
    needTrigger(asComponents(finishes), "FinishLine");

    // A road's collider gets its triangles from its RoadMesh when the level wakes; the road
    // rule above has checked what they are built from.
    std::vector<std::string> built;
    for (auto* road : AllIn<RoadMesh>(holder)) built.push_back(road->gameObject()->Path() + ": ");
    for (auto* ground : AllIn<GroundMesh>(holder)) built.push_back(ground->gameObject()->Path() + ": ");
    for (const auto& p : PhysicsCheck::Validate(holder)) {
        bool fromRoad =
            p.find("the mesh has no triangles") != std::string::npos &&
            std::any_of(built.begin(), built.end(), [&](const std::string& b) { return p.rfind(b, 0) == 0; });
        if (!fromRoad) problem("physics: " + p);
    }
    return problems;
}

LevelCheck::Result LevelCheck::Run(const std::string& assetsDir, int onlyLevel) {
    Result result;
    ScratchSave save("haulway-levelcheck");
    AppOptions options;
    options.headless = true;
    options.assetsDir = assetsDir;
    if (!save.path.empty()) options.dataDir = save.path;

    // The game's boot registers every type and reads the templates, as a real run has them.
    Game game(options);
    std::unique_ptr<Scene> scene;
    std::vector<std::string> standIns;  // assets the levels name but the game lacks
    // The level a loader message is about, by its file's name; 0 for none.
    auto levelIn = [](const std::string& text) {
        std::smatch m;
        return std::regex_search(text, m, std::regex(R"(levels/level_(\d+)\.json)")) ? std::stoi(m[1].str()) : 0;
    };
    auto unreadable = [&](int level, const std::string& what) {
        result.problems.push_back(level ? "level " + std::to_string(level) + ": the level file cannot be read: " + what
                                        : "levels: the gameplay scene cannot be read: " + what);
        result.checked = false;
        return result;
    };
    try {
        game.Boot();
        Engine& e = game.engine();
        SceneLoader loader(e.types, e.assets);
        loader.warnings = &standIns;
        // Each level is read when it is checked: one level's check reads one level file.
        loader.deferObjectIncludes = true;
        scene = loader.LoadScene((fs::path(assetsDir) / "scenes/gameplay.json").string());
    } catch (const std::exception& err) {
        // The loader names the file at fault; a level file's problem is told as that level's.
        return unreadable(levelIn(err.what()), err.what());
    }

    Manager* manager = nullptr;
    for (const auto& root : scene->Roots())
        if (auto found = AllIn<Manager>(*root); !found.empty()) {
            manager = found[0];
            break;
        }
    if (!manager || !manager->LevelsData.Get()) {
        result.problems.push_back("levels: the gameplay scene has no Manager with LevelsData");
        result.checked = false;
        return result;
    }
    SceneObject* levels = manager->LevelsData.Get();
    SceneObject* poses = manager->playerpositions.Get();

    // Every level to check read first: one that cannot be read leaves none checked.
    std::vector<int> numbers;
    for (int n = 1; n <= LevelFacts::Count; ++n)
        if (onlyLevel == 0 || n == onlyLevel) numbers.push_back(n);
    for (int n : numbers) {
        SceneObject* holder = n <= levels->childCount() ? levels->GetChild(n - 1) : nullptr;
        std::shared_ptr<DeferredContent> content = holder ? holder->DeferredContentOf() : nullptr;
        if (!content) continue;
        holder->SetDeferredContent(nullptr);
        try {
            content->BuildInto(*holder, &standIns);
        } catch (const std::exception& err) {
            const int named = levelIn(err.what());
            return unreadable(named ? named : n, err.what());
        }
    }

    // The game stands in for a missing texture, material or mesh with the checker; a level
    // that needs one is not finished.
    for (const std::string& w : standIns) {
        if (const int n = levelIn(w))
            result.problems.push_back("level " + std::to_string(n) + ": " + w);
        else
            result.problems.push_back("levels: " + w);
    }
    if (levels->childCount() != LevelFacts::Count)
        result.problems.push_back("levels: LevelsData holds " + std::to_string(levels->childCount()) + " levels, " +
                                  std::to_string(LevelFacts::Count) + " expected");

    for (int n : numbers) {
        ++result.levels;
        SceneObject* holder = n <= levels->childCount() ? levels->GetChild(n - 1) : nullptr;
        if (!holder) {
            result.problems.push_back("level " + std::to_string(n) + ": missing from LevelsData");
            ++result.broken;
            continue;
        }
        SceneObject* pose = poses && n <= poses->childCount() ? poses->GetChild(n - 1) : nullptr;
        auto found = CheckLevel(n, *holder, pose, game.engine().types);
        if (!found.empty()) ++result.broken;
        result.problems.insert(result.problems.end(), found.begin(), found.end());
    }
    game.Shutdown();
    return result;
}

int LevelCheck::Main(const std::string& assetsDir, std::ostream& out) { return Report(Run(assetsDir), out); }

int LevelCheck::Report(const Result& r, std::ostream& out) {
    for (const auto& p : r.problems) out << p << "\n";
    if (!r.checked) {
        out << "levels not checked\n";
        return 1;
    }
    if (r.ok()) {
        out << "levels ok: " << r.levels << "\n";
        return 0;
    }
    out << "levels ok: " << std::max(0, r.levels - r.broken) << ", broken: " << r.broken << "\n";
    return 1;
}

}  // namespace hw
