/*
 * Builds an object's content on demand, either through the loader's template call or from an
 * included JSON file. For a file, each build resolves the path and reads the text again, but
 * parses only when the text differs from the last one seen. The parsed document, or the parse
 * error, is kept for the builds that follow.
 */
#include "platform/core/DeferredContent.h"

#include "platform/core/AssetDatabase.h"
#include "platform/core/InputFile.h"
#include "platform/core/JsonFile.h"
#include "platform/core/SceneObject.h"

namespace hw {

DeferredContent::DeferredContent(const SceneLoader& l, std::string file, std::vector<std::string> stack, int d,
                                 Header h)
    : loader(l), name(std::move(file)), includeStack(std::move(stack)), depth(d), given(h) {
    // This is the object's own copy of the loader. Builds happen after the scene load, so it keeps
    // no pointers to that load's lists.
    loader.warnings = nullptr;
    loader.sources = nullptr;
    loader.parsedIncludes = nullptr;
    loader.deferredContents = nullptr;
}

DeferredContent::DeferredContent(const SceneLoader& l, std::string templateName)
    : loader(l), fromTemplate(true), name(std::move(templateName)) {
    loader.warnings = nullptr;
    loader.sources = nullptr;
    loader.parsedIncludes = nullptr;
    loader.deferredContents = nullptr;
}

void DeferredContent::BuildInto(SceneObject& target, std::vector<std::string>* warnings) {
    if (fromTemplate) {
        loader.LoadTemplateInto(name, target);
        return;
    }
    // Followed through links each time: the file must still lie inside the asset folder.
    std::string why;
    const std::string fullPath = loader.Assets().ResolvePath(name, why);
    if (fullPath.empty()) throw SceneLoadError("include '" + name + "' " + why);
    std::string now;
    if (why = InputFile::Read(fullPath, InputFile::MaxJsonBytes, now); !why.empty())
        throw SceneLoadError(name + ": " + why);
    // Reading is cheap next to parsing: the text tells whether the parsed file still holds.
    if (!read || now != text) {
        // `read` matters for an empty file: its text equals the initial `text`, and without the
        // flag it would never reach the parser. Storing the text before parsing means an unchanged
        // broken file fails with the saved error and is not parsed again.
        text = std::move(now);
        read = true;
        doc.reset();
        error.clear();
        try {
            doc = JsonFile::Parse(text, name);
        } catch (const SceneLoadError& e) {
            error = e.what();
        }
    }
    if (!doc) throw SceneLoadError(error);
    // A fresh copy takes this call's `warnings`, so the pointer does not outlive the call.
    SceneLoader reader = loader;
    reader.warnings = warnings;
    reader.LoadIncludedObjectInto(*doc, name, includeStack, depth, target, given);
}

}  // namespace hw
