// A long copy made on a thread of its own while the calling thread keeps answering its window.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "savefile/sparse_copy.h"

namespace arcsaga {

// A copy of one piece at most is made on the calling thread, and is told nothing, as before.
inline constexpr std::int64_t kBackgroundCopyFrom = kCopyPiece + 1;

// Runs copy(relay) of `total` bytes on a thread of its own and waits for it. The copy calls
// relay between its pieces; the calling thread then tells progress (done, total) and hands its
// answer back, so that every piece is reported as before; and while a piece takes longer than
// pollEvery (a slow or busy disk), the calling thread tells progress the last figures (0 before
// the first piece) again every pollEvery. The
// first false from progress stops the copy at its next piece, and CopyInBackground returns false
// then, even where the copy came to its end meanwhile. Rethrows what the copy threw; otherwise
// returns what it returned.
bool CopyInBackground(const std::function<bool(const TCopyProgress& relay)>& copy, std::int64_t total,
                      const TCopyProgress& progress,
                      std::chrono::steady_clock::duration pollEvery = std::chrono::milliseconds(3));

}  // namespace arcsaga
