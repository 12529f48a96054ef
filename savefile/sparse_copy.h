// The copy of one open file into another that keeps holes, in pieces with a word between them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace arcsaga {

// Told between pieces of a copy how far it is (bytes of the range passed, holes included, of
// total); its answer false stops the copy there. A copy of one piece is never told.
using TCopyProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The largest piece a copy does between two words to its progress: on a slow disk, a stop still
// comes within one piece.
inline constexpr std::int64_t kCopyPiece = std::int64_t{8} << 20;

struct TCopyEnd {
    int fd;
    const std::string& path;  // for the texts of failures
};

// Makes `to` a copy of the first `size` bytes of `from` as they are on disk now: only from's
// data extents are copied, by the kernel (which clones them where the file system can) or by
// reads and writes where it cannot, so holes stay holes; the length becomes `size`. A source
// that ends before `size` is an error (EFileStreamError). Neither file position moves. False
// when progress stopped it: `to` then holds part of the copy. Each piece goes to the disk as
// soon as it is copied, without a wait for it (the caller's flush makes the copy last).
// `piece` is the most copied between two words to progress.
bool CopySparse(TCopyEnd from, TCopyEnd to, std::int64_t size, const TCopyProgress& progress = {},
                std::int64_t piece = kCopyPiece);

}  // namespace arcsaga
