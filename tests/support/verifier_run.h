// One run of kelvo-verifier in memory: the in-memory files as its case
// checking (solve) and run control (run_cases) take them. For the
// verifier's own tests; everything else judges through the core.
#pragma once

#include <cstddef>
#include <string_view>

#include "memory_run.h"
#include "programs/verifier/case_check.h"

namespace kelvo::testing {

struct VerifierRun : MemoryRun {
  using MemoryRun::MemoryRun;
  CaseFiles files{input, report, copy, bad};
};

}  // namespace kelvo::testing
