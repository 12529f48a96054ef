// Writing a patched save image back in place: check the file is unchanged, back it up, write, undo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "patch/run_failure.h"
#include "platform/file_stream.h"

namespace arcsaga {

// The image of the whole file with one record changed, and the bytes that record held before.
struct TPatchedImage {
    std::uint8_t* image;
    std::size_t size;
    std::size_t recordPos;
    std::vector<std::uint8_t> originalRecord;
};

using TStreamOpener =
    std::function<std::unique_ptr<TFileStream>(const std::string&, TFileStream::Mode, mode_t)>;

// "<save file>.bak".
std::string BackupPathOf(const std::string& savePath);

// Writes the patched image over the open save file, in this order:
//  1. the file must still be the one read: size and modification time as at the open (whenRead),
//     the path naming the same file, the record's bytes on disk as before the change;
//  2. the original bytes go to a new file beside the save, flushed, renamed to the backup path,
//     and the folder flushed;
//  3. the image is written at offset 0 and flushed; if that fails, the original image is
//     written back.
// Any failure throws ERunFailure with its kind (ChangedOnDisk, ReplacedOnDisk, ReadFailed,
// BackupFailed, WriteRestored, WriteNotRestored), and nothing is written to the save file unless
// steps 1 and 2 succeeded.
void WriteBackSafely(TFileStream& save, const struct stat& whenRead, const TPatchedImage& patched,
                     const TStreamOpener& open);

}  // namespace arcsaga
