// The comparison of two 512 MiB saves at the candidates' positions, beside one read of the other
// save and a cmp -l of both, each warm and cold.
#pragma once

namespace arcsaga::bench {

void RegisterComparisons();

}  // namespace arcsaga::bench
