// The function generator: turns the statements and expressions of one function into high code
// in one Function of the compilation unit, through the owner's instruction generator. This
// header holds its state, the value records every operation shares (Result, EvaluateDirection,
// the temporaries and scope records) and the operations of expressions.
//
// An expression handler returns a Result: a constant, a value in a register, or a location in
// memory (register plus offset, register plus register). The caller says through an
// EvaluateDirection what it wants, and convertResult reshapes a result to that.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/hcg/TreeAccess.h"
#include "compiler/hcg/TypeHelper.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/InstGenerator.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace QOR::IRI {
struct BDHashElem;
}

namespace QOR::ICI {
class DebugLexicalBlock;
class DebugVariable;
} // namespace QOR::ICI

namespace QOR::HCG {

using ICI::Expr;
using ICI::Reg;
using ICI::Spec;
using ICI::Type;

// Where an evaluated expression is, or what it is. Kinds 3 and 4 are locations (lvalues).
class Result {
public:
    enum Kind { kEmpty = 0, kConstant = 1, kRegister = 2, kRegOffset = 3, kRegReg = 4 };
    struct Constant {};
    struct Register {};
    struct RegOffset {};
    struct RegReg {};
    using TypeSpec = TypeHelper::TypeSpec;

    Result() = default;
    Result(Constant, Expr value, TypeSpec s) : Result(kConstant, value, 0, s.type, s.spec) {}
    Result(Register, Reg r, Type t, Spec s) : Result(kRegister, r, 0, t, s) {}
    Result(Register, Reg r, TypeSpec s) : Result(kRegister, r, 0, s.type, s.spec) {}
    Result(RegOffset, Reg base, Expr offset, Type t, Spec s)
        : Result(kRegOffset, base, offset, t, s) {}
    Result(RegOffset, Reg base, Expr offset, TypeSpec s)
        : Result(kRegOffset, base, offset, s.type, s.spec) {}
    Result(RegReg, Reg base, Reg index, Type t, Spec s) : Result(kRegReg, base, index, t, s) {}
    Result(RegReg, Reg base, Reg index, TypeSpec s)
        : Result(kRegReg, base, index, s.type, s.spec) {}

    int kind() const { return kind_; }
    Type type() const { return type_; }
    Spec spec() const { return spec_; }
    TypeSpec typeSpec() const { return TypeSpec{type_, spec_}; }
    Reg getRegister() const { return first_; }
    Expr getConstant() const { return first_; }
    // RegOffset: the offset expression; RegReg: the index register.
    Expr getOffset() const { return second_; }
    Reg getIndex() const { return second_; }
    bool isLocation() const { return kind_ == kRegOffset || kind_ == kRegReg; }
    void setTypeSpec(TypeSpec s) {
        type_ = s.type;
        spec_ = s.spec;
    }

private:
    Result(int kind, uint32_t first, uint32_t second, Type t, Spec s)
        : kind_(kind), type_(t), spec_(s), first_(first), second_(second) {}

    int kind_ = kEmpty;
    Type type_ = 0;
    Spec spec_ = 0;
    uint32_t first_ = 0;
    uint32_t second_ = 0;
};

// A predicate over a set of characters: whether a character is one of them.
class remover_chars {
public:
    explicit remover_chars(const char *set) : set_(set) {}
    bool operator()(char c) const {
        for (const char *s = set_; *s != '\0'; ++s)
            if (*s == c)
                return true;
        return false;
    }

private:
    const char *set_;
};

// Saves a field, stores a new value in it, and puts the saved value back when the scope ends,
// however it ends.
template <class T> class Lock {
public:
    Lock(T value, T *location) : saved_(*location), location_(location) { *location = value; }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    ~Lock() { *location_ = saved_; }

private:
    T saved_;
    T *location_;
};

// Whether the statements from node on declare a variable-length array object.
bool declaresVariableArray(AllTTT &tree, NodeIterator node);

// Whether a value of the type travels as the address of an object: a class, pointer-to-member
// or complex argument as the address of the caller's copy, such a result through the hidden
// result slot, such a parameter's slot holding the address.
bool passedByAddress(AllTTT &tree, IRI::TypeElem *type);

class FunctionGenerator {
public:
    enum EvaluateDirectionE { edNothing = 0, edValue = 1, edLocation = 2 };

    // One object made by the generator: a temporary, or an object registered for destruction.
    struct TempVariable {
        IRI::TypeElem *type = nullptr;
        ICI::Variable *variable = nullptr;
        // The object table it is registered in, or the flag recording that a conditionally
        // made temporary exists; null when neither.
        ICI::Variable *table = nullptr;
        int index = -1;
        int elements = 0;
    };

    // What a caller wants from an operand, and the temporary a class value is built into.
    class EvaluateDirection {
    public:
        EvaluateDirection(EvaluateDirectionE kind) : kind_(kind) {}
        EvaluateDirection(EvaluateDirectionE kind, TempVariable *target)
            : kind_(kind), target_(target) {}
        operator EvaluateDirectionE() const { return kind_; }
        TempVariable *target() const { return target_; }

