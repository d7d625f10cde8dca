/*
 * Fills one menu button from the settings document, once, in Start. The entry at `index` is looked
 * up in two parallel lists, links and apps. Without a text link and a label the object switches
 * itself off, while a missing picture does not hide it.
 */
#include "frontend/CrossPromoButton.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

void CrossPromoButton::Start() {
    Engine& e = engine();
    const nlohmann::json& s = e.config.document;
    // Each key is tested before it is read, because operator[] on a const json object must not be
    // given an absent key.
    const nlohmann::json* ads = s.is_object() && s.contains("ads") && s["ads"].is_object() ? &s["ads"] : nullptr;
    auto listAt = [&](const char* key) -> const nlohmann::json* {
        // A negative index is refused before the cast to size_t, which would turn -1 into a huge
        // number.
        if (!ads || !ads->contains(key) || !(*ads)[key].is_array() || index < 0 ||
            index >= static_cast<int>((*ads)[key].size()))
            return nullptr;
        return &(*ads)[key][static_cast<size_t>(index)];
    };
    const nlohmann::json* link = listAt("CrossPromoLinks");
    const nlohmann::json* app = listAt("crossPromoApps");
    std::string words, pictureName;
    if (app && app->is_object()) {
        if (app->contains("label") && (*app)["label"].is_string()) words = (*app)["label"].get<std::string>();
        if (app->contains("picture") && (*app)["picture"].is_string())
            pictureName = (*app)["picture"].get<std::string>();
    }
    if (!link || !link->is_string() || words.empty()) {
        // Nothing to promote here: no blank tile on the menu.
        gameObject()->SetActive(false);
        return;
    }
    if (Text* t = label.Get()) t->text = words;
    if (Image* img = picture.Get(); img && !pictureName.empty()) {
        // The cast gives null both for an asset not found and for one that is no Sprite, so both
        // end in the placeholder.
        auto* sprite = dynamic_cast<Sprite*>(e.assets.Find(std::type_index(typeid(Sprite)), pictureName));
        if (!sprite) {
            e.log.Warn("cross promotion " + std::to_string(index) + ": no sprite '" + pictureName +
                       "' (settings ads.crossPromoApps); a placeholder is shown");
            sprite = Sprite::Placeholder();
        }
        img->sprite = sprite;
        img->color = {1, 1, 1, 1};
    }
}

void CrossPromoButton::Reflect(TypeRegistry& types) {
    types.Component<CrossPromoButton>("CrossPromoButton")
        .Field("index", &CrossPromoButton::index)
        .Field("picture", &CrossPromoButton::picture)
        .Field("label", &CrossPromoButton::label);
}

}  // namespace hw
