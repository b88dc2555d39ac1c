// The small services of the parser unit that the grammar actions share: the count of further
// scopes a stored function body closes, per display level; the cv scale of a pointer operator;
// and the flags that carry a fact from one rule to a later one.

#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"

namespace QOR::FEC {

uint8_t AfterCondition = 0;
uint8_t IsTypeDefined = 0;
uint8_t IsClassDefined = 0;

namespace {

int32_t SDepths[DISPLAY_LEVELS];

// The entry of the current level; the display never opens more levels than it has.
int32_t &currentSDepth() {
    int level = CurrentLevel();
    if (level < 0)
        level = 0;
    if (level >= DISPLAY_LEVELS)
        level = DISPLAY_LEVELS - 1;
    return SDepths[level];
}

} // namespace

int GiveSDepth() { return currentSDepth(); }
void SetSDepth(int depth) { currentSDepth() = depth; }
void ClearSDepth() { currentSDepth() = 0; }

uint8_t CVQualScaleToPtr(uint64_t mask) {
    uint8_t scale = 0;
    if (mask & 0x4)
        scale |= 1;
    if (mask & 0x8)
        scale |= 2;
    if (mask & (uint64_t{1} << 32))
        scale |= 4;
    return scale;
}

} // namespace QOR::FEC
