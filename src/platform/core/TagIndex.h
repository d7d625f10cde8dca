#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hw {

class Scene;
class SceneObject;
class TagIndex;

// The objects active in the hierarchy that carry one tag, in no particular order until a
// lookup sorts them into scene order.
struct TagBucket {
    TagIndex* index = nullptr;
    std::vector<SceneObject*> objects;
    uint64_t sortedAt = 0;  // the index's order count when `objects` was last sorted; 0: never
};

// Objects active in the hierarchy, by tag, kept by the engine as objects become active,
// stop being active, change tag or move in the hierarchy. A lookup costs the same however
// many switched-off objects the scenes hold (the 29 levels not being played).
class TagIndex {
public:
    TagIndex() = default;
    TagIndex(const TagIndex&) = delete;
    TagIndex& operator=(const TagIndex&) = delete;

    // The object became active in the hierarchy (or, active, took a new tag).
    void Add(SceneObject& object);
    // The object stopped being active (or, active, is about to change tag); no-op when absent.
    static void Remove(SceneObject& object);
    // Something moved within the hierarchy or between scenes: scene order must be worked out again.
    void Reordered();

    // The first object with `tag` in scene order (the persistent scene, then `active`, each
    // depth first) that lies in one of those two scenes; nullptr when none.
    SceneObject* First(std::string_view tag, const Scene& persistent, const Scene* active);
    // All of them, in that order, appended to `out`.
    void All(std::string_view tag, const Scene& persistent, const Scene* active, std::vector<SceneObject*>& out);

    // Changes whenever the answer of any lookup may have changed: a cached answer taken at
    // the same count is still the answer.
    uint64_t Version() const { return version; }

    // Whether `a` comes before `b` in scene order (persistent scene first, then load order,
    // depth first, parents before their children).
    static bool Before(const SceneObject& a, const SceneObject& b, const Scene& persistent);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    TagBucket* Sorted(std::string_view tag, const Scene& persistent);
    static bool InScenes(const SceneObject& o, const Scene& persistent, const Scene* active);

    // Buckets are never erased: objects point at theirs, and a node-based map keeps them in place.
    std::unordered_map<std::string, TagBucket, Hash, std::equal_to<>> buckets;
    uint64_t order = 1;
    uint64_t version = 1;
};

}  // namespace hw
