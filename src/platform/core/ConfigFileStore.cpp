/*
 * Answers reads from memory and saves changes as one JSON object. Read fills `values` directly, so
 * loading does not count as a change; the setters and DeleteKey touch only memory and raise
 * `dirty`. HandOver then turns the whole map into text and gives it to the writer's thread. A
 * failed write raises `dirty` again, so the next text handed over carries the latest values.
 */
#include "platform/core/ConfigFileStore.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/core/JsonFile.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Log.h"

namespace hw {

namespace fs = std::filesystem;

ConfigFileStore::ConfigFileStore(std::string path, Log& log) : file(std::move(path)), log(log), writer(file) { Read(); }

void ConfigFileStore::Read() {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (ec || !fs::exists(st)) return;  // a first start: the defaults
    std::string problem;
    nlohmann::json doc;
    if (!fs::is_regular_file(st)) {
        problem = "it is not a file";
    } else if (fs::file_size(file, ec) > MaxFileBytes || ec) {
        problem = "it is larger than " + std::to_string(MaxFileBytes) + " bytes";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        try {
            doc = JsonFile::Parse(text.str(), file);
            if (!doc.is_object()) problem = "it is not a JSON object of settings";
        } catch (const SceneLoadError&) {
            problem = "it is not a JSON object of settings";
        }
    }
    if (problem.empty()) {
        // What is kept here is also what the next save writes: a true goes back as 1, and an entry
        // ignored with a warning is then gone from the file. 2147483647 is kept, while 2147483648
        // and 1.5 are ignored.
        for (const auto& [key, value] : doc.items()) {
            // Read unsigned apart: 2^64 - 1 read as a long long would pass as -1.
            if (value.is_number_integer() && (value.is_number_unsigned() ? value.get<unsigned long long>() <= INT32_MAX
                                                                         : value.get<long long>() >= INT32_MIN &&
                                                                               value.get<long long>() <= INT32_MAX))
                values.SetInt(key, static_cast<int>(value.get<long long>()));
            else if (value.is_boolean())
                values.SetInt(key, value.get<bool>() ? 1 : 0);
            else if (value.is_string())
                values.SetString(key, value.get<std::string>());
            else
                log.Warn("settings file " + file + ": \"" + key + "\" is neither a whole number nor a text; ignored");
        }
        return;
    }
    // Only settings are at stake here, never progress: keep the file for the player to look at.
    const std::string aside = file + ".bad";
    // Moving the file away also keeps the next save from replacing it. A `.bad` file left by an
    // earlier start is overwritten.
    fs::rename(file, aside, ec);
    log.Warn(
        "settings file " + file + " cannot be read (" + problem + "); the default settings apply" +
        (ec ? std::string(" (and it could not be moved aside: ") + ec.message() + ")" : "; it was kept as " + aside));
}

// For a new key set to 0, the first GetInt gives 0 but the second gives 1, so the value is stored.
void ConfigFileStore::SetInt(std::string_view key, int value) {
    // Unchanged (an int of that value is there: both defaults give it back): nothing to write.
    if (values.GetInt(key, 0) == value && values.GetInt(key, 1) == value) return;
    values.SetInt(key, value);
    dirty = true;
}

void ConfigFileStore::SetString(std::string_view key, std::string_view value) {
    // HasKey makes a text under a new key count as a change, whatever GetString gives for a
    // missing one.
    if (values.HasKey(key) && values.GetString(key) == value) return;
    values.SetString(key, value);
    dirty = true;
}

void ConfigFileStore::DeleteKey(std::string_view key) {
    if (!values.HasKey(key)) return;
    values.DeleteKey(key);
    dirty = true;
}

void ConfigFileStore::HandOver(bool wait) {
    // A write the disk refused: the settings as they stand now are handed over again.
    auto refused = [&](const std::string& problem) {
        dirty = true;
        if (!writeFailedReported)
            log.Warn("settings not saved: " + problem + "; they apply for this run and are retried");
        writeFailedReported = true;
    };
    // A failure from an earlier frame is taken before the `dirty` test, so its retry goes out in
    // this same call. The second look, after the wait, catches a write that has just failed; that
    // one is retried at the next call.
    if (auto problem = writer.TakeFailure()) refused(*problem);
    if (dirty) {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& [key, value] : values.All()) {
            if (const int* i = std::get_if<int>(&value))
                doc[key] = *i;
            else
                doc[key] = std::get<std::string>(value);
        }
        writer.Submit(doc.dump(2) + "\n");
        dirty = false;
    }
    if (wait) writer.WaitUntilWritten();
    if (auto problem = writer.TakeFailure()) refused(*problem);
    // `dirty` and Written together rule out a retry that is still due or under way. Clearing the
    // flag lets a later failure be logged again.
    if (writeFailedReported && !dirty && writer.Written()) {
        log.Info("settings saved again to " + file);
        writeFailedReported = false;
    }
}

}  // namespace hw
