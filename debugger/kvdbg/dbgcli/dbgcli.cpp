// dbgcli: a test-only command-line driver of the debugger core.
//
//   dbgcli prog.abs
//   dbgcli prog.abs --image <file> --pc <address> [--reg <name>=<value>]...
//
// The first form loads the program into the first-generation emulator and starts it stopped at
// its entry; the second stands a chip at a PC over a memory image (raw little-endian words from
// address 0) with the registers given, for programs that cannot run. A loaded program gets the
// end-of-program breakpoint six words after its entry, as the debugger places it; a run that
// reaches it prints "program ended" with the result in GR0. Commands come from the
// standard input, one a line: "break file:line", "run", "locals", "globals", "print <expr>",
// "set <expr> = <text>" and "where". Each command's output goes to the standard output; a
// failure prints "error: " and the debugger's text. The exit code is 1 when the program could
// not be set up, else 0.
#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/Evaluator.h"
#include "debugger/kvdbg/Functions.h"
#include "debugger/kvdbg/ScopeTree.h"
#include "debugger/kvdbg/Types.h"
#include "debugger/kvdbg/Variables.h"
#include "debugger/kvdbg/dbgcli/ImageChip.h"
#include "emulator/EmulatorDebug.h"
#include "tools/dump/dwarf/Dwarf.h"
#include "tools/objfile/Elf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

// Takes over a new[] string from the debugger core: copies it, then frees it when hold goes out of
// scope. The text must not be null, because a std::string is built from it.
std::string owned(char *text) {
    std::unique_ptr<char[]> hold(text);
    return hold.get();
}

