#include "platform/core/DeferredContent.h"

#include "platform/core/InputFile.h"
#include "platform/core/ObjectCloner.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

DeferredContent::DeferredContent(const SceneLoader& l, std::string file, std::string full,
                                 std::vector<std::string> stack, int d, Header h)
    : loader(l), name(std::move(file)), fullPath(std::move(full)), includeStack(std::move(stack)), depth(d), given(h) {
    loader.warnings = nullptr;
    loader.sources = nullptr;
}

void DeferredContent::BuildInto(SceneObject& target, std::vector<std::string>* warnings) {
    std::string now;
    if (std::string why = InputFile::Read(fullPath, InputFile::MaxJsonBytes, now); !why.empty())
        throw SceneLoadError(name + ": " + why);
    // Reading is cheap next to building: the text tells whether what was built still holds.
    if (!read || now != text) {
        text = std::move(now);
        read = true;
        built.reset();
        error.clear();
        SceneLoader reader = loader;
        reader.warnings = warnings;
        try {
            built = reader.LoadIncludedObject(text, name, includeStack, depth);
        } catch (const SceneLoadError& e) {
            error = e.what();
        }
    }
    if (!built) throw SceneLoadError(error);
    if (!given.tag) target.SetTag(built->tag());
    if (!given.layer) target.layer = built->layer;
    if (!given.position) target.transform().SetLocalPosition(built->transform().localPosition);
    if (!given.rotation) target.transform().SetLocalRotation(built->transform().localRotation);
    if (!given.scale) target.transform().SetLocalScale(built->transform().localScale);
    CloneInto(*built, target, loader.Types());
}

}  // namespace hw
