// The in-use failure for a save that another process holds open for writing.
#include "savefile/in_use_check.h"

#include "savefile/run_failure.h"
#include "savefile/file_writers.h"

namespace arcsaga {

void RefuseIfWrittenElsewhere(const std::string& path, const struct stat& file)
{
    std::vector<TFileWriter> writers = OtherWritersOf(file.st_dev, file.st_ino);
    if (writers.empty())
        return;
    std::string reason = "\"" + path + "\" is open for writing in";
    for (std::size_t i = 0; i < writers.size(); ++i) {
        reason += i == 0 ? " " : ", ";
        reason += writers[i].program + " (PID " + std::to_string(writers[i].pid) + ")";
    }
    throw ERunFailure(std::move(writers), reason);
}

}  // namespace arcsaga
