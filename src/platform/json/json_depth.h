#pragma once
// A nesting-depth check for JSON text, made before the text is parsed into a tree: very deep documents are
// cheap to send and costly to hold (copying a tree tens of thousands of levels deep overflows a thread's
// stack), and no document the game reads needs more than a handful of levels.
#include <string_view>

namespace qm {

// Whether no array or object in `text` lies deeper than `maxDepth` levels (a top-level array is level 1).
// Brackets inside strings do not count. Only the nesting is judged: the text may still be invalid JSON.
bool jsonDepthWithin(std::string_view text, int maxDepth);

}  // namespace qm
