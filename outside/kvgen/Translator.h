// The translation of kvfront's intermediate code into the kit's high code: one compilation unit
// whose functions and variables the chip back end then turns into assembly text, so that the
// code follows the calling convention and helper calls of the kit's own compiler.
//
// The .ic text describes a function's frame in words from kvfront's frame register: locals at
// offsets from 0 up, parameters at -5 down (the words -1 to -4 are the call's link words). Here
// the locals become one frame variable of the largest frame size the function's frame records
// give, addressed word by word, and the parameters become the function's parameters in order,
// rebuilt from the slots the body uses. Labels keep kvfront's numbers ("L<n>"), which run over
// the whole file.
#pragma once

#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/ProcessorSpecific.h"
#include "outside/kvgen/IcReader.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kvgen {

// A value in a high-code register: its operand type and, for the narrow integer types, the
// memory spec that says its width and sign (0 for a whole word).
struct Value {
    QOR::ICI::Reg reg = 0;
    QOR::ICI::Type type = 0;
    QOR::ICI::Spec spec = 0;
};

// What an .ic operand type code means to the back end.
struct TypeInfo {
    QOR::ICI::Type type = 0;
    QOR::ICI::Spec spec = 0;
    bool isVoid = false;
    bool isAddress = false; // an array or structure, whose designator is its address
    bool isUnsigned = false;
};

// A place in memory: base register (0 for a label) plus an offset expression, or base plus an
// index register.
struct Location {
    QOR::ICI::Reg base = 0;
    QOR::ICI::Expr offset = 0;
    QOR::ICI::Reg index = 0;
    QOR::ICI::Type type = 0;
    QOR::ICI::Spec spec = 0;
    bool parameter = false; // a parameter's slot
};

class Translator {
public:
    Translator(QOR::ICI::CompilationUnit &unit, QOR::ICI::ProcessorSpecific &processor,
               QOR::ICI::InstGenerator &generator);

    // Translates the items into the unit; throws IcError at the first item it cannot take.
    void translate(const std::vector<IcItem> &items);
    // Whether the items defined the function of the name.
    bool defines(const std::string &function) const { return functions_.count(function) != 0; }

private:
    // One parameter of the function being translated, rebuilt from its slots.
    struct Parameter {
        int32_t top;   // the word offset of its first word (the most negative)
        int32_t words; // 1 or 2
        QOR::ICI::Variable *variable;
    };

    // Top level and data.
    void directive(const IcItem &item, std::size_t &at, const std::vector<IcItem> &items);
    void startData(const std::string &name, int line);
    void addData(const IcItem &item);
    QOR::ICI::Variable *dataVariable(int line);
    void finishUnit();
    void noteReference(const std::string &name, bool isLabel);

    // Functions.
    std::size_t function(const std::vector<IcItem> &items, std::size_t at);
    void collectParameters(const std::vector<IcItem> &items, std::size_t from, std::size_t to);
    void scanSlots(const IcNode &node, std::map<int32_t, int32_t> &slots);
    void statement(const IcItem &item);
    void codeDirective(const IcItem &item);
    void ensureBlock();
    void setBlock(QOR::ICI::Block *block);
    QOR::ICI::Block *newBlock();
    QOR::ICI::Block *labelBlock(int64_t number, int line);
    void placeLabel(int64_t number, int line);
    void jumpTo(QOR::ICI::Block *target);
    void branchOn(QOR::ICI::Reg condition, QOR::ICI::Block *ifTrue, QOR::ICI::Block *ifFalse);
    void returnFrom(int line);

    // Expressions.
    TypeInfo typeInfo(int32_t code, int line) const;
    Value evaluate(const IcNode &node);
    Value evaluateCall(const IcNode &node, const IcNode &callee, const IcNode *arguments,
                       QOR::ICI::Type resultType, QOR::ICI::Spec resultSpec);
    Value evaluateTruth(const IcNode &node);
    Value evaluateConditional(const IcNode &node);
    Value evaluateAssignment(const IcNode &node, Location *target);
    Value evaluateUpdate(const IcNode &node, Location *target);
    Value arithmetic(int op, const TypeInfo &type, Value a, Value b, int line);
    void branchOnCondition(const IcNode &node, QOR::ICI::Block *ifTrue, QOR::ICI::Block *ifFalse);
    Location locate(const IcNode &node);
    Location temporary(QOR::ICI::Type type);
    bool hasBlocks(const IcNode &node);
    Location spill(const Value &value);
    Value reload(const Location &where);
    Location keep(const Location &where, std::vector<Location> &kept);
    Location restore(Location where, const std::vector<Location> &kept);
    std::pair<Value, Value> evaluatePair(const IcNode &node);
    Location slotLocation(const IcNode &node, const TypeInfo &type);
    Value load(const Location &where);
    void store(const Location &where, const Value &value);
    QOR::ICI::Reg address(const Location &where);
    Value convert(Value value, const TypeInfo &to);
    Value narrow(Value value, QOR::ICI::Spec spec);
    QOR::ICI::Reg constant(QOR::ICI::Type type, QOR::ICI::Expr value);
    QOR::ICI::Reg number(QOR::ICI::Type type, int64_t value);
    QOR::ICI::Reg newRegister();
    QOR::ICI::Spec bitFieldSpec(const IcNode &node, bool isSigned);
    void flattenArguments(const IcNode *node, std::vector<const IcNode *> &out);

    QOR::ICI::ExprTab &exprs();

    QOR::ICI::CompilationUnit &unit_;
    QOR::ICI::ProcessorSpecific &processor_;
    QOR::ICI::InstGenerator &gen_;
    QOR::ICI::Spec narrowSpecs_[4] = {}; // signed 8, signed 16, unsigned 8, unsigned 16

    // Top-level state.
    enum class Section { None, Code, Data, Bss } section_ = Section::None;
    std::set<std::string> globals_;
    int32_t alignment_ = 1;
    QOR::ICI::Variable *data_ = nullptr;
    std::map<std::string, QOR::ICI::Variable *> variables_;
    std::set<std::string> functions_;
    std::map<std::string, bool> references_; // name, is a code label
    std::map<std::string, int> symbols_;     // the symbol records' classes
    int32_t returnCode_ = 0;
    bool haveReturnType_ = false;

    // The function being translated.
    QOR::ICI::Function *function_ = nullptr;
    QOR::ICI::Block *block_ = nullptr;
    QOR::ICI::Reg frame_ = 0;
    QOR::ICI::Variable *locals_ = nullptr;
    int32_t frameWords_ = 0;
    int32_t highestLocal_ = 0; // the words the body's local slots reach
    std::vector<Parameter> parameters_;
    std::map<int64_t, QOR::ICI::Block *> labels_;
    std::set<int64_t> placed_;
    std::map<int64_t, int> firstUse_;
    TypeInfo result_;
    Value returnValue_;
    bool haveReturnValue_ = false;
    Value switchValue_;
    bool haveSwitch_ = false;
    QOR::ICI::JumpTargetList switchTargets_;
    bool inTable_ = false;
    int64_t switchDefault_ = -1;
    bool isMain_ = false;
    std::map<const IcNode *, bool> blocky_; // whether a tree makes blocks
};

} // namespace kvgen
