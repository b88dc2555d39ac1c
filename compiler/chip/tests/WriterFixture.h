// What the tests of the assembly writer share: a compilation unit built by hand with global
// variables and functions of chip code, and the text the writer makes of it.

#pragma once

#include "compiler/base/files/FileTable.h"
#include "compiler/chip/AssemblyWriter.h"
#include "compiler/chip/Control.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/CompilationUnit.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace QOR::ICI::KV::Testing {

MMF::ChunkPool &writerChunks();

class WriterFixture {
protected:
    static constexpr Reg ar0 = 1, gr0 = 9, gr7 = 16;
    static constexpr Type typeInt = 1;
    static constexpr BankType bankAny = 6;

    WriterFixture() : processor(writerArena(), 2), generator(2, &processor) {}

    static MMF::Arena &writerArena();

    CompilationUnit &unit = *CompilationUnit::CreateCU(writerChunks());
    ProcessorSpecificKV2103 processor;
    InstGenerator_KV2103 generator;
    FTB::FileTable files;
    LCG::KV::OutputSettings settings;
    // The register-use counts every function reports.
    std::vector<int> usage = std::vector<int>(61, 0);
    int generatorKind = 2;

    Variable &global(const std::string &name, VariableBind bind, int size,
                     std::initializer_list<InitElement> values = {}) {
        MMF::Arena &arena = unit.getArena();
        auto *variable = new (arena) Variable(arena, name, bind, size, 1);
        variable->setInit(std::vector<InitElement>(values));
        unit.globalVarTable()->newVariable(variable);
        return *variable;
    }
    static InitElement number(const std::string &text, Type type) {
        return InitElement(text, type, 0, ikData);
    }

    Function &function(const std::string &label, FunctionBind bind = fbGlobal) {
        MMF::Arena &arena = unit.getArena();
        auto *f = new (arena) Function(arena, label, bind, generator);
        f->setFuncLabel(f->exprTable()->installLabel(label.c_str(), nullptr));
        unit.addNewFunction(f);
        return *f;
    }
    Block &block(Function &f, std::initializer_list<const char *> labels = {}) {
        Block &b = *f.getCFG()->createEmptyBlock(generator);
        for (const char *label : labels)
            b.addBlockLabel(f.exprTable()->installLabel(label, &b));
        return b;
    }
    // One instruction of the given operations at the block's end.
    void add(Block &b, std::initializer_list<Operation *> operations) {
        MMF::Arena &arena = b.getCFG()->getArena();
        auto *instruction = new (arena) Instruction(arena);
        for (Operation *operation : operations)
            instruction->operationList().push_back(operation);
        b.insertInstruction(b.instructionList().end(), instruction);
    }
    MMF::Arena &code(Function &f) { return f.getCFG()->getArena(); }
    Expr line(int number, int file = 0, int column = 1) {
        return unit.exprTable()->installSourceLine(number, file, column);
    }
    // A function entered with the frame size and left by one return.
    Function &simpleFunction(const std::string &label, int frameSize, Expr position = 0) {
        Function &f = function(label);
        Block &b = block(f, {"L1"});
        MMF::Arena &arena = code(f);
        add(b, {new (arena) Entry(arena, f.exprTable()->installNumber(frameSize), position, 0)});
        add(b, {new (arena) Return(arena, typeInt, bankAny, gr7, 0, position, 0)});
        return f;
    }

    std::string written(bool *ok = nullptr) {
        std::ostringstream out;
        const std::vector<int> counts = usage;
        LCG::KV::AssemblyWriter writer(out, processor, generatorKind, settings,
                                       [counts](Function &, std::vector<int> &u) { u = counts; });
        const bool result = writer.write(unit);
        if (ok != nullptr)
            *ok = result;
        return out.str();
    }
};

} // namespace QOR::ICI::KV::Testing
