// String initialisers and compound literals: character arrays initialised by string literals
// (element types, lengths, the cut of a long literal in C, the characters in a constexpr value
// image, and the split of a placed literal into its characters when a designator overrides one
// of them), and C99 compound literals, whose hidden object the initialiser engine initialises.

#include "compiler/front/semantics/DataProcess.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

#include <cstring>
#include <vector>

namespace QOR::FEC {

using namespace IRI;

namespace {

// Bytes per code unit of a string literal's record.
int unitSize(Node *string) {
    // Any other tag, N_STRING included, counts as one byte per unit, so the result means something
    // only for a node already known to be a string literal.
    switch (Type(string)) {
    case N_STRING16:
        return 2;
    case N_STRING32:
    case N_WSTRING:
        return 4;
    default:
        return 1;
    }
}

const TreeString *record(Node *string) { return static_cast<const TreeString *>(Semantic(string)); }

// Code unit i of a literal: narrow units sign-extended, wider ones zero-extended.
int64_t unitAt(Node *string, int i) {
    // The index is not checked here; callers keep i below the unit count. The wider units are read
    // with memcpy because the record's bytes need not be aligned for them. A narrow byte 0xE9
    // gives -23, while a 16-bit unit 0xFFFF gives 65535.
    const char *bytes = GetString(record(string));
    switch (unitSize(string)) {
    case 2: {
        uint16_t u;
        std::memcpy(&u, bytes + 2 * i, 2);
        return u;
    }
    case 4: {
        uint32_t u;
        std::memcpy(&u, bytes + 4 * i, 4);
        return u;
    }
    default:
        return int64_t(static_cast<signed char>(bytes[i]));
    }
}

bool fundamentalOf(TypeElem *element, std::initializer_list<TPCODE> codes) {
    // A null element type answers false, so the checks below report an illegal array initialiser
    // for it.
    if (element == nullptr || NUM(element, true) != TT_FUND)
        return false;
    const TPCODE code = FND(element);
    for (TPCODE c : codes)
        if (code == c)
            return true;
    return false;
}

const char *objectText(SmallObject *object) {
    const char *name = object != nullptr ? getObIdent(object) : nullptr;
    return name != nullptr ? name : "";
}

// The length check shared by the three string kinds; cuts the literal under the C rule.
bool checkLength(long length, Node *string, SmallObject *object) {
    // The count includes the terminator: "abc" has 4 units. An array of 4 or more passes, and so
    // does one with no bound yet (length 0). For an array of 3 the literal is either cut to its
    // first 3 units or reported.
    const int units = stringUnits(string);
    if (length <= 0 || length >= units)
        return true;
    if (getFeature(feature::cutStrings)) {
        const int size = unitSize(string);
        // The record length is in bytes, so 3 units of a 16-bit literal make a record of 6. The
        // type and the processing marks are cleared because they describe the longer literal; the
        // Tree_Type call in initArrayByString then types the literal again.
        Semantic(string) = MakeString(GetString(record(string)), int32_t(length * size));
        NType(string) = nullptr;
        Visited(string) = false;
        TreeProcessed(string) = false;
        return true;
    }
    MakeError(errorExtraStringInitializer, string, objectText(object));
    return false;
}

} // namespace

int stringUnits(Node *string) {
    // A node that is no string literal, or has no record, gives -1. Otherwise the bytes are
    // divided by the unit width: 8 bytes of a 16-bit literal are 4 units, terminator included.
    if (!isAnyStringLiteral(string) || Semantic(string) == nullptr)
        return -1;
    return GetStringLen(record(string)) / unitSize(string);
}

bool checkArrayStringInitialization(TypeElem *element, long length, Node *string,
                                    SmallObject *object) {
    // The element type is tested before the length, so a wrong element type gives one error and
    // never causes a cut.
    if (!fundamentalOf(element, {TP_CHAR, TP_SCHAR, TP_UCHAR})) {
        MakeError(errorIllegalArrayInitializer, string, objectText(object));
        return false;
    }
    return checkLength(length, string, object);
}

bool checkArrayWStringInitialization(TypeElem *element, long length, Node *string,
                                     SmallObject *object) {
    // Only one code is accepted at a time: the one held in WCHARUNDER[0] when feature 9 is on,
    // TP_WCHAR otherwise.
    const TPCODE wide = getFeature(9) ? TPCODE(WCHARUNDER[0]) : TP_WCHAR;
    if (!fundamentalOf(element, {wide})) {
        MakeError(errorIllegalArrayInitializer, string, objectText(object));
        return false;
    }
    return checkLength(length, string, object);
}

bool checkArrayUStringInitialization(TypeElem *element, long length, Node *string,
                                     SmallObject *object) {
    // Every tag but N_STRING16 is matched against TP_CHAR32, so the caller must have sorted out
    // the narrow and wide literals first.
    const TPCODE code = Type(string) == N_STRING16 ? TP_CHAR16 : TP_CHAR32;
    if (!fundamentalOf(element, {code})) {
        MakeError(errorIllegalArrayInitializer, string, objectText(object));
        return false;
    }
    return checkLength(length, string, object);
}

// Turns the literal's own node into the AGGREGATE, so links to the node now lead to the list, and
// returns the number of cells made.
int changeStringForMemberwise(Node *string, int dimension) {
    // Every code unit of the literal's width, embedded zeros included; the terminator only when
    // the array holds more than the characters before it.
    const int units = stringUnits(string);
    const int size = unitSize(string);
    const NodeTag tag = Type(string);
    TypeElem *element = NType(string) != nullptr ? ArrayElemType(NType(string)) : nullptr;
    const int characters = units > 0 ? units - 1 : 0;
    // For "abc" (4 units, 3 characters) a dimension of 5 gives count 3 and total 4, the last being
    // the terminator; the fifth element gets no cell. Dimension 3 gives 3 cells and dimension 2
    // gives 2.
    const int count = dimension > 0 && characters >= dimension ? dimension : characters;
    const int total = count + (characters < dimension ? 1 : 0);
    // The units are copied out before the node is rewritten, since unitAt finds them through the
    // tag and the semantic word, and both are overwritten below.
    std::vector<int64_t> values;
    for (int i = 0; i < total; ++i)
        values.push_back(i < characters ? unitAt(string, i) : 0);
    const NodeTag characterTag = tag == N_STRING16   ? N_CHAR16
                                 : tag == N_STRING32 ? N_CHAR32
                                 : tag == N_WSTRING  ? N_WCHAR
                                                     : N_CHARACTER;
    Type(string) = N_AGGREGATE;
    State(string) = NS_PTR_TO_TREE;
    Semantic(string) = string;
    Reserve(string) = nullptr;
    for (int64_t unit : values) {
        Node *character = CreateNode(characterTag);
        char bytes[4] = {};
        std::memcpy(bytes, &unit, size_t(size)); // the host is little-endian, as the records
        Semantic(character) = MakeString(bytes, size);
        NType(character) = element != nullptr ? delConst(element) : nullptr;
        TreeProcessed(character) = true;
        Visited(character) = true;
        general_type value;
        value.kind = CT_INTEGER;
        value._82.value.integer = unit;
        AddListNode(string, character, true);
        // The value goes on the list cell just appended, not on the character: the character's own
        // semantic word already holds its record.
        storeConstant(findLastInList(string), value);
    }
    return int(values.size());
}

// The type is passed by reference because an unsized array is replaced by one with a bound. A
// literal that does not suit the array returns 1, while one that cannot be typed aborts the
// initialisation.
int DataProcess::initArrayByString(TypeElem *&type, Node *&result, Node *string, int imageOffset) {
    TypeElem *element = ArrayElemType(type);
    const long length = SIZ(type);
    bool fits = false;
    switch (Type(string)) {
    case N_STRING:
        fits = checkArrayStringInitialization(element, length, string, object);
        break;
    case N_WSTRING:
        fits = checkArrayWStringInitialization(element, length, string, object);
        break;
    default:
        fits = checkArrayUStringInitialization(element, length, string, object);
        break;
    }
    if (!fits)
        return 1;
    // Typing has to follow the checks, which may have shortened the literal and cleared its type.
    if (Tree_Type(string, false) == nullptr)
        abortInitialisation();
    // Read after a possible cut, so this counts what is left of the literal. An unsized array
    // initialised by "abc" becomes an array of 4.
    const int units = stringUnits(string);
    if (length == 0)
        type = addArray(element, units);
    const int dimension = SIZ(type);
    // An unsized constexpr array learns its size from the literal: its image is made now.
    if (length == 0 && isConstexpr && object != nullptr && image == nullptr && imageOffset <= 0) {
        // Four units of a 2-byte element need 8 bytes. The offset may have come in as -1, meaning
        // no image; it becomes 0 because the array is the whole object.
        allocateImage(getCValueSize(element) * dimension);
        imageOffset = 0;
    }
    if (mustBeConstant && image != nullptr && imageOffset >= 0) {
        const int size = getCValueSize(element);
        // Elements beyond the literal are written as zero: with 5 elements and "abc", indexes 0 to
        // 2 take the characters, 3 the terminator and 4 a zero. An element type without a positive
        // size writes nothing.
        for (int i = 0; i < dimension && size > 0; ++i) {
            general_type value;
            value.kind = CT_INTEGER;
            value._82.value.integer = i < units ? unitAt(string, i) : 0;
            writeImage(value, element, imageOffset + i * size);
        }
    }
    // The string becomes the level's result; a trial leaves it in its list.
    if (!trialMode) {
        // The old cell lets go of the string only if it still points to it. Without a parent, the
        // string can be bound elsewhere and does not hang in two places.
        if (Up(string) != nullptr && Down(Up(string)) == string)
            Down(Up(string)) = nullptr;
        Up(string) = nullptr;
    }
    result = string;
    return 0;
}

// ---- Compound literals ----

Node *createCompoundLiteral(TypeElem *type) {
    // The node and its hidden object refer to each other: the reserve word leads to the object and
    // the back reference to the node. processCompoundLiteral relies on this, and on the type kept
    // in the semantic word.
    Node *literal = CreateNode(N_COMP_LITERAL);
    Semantic(literal) = type;
    BlockTables *scope = CurrentScope();
    SmallObject *hidden = ReserveObject(scope, ObComp);
    setObHidden(hidden, hidden);
    setObBackRef(hidden, literal);
    SmallObject *top = DisplayTop();
    const bool local = CurrentLevel() > 0;
    if (local)
        setCompOwner(hidden, top);
    // Storage is automatic only when the innermost scope is a function, member function,
    // conversion function or block; elsewhere the object is static.
    const ObModeE owner = top != nullptr ? getObMode(top) : ObNone;
    const bool automatic =
        local && (owner == ObFun || owner == ObFunMemb || owner == ObFunConv || owner == ObCmpd);
    setCompStorage(hidden, automatic ? ST_AUTO : ST_STATIC);
    setCompType(hidden, type);
    Reserve(literal) = hidden;
    return literal;
}

TypeElem *DataProcess::processCompoundLiteral(Node *literal) {
    declNode = literal;
    object = static_cast<SmallObject *>(Reserve(literal));
    storage = object != nullptr ? getCompStorage(object) : ST_AUTO;
    targetType = static_cast<TypeElem *>(Semantic(literal));
    // The initialiser hangs below the node to the literal's right; that node is the slot which a
    // rebuilt initialiser goes back into.
    Node *slot = Right(literal);
    initRoot = slot != nullptr ? Down(slot) : nullptr;
    braced = true;
    // A literal without an object must be constant too, although its storage was set to ST_AUTO
    // above.
    if (getFeature(feature::constantInitialisers) && (storage == ST_STATIC || object == nullptr))
        mustBeConstant = true;
    TypeElem *type = targetType;
    if (type == nullptr || initRoot == nullptr)
        abortInitialisation();
    if (isArray(type)) {
        if (isVLA(type)) {
            MakeError(errorVariableArrayCompoundLiteral, literal);
            abortInitialisation();
        }
        Node *result = nullptr;
        // Only result 1 aborts. Result 2 means an error whose partial result is kept, so it is
        // placed like a finished one. The offset -1 says that there is no value image.
        if (Init_Aggregate_Array(type, result, initRoot, nullptr, nullptr, -1) == 1)
            abortInitialisation();
        // A rebuilt list is cut from its old parent, and the slot emptied, before the two are
        // bound. When the walk returned initRoot itself, it is already in place.
        if (result != nullptr && result != initRoot) {
            Down(slot) = nullptr;
            Up(result) = nullptr;
            BindNodes(slot, result, 0);
        }
    } else if (classCLASS(type)) {
        Node *result = nullptr;
        if (Init_Aggregate_Class(type, result, initRoot, nullptr, nullptr) == 1)
            abortInitialisation();
        if (result != nullptr && result != initRoot) {
            Down(slot) = nullptr;
            Up(result) = nullptr;
            BindNodes(slot, result, 0);
        }
    } else {
        if (!Place_Init_Ordinary())
            abortInitialisation();
    }
    // The array walk may have given the type its bound, so the node and the object both take the
    // final type: for (int[]){1, 2, 3} each gets int[3]. In C a compound literal is an lvalue,
    // hence the mark.
    Semantic(literal) = type;
    NType(literal) = type;
    L_Value(literal) = true;
    TreeProcessed(literal) = true;
    if (object != nullptr)
        setCompType(object, type);
    return type;
}

TypeElem *ProcessCompoundLiteral(Node *literal) {
    // Each literal gets an engine of its own, so the image, trial mode and element path of an
    // enclosing initialisation do not reach it.
    DataProcess engine;
    return engine.processCompoundLiteral(literal);
}

} // namespace QOR::FEC
