#include "platform/core/ConfigFileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

namespace {

// Writes `text` to `path` durably: a temporary beside it, synced, renamed over it, the folder synced.
std::string WriteWhole(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
    const std::string tmp = path.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + tmp + ": " + std::strerror(errno);
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return "cannot write " + tmp + ": " + why;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return "cannot write " + tmp + ": " + why;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        return "cannot replace " + path.string() + ": " + why;
    }
    if (int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace

ConfigFileStore::ConfigFileStore(std::string path, Log& log) : file(std::move(path)), log(log) { Read(); }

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
    fs::rename(file, aside, ec);
    log.Warn(
        "settings file " + file + " cannot be read (" + problem + "); the default settings apply" +
        (ec ? std::string(" (and it could not be moved aside: ") + ec.message() + ")" : "; it was kept as " + aside));
}

void ConfigFileStore::SetInt(std::string_view key, int value) {
    // Unchanged (an int of that value is there: both defaults give it back): nothing to write.
    if (values.GetInt(key, 0) == value && values.GetInt(key, 1) == value) return;
    values.SetInt(key, value);
    dirty = true;
}

void ConfigFileStore::SetString(std::string_view key, std::string_view value) {
    if (values.HasKey(key) && values.GetString(key) == value) return;
    values.SetString(key, value);
    dirty = true;
}

void ConfigFileStore::DeleteKey(std::string_view key) {
    if (!values.HasKey(key)) return;
    values.DeleteKey(key);
    dirty = true;
}

void ConfigFileStore::Write() {
    if (!dirty) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values.All()) {
        if (const int* i = std::get_if<int>(&value))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(value);
    }
    std::string problem = WriteWhole(file, doc.dump(2) + "\n");
    if (problem.empty()) {
        dirty = false;
        if (writeFailedReported) log.Info("settings saved again to " + file);
        writeFailedReported = false;
        return;
    }
    // Kept in memory and tried again at the next frame's end; said once until it works.
    if (!writeFailedReported) log.Warn("settings not saved: " + problem + "; they apply for this run and are retried");
    writeFailedReported = true;
}

}  // namespace hw
