// The constant evaluator: the evaluator object with its call contexts and value blocks, the
// entry points through which the front end asks for the value of an expression (array bounds,
// case labels, enumerators, bit-field widths, conditions, static initialisers), the truncation
// of 64-bit values to the target's integer types, and the integer literal nodes and texts made
// from computed values.

#pragma once

#include "compiler/tree/ConstValues.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>
#include <vector>

namespace QOR::FEC {

// Types the tree and evaluates it; a value of kind 0 when it is not constant.
IRI::general_type iCalculateTree(IRI::Node *node, bool asLvalue, bool checkMode,
                                 IRI::general_type *target, IRI::SmallObject *member, bool ignored);
bool EQGeneralTypeValues(const IRI::general_type &a, const IRI::general_type &b);

// The answers of integralConstExpression.
enum IntegralConstAnswer : int {
    ICE_NOT_CONSTANT = 0,
    ICE_CONSTANT = 1,  // the value is stored
    ICE_DEPENDENT = 6, // type- or value-dependent
};
// Types and evaluates an integral constant expression (error 767 when it is none and report is
// set); target is the type the value is converted to, or null.
int integralConstExpression(IRI::Node *node, int64_t *value, bool report, IRI::TypeElem *target);
// The literal tag of a fundamental type's constants, 0 for a type without one.
IRI::NodeTag determineIntConstNodeType(IRI::TypeElem *type);

// ---- Values ----

// The states of a value.
enum GTState : int32_t {
    GS_INTEGRAL = 0,      // usable where an integral constant is required
    GS_ARITHMETIC = 1,    // went through floating point
    GS_ADDRESS = 2,       // addresses, member pointers and object images
    GS_INDETERMINATE = 3, // the kind is known, the value is not
};

// Address sub-kinds beyond the tree's own two (12 and 13).
constexpr uintptr_t GT_BASE_TYPEID = 14;
constexpr uintptr_t GT_BASE_BLOCK = 15;

// The words of an address part.
enum AddressWord : int {
    AW_BASE = 0,          // sub-kind
    AW_TARGET_OFFSET = 1, // in target addressable units
    AW_HOST_OFFSET = 2,   // in bytes of the value image, -1 when not known
    AW_ARRAY_TYPE = 3,    // the array whose element is designated
    AW_ARRAY_OFFSET = 4,
    AW_OBJECT = 5,
    AW_OBJECT_TYPE = 6,
    AW_BLOCK = 7, // an evaluator value block
};

// The nesting limit of evaluation steps.
constexpr int32_t NESTING_LIMIT = 200;
// The limit of evaluation steps of one entry-point call: a deep but finite recursion stays
// within the nesting limit and still could take exponential time.
constexpr int32_t STEP_LIMIT = 1000000;

// Nesting depth of evaluation steps, and the steps taken by the outermost evaluation.
extern int32_t cnt;
extern int32_t steps;
// The evaluator's option word, 0xEBD after InitConstExpression.
extern int32_t cexpr_flag;

// One row per truncated integer type: {type code, value bits, signed}.
struct TypeSizeRow {
    IRI::TPCODE code;
    int32_t bits;
    bool isSigned;
};
constexpr int TYPE_SIZE_ROWS = 14;
extern TypeSizeRow TypeSize[TYPE_SIZE_ROWS];
void fillTagTypeSize();

// A value block: an 8-byte header, then the value image.
struct ValueBlock {
    int32_t length; // bytes built, 0 once the block's context has ended
    uint8_t indeterminate;
    uint8_t unused[3];
    char *image() { return reinterpret_cast<char *>(this) + 8; }
};

class CalculateTree;

// A call context: the blocks allocated while it is current die when it ends.
class CallContext {
public:
    explicit CallContext(CalculateTree *tree);
    ~CallContext();
    CallContext(const CallContext &) = delete;
    CallContext &operator=(const CallContext &) = delete;

    std::vector<ValueBlock *> blocks;
    CalculateTree *tree;
    CallContext *previous;
};

// Increments cnt for its lifetime.
class Counter {
public:
    Counter() { ++cnt; }
    ~Counter() { --cnt; }
    Counter(const Counter &) = delete;
    Counter &operator=(const Counter &) = delete;
};

// Remembers a flag and writes it back when destroyed.
class IgnorSentinel {
public:
    explicit IgnorSentinel(bool &flag) : flag_(flag), saved_(flag) {}
    ~IgnorSentinel() { flag_ = saved_; }
    IgnorSentinel(const IgnorSentinel &) = delete;
    IgnorSentinel &operator=(const IgnorSentinel &) = delete;

private:
    bool &flag_;
    bool saved_;
};

// Marks a constructor (none when null) as being examined for its lifetime, so that a delegation
// that comes back to it is found: error 860 instead of a recursion down to the nesting limit.
class BeingChecked {
public:
    explicit BeingChecked(IRI::SmallObject *constructor);
    ~BeingChecked();
    BeingChecked(const BeingChecked &) = delete;
    BeingChecked &operator=(const BeingChecked &) = delete;

private:
    IRI::SmallObject *constructor_;
};

class CalculateTree {
public:
    explicit CalculateTree(bool checkMode);
    ~CalculateTree();
    CalculateTree(const CalculateTree &) = delete;
    CalculateTree &operator=(const CalculateTree &) = delete;

