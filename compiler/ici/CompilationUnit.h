// The compilation unit, the whole output of the high-code generator for one translation unit:
// its functions in generation order, global variables, external references, global expression
// table and debug information; and the functions, each with its graph, variable tables and own
// expression table. In phase 1 the unit is written as the high-code text dump.
//
// The unit lives in an arena of its own, made on the chunk pool CreateCU receives; it and its
// arena live until the process ends. The platform data of a function is a 32-bit word (its
// memory space, with bit 31 as a flag), kept unsigned so that bit 31 is never sign-extended.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/DebugInfo.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/Variable.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>

namespace QOR::ICI {

class CompilationUnit;
class DebugFunction;
class InstGenerator;

enum FunctionBind : int { fbNone = 0, fbGlobal = 1, fbLocal = 2, fbWeak = 3 };

// A name defined outside the unit: a code label (isLabel) or a data word.
class ExternalReference {
public:
    ExternalReference() = default;
    ExternalReference(const std::string &name, bool isLabel, int platformData)
        : name(name), isLabel(isLabel), platformData(platformData) {}

    // The name, "1" or "0" for the flag, and "0".
    void dump(std::ostream &out) const;

    std::string name;
    bool isLabel = true;
    int platformData = 0;
};

class Function : public MMF::ArenaObject {
public:
    // Creates the graph last, in an arena of its own on the arena's chunk pool.
    Function(MMF::Arena &arena, const std::string &name, FunctionBind bind,
             InstGenerator &generator);

    const std::string &getName() const { return name_; }
    CFG *getCFG() { return cfg_; }
    const CFG *getCFG() const { return cfg_; }
    // Installs the graph and returns the previous one, which the caller discards.
    CFG *replaceCFG(CFG *graph);
    Expr getFuncLabel() const { return funcLabel_; }
    void setFuncLabel(Expr label) { funcLabel_ = label; }
    ExprTab *exprTable() { return &exprTab_; }
    const ExprTab *exprTable() const { return &exprTab_; }
    VarTable *localVarTable() { return &locals_; }
    VarTable *paramVarTable() { return &params_; }
    int getCallingConvention() const { return callingConvention_; }
    void setCallingConvention(int convention) { callingConvention_ = convention; }
    bool isStub() const { return stub_; }
    void setStub(bool stub) { stub_ = stub; }
    bool isInit() const { return init_; }
    void setInit(bool init) { init_ = init; }
    FunctionBind getBind() const { return bind_; }
    uint32_t getPlatformData() const { return platformData_; }
    void setPlatformData(uint32_t data) { platformData_ = data; }
    CompilationUnit *getCU() const { return cu_; }
    void setCompilationUnit(CompilationUnit *unit) { cu_ = unit; }
    std::string getSegment() const { return segment_; }
    void setSegment(const std::string &segment) { segment_ = segment; }
    DebugFunction *getDebugInfo() const { return debugInfo_; }
    void setDebugInfo(DebugFunction *entry) { debugInfo_ = entry; }
    bool getSkipFlag() const { return skipFlag_; }

    // The variable a frame-slot expression of this function's table names; null for 0, for
    // another kind of expression and for slot 0.
    Variable *getVariable(Expr e);

    void dumpAll(std::ostream &out, CommentsOutputState *state) const;

private:
    std::string name_;
    Expr funcLabel_ = 0;
    CFG *cfg_ = nullptr;
    VarTable locals_;
    VarTable params_;
    int callingConvention_ = 0;
    bool stub_ = false;
    bool init_ = false;
    FunctionBind bind_;
    ExprTab exprTab_;
    std::string segment_;
    CompilationUnit *cu_ = nullptr;
    uint32_t platformData_ = 0;
    DebugFunction *debugInfo_ = nullptr;
    bool skipFlag_ = false;
    bool leaf_ = false;
};

class CompilationUnit : public MMF::ArenaObjectComplex {
public:
    using FunctionList = ArenaVector<Function *>;
    using ExternalRefList = ArenaVector<ExternalReference>;

    // A new arena (on the general heap) on the pool and the unit in it; never freed.
    static CompilationUnit *CreateCU(MMF::ChunkPool &pool);

    explicit CompilationUnit(MMF::Arena &arena);
    CompilationUnit(const CompilationUnit &) = delete;
    CompilationUnit &operator=(const CompilationUnit &) = delete;

    void addNewFunction(Function *function);
    // Every function, or only the one singled out.
    const FunctionList &getFunctions() const { return singled_ ? single_ : functions_; }
    // Makes getFunctions answer only this function, so that a pass over the unit works on it
    // alone; null gives the whole list back.
    void singleOut(Function *function);
    VarTable *globalVarTable() { return &globals_; }
    ExprTab *exprTable() { return &exprTab_; }
    const ExprTab *exprTable() const { return &exprTab_; }
    GlobalDebugInfo *getDebugInfo() { return &debugInfo_; }
    const ExternalRefList &externalRefs() const { return externalRefs_; }

    // A name already held keeps its first reference, whatever the new one's flag or data.
    void addExternRefs(ExternalReference reference);
    // "L" and the next value of the unit's counter, from "L1".
    std::string createNewLabel();

    void dumpExternRefs(std::ostream &out) const;
    void dumpAll(std::ostream &out) const;

private:
    using NameIndex = std::unordered_set<std::string_view, std::hash<std::string_view>,
                                         std::equal_to<std::string_view>,
                                         MMF::Allocator<std::string_view, MMF::Arena>>;

    FunctionList functions_;
    FunctionList single_;
    bool singled_ = false;
    VarTable globals_;
    GlobalDebugInfo debugInfo_;
    ExprTab exprTab_;
    unsigned labelCounter_ = 0;
    ExternalRefList externalRefs_;
    // The names of the external references, their texts copied into the arena.
    NameIndex externalNames_;
};

} // namespace QOR::ICI
