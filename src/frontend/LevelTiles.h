#pragma once
#include <string>

#include "facts/SaveKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hw {

class SceneObject;
class Text;
class TypeRegistry;

// Tells the state of each level button of one season's page: its number always, a lock mark on
// a locked level, a tick on a completed one and a star and highlight on the next one to play.
// Which buttons are open is the level-selection screen's decision (its buttons' interactable
// flag); completed levels come from the saved progress. On the winter page it also words the
// winter card's hint after the winter state.
class LevelTiles : public Component {
public:
    enum class TileState { Locked, Open, Completed, Next };

    Ref<SceneObject> tiles;                      // the page's buttons: child i is level `firstLevel` + i
    int firstLevel = 1;                          // 1 for summer, 16 for winter
    std::string progressKey = SaveKeys::Levels;  // saved number of the last completed level of the season
    Color lockedColor{0.33f, 0.36f, 0.40f, 1};
    Color openColor{0.18f, 0.50f, 0.85f, 1};
    Color completedColor{0.16f, 0.56f, 0.30f, 1};
    Color nextColor{0.93f, 0.62f, 0.10f, 1};
    Ref<Text> winterHint;         // the winter card's hint, if this is the winter page
    Ref<SceneObject> winterLock;  // the winter card's lock: active while winter is locked

    // A button's state from whether it is open, whether its level was completed and whether it
    // is the first open level not yet completed.
    static TileState StateOf(bool open, bool completed, bool firstUnplayed);
    // The winter card's hint: why winter is locked, how many of its levels are open, or
    // nothing when every one of them is.
    static std::string WinterHint(bool winterLocked, int openLevels, int levelCount);

    void OnEnable() override;
    void Update() override;
    // Puts every button's marks and colours right now.
    void Refresh();

    static void Reflect(TypeRegistry& types);
};

}  // namespace hw
