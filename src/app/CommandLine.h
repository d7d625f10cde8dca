#pragma once
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace hw {

// Reads the program's flags. Pure: prints nothing and touches no file.
class CommandLine {
public:
    struct Result {
        AppOptions options;
        std::string error;  // empty when the command line is good
        bool ok() const { return error.empty(); }
    };

    // Parses the arguments after the program name.
    static Result Parse(const std::vector<std::string>& args);
    // The usage text that --help prints and a bad command line repeats.
    static std::string Usage();
    // The asset root used when --assets is not given.
    static std::string DefaultAssetsDir();
};

}  // namespace hw
