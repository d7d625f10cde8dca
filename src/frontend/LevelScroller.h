#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Image;
class Sprite;

// Pages through a row of level pages, one shown at a time: no wrap past the last page,
// backwards from the first page goes round to the last.
class LevelScroller : public Component {
public:
    std::vector<Ref<SceneObject>> levels;
    std::vector<Ref<Image>> levelBtns;
    Sprite* unlocked = nullptr;
    int currentLevel = 0;

    void OnClickNext();
    void OnClickPrevious();

    static void Reflect(TypeRegistry& types);

private:
    void Show(int page, bool on);
};

}  // namespace hw
