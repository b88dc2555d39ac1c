// The scanner's current position, read from the top file of the include-file stack.

#include "compiler/front/lexer/Lexer.h"

#include "compiler/app/kernel/CurrentFileStack.h"

namespace QOR::FEC {

namespace {

FTB::SourcePos &currentPosition() {
    static FTB::SourcePos none(0, 0, 0);
    if (fileStack != nullptr) {
        if (FST::SourceFile *top = fileStack->currentFile())
            return *top->pos();
    }
    none = FTB::SourcePos(0, 0, 0);
    return none;
}

} // namespace

int32_t &currFileName() { return currentPosition().file; }
int32_t &currFileLine() { return currentPosition().line; }
int32_t &currLineCol() { return currentPosition().col; }

} // namespace QOR::FEC
