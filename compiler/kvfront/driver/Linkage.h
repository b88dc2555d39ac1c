// The extern "C" nesting depth of a kvfront run: the extended lexer raises it at `extern "C"`,
// the grammar's actions lower it at the block's end, and the declarations read it.
#pragma once

namespace kvfront {

// Adds 1 to the extern "C" nesting depth when enter is nonzero, else takes 1 away.
void ChangeCLinkageDepth(int enter);
bool InCLinkage();
// Back to no extern "C" (at the start of a run).
void ResetCLinkage();

} // namespace kvfront
