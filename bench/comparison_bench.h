// The comparison and difference benchmarks, registered beside the scan's.
#pragma once

namespace arcsaga::bench {

// compare-{warm,cold}/{1M,16k}/512MiB, differences-{warm,cold}/10k/512MiB and their baselines
// read-other-{warm,cold}/512MiB and cmp-{warm,cold}/512MiB.
void RegisterComparisonBenchmarks();

}  // namespace arcsaga::bench
