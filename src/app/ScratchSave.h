#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace hw {

// A scratch save folder for a check's boot, removed with everything in it afterwards.
class ScratchSave {
public:
    explicit ScratchSave(const std::string& prefix = "haulway-check") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchSave() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    ScratchSave(const ScratchSave&) = delete;
    ScratchSave& operator=(const ScratchSave&) = delete;
    std::string path;
};

}  // namespace hw