std::string trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return "";
    // The end also loses a carriage return, so input with CR LF line ends gives the same commands;
    // " a b \r" becomes "a b".
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Cuts after the last slash of either kind, so "src/a.c" and "src\a.c" both give "a.c"; a path
// with no slash comes back whole.
std::string baseName(const std::string &path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A line of a variable: its type, name and value (or why the value cannot be read).
void printVariable(DBG_VARIABLE *v) {
    std::string value;
    // Catching the failure here keeps one unreadable variable from ending the whole listing; its
    // line shows the reason in angle brackets.
    try {
        value = owned(v->formatValue(0));
    } catch (const DEBUG_EXCEPTION &e) {
        value = std::string("<") + e.what() + ">";
    }
    std::printf("%s %s = %s\n", v->type->name() ? v->type->name() : "?", v->name ? v->name : "",
                value.c_str());
}

// Carries out one command line at a time on an engine that it only refers to, so the engine must
// outlive it. Most commands work on the engine's current location, and their failures leave as
// exceptions for main's loop to print.
class Driver {
public:
    explicit Driver(DBG_ENGINE &engine) : engine(engine) {}

    void command(const std::string &line) {
        // Without a space, find gives npos and the verb is the whole line, leaving rest empty.
        // "break a.c:12" splits into "break" and "a.c:12".
        std::string verb = line.substr(0, line.find(' '));
        std::string rest = trim(line.size() > verb.size() ? line.substr(verb.size()) : "");
        if (verb == "break")
            setBreak(rest);
        else if (verb == "run")
            run();
        else if (verb == "locals")
            locals();
        else if (verb == "globals")
            globals();
        else if (verb == "print")
            print(rest);
        else if (verb == "set")
            set(rest);
        else if (verb == "where")
            where();
        else
            std::printf("error: unknown command '%s'\n", verb.c_str());
    }

private:
    // Guards the commands that need a stopped place: without a current location it throws rather
    // than follow a null pointer.
    DBG_SCOPE_TREE &scope() {
        if (!engine.currentLocation)
            throw DEBUG_ERROR_UNREALISED();
        return engine.currentLocation->scope;
    }

    void setBreak(const std::string &where) {
        // The last colon is the separator, so a path that has one itself, as in "C:\a.c:12", still
        // splits before the line number.
        size_t colon = where.rfind(':');
        if (colon == std::string::npos)
            throw DEBUG_ERROR_UNDEFINED();
        std::string file = where.substr(0, colon);
        uint32_t line = static_cast<uint32_t>(std::strtoul(where.c_str() + colon + 1, nullptr, 10));
        int placed = 0;
        // Walks the line table of each compilation unit and stops at the first row that matches,
        // so one command places at most one breakpoint, even if the line has several rows.
        for (Dwarf_CU *u = engine.dwarf->next_cu(nullptr); u; u = engine.dwarf->next_cu(u)) {
            Dwarf_Line_Tab *rows = u->get_lineinfo();
            for (Dwarf_Line *row = rows->getnext(nullptr); row; row = rows->getnext(row)) {
                // An end_sequence row marks the address just past a run of code, so it is no place
                // to stop.
                if (row->end_sequence || static_cast<uint32_t>(row->line) != line)
                    continue;
                std::string path = owned(row->srcfile());
                // The file may be given as the full recorded path or as its bare name; with a bare
                // name, the first unit with code on that line wins.
                if (path != file && baseName(path) != file)
                    continue;
                engine.breakpoints.insert(new DBG_BREAKPOINT_UNCONDITIONAL(row->address, 6));
                std::printf("breakpoint at 0x%x\n", row->address);
                ++placed;
                break;
            }
            if (placed)
                break;
        }
        if (!placed)
            std::printf("error: no code at %s\n", where.c_str());
    }

    void run() {
        uint32_t pc = engine.run();
        // A stop counts as the program's end only if the last event is a break at a breakpoint of
        // kind 3, the end-of-program one. Another kind of event makes the cast null and falls
        // through to the ordinary report.
        if (auto *hit = dynamic_cast<DEBUG_PROG_BREAK *>(engine.lastEvent.get());
            hit && hit->breakpoint && hit->breakpoint->kind == 3) {
            // Register 16 is GR0 in the numbering of registerId; the cast shows a negative result
            // with its sign.
            std::printf("program ended at 0x%x, result %d\n", pc,
                        static_cast<int32_t>(engine.chip->getRegister(16)));
            return;
        }
        std::printf("stopped at 0x%x", pc);
        DBG_LOCATION *at = engine.currentLocation;
        if (at && at->hasLine)
            std::printf(" line %u", at->line);
        std::printf("\n");
    }

    void locals() {
        DBG_SCOPE_TREE &tree = scope();
        // The tree is built on demand, so this has to come before currentFunction and the variable
        // lists are read.
        tree.ensureBuilt();
        if (!tree.currentFunction)
            throw DEBUG_ERROR_UNREALISED();
        for (const auto &p : tree.currentFunction->parameters)
            printVariable(p.get());
        for (auto it = tree.localVariables.first(); it.valid(); it.next())
            printVariable(it.get());
    }

    void globals() {
        for (auto it = scope().globals(); it.valid(); it.next())
            printVariable(it.get());
    }

    void print(const std::string &expr) {
        DBG_EXPR_EVALUATOR evaluator;
        evaluator.location = engine.currentLocation;
        std::unique_ptr<DBG_VARIABLE_CONST> value(evaluator.evaluate(expr.c_str()));
        std::printf("%s = %s\n", expr.c_str(), owned(value->formatValue(0)).c_str());
    }

    // Typed input: the text goes through the destination type's parse.
    void set(const std::string &assignment) {
        // The first equals sign splits the line, so the text may contain more of them but the
        // target may not: "x = 5" gives "x" and "5".
        size_t equals = assignment.find('=');
        if (equals == std::string::npos)
            throw DEBUG_ERROR_EXPR();
        std::string target = trim(assignment.substr(0, equals));
        std::string text = trim(assignment.substr(equals + 1));
        DBG_SCOPE_TREE &tree = scope();
        tree.ensureBuilt();
        DBG_VARIABLE *v = tree.evaluatePath(target.c_str());
        // The check comes before parsing and writing, so text that the type refuses leaves the
        // variable as it was.
        if (!v->type->canParse(text.c_str()))
            throw DEBUG_ERROR_EXPR_TYPE();
        // The buffer has at least one word, even for a variable whose size is reported as 0, and
        // starts zeroed, so bits that parse leaves alone are 0.
        uint32_t n = v->sizeInWords() ? v->sizeInWords() : 1;
        std::unique_ptr<uint32_t[]> words(new uint32_t[n]());
        v->type->parse(words.get(), text.c_str());
        v->writeValue(words.get());
        // Formats the variable again after the write, so the line shows what it now holds rather
        // than the text typed.
        std::printf("%s = %s\n", target.c_str(), owned(v->formatValue(0)).c_str());
    }

    void where() {
        int depth = 0;
        // Follows the caller links outwards from the stopped frame, which is #0, until there is no
        // caller.
        for (DBG_LOCATION *frame = engine.currentLocation; frame; frame = frame->caller, ++depth) {
            std::string signature = "??";
            frame->scope.ensureBuilt();
            if (frame->scope.currentFunction) {
                try {
                    signature = owned(frame->scope.currentFunction->signature());
                } catch (const DEBUG_EXCEPTION &e) {
                    signature = std::string("<") + e.what() + ">";
                }
            }
            std::printf("#%d 0x%x %s", depth, frame->pc, signature.c_str());
            if (frame->hasLine) {
                DBG_SRCFILE *file = engine.getSourceFiles()->get(frame->fileIndex);
                std::printf(" at %s:%u", baseName(file->path.get()).c_str(), frame->line);
            }
            std::printf("\n");
        }
    }

    DBG_ENGINE &engine;
};

// Maps AR0 to AR7 to 0 to 7 and GR0 to GR7 to 16 to 23, so "GR3" is 19. Any other name, lower case
// included, gives -1.
int registerId(const std::string &name) {
    if (name.size() == 3 && (name[0] == 'A' || name[0] == 'G') && name[1] == 'R' &&
        name[2] >= '0' && name[2] <= '7')
        return (name[0] == 'A' ? 0 : 16) + (name[2] - '0');
    return -1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fputs("usage: dbgcli prog.abs [--image file --pc address [--reg name=value]...]\n",
                   stdout);
        return 1;
    }
    const char *program = argv[1];
    const char *image = nullptr;
    uint32_t pc = 0;
    std::map<int, uint32_t> registers;
    // Options come in pairs with their values and are only collected here, so their order does not
    // matter; a repeated --reg for one register keeps the last value. A final option with no value
    // after it is not looked at.
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--image") {
            image = argv[i + 1];
        } else if (option == "--pc") {
            // Base 0 lets the address be written in decimal or, with 0x, in hexadecimal.
            pc = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 0));
        } else if (option == "--reg") {
            std::string spec = argv[i + 1];
            size_t eq = spec.find('=');
            int id = eq == std::string::npos ? -1 : registerId(spec.substr(0, eq));
            if (id < 0) {
                std::printf("error: bad register '%s'\n", spec.c_str());
                return 1;
            }
            registers[id] = static_cast<uint32_t>(std::strtoul(spec.c_str() + eq + 1, nullptr, 0));
        } else {
            std::printf("error: unknown option '%s'\n", option.c_str());
            return 1;
        }
    }
    // The order of these three matters: locals are destroyed in reverse, so the engine goes before
    // the chip it is attached to, and the chip before the Korchip that the emulator points to.
    std::unique_ptr<Korchip> korchip;
    std::unique_ptr<DBG_UNICHIP> chip;
    DBG_ENGINE engine(0);
    try {
        if (image) {
            auto made = std::make_unique<DBG_IMAGE_CHIP>(program);
            if (!made->loadImage(image)) {
                std::printf("error: cannot read image '%s'\n", image);
                return 1;
            }
            made->setPC(pc);
            for (auto [id, value] : registers)
                made->setRegister(id, value);
            chip = std::move(made);
        } else {
            korchip = std::make_unique<Korchip>(64000, Korchip::kInterrupts, KorchipWarning{});
            auto emulator = std::make_unique<DBG_UNI_EMULATOR>(korchip.get());
            ELF elf(program, ELF_CMD_READ);
            emulator->loadProgram(elf);
            // Registers are set after the load, so loading cannot overwrite the values given on
            // the command line.
            for (auto [id, value] : registers)
                emulator->setRegister(id, value);
            chip = std::move(emulator);
        }
        engine.attach(chip.get());
        // The engine must be attached first, since the address is taken from its current PC: an
        // entry at 0x100 puts the breakpoint at 0x106. An image gets none because it cannot run.
        if (!image)
            engine.breakpoints.insert(new DBG_BREAKPOINT_FINISH(engine.currentPC() + 6));
    } catch (const DEBUG_EXCEPTION &e) {
        std::printf("error: %s\n", e.what());
        return 1;
    } catch (const ELF_ERROR &) {
        std::printf("error: cannot load '%s'\n", program);
        return 1;
    }
    Driver driver(engine);
    std::string line;
    while (std::getline(std::cin, line)) {
        line = trim(line);
        // Blank lines and lines starting with # are skipped without an echo, so a command script
        // can hold comments.
        if (line.empty() || line[0] == '#')
            continue;
        std::printf("> %s\n", line.c_str());
        // The try block sits inside the loop, so a failed command prints its error and the next
        // line is still read.
        try {
            driver.command(line);
        } catch (const DEBUG_EXCEPTION &e) {
            std::printf("error: %s\n", e.what());
        } catch (const Dwarf_Error &) {
            std::printf("error: bad debug information\n");
        }
        // Flushing after each command lets a program that reads the output through a pipe see the
        // answer before it sends the next line.
        std::fflush(stdout);
    }
    // Detaches while the chip still exists; it is destroyed only when main returns.
    engine.forceDetach();
    return 0;
}
