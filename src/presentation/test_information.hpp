#pragma once

namespace ql {

struct RunContext;

// The test's information text on the test screen, each line one column in from where a
// question line would stand, from row 2 and never into the status area. The caller then runs
// the button bar.
void ShowTestInformation(RunContext& ctx);

}  // namespace ql
