// The session primitives: binding the engine to a target's chip, loading a program with its
// program-end breakpoint, resetting and unloading, and carrying the user breakpoints across a
// reload. Each reports its problems to the protocol and in message boxes; the callers see only
// the result, or DBG_UI_ERROR_STATE_LOST when the target had to go.
#include "debugger/kvdbg/Engine.h"
#include "debugger/kvdbg/ui/DebugSession.h"
#include "debugger/kvdbg/ui/DebuggerHost.h"
#include "debugger/kvdbg/ui/DebuggerSettings.h"
#include "debugger/kvdbg/ui/Protocol.h"
#include "debugger/kvdbg/ui/Strings.h"
#include "debugger/targets/TargetInterface.h"
#include "tools/objfile/Elf.h"

#include <cstdlib>
#include <exception>
#include <sstream>
#include <sys/stat.h>

namespace kvdbg {
namespace {

void protocol(const std::string &text) { ProtocolPrint(0, text.c_str(), true); }

bool fileExists(const std::string &path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A file name without a directory is looked up on the search path.
bool foundOnPath(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::string list = path ? path : "";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string dir = list.substr(start, end - start);
        if (!dir.empty() && fileExists(dir + "/" + name))
            return true;
        start = end + 1;
    }
    return false;
}

std::string replaceAll(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

void DebugSession::stopWatching() {
    if (Settings().alertAboutProgramFilesChange && !host.stopWatchingAll())
        protocol(LoadString(61306));
}

int DebugSession::dropTarget() {
    if (!state.currentTarget)
        return 0;
    host.closeTargetPages();
    const int result = state.currentTarget->destroyInterface();
    state.currentTarget = nullptr;
    return result;
}

// The target is gone: its chip interface is destroyed and no target is current.
void DebugSession::lose() {
    dropTarget();
    throw DBG_UI_ERROR_STATE_LOST();
}

int DebugSession::attachEngine() {
    try {
        engine.attach(state.currentTarget ? state.currentTarget->chip : nullptr);
    } catch (const DEBUG_EXCEPTION &error) {
        host.showMessage(LoadString(61226));
        protocol(std::string(LoadString(61226)) + ": " + error.what());
        state.sourceFileCount = 0;
        return 0;
    }
    try {
        DBG_SRCFILE_LIST *files = engine.getSourceFiles();
        state.sourceFileCount = files ? files->count : 0;
    } catch (const DEBUG_EXCEPTION &) {
        state.sourceFileCount = 0;
    }
    state.runnable = 1;
    state.finished = 0;
    state.idle = 1;
    return 1;
}

int DebugSession::detachEngine(bool force) {
    if (!engine.chip)
        return 1;
    try {
        engine.detach();
        return 1;
    } catch (const DEBUG_EXCEPTION &error) {
        std::string text = std::string(LoadString(61228)) + ": " + error.what();
        if (force) {
            engine.forceDetach();
            text += "\n\tDetach forced.";
        }
        protocol(text);
        host.showMessage(LoadString(61228));
        return 0;
    }
}

const char *DebugSession::targetExecutableName() {
    if (!state.currentTarget || !state.currentTarget->chip)
        return nullptr;
    try {
        const char *name = state.currentTarget->chip->getProcessName();
        return name && *name ? name : nullptr;
    } catch (const DEBUG_EXCEPTION &) {
        return nullptr;
    }
}

int DebugSession::detachTarget() {
    if (!state.currentTarget)
        return 0;
    state.sourceFileCount = 0;
    detachEngine(true);
    dropTarget();
    return 1;
}

int DebugSession::resetTargetInterface() {
    stopWatching();
    state.sourceFileCount = 0;
    detachEngine(true);
    host.closeTargetPages();
    if (state.currentTarget && state.currentTarget->resetInterface() && attachEngine())
        return 1;
    lose();
    return 0;
}

int DebugSession::unloadFromTarget() {
    stopWatching();
    if (!detachEngine(false))
        return 0;
    int result = 1;
    try {
        state.currentTarget->chip->closeProcess();
    } catch (const DEBUG_EXCEPTION &error) {
        protocol(error.what());
        result = 0;
    }
    if (!attachEngine())
        lose();
    return result;
}

// A target that already holds a process whose executable cannot be found asks for the file,
// without which there is no symbolic debugging.
void DebugSession::askForProcessFile(DBG_UNICHIP &chip) {
    std::string question, filter;
    try {
        const char *name = chip.getProcessName();
        if (!name || !*name) {
            question = LoadString(61286);
        } else if (!fileExists(name)) {
            const std::string full = name;
            size_t cut = full.rfind('\\');
            if (cut == std::string::npos)
                cut = full.rfind('/');
            const std::string file = cut == std::string::npos ? full : full.substr(cut + 1);
            const bool found = cut == std::string::npos ? foundOnPath(file) : false;
            if (!found) {
                question = FormatString(61285, name);
                filter = file + "|" + file + "|";
            }
        }
    } catch (const DEBUG_EXCEPTION &) {
        question = LoadString(61289);
    }
    if (question.empty())
        return;
    question += LoadString(61287);
    if (host.ask(question, kButtonsYesNo) != kAnswerYes)
        return;
    const std::string path = host.chooseProgramFile(filter + LoadString(61275));
    if (path.empty())
        return;
    try {
        chip.setProcessName(path.c_str());
    } catch (const DEBUG_EXCEPTION &error) {
        host.showMessage(LoadString(61290));
        protocol(std::string(LoadString(61290)) + ": " + error.what());
    }
}

int DebugSession::connectTarget(DBG_UI_TARGET *target) {
    if (state.currentTarget) {
        state.sourceFileCount = 0;
        detachEngine(true);
        dropTarget();
    }
    // A target may have made its interface already, beside the one that went.
    if (!target || (!target->chip && !target->createInterface()) || !target->chip)
        return 0;
    bool hasProcess = false;
    try {
        hasProcess = target->chip->hasProcess();
    } catch (const DEBUG_EXCEPTION &) {
    }
    if (hasProcess)
        askForProcessFile(*target->chip);
    state.currentTarget = target;
    if (attachEngine())
        return 1;
    dropTarget();
    return 0;
}

int DebugSession::loadDebuggedProgram(const std::string &path) {
    std::unique_ptr<ELF> elf;
    try {
        elf = std::make_unique<ELF>(path.c_str(), ELF_CMD_READ);
    } catch (const ELF_ERROR_TYPE &) {
        const std::string text = FormatString(61230, path.c_str());
        protocol(text);
        host.showMessage(text);
        return 0;
    } catch (const ELF_ERROR &) {
        const std::string text = FormatString(61225, path.c_str());
        protocol(text);
        host.showMessage(text);
        return 0;
    }
    if (!state.currentTarget || !state.currentTarget->chip)
        return 0;
    if (!detachEngine(false))
        return 0;
    std::string failure;
    try {
        state.currentTarget->chip->loadProgram(*elf);
    } catch (const DEBUG_EXCEPTION &error) {
        failure = FormatString(61224, path.c_str(), error.what());
    } catch (const ELF_ERROR &error) {
        std::ostringstream text;
        text << error << "\n";
        failure = FormatString(61224, path.c_str(), text.str().c_str());
    } catch (const std::exception &error) {
        failure = FormatString(61224, path.c_str(), error.what());
    }
    if (!failure.empty()) {
        host.showMessage(failure);
        protocol(replaceAll(failure, "\n\n", " "));
    }
    elf.reset();
    if (!attachEngine())
        lose();
    if (!failure.empty())
        return 0;
    uint32_t end = 0;
    DBG_BREAKPOINT_FINISH *finish = nullptr;
    try {
        end = state.currentTarget->chip->getPC() + 6;
        finish = new DBG_BREAKPOINT_FINISH(end);
        engine.breakpoints.insert(finish);
    } catch (const DEBUG_EXCEPTION &error) {
        delete finish;
        const std::string text = FormatString(61293, unsigned(end));
        host.showMessage(text);
        protocol(text + ": " + error.what());
    }
    if (Settings().alertAboutProgramFilesChange && !host.watchFile(path))
        protocol(FormatString(61305, path.c_str()));
    return 1;
}

int DebugSession::restartProgram() {
    stopWatching();
    const char *name = targetExecutableName();
    if (!name)
        return 0;
    const std::string copy = name;
    std::unique_ptr<DBG_BREAKPOINT_LIST> list = takeUserBreakpoints();
    if (!loadDebuggedProgram(copy))
        return 0;
    restoreUserBreakpoints(std::move(list));
    return 1;
}

std::unique_ptr<DBG_BREAKPOINT_LIST> DebugSession::takeUserBreakpoints() {
    return std::unique_ptr<DBG_BREAKPOINT_LIST>(engine.breakpoints.detachAll());
}

int DebugSession::restoreUserBreakpoints(std::unique_ptr<DBG_BREAKPOINT_LIST> list) {
    if (!list)
        return 1;
    DBG_BREAKPOINT_LIST::Node *previous = nullptr;
    for (DBG_BREAKPOINT_LIST::Node *node = list->head; node; previous = node, node = node->next) {
        if (node->breakpoint->kind != 3)
            continue;
        (previous ? previous->next : list->head) = node->next;
        if (list->tail == node)
            list->tail = previous;
        --list->count;
        delete node->breakpoint;
        delete node;
        break;
    }
    if (engine.breakpoints.insertAll(*list))
        return 1;
    protocol(LoadString(61308));
    return 0;
}

} // namespace kvdbg