    private:
        EvaluateDirectionE kind_;
        TempVariable *target_ = nullptr;
    };

    // A constructor or destructor to call (possibly none) and whether to value-initialise first.
    struct Ctor {
        Ctor(IRI::SmallObject *object, bool valueInit) : object(object), valueInit(valueInit) {}
        operator IRI::SmallObject *() const { return object; }
        IRI::SmallObject *object;
        bool valueInit;
    };

    using BlockVector = ICI::ArenaVector<ICI::Block *>;

    struct FullExpression {
        explicit FullExpression(MMF::Arena &arena)
            : temporaries(arena), blocks(arena), destroyAtEnd(arena) {}
        ICI::Block *block = nullptr;
        ICI::InstIterator start;
        ICI::ArenaVector<TempVariable> temporaries;
        int conditional = 0;
        BlockVector blocks;
        bool needsDestruction = false;
        ICI::Variable *objectTable = nullptr;
        int largestCount = 0;
        int entryCount = 0;
        ICI::ArenaVector<TempVariable> destroyAtEnd;
        // While an array of static storage is built: the table entry of its next element and
        // the elements' destructor (-1 and none otherwise).
        int staticElement = -1;
        IRI::SmallObject *staticDestructor = nullptr;
    };

    struct BlockObjects {
        explicit BlockObjects(MMF::Arena &arena) : objects(arena) {}
        int reserved = 0;
        int used = 0;
        ICI::Variable *objectTable = nullptr;
        IRI::BlockTables *scope = nullptr;
        ICI::Variable *tryBlock = nullptr;
        IRI::Node *handler = nullptr;
        // A handler of a constructor's or destructor's function-try-block: the exception it
        // handles is thrown again when the handler's end is reached.
        bool rethrowAtEnd = false;
        ICI::ArenaVector<TempVariable> objects;
    };

    // A local constant with a known value and no memory yet: where it was declared and the
    // blocks entered since.
    struct TrueConstant {
        explicit TrueConstant(MMF::Arena &arena) : blocks(arena) {}
        ICI::Block *block = nullptr;
        ICI::InstIterator position;
        BlockVector blocks;
    };

    struct DbgState {
        ICI::DebugVariable *variable = nullptr;
        bool backOnly = false;
    };

    struct CallArgument {
        IRI::TypeElem *type = nullptr;
        IRI::SmallObject *copyConstructor = nullptr;
        Reg value = 0;
        ICI::Variable *storage = nullptr;
    };
    using CallArguments = ICI::ArenaVector<CallArgument>;

    // The instruction operations handed to the operator handlers.
    using BinaryOp = ICI::InstIterator (ICI::InstGenerator::*)(Type, Reg, Reg, Reg, Expr,
                                                               unsigned) const;
    using ShiftOp = ICI::InstIterator (ICI::InstGenerator::*)(Type, Reg, Reg, Type, Reg, Expr,
                                                              unsigned) const;
    using UnaryOp = ICI::InstIterator (ICI::InstGenerator::*)(Type, Reg, Reg, Expr, unsigned) const;

    FunctionGenerator(HighCodeGenerator *owner, bool globalInit, int core);
    FunctionGenerator(const FunctionGenerator &) = delete;
    FunctionGenerator &operator=(const FunctionGenerator &) = delete;
    ~FunctionGenerator();

    // State, blocks and source positions.
    Reg newRegister();
    ICI::Block *newBlock(const char *label = nullptr);
    void setCurrentBlock(ICI::Block *block, NodeIterator position, bool jump, bool addLocals);
    void addBlockLocals(ICI::Block *block);
    ICI::Variable *getVariable(IRI::SmallObject *object) const;
    // Enters a parameter or local into the function's table of locals.
    void enterLocal(IRI::SmallObject *object, ICI::Variable *variable);
    IRI::BlockTables *getEnclosingBlock(NodeIterator position) const;
    void getEnclosingBlock(IRI::BlockTables *scope, std::vector<IRI::BlockTables *> &chain) const;
    Reg getOuterFunctionFP(IRI::SmallObject *target, NodeIterator position);
    bool isSecondParamCtorDtor(IRI::SmallObject *function) const;
    Expr nodePosition(NodeIterator node) const;
    std::pair<int, int> getExpressionPosition(NodeIterator node) const;
    void setExpressionPosition(NodeIterator node);
    ICI::DebugVariable *dbgResolve(NodeIterator node) const;
    void dbgBegVar(ICI::DebugVariable *variable);
    void dbgEndVar();
    void dbgSetRev(bool backOnly);
    void dbgEscape();
    void dbgInsert(ICI::InstIterator instruction, bool atFront);

    // Small shared operations.
    static uint32_t encodePlatformData(int space, bool flag) {
        return uint32_t(space) | (flag ? 0x80000000u : 0u);
    }
    Expr createExpr(unsigned value);
    void checkAddressOfVariable(Expr expression);

