/*
 * Keeps objects in one bucket per tag and puts a bucket in scene order only when a lookup asks for
 * it. Add and Remove leave the bucket unordered and clear its sortedAt, while Reordered raises the
 * order count, which puts the sort of every bucket out of date at once. First and All both go
 * through Sorted, then skip objects outside the two given scenes.
 */
#include "platform/core/TagIndex.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace hw {

void TagIndex::Add(SceneObject& object) {
    // An object sits in one bucket at most, so a change of tag needs Remove first; otherwise it
    // stays under the old tag.
    if (object.tagBucket) return;
    auto it = buckets.find(std::string_view(object.tag()));
    if (it == buckets.end()) it = buckets.emplace(object.tag(), TagBucket{}).first;
    TagBucket& b = it->second;
    b.index = this;
    object.tagBucket = &b;
    object.tagSlot = b.objects.size();
    b.objects.push_back(&object);
    // order starts at 1 and only grows, so 0 forces a sort at the next lookup.
    b.sortedAt = 0;
    ++version;
}

void TagIndex::Remove(SceneObject& object) {
    TagBucket* b = object.tagBucket;
    if (!b) return;
    // Swap with the last: the order is restored by the next lookup's sort.
    SceneObject* last = b->objects.back();
    // With A, B, C in slots 0 to 2, removing A leaves C, B, and C's slot becomes 0.
    b->objects[object.tagSlot] = last;
    last->tagSlot = object.tagSlot;
    b->objects.pop_back();
    b->sortedAt = 0;
    ++b->index->version;
    object.tagBucket = nullptr;
    object.tagSlot = 0;
}

void TagIndex::Reordered() {
    ++order;
    ++version;
}

bool TagIndex::Before(const SceneObject& a, const SceneObject& b, const Scene& persistent) {
    auto depth = [](const SceneObject* o) {
        int d = 0;
        for (; o->parent(); o = o->parent()) ++d;
        return d;
    };
    const SceneObject* x = &a;
    const SceneObject* y = &b;
    int dx = depth(x), dy = depth(y);
    while (dx > dy) x = x->parent(), --dx;
    while (dy > dx) y = y->parent(), --dy;
    if (x == y) return depth(&a) < depth(&b);  // one lies below the other: the parent first
    while (x->parent() != y->parent()) x = x->parent(), y = y->parent();
    // x and y are now two roots or children of one parent.
    if (!x->parent()) {
        // Two roots: the persistent scene's first, then by place in their scene.
        bool px = x->scene() == &persistent, py = y->scene() == &persistent;
        if (px != py) return px;
    }
    return x->SiblingIndex() < y->SiblingIndex();
}

bool TagIndex::InScenes(const SceneObject& o, const Scene& persistent, const Scene* active) {
    const Scene* s = o.scene();
    // Testing s first keeps an object without a scene from matching a null `active`.
    return s && (s == &persistent || s == active);
}

TagBucket* TagIndex::Sorted(std::string_view tag, const Scene& persistent) {
    auto it = buckets.find(tag);
    if (it == buckets.end()) return nullptr;
    TagBucket& b = it->second;
    if (b.sortedAt != order) {
        std::sort(b.objects.begin(), b.objects.end(),
                  [&](const SceneObject* x, const SceneObject* y) { return Before(*x, *y, persistent); });
        // Remove finds an object by its slot, so the slots must follow the sort.
        for (size_t i = 0; i < b.objects.size(); ++i) b.objects[i]->tagSlot = i;
        b.sortedAt = order;
    }
    return &b;
}

SceneObject* TagIndex::First(std::string_view tag, const Scene& persistent, const Scene* active) {
    TagBucket* b = Sorted(tag, persistent);
    if (!b) return nullptr;
    for (SceneObject* o : b->objects)
        if (InScenes(*o, persistent, active)) return o;
    return nullptr;
}

void TagIndex::All(std::string_view tag, const Scene& persistent, const Scene* active, std::vector<SceneObject*>& out) {
    TagBucket* b = Sorted(tag, persistent);
    if (!b) return;
    for (SceneObject* o : b->objects)
        if (InScenes(*o, persistent, active)) out.push_back(o);
}

}  // namespace hw
