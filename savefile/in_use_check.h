// The look, before the save is read and before each write, for another program that has it open
// for writing without a lock.
#pragma once

#include <string>
#include <sys/stat.h>

namespace arcsaga {

// Throws ERunFailure of kind Locked, naming the processes, when a process other than this one
// holds the file (its device and inode, as `file` gives them; path names it for the text) open
// for writing. A program under Wine keeps Windows' share modes inside wineserver and takes no
// lock the kernel knows, so only its open descriptors show that it holds the save. A process that
// only reads the file, or that the user may not inspect, does not stop anything.
void RefuseIfWrittenElsewhere(const std::string& path, const struct stat& file);

}  // namespace arcsaga