    // Results, temporaries and value movement.
    Result convertResult(Result r, NodeIterator node, EvaluateDirection direction);
    Result dereferenceResult(Result r, NodeIterator node);
    ICI::InstIterator storeValue(Result location, Reg value, NodeIterator node, bool isVolatile);
    Reg convertLValue2Poinetr(Result r, NodeIterator node, Reg destination);
    // A variable of the type's placement; an alignment given (an object's alignas) raises the
    // type's.
    ICI::Variable *addVariableFunction(IRI::TypeElem *type, const char *name, bool local,
                                       ICI::VariableBind bind, int alignment = 0);
    TempVariable addTemporaryVariable(IRI::TypeElem *type, ICI::VariableBind bind,
                                      NodeIterator node);
    // A local aligned above the frame's own alignment gets a slot that much larger, in which
    // it lives at the first address of its alignment; frameAddress gives where a local lives
    // (for such a local a register computed at run time, offset 0), frameLocation the same as
    // a location of the type spec.
    void alignInFrame(ICI::Variable *variable);
    void frameAddress(ICI::Variable *variable, NodeIterator node, Reg &base, Expr &offset);
    Result frameLocation(ICI::Variable *variable, TypeHelper::TypeSpec spec, NodeIterator node);
    Result getTemporaryAddress(TempVariable *temporary);
    // The target a value is built into when it holds a variable; otherwise own, made a new
    // temporary of the type.
    TempVariable *targetOrOwn(TempVariable *target, TempVariable &own, IRI::TypeElem *type);
    void beginFullExpression();
    void generateSetFullObject(NodeIterator node, Reg object);

    // Constants, literals, function addresses and static images.
    Result evaluateConstant(NodeIterator node);
    Result evaluateCharConstant(NodeIterator node);
    Result evaluateSizeof(NodeIterator node);
    Result evaluateStringConstant(NodeIterator node);
    ICI::Variable *placeConstant(IRI::SmallObject *object, IRI::TypeElem *type, Expr value);
    ICI::Variable *placeGlobalConstant(IRI::SmallObject *object, IRI::TypeElem *type);
    ICI::VariableBind determineStaticVarBinding(IRI::SmallObject *object, std::string &name);
    Result getFunMembAddress(IRI::SmallObject *function, Reg object, NodeIterator position,
                             bool markUsed, bool vectorForm);
    bool generateTryStaticInit(NodeIterator position, NodeIterator initialiser, IRI::TypeElem *type,
                               Reg destination, bool flag);
    void generateValueInitFromPattern(NodeIterator position, IRI::SmallObject *cls,
                                      Reg destination);
    // Zeroes the class object at the address: its zero pattern when it holds pointers to
    // members, else its bytes.
    // An arithmetic type: a fundamental one or an enumeration.
    bool isArithmetic(IRI::TypeElem *type);
    // A temporary of this type holds one value: not a class, an array or a member pointer.
    bool isScalarTemporary(IRI::TypeElem *type);
    void zeroClassObject(NodeIterator node, IRI::TypeElem *type, Reg address);
    bool generateClassValueInit(NodeIterator position, IRI::SmallObject *constructor,
                                Reg destination);
    // Records a local constant declared with a known value at the current position.
    void declareConstant(IRI::SmallObject *object);

    // Expressions.
    Result evaluate(NodeIterator node, EvaluateDirection direction);
    Result evaluateDataRef(NodeIterator node, EvaluateDirection direction);
    Result evaluateAddress(NodeIterator node);
    Result evaluateIndirection(NodeIterator node);
    Result evaluateUnOp(NodeIterator node, UnaryOp op);
    Result evaluatePredPostOp(NodeIterator node, EvaluateDirection direction, BinaryOp op,
                              bool prefix);
    Result evaluateAssignShiftOp(NodeIterator node, EvaluateDirection direction, ShiftOp op);
    Result evaluateAssignOp(NodeIterator node, EvaluateDirection direction, BinaryOp op);
    Result evaluateSelector(NodeIterator node, EvaluateDirection direction);
    Result evaluateComma(NodeIterator node, EvaluateDirection direction);
    Result evaluateSubscript(NodeIterator node);
    Result evaluateShiftOp(NodeIterator node, ShiftOp op);
    Result evaluateBinOp(NodeIterator node, BinaryOp op);
    Result evaluatePointerOffset(NodeIterator node, BinaryOp op);
    Result evaluateAdd(NodeIterator node);
    Result evaluateSub(NodeIterator node);
    Result evaluateAssign(NodeIterator node, EvaluateDirection direction);
    Result assignThroughCondition(NodeIterator node, EvaluateDirection direction);

    // Conversions and overloaded operators.
    Result evaluateTypeConv(NodeIterator node, EvaluateDirection direction);
    Result evaluateDynamicCast(NodeIterator node);
    bool checkOverloadOperator(NodeIterator node, Result *result);