    // One complete evaluation with this evaluator.
    IRI::general_type iCalculateTree(IRI::Node *node, bool asLvalue, IRI::general_type *target,
                                     IRI::SmallObject *member, bool ignored);
    // One evaluation step.
    IRI::general_type xCalculateTree(IRI::Node *node, bool asLvalue, IRI::general_type *target);

    ValueBlock *allocTemporary(IRI::TypeElem *type, CallContext *context, IRI::general_type *value,
                               bool notOwned);
    bool getTemporary(IRI::TypeElem *type, ValueBlock *block, IRI::general_type &value,
                      bool asLvalue);
    void setBuiltLength(IRI::general_type &value, int32_t n);
    IRI::general_type setConstructed(IRI::SmallObject *object);
    bool finalCheck(IRI::general_type &value, bool report);
    bool validityCheck(IRI::TypeElem *type, IRI::general_type &value, int32_t extent);
    // Turns an address into what it designates, in place.
    void dereference(IRI::TypeElem *type, IRI::general_type &value, bool asLvalue,
                     bool onlyReference, bool skipRefsFlag);
    // Selects a data member of an lvalue (moving the address) or of an object image (reading
    // the member), in place; the offsets are those of the member's class in the object's.
    void calculateMemberAccess(bool asLvalue, IRI::general_type &value, IRI::SmallObject *member,
                               int32_t staticOffset, int32_t innerOffset, bool noUnionCheck);

    bool checkMode;
    std::vector<ValueBlock *> temporaries;
    bool evaluateAll = false;
    IRI::SmallObject *constructed = nullptr;
    int32_t builtLength = 0;
    CallContext *current = nullptr;
    CallContext base;

private:
    IRI::general_type operands(IRI::Node *node, bool asLvalue, IRI::general_type *target);
    IRI::general_type name(IRI::Node *node, bool asLvalue);
    IRI::general_type conversion(IRI::Node *node, IRI::general_type *place);
    IRI::general_type memberSelection(IRI::Node *node, bool asLvalue);

public:
    // Binds each parameter of function to a block holding its argument's value; 0 when an
    // argument is not constant, 6 when one is dependent or there is no function, 10 when bound,
    // 11 when an argument is indeterminate (nothing bound). The caller keeps the blocks the
    // parameters held before (BlockRestore).
    // object, when given, is the address bound to a member function's object parameter.
    int setFunctionParameters(IRI::SmallObject *function, IRI::Node *call,
                              IRI::general_type *object = nullptr);
    // Makes the object pointer of a member call from an address or an object image, in place.
    void hoistToThis(IRI::general_type &value, bool isAddress);
    // Where a call's class result is built: where the caller wants it, or in a block of its own
    // (own) when the caller gives no place.
    IRI::general_type *classResultPlace(IRI::TypeElem *result, IRI::general_type *target,
                                        IRI::general_type &own);
    // Evaluates the single returned expression of a bound constexpr function.
    IRI::general_type calculateFunction(IRI::SmallObject *function, IRI::general_type *target);
    // A call of a constexpr function: its arguments bound, its body evaluated; object is the
    // object expression of a member call.
    IRI::general_type callFunction(IRI::Node *call, IRI::SmallObject *function,
                                   IRI::general_type *target, IRI::Node *object = nullptr);
    // The same binding over the argument expressions given.
    int setFunctionParameters(IRI::SmallObject *function, const std::vector<IRI::Node *> &arguments,
                              IRI::general_type *object);

