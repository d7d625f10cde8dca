#include "platform/render/Texture.h"

#include "platform/core/TypeRegistry.h"

namespace hw {

void Texture::Reflect(TypeRegistry& types) {
    types.Record<Texture>("Texture")
        .Property<std::string>("name", [](const Texture& t) { return t.name; })
        .Field("file", &Texture::file)
        .Field("pattern", &Texture::pattern)
        .Field("tint", &Texture::tint)
        .Field("tint2", &Texture::tint2)
        .Field("width", &Texture::width)
        .Field("height", &Texture::height);
}

Texture* Texture::Placeholder() {
    static Texture texture = [] {
        Texture t;
        t.name = "missing";
        t.pattern = "checker";
        t.tint = {1, 0, 1, 1};
        t.tint2 = {0.06f, 0.06f, 0.06f, 1};
        t.width = t.height = 64;
        return t;
    }();
    return &texture;
}

Sprite* Sprite::Placeholder() {
    static Texture texture = [] {
        Texture t;
        t.name = "missing";
        t.pattern = "icon-missing";
        t.width = t.height = 64;
        return t;
    }();
    // Comes after the texture because its initialiser stores that texture's address. Both are
    // static, so the pointer stays good after the function returns.
    static Sprite sprite = [] {
        Sprite s;
        s.name = "missing";
        s.texture = &texture;
        return s;
    }();
    return &sprite;
}

void Sprite::Reflect(TypeRegistry& types) {
    types.Record<Sprite>("Sprite")
        .Property<std::string>("name", [](const Sprite& s) { return s.name; })
        .Field("texture", &Sprite::texture)
        .Field("color", &Sprite::color);
}

}  // namespace hw