    // Function bodies and control statements.
    void generate(IRI::SmallObject *object, NodeIterator definition);
    // The function's debug entry with its outermost lexical block, where debug entries are made.
    void addDebugEntry(IRI::SmallObject *object, const std::string &name);
    // The first block after the start block, with the entry instruction and the frame register,
    // at the position of the definition.
    void openEntryBlock(NodeIterator definition);
    void generateBlock(NodeIterator first, bool flag, NodeIterator constructor);
    void generateIf(NodeIterator node);
    void generateWhile(NodeIterator node);
    void generateFor(NodeIterator node);
    void generateDo(NodeIterator node);
    void generateSwitch(NodeIterator node);
    void generateReturn(NodeIterator node);
    // The value of a return of a class or a pointer to member, built in the return slot.
    void returnClass(NodeIterator node, NodeIterator operand, IRI::TypeElem *type);
    void generateLabel(NodeIterator node);
    void generateCase(NodeIterator node);
    void generateDefault(NodeIterator node);
    void generateGoto(NodeIterator node);
    void generateBreak(NodeIterator node);
    void generateContinue(NodeIterator node);
    void branchFullExpr(NodeIterator condition, ICI::Block **whenTrue, ICI::Block **whenFalse);
    // The header of a loop: the current block while it is still empty, else a new block
    // fallen into.
    ICI::Block *loopHeader(NodeIterator node);
    // The return type of a function type.
    IRI::TypeElem *returnTypeOf(IRI::TypeElem *functionType) const;

    // Conditions and branches: each ends the current block and leaves none.
    void branch(NodeIterator node, ICI::Block *whenTrue, ICI::Block *whenFalse);
    void branchCondition(NodeIterator node, ICI::Block *whenTrue, ICI::Block *whenFalse,
                         BinaryOp compare);
    void branchExpr(NodeIterator node, ICI::Block *whenTrue, ICI::Block *whenFalse);
    void branchAnd(NodeIterator node, ICI::Block *whenTrue, ICI::Block *whenFalse);
    void branchOr(NodeIterator node, ICI::Block *whenTrue, ICI::Block *whenFalse);
    Result evaluateBranch(NodeIterator node);
    // Ends the current block with a branch on the register, to whenTrue where it is not zero
    // and to whenFalse where it is, with both edges.
    void branchOn(Reg test, ICI::Block *whenTrue, ICI::Block *whenFalse, Expr at);
    // Tests the pointer against 0 and ends the current block with a branch on it, to a new
    // block whenSet where it is not null and to a new block whenNull where it is; whenSet
    // becomes the current block.
    void branchOnNotNull(TypeHelper::TypeSpec spec, Reg pointer, ICI::Block *&whenSet,
                         ICI::Block *&whenNull, NodeIterator node, Expr at);
    Result evaluateCondition(NodeIterator node, EvaluateDirection direction);

    // Parameters, block scopes and data defined inside functions.
    void createFunctionParameters(NodeIterator position);
    void generateStartBlock(NodeIterator start);
    void generateExceptionStartBlock(NodeIterator start);
    void generateEndBlock(NodeIterator end);
    IRI::BlockTables *generateLeaveBlock(NodeIterator position, IRI::BlockTables *from,
                                         IRI::BlockTables *to, bool remove);
    void addVariableToDestroy(Reg address, TempVariable *object, NodeIterator position);
    // The innermost open scope of the statement being generated, kept at hand by the scope
    // records.
    IRI::BlockTables *currentScope() const {
        return blockObjects.empty() ? nullptr : blockObjects.back().scope;
    }
    void generateData(NodeIterator node, bool inner);
    // The run-time initialisation of a variable of static storage from the definition's
    // initialiser, at the end of the current block.
    void addInitGlobalVariable(ICI::Variable *variable, IRI::SmallObject *object, NodeIterator node,
                               IRI::TypeElem *type, IRI::SmallObject *constructor,
                               IRI::TypeElem *referenceType, ICI::Variable *referenceTemporary,
                               bool inner);
    using InitCallback = void (FunctionGenerator::*)(NodeIterator, IRI::TypeElem *, Reg);
    void generateInit(NodeIterator node, NodeIterator init, IRI::TypeElem *type, Ctor ctor,
                      Result destination, int argumentLimit, bool noCopy, InitCallback callback,
                      ICI::VariableBind bind, TempVariable *temporary, IRI::SmallObject *object);
    void generateInitArray(NodeIterator node, NodeIterator init, IRI::TypeElem *type, Ctor ctor,
                           Reg address, InitCallback callback, ICI::VariableBind bind,
                           TempVariable *temporary, IRI::SmallObject *object);
    // The destructor calls of a scope's objects, and what a function beginning or a class
    // initialiser needs: the calls of constructors and destructors.
    void destruction(ICI::ArenaVector<TempVariable> &objects, ICI::Variable *table,
                     NodeIterator position);
    // Destroys one temporary of the full expression at once: the one stored in the variable,
    // or the latest when it is null.
    void removeTemporaryVariable(NodeIterator node, ICI::Variable *variable);
    // The frame location of the object field of an object table's entry.
    Expr objectField(ICI::Variable *table, int index);
    void generateFunctionBeginning(NodeIterator definition);
    void generateInitClass(NodeIterator node, NodeIterator init, IRI::TypeElem *type, Ctor ctor,
                           Reg address, int argumentLimit, bool noCopy, InitCallback callback,
                           ICI::VariableBind bind, TempVariable *temporary,
                           IRI::SmallObject *object);
    bool generateExceptionSpecCatches(IRI::SmallObject *function, ICI::Variable **info);
    void removeTryBlock(NodeIterator position, ICI::Variable *tryBlock);
    void generateExceptionInitTable(ICI::Variable *table, int size, int flag,
                                    NodeIterator position);
    void generateExceptionDestroyTable(ICI::Variable *table, NodeIterator position);
    void generateExceptionDelObject(ICI::Variable *table, int index, NodeIterator position);

