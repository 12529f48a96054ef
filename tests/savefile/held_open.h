// A file held open by another program without any lock: a child that opens it under the name of
// a program (as a game under Wine shows up as wineserver) and waits.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/prctl.h>

#include "held_by_child.h"

namespace arcsaga::test {

// The file open in a child process with the given open flags (O_RDONLY, O_WRONLY, O_RDWR ...),
// under the process name `program` (at most 15 bytes, as the kernel keeps it).
class THeldOpen : public THeldByChild {
public:
    THeldOpen(const std::string& path, int flags, const std::string& program = "wineserver")
        : THeldByChild(
              [&] {
                  ::prctl(PR_SET_NAME, program.c_str(), 0, 0, 0);
                  return ::open(path.c_str(), flags | O_CLOEXEC) >= 0;
              },
              "open " + path)
    {
    }
};

}  // namespace arcsaga::test
