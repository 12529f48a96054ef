// The line that tells the user why a run failed and what to do, one per failure kind.
#pragma once

#include "patch/run_failure.h"

namespace arcsaga {

// Japanese, one line; empty for TFailureKind::None.
const char* FailureAdvice(TFailureKind kind);

}  // namespace arcsaga