    // Calls: the call expression, its written arguments, the call instruction and the copy of
    // one object into another.
    Result evaluateCall(NodeIterator node, EvaluateDirection direction);
    bool checkBuiltinFunction(NodeIterator node, IRI::SmallObject *function, Result *result);
    void calculateCallArguments(NodeIterator holder, IRI::TypeElem *functionType,
                                CallArguments &arguments, int limit, bool noCopy, int index);
    Result callFunction(Result callee, NodeIterator position, IRI::TypeElem *returnType,
                        const CallArguments &arguments, unsigned short convention,
                        TempVariable *resultTemporary, IRI::SmallObject *function);
    void callCopyCtor(IRI::TypeElem *type, IRI::SmallObject *copyConstructor, NodeIterator position,
                      Reg destination, Reg source, TempVariable *temporary);

    // Inline expansion: the weight of a type, the rating of a node with what hangs below and
    // after it, the decision for a call of a function, and the expansion of its body into a
    // caller between the caller's current block and a continuation block.
    int rateInline(IRI::TypeElem *type) const;
    int rateInline(NodeIterator node) const;
    bool rateInline(IRI::SmallObject *callee);
    void generateInline(IRI::SmallObject *object, FunctionGenerator *caller,
                        ICI::ParamList &parameters, Reg result, ICI::Block *continuation);
    // An assembler statement: one inline-assembly instruction in a block of its own.
    void generateAsm(NodeIterator statement);
    // Whether an assembler statement of the function's body names the object.
    bool namedInAssembly(IRI::SmallObject *object);

    // Variable-length arrays: a bound computed where its declaration stands, kept for the sizes
    // that name it; the storage of an array object taken from the stack where its declaration
    // is reached; the stack given back where a scope that holds such storage is left; the size
    // of a type at run time, in address units of its memory space, typed unsigned int.
    void generateArrayBound(NodeIterator dimension);
    void declareVariableArray(NodeIterator node, IRI::SmallObject *object, IRI::TypeElem *type);
    void releaseVariableArrays(IRI::BlockTables *scope, NodeIterator position, bool remove);
    void saveStackTop(NodeIterator position);
    // One of the two texts that move the stack top, in a block of its own.
    void stackText(const char *text, ICI::Variable *slot, NodeIterator position);
    Reg variableSize(IRI::TypeElem *type, NodeIterator node);
    bool hasVariableSize(IRI::TypeElem *type) const;
    // The address of a variable-length array object, null for any other object.
    ICI::Variable *variableArrayStart(IRI::SmallObject *object) const;

    // Complex values: the two parts in registers of the real type under the complex one.
    struct ComplexValue {
        Reg re = 0;
        Reg im = 0;
        TypeHelper::TypeSpec s;
    };
    bool isComplex(IRI::TypeElem *type) const;
    TypeHelper::TypeSpec complexPart(IRI::TypeElem *type) const;
    IRI::TypeElem *fundamentalOf(TypeHelper::TypeSpec s) const;
    // A complex node, or a real or truth value of complex operands: its code, with result set,
    // and true; false for a node the other handlers take (a complex object's location and a
    // call among them). A complex value asked for as a value is the address of an object
    // holding it, as a class value is.
    bool evaluateComplex(NodeIterator node, EvaluateDirection direction, Result *result);
    // ++ or -- on a complex object: the value of the expression, with the object's address.
    ComplexValue complexStep(NodeIterator node, Reg *address);
    // return of a complex value: stored through the hidden result slot.
    void returnComplex(NodeIterator node, NodeIterator operand, IRI::TypeElem *type);
    ComplexValue complexValue(NodeIterator node);
    Reg complexAddress(NodeIterator lvalue);
    ComplexValue loadComplex(Reg address, TypeHelper::TypeSpec s, NodeIterator node);
    void storeComplex(Reg address, const ComplexValue &value, NodeIterator node);
    ComplexValue convertComplex(const ComplexValue &value, TypeHelper::TypeSpec to,
                                NodeIterator node);
    ComplexValue complexArithmetic(int tag, const ComplexValue &left, const ComplexValue &right,
                                   NodeIterator node);
    Result complexToScalar(NodeIterator node);
    // c ? a : b of a complex type s: the arm's parts in the same two registers.
    ComplexValue complexCondition(NodeIterator node, TypeHelper::TypeSpec s);
    // 1 or 0 in the type given: whether the values are equal (equal set) or differ.
    Reg complexEquality(ComplexValue left, ComplexValue right, bool equal,
                        TypeHelper::TypeSpec target, NodeIterator node);
    // An int, 1 or 0: the truth of a complex == or != or of a complex value (not 0).
    Reg complexTruth(NodeIterator node);

