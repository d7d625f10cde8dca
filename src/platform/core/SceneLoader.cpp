#include "platform/core/SceneLoader.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/DeferredContent.h"
#include "platform/core/InputFile.h"
#include "platform/core/JsonFile.h"
#include "platform/core/ObjectCloner.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

using namespace std::string_view_literals;

struct SceneLoader::Reader {
    const SceneLoader& loader;
    LoadContext ctx;
    LoadContext::IdMap ids;
    std::vector<std::string> includeStack;
    int depth = 0;  // objects open around the one being read, through includes too

    Reader(const SceneLoader& l) : loader(l), ctx(l.types, l.assets) {
        ctx.warnings = l.warnings;
        ctx.standIns = true;
    }

    std::string Resolve(const std::string& path) const {
        if (!path.empty() && path[0] == '/') return path;
        return loader.assets.root.empty() ? path : loader.assets.root + "/" + path;
    }

    // The objects of `list`, under the object ctx.objectPath names.
    void ReadObjects(const nlohmann::json& list, std::vector<std::unique_ptr<SceneObject>>& out) {
        if (!list.is_array()) ctx.Fail("expected a list of objects");
        for (size_t i = 0; i < list.size(); ++i) {
            LoadContext::KeyScope k(ctx, i);
            const auto& entry = list[i];
            if (entry.is_object() && entry.contains("include"sv)) {
                ReadInclude(entry, out);
            } else {
                out.push_back(ReadObject(entry));
            }
        }
    }

    // Reads a file's text, keeping it for whoever wants to know later whether it changed.
    nlohmann::json ReadFile(const std::string& full) {
        std::string text;
        if (std::string why = InputFile::Read(full, InputFile::MaxJsonBytes, text); !why.empty())
            throw SceneLoadError(full + ": " + why);
        nlohmann::json doc = JsonFile::Parse(text, full);
        if (loader.sources) loader.sources->push_back({full, std::move(text)});
        return doc;
    }

    // ctx.objectPath grows by one name while an object is read, and shrinks back after.
    size_t EnterObject(std::string_view name) {
        const size_t before = ctx.objectPath.size();
        if (before) ctx.objectPath += '/';
        ctx.objectPath += name;
        return before;
    }
    void LeaveObject(size_t before) { ctx.objectPath.resize(before); }

