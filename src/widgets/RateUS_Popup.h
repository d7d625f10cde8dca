#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FaultLog.h"
#include "platform/core/Ref.h"

namespace hw {

class TypeRegistry;
class Image;
class Sprite;

// Asks the player every few completed levels to rate the game with stars. A rating of
// `starsCount` or more opens the game's store page; any rating ends the asking for good.
// One popup per run: it survives scene changes, and a later copy removes itself.
class RateUS_Popup : public Component {
public:
    static inline Ref<RateUS_Popup> instance;
    // The saved key that records that the player has rated.
    static constexpr std::string_view isRated = "isRated";

    std::vector<Ref<Image>> stars;  // the star buttons, left to right
    Sprite* star = nullptr;         // a filled star
    int displayPopupAfter = 3;      // checks let pass before the popup shows
    int starsCount = 4;             // lowest rating that opens the store page
    Ref<SceneObject> later;         // the postpone button, held back for 2 s
    Ref<SceneObject> popUp;
    int rateUScount = 0;  // checks since the popup was last shown; per run only

    void Awake() override;

    // Counts one check (a level-complete panel came up) and shows the popup when due.
    bool CheckRateUS();
    // Star button `_count` (1 for the first star).
    void btnRateClick(int _count);
    void btnNoClick();
    void LaterBtn();
    void SetGameAsRated();

    // The store page of this game, or "" (with a log line) when the settings lack it.
    std::string StorePageUrl();

    static void Reflect(TypeRegistry& types);

private:
    FaultLog faults;
};

}  // namespace hw
