#pragma once

namespace ql {

struct RunContext;

// Obeys the command lines ("#" first) of the test's start-up block, then runs the follow-up
// program; the other lines of the block are skipped. Leaves the cursor hidden.
void RunStartCommands(RunContext& ctx);

}  // namespace ql