    // Constructors and destructors: the call on an object at an address, the beginning of a
    // constructor or destructor with its bases, members and virtual bases, the registration of
    // constructed objects for destruction, and the function that destroys one array element.
    void callCtorDtor(Ctor ctor, NodeIterator position, Reg object, NodeIterator arguments,
                      int limit, bool noCopy, unsigned second, TempVariable *temporary);
    void generateCtorInit(NodeIterator list, bool skipList);
    // A virtual destructor asked to free its object (bit value 2 of "__virtual") calls the
    // class's deallocation function on the object's address.
    void generateDeletingEpilogue(NodeIterator position, Reg object);
    // Calls the deallocation function on the destroyed object, with the size of this class where
    // it takes one.
    void callDeallocation(IRI::SmallObject *deallocation, NodeIterator position, Reg object);
    // Answers the address of the base it built (0 when it built nothing).
    Reg generateInitBase(NodeIterator init, IRI::SmallObject *base, Reg self);
    void generateInitVirtual(NodeIterator list, Reg self);
    // Tests the bits of the mask in the "__virtual" flag (the mask the first operand of the and
    // where maskFirst) and ends the current block with a branch on them, to a new block where
    // one is set, which becomes the current block; returns the new block where none is.
    ICI::Block *branchOnVirtualFlag(unsigned mask, bool maskFirst, Expr at);
    void generateInitMember(NodeIterator init, IRI::SmallObject *member, Reg self);
    void zeroInitMember(IRI::TypeElem *type, int space, TypeHelper::TypeSpec s, bool bitField,
                        Reg self, Expr offset, NodeIterator init);
    // The one-argument form of a destructor that the run time calls: the vector form destroys a
    // complete object ("__vector"), the subobject form a base without its virtual bases
    // ("__subobject"); either is the destructor itself when it takes no "__virtual".
    void generateVectorDtor(IRI::SmallObject *destructor, bool completeObject = true);
    Result subobjectDtorAddress(IRI::SmallObject *destructor);
    void addArrayToDestroy(Reg address, TempVariable *object, NodeIterator position);
    void addTemporaryToDestroy(TempVariable *object, NodeIterator position);
    // Temporaries built from a brace list, and the elements of an array new-expression.
    Reg initTemporaryAggregate(NodeIterator node, TempVariable *temporary);
    void generateArrayNewElemInit(NodeIterator node, IRI::TypeElem *type, Reg base, Reg offset,
                                  Reg step, Reg scratch);

    // Adjustor stubs of virtual-table slots, and a pointer moved along a base path (through
    // its virtual-base pointer when it crosses one).
    void generateStub(const HighCodeGenerator::StubInfo &info);
    Reg adjustThroughPath(Reg value, IRI::BDHashElem *path, NodeIterator position);

    // Handlers of later work; they fail as not available when reached.
    Result evaluateBuiltinVaArg(NodeIterator node, IRI::SmallObject *function);
    Result evaluateBuiltinVaArgRev(NodeIterator node, IRI::SmallObject *function);
    Result evaluateThrow(NodeIterator node);
    // A constructor's base or member of the type, just built at the address, is destroyed by an
    // exception that leaves the constructor from there on; a base is destroyed as a base.
    // Registration takes the next entry of the innermost table, or the entry given.
    void registerBuiltSubobject(IRI::TypeElem *type, Reg address, NodeIterator position,
                                bool base = false, int entry = -1);
    // Reserves the entry of a virtual base of the type that a constructor builds only for a
    // complete object, with no object yet (-1 when none is needed).
    int reserveVirtualBaseEntry(IRI::TypeElem *type, NodeIterator position);
    // throw; : the exception of the innermost handler thrown again.
    void generateRethrow(NodeIterator position);
    Result evaluatePtrMemb(NodeIterator node, TempVariable *temporary);
    Result evaluateNew(NodeIterator node);
    Result evaluateDelete(NodeIterator node);
    Result evaluateTypeid(NodeIterator node);
    Result evaluateCompoundLiteral(NodeIterator node);
    void generateInnerData(NodeIterator node);
    Result getInnerFunctionStub(IRI::SmallObject *function, NodeIterator position);
    // Inner functions: generated on first use, with the generator of the enclosing function
    // found along the chain of outer generators; the stub that stands for an inner function's
    // address, made at the enclosing function's entry.
    ICI::Function *getInnerFunction(IRI::SmallObject *function);
    void generateInnerFunction(IRI::SmallObject *function, FunctionGenerator *outer);
    Expr generateInnerFunctionStub(IRI::SmallObject *function);
    FunctionGenerator *enclosingGenerator(IRI::SmallObject *inner);
    void startInitGlobalVariable(int core);
    void finishInitGlobalVariable();
    // Builds the destructor node of a static object and registers it at the current position.
    void addDestroyGlobalVariable(ICI::Variable *variable, IRI::SmallObject *object,
                                  NodeIterator position, IRI::TypeElem *type,
                                  IRI::SmallObject *destructor);
    // Calls a function of the run-time library, declared as an external when first used, with
    // the argument words the contract gives it; answers the result register (0 for none).
    Reg callRuntime(RuntimeName name, const ICI::ParamList &arguments, int platformData,
                    Type resultType, NodeIterator position);
    ICI::Variable *generateExceptionCreateTable();
    void extendCurrentBlockExceptionTable(IRI::TypeElem *type, NodeIterator node);
    // The exception records: objects entered into and released from an object table, an object
    // of the innermost block registered, the record of an object to destroy, and the try block
    // entered before a try statement's body, a throw list's region or a new-expression's
    // construction (with the dispatch block and the register of the handler number).
    void generateExceptionAddObject(ICI::Variable *table, int index, IRI::SmallObject *destructor,
                                    Reg object, NodeIterator position, bool subobject = false);
    void generateExceptionInitData(NodeIterator position, IRI::TypeElem *type, Reg object);
    TempVariable gatherExceptionInfo(IRI::SmallObject *object, ICI::Variable *variable, int count,
                                     IRI::TypeElem *type);
    ICI::Variable *generateExceptionTryEntry(NodeIterator position, ICI::Variable *catchTypes,
                                             ICI::Block **dispatch, Reg *selector);
    // A catch-types record of a kind listing the types (null: any exception).
    ICI::Variable *newCatchTypes(const char *kind, int space,
                                 const std::vector<IRI::TypeElem *> &caught);
    // A word of the run-time library read or written at its label.
    Reg loadRuntimeWord(RuntimeName name, int platformData, Expr at);
    void storeRuntimeWord(RuntimeName name, int platformData, Reg value, Expr at);
    // A try statement with its handlers (constructor: the definition whose beginning runs inside
    // the try, or no node), and the start of a handler.
    void generateTry(NodeIterator node, NodeIterator constructor);
    void generateExceptionInitCatch(NodeIterator position, IRI::TypeElem *type,
                                    ICI::Variable *variable, IRI::SmallObject *object);
    void endFullExpression(NodeIterator node, bool flag);

