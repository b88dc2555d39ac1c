// The pass driver: the table form in which a compilation's passes are listed and run, and one
// run of the front end over one translation unit.

#pragma once

#include "compiler/base/kernel/Options.h"
#include "compiler/base/shell/Activity.h"

#include <cstddef>
#include <cstdint>

namespace QOR {
class SubsystemUnavailable;
}
namespace QOR::IRI {
class TTT;
struct SmallObject;
} // namespace QOR::IRI

namespace QOR {

// One pass of a compilation over a unit of work: its name, what resets the state its modules keep
// between runs (nothing when null) and what runs it. run answers false when the passes after it
// must not run.
template <class Unit> struct Pass {
    const char *name;
    void (*reset)();
    bool (*run)(Unit &unit);
};

// Runs the passes in order, each reset just before it runs, up to the first that answers false;
// answers whether every pass ran. Each pass is the named phase while it runs.
template <class Unit, std::size_t N> bool runPasses(const Pass<Unit> (&passes)[N], Unit &unit) {
    for (const Pass<Unit> &pass : passes) {
        SHL::ActivityScope phase(SHL::Activity::phase, pass.name);
        if (pass.reset != nullptr)
            pass.reset();
        if (!pass.run(unit))
            return false;
    }
    return true;
}

} // namespace QOR

namespace QOR::FEC {

// Resets every front-end module, builds the preprocessor, opens the main source (the argument,
// or the options' source when null), parses it, instantiates what was queued and runs the
// whole-tree passes (a preprocess-only run writes the preprocessed lexems instead, and removes
// its output file when it fails); answers the result word (last fatal code * 256 + 3, else last
// error code * 256 + 2, else last warning code * 256 + 1, else 0).
int FrontEndHeader(const Options *options, IRI::TTT *tree, const char *sourceFileName);

// Resets the global state of every front-end module for a new translation unit.
void InitModules();

// The handler of segmentation faults and bus errors: reports fatal diagnostic 45 with
// async-signal-safe writes, saying which fault it was, in which phase and, in the front end, at
// the position being worked on (in code generation: in which function), and ends the process
// with exit status 1.
void FatalMemoryError(int signal);

// The terminate handler: ends the process with exit status 1, printing nothing.
[[noreturn]] void Kvfront_terminate();

// Reports, as fatal diagnostic 245 at the scanner's position, that a step needs a subsystem
// this build lacks; it is counted like any fatal diagnostic.
void ReportUnavailable(const SubsystemUnavailable &absence);

// The objects of the three implicit run-time functions made before the parse.
extern IRI::SmallObject *ArrayCtorIterator;
extern IRI::SmallObject *ArrayCopyIterator;
extern IRI::SmallObject *ArrayDtorIterator;

} // namespace QOR::FEC
