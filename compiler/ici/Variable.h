// Variables and their static images: the unit's global and static data and each function's
// parameters and locals, the numbered tables that hold them, and the initialiser elements whose
// concatenation is a variable's initial value.
//
// Operations refer to locals and parameters by their table numbers through frame-slot
// expressions; tables only grow, so a number never changes. The platform data of a variable is
// a 32-bit word (a section stamp with bit 31 as a flag), kept unsigned so that bit 31 is never
// sign-extended.

#pragma once

#include "compiler/app/memory/Allocator.h"
#include "compiler/app/memory/Memory.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/Handles.h"

#include <cstdint>
#include <list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace QOR::ICI {

class DebugVariable;

enum VariableBind : int {
#define VARIABLE_BIND(enumerator, code, name) enumerator = code,
#include "compiler/ici/VariableBinds.def"
#undef VARIABLE_BIND
};

enum InitKind : int {
#define INIT_KIND(enumerator, code, name) enumerator = code,
#include "compiler/ici/InitKinds.def"
#undef INIT_KIND
};

class InitElement {
public:
    InitElement(const std::string &value, Type type, Spec spec, InitKind kind)
        : value_(value), type_(type), spec_(spec), kind_(kind) {}
    InitElement(const std::string &value, Type type, Spec spec, InitKind kind,
                const std::string &target, bool flag)
        : value_(value), type_(type), spec_(spec), kind_(kind), target_(target), flag_(flag) {}

    const std::string &getValue() const { return value_; }
    Type getType() const { return type_; }
    Spec getSpec() const { return spec_; }
    InitKind getKind() const { return kind_; }
    const std::string &getTarget() const { return target_; }
    bool getFlag() const { return flag_; }

    void dump(std::ostream &out) const;

private:
    std::string value_;
    Type type_;
    Spec spec_;
    InitKind kind_;
    std::string target_;
    bool flag_ = false;
};

using InitList = ArenaList<InitElement>;
// The labels of the blocks a function entered, in order.
using DefinedBlockLog = ArenaVector<Expr>;

class Variable : public MMF::ArenaObject {
public:
    // A record of the back end's variable-location tracking.
    // A start record names the operation (by comment number) from which the variable lives in
    // reg; an end record names the operation at which the register holds something else.
    struct TravelBlock {
        unsigned comment = 0;
        Reg reg = 0;
    };

    Variable(MMF::Arena &arena, const std::string &name, VariableBind bind, int size,
             int alignment);

    std::string getName() const { return name_; }
    VariableBind getBind() const { return bind_; }
    int getSize() const { return size_; }
    void setSize(int size) { size_ = size; }
    int getAlignment() const { return alignment_; }

    bool isRegister() const { return register_; }
    void setRegister(bool isRegister) { register_ = isRegister; }
    Reg getVariableReg() const { return reg_; }
    void setVariableReg(Reg reg) { reg_ = reg; }
    Expr getOffset() const { return offset_; }
    void setOffset(Expr offset) { offset_ = offset; }

    const InitList &getInit() const { return init_; }
    // Appends the elements in order; nothing already held is replaced.
    template <class List> void setInit(const List &elements) {
        init_.insert(init_.end(), elements.begin(), elements.end());
    }

    bool isVolatile() const { return volatile_; }
    void setVolatile(bool isVolatile) { volatile_ = isVolatile; }
    void setConst(bool isConst) { const_ = isConst; }
    bool isPointer() const { return pointer_; }
    void setPointer(bool isPointer) { pointer_ = isPointer; }
    void setArray(bool isArray) { array_ = isArray; }
    uint32_t getPlatformData() const { return platformData_; }
    void setPlatformData(uint32_t data) { platformData_ = data; }
    std::string getSegment() const { return segment_; }
    void setSegment(const std::string &segment) { segment_ = segment; }
    bool isPart() const { return bind_ == vbPart; }
    void setPartOffset(Expr offset) { partOffset_ = offset; }
    // The labels of the blocks that define the variable, duplicates kept, in the order they were
    // added. A variable defined in every block its function enters from some point on shares
    // the function's log of entered blocks from that point instead of holding copies.
    void addDefinedBlock(Expr label) { definedBlocks_.emplace_back(sharedEnd(), label); }
    void shareDefinedBlocks(const DefinedBlockLog *log);
    std::vector<Expr> getDefinedBlocks() const;
    std::size_t definedBlockCount() const;
    // Where the variable lived in registers, in the order the records were made.
    std::list<TravelBlock *> &travelList() { return travelBlocks_; }
    const std::list<TravelBlock *> &travelList() const { return travelBlocks_; }
    DebugVariable *getDebugVariable() const { return debugVariable_; }
    void setDebugVariable(DebugVariable *entry) { debugVariable_ = entry; }

    // The header line, then one line per initialiser element.
    void dump(std::ostream &out) const;

private:
    std::size_t sharedEnd() const { return sharedLog_ != nullptr ? sharedLog_->size() : 0; }

    std::list<TravelBlock *> travelBlocks_;
    DebugVariable *debugVariable_ = nullptr;
    VariableBind bind_;
    std::string name_;
    int size_;
    int alignment_;
    Reg reg_ = 0;
    Expr offset_ = 0;
    InitList init_;
    std::string segment_;
    bool volatile_ = false;
    bool register_ = true;
    bool const_ = false;
    // Each own label with the length the shared log had when it was added.
    ArenaList<std::pair<std::size_t, Expr>> definedBlocks_;
    const DefinedBlockLog *sharedLog_ = nullptr;
    std::size_t sharedFrom_ = 0;
    Expr partOffset_ = 0;
    int offsetHint_ = 0;
    uint32_t platformData_ = 0;
    bool pointer_ = false;
    bool array_ = false;
};

// Entry 0 is a null placeholder, so that variables are numbered from 1.
class VarTable : public MMF::ArenaObject {
public:
    explicit VarTable(MMF::Arena &arena) : variables_(arena) { variables_.push_back(nullptr); }

    int newVariable(Variable *variable) {
        variables_.push_back(variable);
        return numVariables();
    }
    int numVariables() const { return int(variables_.size()) - 1; }
    // i in 0 .. numVariables(); entry 0 is null.
    Variable *getVariable(int i) const { return variables_[std::size_t(i)]; }

    void dumpAll(std::ostream &out) const;

private:
    ArenaVector<Variable *> variables_;
};

} // namespace QOR::ICI