    // The owner's services.
    AllTTT &tt() const { return *tree; }
    TypeHelper &types() const { return highCodeGenerator->typeHelper(); }
    ICI::InstGenerator &gen() const { return highCodeGenerator->instGenerator(); }
    ICI::CompilationUnit &unit() const { return *highCodeGenerator->getCompileUnit(); }
    ICI::ExprTab &exprs() const { return *function->exprTable(); }
    // The memory space of the function being generated.
    int functionSpace() const { return int(function->getPlatformData() & 0x7FFFFFFFu); }
    // The type spec of the pointer operand type.
    static TypeHelper::TypeSpec pointerSpec() { return TypeHelper::TypeSpec{10, 0}; }
    TypeHelper::TypeSpec typeSpecOf(IRI::TypeElem *type) const {
        return types().getTypeSpec(type, types().getMemSpec(type));
    }

    // The state, in the order of the generator's description.
    HighCodeGenerator *highCodeGenerator;
    AllTTT *tree;
    bool globalInit;
    bool vectorDtorMode = false;
    const HighCodeGenerator::StubInfo *stub = nullptr;
    // A stub's parameters in calling order with the way each is passed: the stub hands them on
    // to its target.
    std::vector<std::pair<ICI::Variable *, TypeHelper::TypeSpec>> stubParameters;
    ICI::Function *function = nullptr;
    IRI::SmallObject *functionObject = nullptr;
    ICI::Block *currentBlock = nullptr;
    Reg framePointer = 0;
    std::unique_ptr<MMF::Arena> arena;
    std::map<IRI::SmallObject *, ICI::Variable *> locals;
    // The locals aligned above the frame's alignment, with their alignment.
    std::map<ICI::Variable *, int> frameAligned;
    // The objects the body's assembler statements name, gathered on first use.
    std::unique_ptr<std::set<IRI::SmallObject *>> assemblyNames;
    FullExpression fullExpression;
    std::map<IRI::SmallObject *, ICI::Block *> labels;
    ICI::Block *breakBlock = nullptr;
    IRI::Node *breakNode = nullptr;
    ICI::Block *continueBlock = nullptr;
    IRI::Node *continueNode = nullptr;
    ICI::JumpTargetList *switchTargets = nullptr;
    std::map<IRI::SmallObject *, TrueConstant *> trueConstants;
    std::vector<ICI::DebugLexicalBlock *> lexicalBlocks;
    std::vector<BlockObjects> blockObjects;
    ICI::Variable *returnVariable = nullptr;
    ICI::Variable *virtualFlagVariable = nullptr;
    FunctionGenerator *inlineCaller = nullptr;
    ICI::Block *inlineExitBlock = nullptr;
    Reg inlineResult = 0;
    ICI::ParamList *inlineArguments = nullptr;
    Expr forcedPosition = 0;
    FunctionGenerator *outerGenerator = nullptr;
    ICI::Variable *outerFrameVariable = nullptr;
    std::map<IRI::SmallObject *, Expr> innerFunctionStubs;
    ICI::Block *entryBlock = nullptr;
    ICI::InstIterator entryPoint;
    NodeIterator substitutedNode;
    Result substitutedResult;
    ICI::Variable *throwListTryBlock = nullptr;
    // The storage of the variable-length arrays alive at the point being generated, in the
    // order of their declarations: each starts where the one before it ends (or at the stack top
    // the function had on entry) and ends where the stack top is set.
    struct VariableArray {
        IRI::BlockTables *scope = nullptr;
        ICI::Variable *start = nullptr;
        ICI::Variable *end = nullptr;
    };
    std::vector<VariableArray> variableArrays;
    std::map<IRI::SmallObject *, ICI::Variable *> variableArrayStarts;
    ICI::Variable *stackTopOnEntry = nullptr;
    // The value of each variable bound computed so far, by the bound's expression.
    std::map<IRI::Node *, ICI::Variable *> arrayBounds;
    std::deque<DbgState *> dbgStates;
    // The labels of the blocks this generator entered, in order. Every local is defined in each
    // block entered after it joined the locals, so the locals share this log rather than each
    // holding a copy; it lives in the unit's arena, as the variables do.
    ICI::DefinedBlockLog *blockLog = nullptr;

private:
    // One variable-argument fetch: the register with the argument pointer's address, the wanted
    // type, its argument slot, and whether the slot holds the argument's address.
    struct VaArgument {
        Reg pointerAddress = 0;
        IRI::TypeElem *wanted = nullptr;
        TypeHelper::Placement slot;
        bool byAddress = false;
    };
    VaArgument startVaArgument(NodeIterator node);
    // The size of the count in front of an array of a class with a destructor; the size
    // argument of a deallocation function that takes one, made only when it does.
    int arrayCookieSize() const;
    void appendDeallocationSize(IRI::SmallObject *function, CallArguments &arguments,
                                const std::function<Reg()> &size);
    Result finishVaArgument(const VaArgument &argument, Reg address);

