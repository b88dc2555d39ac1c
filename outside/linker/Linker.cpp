// The linker program: the steps from command line to executable, and its messages.
//
// Every failure ends the run with "linker: error: " and its text on standard error (one line per
// problem, so a link that lacks several names reports them all), exit status 1 and no output.

#include "outside/linker/Linker.h"

#include "tools/objfile/ElfError.h"

#include <new>
#include <sstream>

namespace kvlink {

namespace {

void run(Link &link) {
    loadInputs(link);
    layOut(link);
    const Global &start = link.globals.at("_start");
    const SymbolPlace entry = placeSymbol(link, *start.object, start.symbol);
    if (!entry.section || !(entry.section->flags & SHF_EXECINSTR))
        throw LinkError("the entry point '_start' (" + start.object->name + ") is not in code");
    link.entry = entry.words;
    relocate(link);
    writeOutputs(link);
}

void report(std::ostream &err, const std::string &text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        err << "linker: error: " << line << '\n';
}

} // namespace

int runLinker(int argc, char **argv, std::ostream &err) {
    try {
        Link link;
        link.options = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        run(link);
        return 0;
    } catch (const LinkError &e) {
        report(err, e.what());
    } catch (const ELF_ERROR &e) {
        report(err, e.Message());
    } catch (const std::bad_alloc &) {
        report(err, "out of memory");
    } catch (const std::exception &e) {
        report(err, e.what());
    }
    return 1;
}

} // namespace kvlink
