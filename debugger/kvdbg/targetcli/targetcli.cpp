// targetcli: the test driver of the target libraries through the target-library manager, as
// kvdbg drives them (not installed).
//
//   targetcli COMMAND...
//
// Commands run in order; the first that fails prints "error: " and its reason, the connected
// target is disconnected and the exit code is 1. Settings live in the registry store under
// $XDG_CONFIG_HOME (tests point it at their work directory).
//   add=PATH        register a target library (the manager lists it)
//   remove=PATH     take a library off the list
//   list            the listed libraries and their targets
//   connect=N       create target N (counted over all libraries) and its chip object
//   default=N|none  make target N the default target, or none; "default" shows it
//   load=FILE       load a program into the chip
//   break=NAME      a breakpoint at a symbol of the loaded program, or at 0xADDRESS
//   run[=MS]        run until the chip stops; with MS, stop it after MS milliseconds
//   step            one instruction
//   regs            PC, PSW, AR0-AR7, GR0-GR7
//   mem=ADDRESS:N   N words of memory from ADDRESS
//   reset           the target's reset
//   disconnect      destroy the chip object and the target
//   env=NAME=VALUE  set an environment variable for the commands after it (a kit directory
//                   without the monitor, say)
#include "debugger/kvdbg/Settings.h"
#include "debugger/kvdbg/TargetManager.h"
#include "outside/win32/Sync.h"
#include "tools/objfile/Elf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr const char *kProductVersion = "1.2";

void output(int, const char *text) { std::printf("| %s\n", text); }
int help(int, int, const char *) { return 0; }
DBG_UI_ARCHDATA services = {output, help};

// Questions are answered yes, so that a library that fails is taken off the list.
class Host : public TargetManagerHost {
public:
    void inform(const std::string &text) override { std::printf("info: %s\n", text.c_str()); }
    bool ask(const std::string &text) override {
        std::printf("ask: %s\n", text.c_str());
        return true;
    }
    void protocol(const std::string &text) override { std::printf("| %s\n", text.c_str()); }
};

struct Failure {
    std::string text;
};

uint32_t number(const std::string &text) {
    char *end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (text.empty() || *end || value > 0xFFFFFFFFul)
        throw Failure{"not a number: " + text};
    return uint32_t(value);
}

// The value of a symbol in the program's symbol table.
uint32_t symbolValue(const std::string &file, const std::string &name) {
    ELF elf(file.c_str(), ELF_CMD_READ);
    for (ELF_SCN *scn = elf.NextScn(nullptr); scn; scn = elf.NextScn(scn)) {
        if (scn->Shdr.sh_type != SHT_SYMTAB)
            continue;
        ELF_DATA *data = scn->GetData(nullptr);
        if (!data || !data->Buffer)
            continue;
        const auto *symbols = reinterpret_cast<const Elf32_Sym *>(data->Buffer);
        for (size_t i = 0; i < data->Size / sizeof(Elf32_Sym); ++i) {
            const char *symbol = elf.StrPtr(scn->Shdr.sh_link, symbols[i].st_name);
            if (symbol && name == symbol && symbols[i].st_shndx != SHN_UNDEF)
                return symbols[i].st_value;
        }
    }
    throw Failure{"no symbol " + name + " in " + file};
}

void printEvent(DBG_UNICHIP &chip) {
    const DEBUG_UNIC_EVENT *event = chip.getEvent();
    std::printf("stopped: kind %d at %08x: %s\n", int(event->kind), event->address, event->what());
}

class Driver {
public:
    Driver() : manager_(services, host_) {}
    ~Driver() { disconnect(false); }

    void command(const std::string &text);

private:
    DBG_UNICHIP &chip() {
        if (!target_ || !target_->chip)
            throw Failure{"no target is connected"};
        return *target_->chip;
    }
    TARGET_INFO *targetNumber(const std::string &text) {
        const uint32_t n = number(text);
        if (n >= manager_.targets().size())
            throw Failure{"no target " + text};
        return manager_.targets()[n].get();
    }
    void list();
    void run(int milliseconds);
    void disconnect(bool report);

    Host host_;
    DBG_TARGET_MANAGER manager_;
    DBG_UI_TARGET *target_ = nullptr;
    std::string program_;
};

void Driver::list() {
    for (const auto &library : manager_.libraries()) {
        std::printf("library %s: %s\n", library->path.c_str(), library->name.c_str());
        for (const TARGET_INFO *t : library->targets)
            std::printf("  target %d: %s\n", t->index, t->name.c_str());
    }
}

// The run goes to a worker thread, as kvdbg's debug worker runs it; this thread waits and stops
// the chip when the time is up.
void Driver::run(int milliseconds) {
    DBG_UNICHIP &c = chip();
    std::string failure;
    {
        w32::Thread worker([&] {
            try {
                c.run();
            } catch (const DEBUG_EXCEPTION &e) {
                failure = e.what();
            }
        });
        if (!worker.wait(milliseconds)) {
            std::printf("stopping after %d ms\n", milliseconds);
            c.stop(0);
        }
    }
    if (!failure.empty())
        throw Failure{failure};
    printEvent(c);
}