    // The operands of a compound assignment: the right operand's value, the left operand's
    // location and old value, and the left type.
    struct CompoundOperands {
        Reg right = 0;
        Result location;
        Reg value = 0;
        IRI::TypeElem *leftType = nullptr;
    };
    CompoundOperands compoundOperands(NodeIterator node);
    Result storeCompound(NodeIterator node, EvaluateDirection direction,
                         const CompoundOperands &operands, Reg value);

    // Emits through the instruction generator and records the instruction for debug tracking.
    Reg loadConstant(TypeHelper::TypeSpec s, Expr value, NodeIterator node, bool track = true);
    Reg convertValue(Reg value, TypeHelper::TypeSpec from, TypeHelper::TypeSpec to,
                     NodeIterator node);
    // The size of a type in address units of its own memory space.
    int sizeOf(IRI::TypeElem *type) const;
    // A register with the size of the type in operand type s, computed at run time for a
    // variable-length array; 0 when the size is one address unit. track as for loadConstant.
    Reg scaleOf(IRI::TypeElem *type, TypeHelper::TypeSpec s, NodeIterator node, bool track = true);
    // The size a copy of an object of the type moves: a class without its virtual bases.
    int copySize(IRI::TypeElem *type) const;
    bool savesBits(const Result &location) const;
    // A class type whose destructor is not trivial.
    bool needsDestructor(IRI::TypeElem *type) const;
    // Copies a constant image into the object at the destination.
    void copyImage(ICI::Variable *image, NodeIterator node, IRI::TypeElem *type, Reg destination);
    // The image of a pointer to member, and the address of a virtual function read from an
    // object's virtual table: both need the run-time records.
    bool memberPointerImage(NodeIterator position, NodeIterator initialiser, IRI::TypeElem *type,
                            Reg destination);
    Reg memberPointerAddress(NodeIterator node);
    // Conversions that call a converting constructor or a conversion function, that build a
    // class or pointer-to-member temporary, and member-pointer adjustments; an overloaded
    // operator generated as a call.
    Result callConversion(NodeIterator node, EvaluateDirection direction,
                          IRI::SmallObject *function);
    Result temporaryConversion(NodeIterator node, EvaluateDirection direction, IRI::TypeElem *type);
    Result memberPointerConversion(NodeIterator node, EvaluateDirection direction);
    bool overloadedOperatorCall(NodeIterator node, Result *result);
    Result virtualFunctionAddress(IRI::SmallObject *function, Reg object, NodeIterator position);
    // The address a call through a pointer to member function calls, read from the pointer's
    // record: from the object's virtual table for a virtual function, else the record's own;
    // the object pointer is adjusted in place.
    Result memberFunctionAddress(NodeIterator memberPointer, Reg &object, NodeIterator node);
    Result classConversion(NodeIterator node, EvaluateDirection direction, IRI::TypeElem *from,
                           IRI::TypeElem *to);
};

// The declared type of the object parameter of a member function: the first object of its
// block, or a pointer to its class while it has no block.
IRI::TypeElem *objectParameterType(AllTTT &t, IRI::SmallObject *function);

} // namespace QOR::HCG
