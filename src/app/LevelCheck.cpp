#include "app/LevelCheck.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <regex>
#include <system_error>

#include "app/BootError.h"
#include "app/Game.h"
#include "gameplay/FinishLine.h"
#include "gameplay/Manager.h"
#include "platform/core/LoadContext.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsCheck.h"
#include "world/EndTrigger.h"
#include "world/SpotPoint.h"
#include "world/StartTrigger.h"

namespace hw {

namespace fs = std::filesystem;

namespace {

// Cargo kinds by the truck's cargo slot, as SpotPoint::RespawnSlot numbers them.
constexpr std::array<const char*, 7> CargoKinds = {"wood", "crate", "cement", "drum", "wheel", "block", "barrel"};

std::string KindList() {
    std::string s;
    for (const char* k : CargoKinds) s += (s.empty() ? "" : ", ") + std::string(k);
    return s;
}

template <class T> std::vector<T*> AllIn(const SceneObject& root) {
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

// A scratch save folder for the check's boot, removed with everything in it afterwards.
class ScratchSave {
public:
    ScratchSave() {
        std::string pattern = (fs::temp_directory_path() / "haulway-levelcheck-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchSave() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    ScratchSave(const ScratchSave&) = delete;
    ScratchSave& operator=(const ScratchSave&) = delete;
    std::string path;
};

}  // namespace

std::vector<std::string> LevelCheck::CheckLevel(int level, const SceneObject& holder, const SceneObject* startPose) {
    std::vector<std::string> problems;
    const std::string prefix = "level " + std::to_string(level) + ": ";
    auto problem = [&](const std::string& text) { problems.push_back(prefix + text); };

    auto starts = AllIn<StartTrigger>(holder);
    if (starts.size() != 1) {
        problem("has " + std::to_string(starts.size()) + " loading points (StartTrigger), needs exactly one");
    } else {
        const std::string& tag = starts[0]->gameObject()->tag;
        int slot = SpotPoint::RespawnSlot(level);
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
    if (spots.size() < 2)
        problem("has " + std::to_string(spots.size()) + " parking spots (SpotPoint), needs at least two");

    auto finishes = AllIn<FinishLine>(holder);
    if (finishes.empty()) {
        problem("no finish line (FinishLine)");
    } else if (!startPose) {
        problem("no start pose (Manager.playerpositions child " + std::to_string(level - 1) + ")");
    } else if (!ends.empty()) {
        // Along the level means farther from the start pose: the finish must lie beyond the
        // farthest delivery point, or the level could end with the cargo still on the truck.
        Vec3 start = startPose->transform().position();
        float delivery = 0;
        for (auto* e : ends) delivery = std::max(delivery, Distance(start, e->gameObject()->transform().position()));
        for (auto* f : finishes) {
            float d = Distance(start, f->gameObject()->transform().position());
            if (d <= delivery)
                problem("finish line " + f->gameObject()->name + " is " + std::to_string(static_cast<int>(d)) +
                        " m from the start, not beyond the delivery point at " +
                        std::to_string(static_cast<int>(delivery)) + " m");
        }
    }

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

    for (const auto& p : PhysicsCheck::Validate(holder)) problem("physics: " + p);
    return problems;
}

LevelCheck::Result LevelCheck::Run(const std::string& assetsDir) {
    Result result;
    ScratchSave save;
    AppOptions options;
    options.headless = true;
    options.assetsDir = assetsDir;
    if (!save.path.empty()) options.dataDir = save.path;

    // The game's boot registers every type and reads the templates, as a real run has them.
    Game game(options);
    std::unique_ptr<Scene> scene;
    try {
        game.Boot();
        Engine& e = game.engine();
        SceneLoader loader(e.types, e.assets);
        scene = loader.LoadScene((fs::path(assetsDir) / "scenes/gameplay.json").string());
    } catch (const std::exception& err) {
        // The loader names the file at fault; a level file's problem is told as that level's.
        std::string what = err.what();
        std::smatch m;
        if (std::regex_search(what, m, std::regex(R"(levels/level_(\d+)\.json)")))
            result.problems.push_back("level " + std::to_string(std::stoi(m[1].str())) +
                                      ": the level file cannot be read: " + what);
        else
            result.problems.push_back("levels: the gameplay scene cannot be read: " + what);
        result.checked = false;
        return result;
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
    if (levels->childCount() != LevelCount)
        result.problems.push_back("levels: LevelsData holds " + std::to_string(levels->childCount()) + " levels, " +
                                  std::to_string(LevelCount) + " expected");

    for (int n = 1; n <= LevelCount; ++n) {
        SceneObject* holder = n <= levels->childCount() ? levels->GetChild(n - 1) : nullptr;
        if (!holder) {
            result.problems.push_back("level " + std::to_string(n) + ": missing from LevelsData");
            ++result.broken;
            continue;
        }
        SceneObject* pose = poses && n <= poses->childCount() ? poses->GetChild(n - 1) : nullptr;
        auto found = CheckLevel(n, *holder, pose);
        if (!found.empty()) ++result.broken;
        result.problems.insert(result.problems.end(), found.begin(), found.end());
    }
    game.Shutdown();
    return result;
}

int LevelCheck::Main(const std::string& assetsDir, std::ostream& out) {
    Result r = Run(assetsDir);
    for (const auto& p : r.problems) out << p << "\n";
    if (!r.checked) {
        out << "levels not checked\n";
        return 1;
    }
    if (r.ok()) {
        out << "levels ok: " << LevelCount << "\n";
        return 0;
    }
    out << "levels ok: " << std::max(0, LevelCount - r.broken) << ", broken: " << r.broken << "\n";
    return 1;
}

}  // namespace hw