    void ReadInclude(const nlohmann::json& entry, std::vector<std::unique_ptr<SceneObject>>& out) {
        if (!entry["include"].is_string()) ctx.Fail("an include is { \"include\": \"path\" }");
        std::string rel = entry["include"].get<std::string>();
        if (entry.size() > 1) {
            ReadObjectInclude(entry, rel, out);
            return;
        }
        std::string why;
        std::string full = loader.assets.ResolvePath(rel, why);
        if (full.empty()) ctx.Fail("include '" + rel + "' " + why);
        for (const auto& f : includeStack)
            if (f == rel) ctx.Fail("include cycle through '" + rel + "'");
        // A later build of the same scene takes the file as parsed the first time.
        nlohmann::json own;
        const nlohmann::json* parsed = nullptr;
        if (loader.parsedIncludes)
            if (auto it = loader.parsedIncludes->find(full); it != loader.parsedIncludes->end()) parsed = &it->second;
        if (!parsed) {
            try {
                own = ReadFile(full);
            } catch (const SceneLoadError& e) {
                // The included file's own trouble, told from where it is included.
                ctx.Fail(std::string("include: ") + e.what());
            }
            parsed = loader.parsedIncludes ? &loader.parsedIncludes->emplace(full, std::move(own)).first->second : &own;
        }
        const nlohmann::json& doc = *parsed;
        // Errors inside the included file name that file and its own keys.
        std::string savedFile = ctx.file;
        size_t savedBase = ctx.keyBase;
        ctx.file = rel;
        ctx.keyBase = ctx.keys.size();
        includeStack.push_back(rel);
        if (doc.is_array()) {
            ReadObjects(doc, out);
        } else if (doc.is_object() && doc.contains("objects"sv)) {
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "objects") {
                    LoadContext::KeyScope k(ctx, it.key());
                    ctx.Fail("unknown key of an included file");
                }
            LoadContext::KeyScope k(ctx, "objects");
            ReadObjects(doc.at("objects"), out);
        } else {
            out.push_back(ReadObject(doc));
        }
        includeStack.pop_back();
        ctx.file = savedFile;
        ctx.keyBase = savedBase;
    }

    // { "include": FILE, "name": ..., "active": ..., ... }: one object, the one FILE holds
    // (read with ids of its own), with the include's name, flag (active unless it says) and id;
    // its tag, layer and transform are the file's unless the include gives them. Built at once,
    // or, when the loader defers them, the first time the object becomes active.
    void ReadObjectInclude(const nlohmann::json& entry, const std::string& rel,
                           std::vector<std::unique_ptr<SceneObject>>& out) {
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& k = it.key();
            if (k != std::string_view("include") && !IsHeaderKey(k)) {
                LoadContext::KeyScope ks(ctx, k);
                ctx.Fail("an include of one object takes only id, name, tag, layer, active and its transform");
            }
        }
        if (!entry.contains("name"sv) || !entry["name"].is_string())
            ctx.Fail("an include of one object gives its name");
        std::string full;
        {
            LoadContext::KeyScope ks(ctx, "include");
            // Content built later has its path followed through links when its file is read; the
            // path as written is checked now.
            std::string why;
            if (loader.deferObjectIncludes)
                why = AssetDatabase::PathProblem(rel);
            else
                full = loader.assets.ResolvePath(rel, why);
            if (!why.empty()) ctx.Fail("include '" + rel + "' " + why);
            for (const auto& f : includeStack)
                if (f == rel) ctx.Fail("include cycle through '" + rel + "'");
        }
        const std::string& name = entry["name"].get_ref<const std::string&>();
        const size_t outer = EnterObject(name);
        SceneLoader::GivenHeader given;
        given.tag = entry.contains("tag"sv);
        given.layer = entry.contains("layer"sv);
        given.position = entry.contains("position"sv);
        given.rotation = entry.contains("rotation"sv);
        given.scale = entry.contains("scale"sv);
        auto obj = std::make_unique<SceneObject>(name);
        if (loader.deferObjectIncludes) {
            obj->SetDeferredContent(Deferred(
                entry, [&] { return std::make_shared<DeferredContent>(loader, rel, includeStack, depth, given); }));
        } else {
            std::string text;
            if (std::string bad = InputFile::Read(full, InputFile::MaxJsonBytes, text); !bad.empty())
                ctx.Fail("include: " + rel + ": " + bad);
            nlohmann::json doc = JsonFile::Parse(text, rel);
            if (loader.sources) loader.sources->push_back({full, std::move(text)});
            // The file's object itself, under the include's name and flag.
            loader.LoadIncludedObjectInto(doc, rel, includeStack, depth, *obj, given);
        }
        ReadHeader(entry, *obj);
        RegisterId(entry, obj.get());
        LeaveObject(outer);
        out.push_back(std::move(obj));
    }

    // The deferred content of the document's `entry`: the one made for it by an earlier build of
    // the same document, or a new one.
    template <class Make>
    std::shared_ptr<DeferredContent> Deferred(const nlohmann::json& entry, Make make) {
        if (!loader.deferredContents) return make();
        auto& slot = (*loader.deferredContents)[&entry];
        if (!slot) slot = make();
        return slot;
    }

    static bool IsTransformKey(std::string_view k) { return k == "position" || k == "rotation" || k == "scale"; }
    // The keys every object may have: id, name, tag, layer, active and its transform.
    static bool IsHeaderKey(std::string_view k) {
        return k == "id" || k == "name" || k == "tag" || k == "layer" || k == "active" || IsTransformKey(k);
    }

    // The header keys of `j` onto `obj`, in one walk over its keys.
    void ReadHeader(const nlohmann::json& j, SceneObject& obj) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string_view key = it.key();
            if (key == "name") {
                LoadContext::KeyScope k(ctx, "name");
                FieldCodec<std::string>::Load(*it, obj.name, ctx);
            } else if (key == "tag") {
                LoadContext::KeyScope k(ctx, "tag");
                if (!it->is_string()) ctx.Fail("expected a string");
                obj.SetTag(it->get_ref<const std::string&>());
            } else if (key == "layer") {
                LoadContext::KeyScope k(ctx, "layer");
                FieldCodec<int>::Load(*it, obj.layer, ctx);
                if (obj.layer < 0 || obj.layer > 31) ctx.Fail("a layer is 0 to 31");
            } else if (key == "active") {
                LoadContext::KeyScope k(ctx, "active");
                bool a = true;
                FieldCodec<bool>::Load(*it, a, ctx);
                obj.SetActive(a);
            } else if (key == "position") {
                LoadContext::KeyScope k(ctx, "position");
                Vec3 v = obj.transform().localPosition;
                FieldCodec<Vec3>::Load(*it, v, ctx);
                obj.transform().SetLocalPosition(v);
            } else if (key == "rotation") {
                LoadContext::KeyScope k(ctx, "rotation");
                Quat v = obj.transform().localRotation;
                FieldCodec<Quat>::Load(*it, v, ctx);
                obj.transform().SetLocalRotation(v);
            } else if (key == "scale") {
                LoadContext::KeyScope k(ctx, "scale");
                Vec3 v = obj.transform().localScale;
                FieldCodec<Vec3>::Load(*it, v, ctx);
                obj.transform().SetLocalScale(v);
            }
        }
    }

    void RegisterId(const nlohmann::json& j, SceneObject* obj) {
        auto it = j.find("id"sv);
        if (it == j.end()) return;
        LoadContext::KeyScope k(ctx, "id");
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) ctx.Fail("an id is a non-empty string");
        const std::string& id = it->get_ref<const std::string&>();
        if (!ids.emplace(id, obj).second) ctx.Fail("id '" + id + "' is used twice");
    }

    std::unique_ptr<SceneObject> ReadObject(const nlohmann::json& j) {
        if (!j.is_object()) ctx.Fail("expected an object");
        // Every level of "children" is a level of recursion here and in whatever walks the
        // tree later: a file nested without end must not run the stack out.
        if (depth >= MaxObjectDepth)
            ctx.Fail("objects nested more than " + std::to_string(MaxObjectDepth) + " deep through \"children\"");
        struct Deeper {
            int& d;
            explicit Deeper(int& x) : d(x) { ++d; }
            ~Deeper() { --d; }
        } deeper(depth);
        static const std::string Unnamed = "Object";
        auto named = j.find("name"sv);
        const std::string& name =
            named != j.end() && named->is_string() ? named->get_ref<const std::string&>() : Unnamed;
        const size_t outer = EnterObject(name);
        size_t savedBase = ctx.keyBase;
        ctx.keyBase = ctx.keys.size();  // keys are named from this object down

        std::unique_ptr<SceneObject> obj;
        if (j.contains("template"sv)) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                const std::string& k = it.key();
                if (k != std::string_view("template") && !IsHeaderKey(k)) {
                    LoadContext::KeyScope ks(ctx, k);
                    ctx.Fail("a template instance takes only id, name, tag, layer, active and its transform");
                }
            }
            LoadContext::KeyScope ks(ctx, "template");
            if (!j["template"].is_string()) ctx.Fail("expected a template name");
            const std::string& templateName = j["template"].get_ref<const std::string&>();
            SceneObject* proto = loader.assets.FindTemplate(templateName);
            if (!proto) ctx.Fail("unknown template '" + templateName + "'");
            if (loader.deferObjectIncludes) {
                // The prototype's header now, its components and children once it is first active.
                obj = std::make_unique<SceneObject>(proto->name);
                CopyHeader(*proto, *obj, {});
                obj->SetActive(proto->activeSelf());
                obj->SetDeferredContent(
                    Deferred(j, [&] { return std::make_shared<DeferredContent>(loader, templateName); }));
            } else {
                obj = CloneTree(*proto, loader.types);
                ClearTemplateFlag(*obj);
            }
            ctx.keys.pop_back();
            ReadHeader(j, *obj);
            RegisterId(j, obj.get());
        } else {
            obj = std::make_unique<SceneObject>(name);
            CheckPlainKeys(j);
            ReadHeader(j, *obj);
            RegisterId(j, obj.get());
            ReadBody(j, *obj);
        }
        LeaveObject(outer);
        ctx.keyBase = savedBase;
        return obj;
    }

    void CheckPlainKeys(const nlohmann::json& j) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (!IsHeaderKey(k) && k != std::string_view("components") && k != std::string_view("children")) {
                LoadContext::KeyScope ks(ctx, k);
                ctx.Fail("unknown key of an object");
            }
        }
    }

    // The components and children of `j`, added to `obj` as they are read.
    void ReadBody(const nlohmann::json& j, SceneObject& obj) {
        if (auto it = j.find("components"sv); it != j.end()) {
            LoadContext::KeyScope ks(ctx, "components");
            if (!it->is_array()) ctx.Fail("expected a list of components");
            obj.components.reserve(obj.components.size() + it->size());
            for (size_t i = 0; i < it->size(); ++i) {
                LoadContext::KeyScope ki(ctx, i);
                ReadComponent((*it)[i], obj);
            }
        }
        if (auto it = j.find("children"sv); it != j.end()) {
            LoadContext::KeyScope ks(ctx, "children");
            std::vector<std::unique_ptr<SceneObject>> kids;
            ReadObjects(*it, kids);
            obj.children.reserve(obj.children.size() + kids.size());
            for (auto& c : kids) obj.AddChild(std::move(c));
        }
    }

    // Tag, layer and transform of `from` onto `to`, except what `given` says `to` has already.
    static void CopyHeader(const SceneObject& from, SceneObject& to, SceneLoader::GivenHeader given) {
        if (!given.tag) to.SetTag(from.tag());
        if (!given.layer) to.layer = from.layer;
        if (!given.position) to.transform().SetLocalPosition(from.transform().localPosition);
        if (!given.rotation) to.transform().SetLocalRotation(from.transform().localRotation);
        if (!given.scale) to.transform().SetLocalScale(from.transform().localScale);
    }

    // The object `j` describes read into `target`, which keeps its name and flag (and the rest
    // of the header that `given` names): the file's root included as one object. Nothing is
    // left on `target` when the file fails.
    void ReadInto(const nlohmann::json& j, SceneObject& target, SceneLoader::GivenHeader given) {
        const size_t componentsBefore = target.components.size(), childrenBefore = target.children.size();
        try {
            ctx.objectPath.clear();
            // The header is read aside and applied once everything else went through.
            SceneObject header(target.name);
            CopyHeader(target, header, {});
            if (j.contains("template"sv)) {
                // The file holds a template instance: the prototype's content, the file's header.
                auto instance = ReadObject(j);
                CopyHeader(*instance, header, {});
                ctx.ResolveReferences(ids);
                if (instance->HasDeferredContent())
                    loader.LoadTemplateInto(j["template"].get<std::string>(), target);
                else
                    CloneInto(*instance, target, loader.types);
            } else {
                auto named = j.find("name"sv);
                EnterObject(named != j.end() && named->is_string() ? named->get_ref<const std::string&>() : "Object");
                CheckPlainKeys(j);
                ReadHeader(j, header);
                RegisterId(j, &target);
                ReadBody(j, target);
                ctx.ResolveReferences(ids);
            }
            CopyHeader(header, target, given);
        } catch (...) {
            // Never woken, so nothing but `target` holds them.
            target.components.resize(componentsBefore);
            while (target.children.size() > childrenBefore) target.children.pop_back();
            throw;
        }
    }

    static void ClearTemplateFlag(SceneObject& o) {
        o.Visit([](SceneObject& x) { x.isTemplate = false; });
    }

    void ReadComponent(const nlohmann::json& j, SceneObject& obj) {
        auto type = j.is_object() ? j.find("type"sv) : j.end();
        if (!j.is_object() || type == j.end() || !type->is_string())
            ctx.Fail("a component is { \"type\": \"Name\", fields... }");
        const std::string& typeName = type->get_ref<const std::string&>();
        const TypeInfo* t = loader.types.Find(typeName);
        if (!t || !t->isComponent) {
            LoadContext::KeyScope ks(ctx, "type");
            ctx.Fail("unknown component type '" + typeName + "'");
        }
        auto c = t->create();
        void* raw = t->downcast(c.get());
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == std::string_view("type")) continue;
            LoadContext::KeyScope ks(ctx, t->name, k);
            if (k == std::string_view("enabled")) {
                bool on = true;
                FieldCodec<bool>::Load(it.value(), on, ctx);
                c->SetEnabled(on);
                continue;
            }
            const FieldInfo* f = t->FindField(k);
            if (!f) ctx.Fail("unknown field of " + typeName);
            f->load(raw, it.value(), ctx);
        }
        obj.AddComponent(std::move(c));
    }
};

