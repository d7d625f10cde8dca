/*
 * Moves a level chooser between pages by hiding the page at currentLevel, changing that index and
 * showing the page it now points to. Both click handlers go through Show, which ignores an index
 * outside the list or a reference that yields no object.
 */
#include "frontend/LevelScroller.h"

#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace hw {

void LevelScroller::Show(int page, bool on) {
    if (page < 0 || page >= static_cast<int>(levels.size())) return;
    if (SceneObject* o = levels[static_cast<size_t>(page)].Get()) o->SetActive(on);
}

void LevelScroller::OnClickNext() {
    int count = static_cast<int>(levels.size());
    // An empty list gives count - 1 = -1, so a currentLevel of 0 returns here too.
    if (currentLevel >= count - 1) return;
    Show(currentLevel, false);
    ++currentLevel;
    Show(currentLevel, true);
}

void LevelScroller::OnClickPrevious() {
    int count = static_cast<int>(levels.size());
    if (count == 0) return;
    Show(currentLevel, false);
    --currentLevel;
    // With 3 pages, stepping back from 0 gives -1 and lands on 2.
    if (currentLevel < 0 || currentLevel >= count) currentLevel = count - 1;
    Show(currentLevel, true);
}

void LevelScroller::Reflect(TypeRegistry& types) {
    types.Component<LevelScroller>("LevelScroller")
        .Field("levels", &LevelScroller::levels)
        .Field("levelBtns", &LevelScroller::levelBtns)
        .Field("unlocked", &LevelScroller::unlocked)
        .Field("currentLevel", &LevelScroller::currentLevel)
        .Op("OnClickNext", &LevelScroller::OnClickNext)
        .Op("OnClickPrevious", &LevelScroller::OnClickPrevious);
}

}  // namespace hw
