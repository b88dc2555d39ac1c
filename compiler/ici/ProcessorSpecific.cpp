// The calling-convention table and the calling conventions of the processor description.

#include "compiler/ici/ProcessorSpecific.h"

#include <algorithm>

namespace QOR::ICI {

bool CallingConvention::isRegCallerSaved(int reg) const {
    return std::find(callerSaved_.begin(), callerSaved_.end(), Reg(reg)) != callerSaved_.end();
}

// A carried number wins over a position: with the entries null, A numbered 5 and B numbered 1,
// number 1 gives B although A sits at place 1. Number 0 gives the null entry unless a convention
// carries it.
CallingConvention *CallConvTable::findConvention(int number) const {
    for (CallingConvention *each : conventions_)
        if (each != nullptr && each->getNumber() == number)
            return each;
    if (number >= 0 && number < size())
        return conventions_[std::size_t(number)];
    return nullptr;
}

unsigned short CallConvTable::installConvention(CallingConvention *convention) {
    conventions_.push_back(convention);
    return static_cast<unsigned short>(conventions_.size() - 1);
}

} // namespace QOR::ICI
