#pragma once

namespace hw {

// While a sound device is looked for, the system's sound library would print its own complaints
// about a missing card to the terminal; the game's log line says it once instead. Holds the
// process's standard error on /dev/null for its lifetime (main thread, short calls only).
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved = -1;
};

}  // namespace hw
