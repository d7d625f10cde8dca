/*
 * Builds the located messages for loading problems and holds back references by id until the
 * objects they name exist. While a file is read, DeferReference stores each reference with a
 * snapshot of its location. ResolveReferences later replays them against the finished id map,
 * restoring each location first. Fail and Warn therefore name the place where the reference was
 * written, not where reading ended.
 */
#include "platform/core/LoadContext.h"

#include "platform/core/AssetDatabase.h"

namespace hw {

void LoadContext::Fail(std::string_view message) const {
    std::string where = file.empty() ? std::string("<memory>") : file;
    if (!objectPath.empty()) where += ": " + objectPath;
    // During resolution the key stack no longer describes the reference, so the saved key text is
    // used instead.
    std::string k = resolving ? resolvingKeyPath : KeyPath();
    if (!k.empty()) where += ": " + k;
    throw SceneLoadError(where + ": " + std::string(message));
}

void LoadContext::Warn(std::string_view message) const {
    if (!warnings) return;
    std::string where = file.empty() ? std::string("<memory>") : file;
    if (!objectPath.empty()) where += ": " + objectPath;
    std::string k = resolving ? resolvingKeyPath : KeyPath();
    if (!k.empty()) where += ": " + k;
    warnings->push_back(where + ": " + std::string(message));
}

std::string LoadContext::KeyPath() const {
    std::string k;
    AppendKeyPath(k);
    return k;
}

void LoadContext::AppendKeyPath(std::string& out) const {
    const size_t start = out.size();
    for (size_t i = keyBase; i < keys.size(); ++i) {
        const KeyPart& p = keys[i];
        // `out` may already hold other text, so the dot depends on what this call has added, not
        // on `out` being empty.
        if (out.size() > start) out += '.';
        if (p.index >= 0)
            out += std::to_string(p.index);
        else if (!p.owned.empty())
            out += p.owned;
        else {
            out += p.a;
            if (!p.b.empty()) {
                out += '.';
                out += p.b;
            }
        }
    }
}

// Packs id, file, object path and key path back to back in `pendingText`. Only the start and four
// lengths are kept, so this append order must match the slicing in ResolveReferences.
void LoadContext::DeferReference(std::string_view id, ApplyReference apply) {
    Pending p{std::move(apply), pendingText.size(), 0, 0, 0, 0};
    pendingText += id;
    pendingText += file;
    pendingText += objectPath;
    const size_t keysAt = pendingText.size();
    AppendKeyPath(pendingText);
    p.idSize = static_cast<uint32_t>(id.size());
    p.fileSize = static_cast<uint32_t>(file.size());
    p.objectPathSize = static_cast<uint32_t>(objectPath.size());
    p.keyPathSize = static_cast<uint32_t>(pendingText.size() - keysAt);
    pending.push_back(std::move(p));
}

SceneObject* LoadContext::FindTemplate(std::string_view name) const { return assets.FindTemplate(name); }

Asset* LoadContext::FindAsset(std::type_index kind, std::string_view name) const { return assets.Find(kind, name); }

void LoadContext::ResolveReferences(const IdMap& ids) {
    // A reference's work may read another file; it does so with a reader of its own.
    auto work = std::move(pending);
    // Taking both lists out first lets an `apply` defer new references without disturbing this
    // loop; those wait for another call. The id views point into `text`, so it must outlive the
    // loop.
    const std::string text = std::move(pendingText);
    pending.clear();
    pendingText.clear();
    for (auto& p : work) {
        const std::string_view all(text);
        size_t at = p.at;
        const std::string_view id = all.substr(at, p.idSize);
        // Each `at +=` steps over the previous piece: with an id of 3 characters and a file name
        // of 10, the file starts at 3 and the object path at 13.
        file.assign(all.substr(at += p.idSize, p.fileSize));
        objectPath.assign(all.substr(at += p.fileSize, p.objectPathSize));
        resolving = true;
        resolvingKeyPath.assign(all.substr(at += p.objectPathSize, p.keyPathSize));
        auto it = ids.find(id);
        if (it == ids.end()) Fail("unknown id '@" + std::string(id) + "'");
        p.apply(it->second, id);
    }
    resolving = false;
    resolvingKeyPath.clear();
}

}  // namespace hw
