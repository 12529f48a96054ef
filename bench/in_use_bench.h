// The benchmark of the look for other programs holding a save open for writing, beside a stat.
#pragma once

namespace arcsaga::bench {

// Registers "in-use-check/save" (the look, with the processes and descriptors it could inspect
// as counters) and "stat/save" (a plain stat of the same save), both timed by the clock.
void RegisterInUseBenchmarks();

}  // namespace arcsaga::bench