std::unique_ptr<Scene> SceneLoader::LoadScene(const std::string& path) const {
    Reader r(*this);
    nlohmann::json doc = r.ReadFile(r.Resolve(path));
    return LoadSceneJson(doc, path);
}

std::unique_ptr<Scene> SceneLoader::LoadSceneJson(const nlohmann::json& doc, const std::string& fileName) const {
    Reader r(*this);
    r.ctx.file = fileName;
    r.includeStack.push_back(fileName);
    if (!doc.is_object()) r.ctx.Fail("a scene file is { \"scene\": NAME, \"objects\": [...] }");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scene" && it.key() != "objects") {
            LoadContext::KeyScope k(r.ctx, it.key());
            r.ctx.Fail("unknown key of a scene file");
        }
    auto scene = std::make_unique<Scene>();
    scene->file = fileName;
    if (doc.contains("scene"sv)) {
        LoadContext::KeyScope k(r.ctx, "scene");
        FieldCodec<std::string>::Load(doc["scene"], scene->name, r.ctx);
    }
    std::vector<std::unique_ptr<SceneObject>> roots;
    if (doc.contains("objects"sv)) {
        LoadContext::KeyScope k(r.ctx, "objects");
        r.ReadObjects(doc["objects"], roots);
    }
    r.ctx.ResolveReferences(r.ids);
    for (auto& o : roots) scene->AddRoot(std::move(o));
    return scene;
}

