// Arbitrary bytes as the save: the database, its write-ahead log and its backup, split at the
// marker "HWSPLIT!" (db, then WAL, then backup), opened through the store's public interface.
// The store opens whatever it is given (restored, moved aside or begun anew) without crashing,
// and a value written and flushed to a store that says it saves is there when it opens again.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "FuzzSupport.h"
#include "platform/core/Log.h"
#include "platform/core/SqlitePrefsStore.h"

namespace {

void Write(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static hw::fuzz::Scratch dir("prefs");
    static hw::Log log;
    const std::string folder = dir.path + "/save";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder);
    const std::string db = folder + "/prefs.db";

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const char* files[] = {"", "-wal", ".bak"};
    for (const char* suffix : files) {
        size_t cut = rest.find("HWSPLIT!");
        std::string_view part = rest.substr(0, cut);
        if (!part.empty()) Write(db + suffix, part);
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 8);
    }

    bool persistent = false;
    {
        auto store = hw::SqlitePrefsStore::Open(db, log);
        for (const auto& [key, value] : store->All()) {
            store->HasKey(key);
            store->GetInt(key, 7);
            store->GetString(key);
        }
        store->SetInt("fuzz.check", 12345);
        store->SetString("fuzz.text", "kept");
        store->EndFrame();
        store->Flush();
        persistent = store->IsPersistent() && store->PendingWrites() == 0;
    }
    auto again = hw::SqlitePrefsStore::Open(db, log);
    if (persistent && again->GetInt("fuzz.check", 0) != 12345) {
        std::fprintf(stderr, "a flushed write was lost when the save was opened again\n");
        std::abort();
    }
    return 0;
}
