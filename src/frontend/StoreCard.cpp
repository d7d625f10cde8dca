/*
 * Overwrites the store card's labels and swatch marks from the saved truck flags and the store's
 * current index and colour, reading everything afresh on each Refresh and keeping no state of its
 * own.
 */
#include "frontend/StoreCard.h"

#include "facts/SaveKeys.h"
#include "frontend/StoreManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

namespace hw {

std::string StoreCard::OwnedWord(bool owned, bool selected) {
    if (!owned) return "";
    return selected ? "SELECTED" : "OWNED";
}

// Also when the store opens: its first frame shows the card as it should be.
void StoreCard::OnEnable() { Refresh(); }
void StoreCard::LateUpdate() { Refresh(); }

void StoreCard::Refresh() {
    StoreManager* store = StoreManager::instance.Get();
    if (!store) return;
    PrefsStore& prefs = engine().prefs;
    const int index = store->Index;
    const bool owned = prefs.GetInt("PlayerLock" + std::to_string(index), 0) == 1;
    // Ownership is tested too because the saved selection falls back to 0, which alone would mark
    // truck 0 as selected.
    const bool selected = owned && prefs.GetInt(SaveKeys::SelectedPlayer, 0) == index;
    // A locked truck keeps the price that StoreManager wrote.
    if (Text* price = priceLabel.Get(); price && owned) price->text = OwnedWord(owned, selected);
    if (Text* face = continueLabel.Get()) face->text = selected ? "DRIVE" : "SELECT";
    for (size_t i = 0; i < swatchMarks.size(); ++i)
        if (SceneObject* mark = swatchMarks[i].Get()) {
            const bool chosen = static_cast<int>(i) == StoreManager::truckcolor;
            // Refresh runs every frame, so the mark is touched only when its state changes.
            if (mark->activeSelf() != chosen) mark->SetActive(chosen);
        }
}

void StoreCard::Reflect(TypeRegistry& types) {
    types.Component<StoreCard>("StoreCard")
        .Field("priceLabel", &StoreCard::priceLabel)
        .Field("continueLabel", &StoreCard::continueLabel)
        .Field("swatchMarks", &StoreCard::swatchMarks);
}

}  // namespace hw
