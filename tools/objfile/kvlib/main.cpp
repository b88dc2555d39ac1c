// kvlib: creates and maintains libraries of chip object files.
//
// Exit status 0 when the run completed ("Work complete."), 1 when a diagnostic or an unexpected
// failure ended it, or when a file or name given was refused or not handled.
#include "tools/objfile/kvlib/Librarian.h"

int main(int argc, char **argv) {
    LIBRARIAN librarian;
    try {
        librarian.Header();
        librarian.ReadParameters(argc, argv);
        librarian.Action();
        if (librarian.Failed)
            librarian.Out << "\n";
        else
            librarian.Footer();
    } catch (const LBR_MESSAGE &message) {
        librarian.Out << message << "\n";
    } catch (...) {
        librarian.Out << "\nERROR LBR: Undefined exception!\n";
    }
    return librarian.RetCode();
}
