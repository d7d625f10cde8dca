/*
 * Points standard error at /dev/null on construction and back at a saved duplicate on destruction,
 * flushing before each switch so buffered text goes where it was meant.
 */
#include "platform/desktop/QuietStderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace hw {

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

}  // namespace hw
