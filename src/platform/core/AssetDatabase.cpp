/*
 * Stores assets by kind and then by name, and object templates by name, and checks the paths that
 * data files give. ReadAssetFile walks the kinds registered beforehand, so RegisterKind has to run
 * first for each section the document holds. PathProblem judges a path by its text alone, while
 * ResolvePath consults the disk and returns the file to open.
 */
#include "platform/core/AssetDatabase.h"

#include <filesystem>
#include <system_error>

#include "platform/core/LoadContext.h"

namespace hw {

namespace fs = std::filesystem;

// Counts how deep the path stands after each step. "a/../../b" goes 1, 0, -1 and is refused at the
// second "..", even though a later step would come back in. Empty steps, as in "a//b", and "."
// leave the depth alone.
std::string AssetDatabase::PathProblem(std::string_view relative) {
    if (relative.empty()) return "is empty";
    if (relative.front() == '/') return "is absolute: asset paths are relative to the asset folder";
    int depth = 0;  // folders below the asset folder, step by step
    while (!relative.empty()) {
        const size_t slash = relative.find('/');
        const std::string_view step = relative.substr(0, slash);
        // The last step has no slash and must empty the rest explicitly: npos + 1 wraps to 0,
        // which would keep the whole text and loop forever.
        relative = slash == std::string_view::npos ? std::string_view{} : relative.substr(slash + 1);
        if (step == "..") {
            if (--depth < 0) return "leads outside the asset folder";
        } else if (!step.empty() && step != ".") {
            ++depth;
        }
    }
    // Ending at depth 0, as "a/.." does, names the asset folder itself and not something in it, so
    // it is refused too.
    return depth > 0 ? "" : "leads outside the asset folder";
}

std::string AssetDatabase::ResolvePath(std::string_view relative, std::string& why, std::string_view folder) const {
    fs::path rel(relative);
    if (relative.empty()) {
        why = "is empty";
        return "";
    }
    if (rel.is_absolute() || rel.has_root_name()) {
        why = "is absolute: asset paths are relative to the asset folder";
        return "";
    }
    std::error_code ec;
    // weakly_canonical accepts parts that do not exist yet, so a missing file still resolves and
    // shows up only when it is opened. The base is made canonical as well, since the comparison
    // below is purely textual.
    fs::path base = fs::weakly_canonical(fs::path(root.empty() ? "." : root) / fs::path(folder), ec);
    if (ec) {
        why = "cannot be checked: the asset folder cannot be read (" + ec.message() + ")";
        return "";
    }
    // Links are followed before the check: a link inside the folder that points out of it
    // leads outside as surely as "..".
    fs::path full = fs::weakly_canonical(base / rel, ec);
    if (ec) {
        why = "cannot be followed (" + ec.message() + ")";
        return "";
    }
    fs::path inside = full.lexically_relative(base);
    // For a base of /assets, "levels/../../x" becomes /x, whose relative form "../x" starts with
    // ".." and is refused. An empty result means the two paths cannot be related, and "." is the
    // base folder itself.
    if (inside.empty() || *inside.begin() == ".." || inside == ".") {
        why = "leads outside the asset folder";
        return "";
    }
    return full.string();
}

Asset* AssetDatabase::Find(std::type_index kind, std::string_view name) const {
    auto it = assets.find(kind);
    if (it == assets.end()) return nullptr;
    auto a = it->second.find(name);
    return a == it->second.end() ? nullptr : a->second.get();
}

void AssetDatabase::ReadAssetFile(const nlohmann::json& doc, LoadContext& ctx) {
    if (!doc.is_object()) ctx.Fail("expected an object of asset sections");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // Unknown sections are reported before any section is read, so a misspelt name fails
        // without adding assets.
        bool known = false;
        for (const auto& k : kinds)
            if (k.section == it.key()) known = true;
        if (!known) {
            LoadContext::KeyScope s(ctx, it.key());
            ctx.Fail("unknown asset section");
        }
    }
    // Sections in registration order, so materials can name textures read before them.
    for (const auto& k : kinds) {
        auto sec = doc.find(k.section);
        if (sec == doc.end()) continue;
        LoadContext::KeyScope s(ctx, k.section);
        if (!sec->is_object()) ctx.Fail("expected an object of NAME: {...}");
        for (auto it = sec->begin(); it != sec->end(); ++it) {
            LoadContext::KeyScope n(ctx, it.key());
            // A name may repeat across kinds but not within one. The check also covers assets
            // already in the database, whether from code or an earlier document.
            if (Find(k.id, it.key())) ctx.Fail("asset defined twice");
            auto a = k.read(it.value(), ctx);
            // The name is set once the reader has returned, and the asset is stored only after
            // that, so lookups made while reading do not find it.
            a->name = it.key();
            assets[k.id][it.key()] = std::move(a);
        }
    }
}

SceneObject* AssetDatabase::FindTemplate(std::string_view name) const {
    auto it = templates.find(std::string(name));
    return it == templates.end() ? nullptr : it->second.get();
}

// Replaces a template of the same name and destroys the old one, so pointers from FindTemplate to
// it must not be kept across this call.
void AssetDatabase::AddTemplate(std::string name, std::unique_ptr<SceneObject> prototype) {
    templates[std::move(name)] = std::move(prototype);
}

}  // namespace hw
