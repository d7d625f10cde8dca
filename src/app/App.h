#pragma once

namespace hw {

// Runs the program with its command line; returns the process exit status.
int RunApp(int argc, char** argv);

}  // namespace hw