    // A constructor call or the construction a node names (a call, a conversion, a member
    // initialiser, a return, a declaration, or a constructor definition under examination): the
    // object's image (kind 8), built at target when given, else in a block of its own. report
    // asks for error 843 at the first member initialiser that is not constant.
    IRI::general_type calculateConstr(IRI::Node *node, IRI::general_type *target, bool report,
                                      bool extraFlag);
    // calculateConstr where a call of a function that may not be evaluated gives kind 0.
    IRI::general_type calculateClassInit(IRI::Node *node, IRI::general_type *target, bool report,
                                         bool extraFlag);
    // A braced list built as an object of the type at target, or in a block of the
    // evaluator's own: the object's image, or its lvalue when asked.
    IRI::general_type aggregateValue(IRI::TypeElem *type, IRI::Node *list, bool asLvalue,
                                     IRI::general_type *target);
    // Moves an element address built during aggregate initialisation to element index.
    void calculateArrayElemRef(IRI::general_type &value, IRI::TypeElem *elementType, int64_t index);

private:
    IRI::general_type constructMembers(IRI::SmallObject *constructor, IRI::Node *list,
                                       IRI::general_type &image, IRI::general_type &place,
                                       bool report);
};

// A class object built by a constructor call node with a fresh evaluator; kind 0 when it is not
// constant.
IRI::general_type iCalculateClassInit(IRI::Node *node, IRI::general_type *target);
// The default initialisation of a class object by its constructor; target, when given, moves
// past the object.
IRI::general_type iCalculateDefaultClassInit(IRI::SmallObject *constructor,
                                             IRI::general_type *target, IRI::Node *positionNode);

// The word an image of a union holds for its active member: the member's place among the
// union's data members; -1 for no member of a union.
int32_t unionMemberWord(IRI::SmallObject *member);

// The images of constant objects hold no host words, so the address a cell of pointer or
// reference type was initialised with is kept beside the image, under the cell's place: the
// initialiser engine keeps it there, and reading the cell answers it. A new compilation starts
// with none.
void keepImageAddress(char *cell, const IRI::general_type &address);

// The value an image holds for the type (the tree's CValueToGT), or the address kept for its
// cell; an integer of a signed type is read back with its sign.
IRI::general_type readImage(IRI::TypeElem *type, char *memory, int offset, IRI::SmallObject *object,
                            bool indeterminate);

// The lvalue of a whole block.
IRI::general_type createTemporaryGT(IRI::TypeElem *type, ValueBlock *block);

// The evaluator's own answer of one evaluation, and its 32-bit form: the value of an integral
// constant expression or a truncated real; 3 after error 150.
IRI::general_type rCalculateTree(CalculateTree *tree, IRI::Node *node, bool asLvalue,
                                 IRI::general_type *target, IRI::SmallObject *member);
int64_t vCalculateTree(IRI::Node *node);
int64_t CalculateEnumerator(IRI::Node *node);
// The value as literal text; the value's kind.
int sCalculateTree(char *buffer, IRI::Node *node, bool skipNotIntegral);

// ---- Checks of constexpr declarations ----

// What a delegating or forwarding constructor's definition builds its object through: the one
// entry of its initialiser list, or the call its body returns; null for neither.
IRI::Node *forwardedConstruction(IRI::Node *definition);

// Whether a constexpr object passes its checks (true for one not marked constexpr); a failing
// object loses its constexpr mark. The diagnostics are reported when report is set.
bool checkConstexpr(IRI::SmallObject *object, bool report, bool declarationOnly);
// The same for the object a definition node names; true for none and for a destructor.
bool checkConstexpr(IRI::Node *node, bool report, bool declarationOnly);
// The check without taking the mark away.
bool checkConstexpr0(IRI::SmallObject *object, bool report, bool declarationOnly);

// ---- Integer constants and literal text ----

// The value of an integer literal's text (decimal, octal, hexadecimal or binary, with any
// suffix), modulo 2 to the 64th.
int64_t literalTextValue(const char *text);
// Truncates value to the integer type; true when that changed it in a way worth a warning.
bool x64cut(int64_t *value, IRI::TypeElem *type);
// The same for the node's type, with warning 261 at the node.
bool x64cut(int64_t *value, IRI::Node *node);
// An integer literal node of the type; a conversion node over an int literal for the types
// without literals of their own.
IRI::Node *CreateIntConstNode(const char *text, IRI::TypeElem *type, IRI::Node *node, bool reuse);
IRI::Node *CreateIntConstNode(int64_t value, IRI::TypeElem *type, IRI::Node *node, bool reuse);
// Decimal text of a value of the type; buffer holds X64TOA_BUFFER_SIZE characters.
void getGTLiteral(char *buffer, int64_t value, IRI::TypeElem *type);
int getGTLiteralInt(char *buffer, IRI::general_type &value, IRI::TypeElem *type,
                    bool skipNotIntegral);
// The indeterminate value of a type.
IRI::general_type generateDefaultGeneralValue(IRI::TypeElem *type);
// ---- Paths of addresses ----

// The path walk: the innermost node of a path, and the step that wraps a node (null at the end).
struct PTRComparison {
    static IRI::Node *sink(IRI::Node *node);
    static IRI::Node *prev(IRI::Node *node);
};
// Where the dialect orders addresses by their paths: the value's path begins, takes an index
// step of offset target units, takes a member step, or is dropped.
void createPath(IRI::general_type &value);
void addIndexToPath(IRI::general_type &value, int32_t offset);
void addMemberToPath(IRI::general_type &value, IRI::SmallObject *member);
void clearPath(IRI::general_type &value);
// Orders two addresses into one object by their paths for the relational or equality
// operator; the answer (an integer, or not constant) is written into left.
void comparePtr(IRI::general_type &left, IRI::general_type &right, IRI::NodeTag op,
                IRI::TypeElem *leftType, IRI::TypeElem *rightType);

// Type equality up to cv-qualifiers at every level.
bool EQTypesModCV(IRI::TypeElem *a, IRI::TypeElem *b);
// The value of a __offsetof call; kind 0 for any other node.
IRI::general_type check_offsetof(IRI::Node *node, bool asLvalue);

} // namespace QOR::FEC
