#pragma once
#include <stdexcept>

namespace hw {

// The game cannot start: a broken settings, asset or scene file. The message names the file
// and what in it is wrong; the program prints it and exits non-zero, touching no progress.
class BootError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace hw