std::unique_ptr<SceneObject> SceneLoader::LoadTemplate(const std::string& path) const {
    Reader r(*this);
    nlohmann::json doc = JsonFile::Read(r.Resolve(path));
    r.ctx.file = path;
    r.includeStack.push_back(path);
    auto obj = r.ReadObject(doc);
    r.ctx.ResolveReferences(r.ids);
    obj->Visit([](SceneObject& o) { o.isTemplate = true; });
    return obj;
}

void SceneLoader::LoadIncludedObjectInto(const nlohmann::json& doc, const std::string& file,
                                         const std::vector<std::string>& includeStack, int depth, SceneObject& target,
                                         GivenHeader given) const {
    Reader r(*this);
    r.ctx.file = file;
    r.depth = depth;
    r.includeStack = includeStack;
    r.includeStack.push_back(file);
    if (!doc.is_object() || doc.contains("objects"sv))
        r.ctx.Fail("a file included as one object holds one object { \"name\", \"components\", \"children\", ... }");
    // Counted as one level of objects, as the object it is read into.
    if (r.depth >= MaxObjectDepth)
        r.ctx.Fail("objects nested more than " + std::to_string(MaxObjectDepth) + " deep through \"children\"");
    ++r.depth;
    r.ReadInto(doc, target, given);
}

void SceneLoader::LoadTemplateInto(const std::string& templateName, SceneObject& target) const {
    SceneObject* proto = assets.FindTemplate(templateName);
    if (!proto) throw SceneLoadError("unknown template '" + templateName + "'");
    CloneInto(*proto, target, types);
}

}  // namespace hw