void Driver::disconnect(bool report) {
    if (!target_)
        return;
    DBG_UI_TARGET *target = target_;
    target_ = nullptr;
    target->destroyInterface();
    manager_.destroyTarget(target);
    if (report)
        std::printf("disconnected\n");
}

void Driver::command(const std::string &text) {
    const size_t equals = text.find('=');
    const std::string verb = text.substr(0, equals);
    const std::string argument = equals == std::string::npos ? "" : text.substr(equals + 1);
    if (verb == "add") {
        try {
            std::printf("added %s\n", manager_.addLibrary(argument)->name.c_str());
        } catch (const DBG_UI_EXCEPTION &e) {
            throw Failure{argument + ": " + e.what()};
        }
    } else if (verb == "remove") {
        manager_.removeLibrary(manager_.findLibrary(argument));
        std::printf("removed %s\n", argument.c_str());
    } else if (verb == "list") {
        list();
    } else if (verb == "default" && argument.empty()) {
        const TARGET_INFO *t = manager_.getDefaultTarget();
        std::printf("default %s,%d\n", t->library->path.c_str(), t->index);
    } else if (verb == "default") {
        manager_.setDefaultTarget(argument == "none" ? nullptr : targetNumber(argument));
    } else if (verb == "connect") {
        disconnect(true);
        TARGET_INFO *record = targetNumber(argument);
        target_ = manager_.createTarget(record);
        if (!target_->createInterface()) {
            manager_.destroyTarget(target_);
            target_ = nullptr;
            throw Failure{"the target " + record->name + " cannot be connected"};
        }
        std::printf("connected %s\n", target_->name.c_str());
    } else if (verb == "load") {
        ELF elf(argument.c_str(), ELF_CMD_READ);
        chip().loadProgram(elf);
        program_ = argument;
        std::printf("loaded, pc %08x\n", chip().getPC());
    } else if (verb == "break") {
        const uint32_t address = argument.rfind("0x", 0) == 0 ? number(argument)
                                 : program_.empty()           ? throw Failure{"no program"}
                                                              : symbolValue(program_, argument);
        chip().setBreakpoint(address);
        std::printf("breakpoint at %08x\n", address);
    } else if (verb == "run") {
        run(argument.empty() ? w32::kInfinite : int(number(argument)));
    } else if (verb == "step") {
        chip().step();
        printEvent(chip());
    } else if (verb == "regs") {
        DBG_UNICHIP &c = chip();
        std::printf("pc %08x psw %08x\n", c.getRegister(15), c.getRegister(31));
        for (int bank = 0; bank < 2; ++bank) {
            std::printf(bank ? "gr" : "ar");
            for (int i = 0; i < 8; ++i)
                std::printf(" %08x", c.getRegister(bank * 16 + i));
            std::printf("\n");
        }
    } else if (verb == "mem") {
        const size_t colon = argument.find(':');
        const uint32_t address = number(argument.substr(0, colon));
        const uint32_t count = colon == std::string::npos ? 1 : number(argument.substr(colon + 1));
        if (count > 4096)
            throw Failure{"at most 4096 words"};
        std::unique_ptr<uint32_t[]> words(new uint32_t[count ? count : 1]);
        chip().readBlock(words.get(), address, count);
        for (uint32_t i = 0; i < count; ++i)
            std::printf("%s%08x", i % 8 ? " " : i ? "\n" : "", words[i]);
        std::printf("\n");
    } else if (verb == "reset") {
        if (!target_)
            throw Failure{"no target is connected"};
        if (!target_->resetInterface())
            throw Failure{"the target cannot be reset"};
    } else if (verb == "disconnect") {
        disconnect(true);
    } else if (verb == "env") {
        const size_t cut = argument.find('=');
        if (cut == std::string::npos || cut == 0)
            throw Failure{"env needs NAME=VALUE"};
        setenv(argument.substr(0, cut).c_str(), argument.substr(cut + 1).c_str(), 1);
    } else {
        throw Failure{"unknown command " + text};
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: targetcli COMMAND...\n");
        return 1;
    }
    SetSettingsKeys("Software\\Arventa\\Zolvar",
                    std::string("Software\\Arventa\\Zolvar\\") + kProductVersion);
    Driver driver;
    for (int i = 1; i < argc; ++i) {
        try {
            driver.command(argv[i]);
            continue;
        } catch (const Failure &f) {
            std::printf("error: %s\n", f.text.c_str());
        } catch (const DEBUG_EXCEPTION &e) {
            std::printf("error: %s\n", e.what());
        } catch (const DBG_UI_EXCEPTION &e) {
            std::printf("error: %s\n", e.what());
        } catch (const ELF_ERROR &e) {
            std::printf("error: %s\n", e.Message().c_str());
        }
        return 1;
    }
    return 0;
}
