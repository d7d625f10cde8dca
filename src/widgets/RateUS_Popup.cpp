/*
 * Decides when to ask for a rating and acts on the answer. CheckRateUS counts calls until the
 * popup is due, then shows it with the later button hidden until LaterBtn runs. A star click may
 * open the store page and records the rating in the prefs, which makes later checks return false
 * at once.
 */
#include "widgets/RateUS_Popup.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Image.h"

namespace hw {

namespace {
constexpr float LaterButtonDelay = 2.0f;
}  // namespace

void RateUS_Popup::Awake() {
    if (!instance) {
        instance = this;
        engine().DontDestroyOnLoad(gameObject());
    } else if (instance->gameObject() != gameObject()) {
        // The scene was entered again: the popup of the run keeps its count.
        engine().Destroy(gameObject());
    }
}

bool RateUS_Popup::CheckRateUS() {
    if (engine().prefs.GetInt(isRated, 0) != 0) return false;
    ++rateUScount;
    // With displayPopupAfter at 3, three checks pass and the fourth shows the popup.
    if (rateUScount <= displayPopupAfter) return false;
    if (SceneObject* l = later.Get()) l->SetActive(false);
    // The method is named by a string, so renaming LaterBtn means changing it here too.
    Invoke("LaterBtn", LaterButtonDelay);
    rateUScount = 0;
    if (SceneObject* p = popUp.Get()) p->SetActive(true);
    return true;
}

std::string RateUS_Popup::StorePageUrl() {
    const std::string page = engine().system.StorePage(engine().config);
    if (page.empty()) faults.Warn(*this, "no store page to open: the settings have no storeBaseUrl or applicationId");
    return page;
}

void RateUS_Popup::btnRateClick(int _count) {
    // Limits the loop to stars that exist: 7 with five stars fills five, and -1 fills none.
    int filled = std::min<int>(std::max(_count, 0), static_cast<int>(stars.size()));
    for (int i = 0; i < filled; ++i)
        if (Image* img = stars[static_cast<size_t>(i)].Get()) img->sprite = star;
    if (_count >= starsCount) {
        std::string url = StorePageUrl();
        if (!url.empty()) engine().system.OpenURL(url);
    }
    // Reached for low ratings too, and when there is no store page to open.
    SetGameAsRated();
    if (SceneObject* p = popUp.Get()) p->SetActive(false);
}

void RateUS_Popup::btnNoClick() {
    // Leaves isRated unset, so the asking goes on, counting again from 0.
    if (SceneObject* p = popUp.Get()) p->SetActive(false);
}

void RateUS_Popup::LaterBtn() {
    if (SceneObject* l = later.Get()) l->SetActive(true);
}

void RateUS_Popup::SetGameAsRated() { engine().prefs.SetInt(isRated, 1); }

void RateUS_Popup::Reflect(TypeRegistry& types) {
    types.Component<RateUS_Popup>("RateUS_Popup")
        .Instance([] { return instance.Get(); })
        .Field("stars", &RateUS_Popup::stars)
        .Field("star", &RateUS_Popup::star)
        .Field("displayPopupAfter", &RateUS_Popup::displayPopupAfter)
        .Field("starsCount", &RateUS_Popup::starsCount)
        .Field("later", &RateUS_Popup::later)
        .Field("popUp", &RateUS_Popup::popUp)
        .Field("rateUScount", &RateUS_Popup::rateUScount)
        .Op("CheckRateUS", &RateUS_Popup::CheckRateUS)
        .Op("btnRateClick", &RateUS_Popup::btnRateClick)
        .Op("btnNoClick", &RateUS_Popup::btnNoClick)
        .Op("LaterBtn", &RateUS_Popup::LaterBtn)
        .Op("SetGameAsRated", &RateUS_Popup::SetGameAsRated);
}

}  // namespace hw
