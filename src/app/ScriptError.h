#pragma once
#include <stdexcept>

namespace hw {

// A script line that cannot run or did not hold: a syntax error, an unknown name or a failed
// expectation. The runner adds the line number.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace hw
