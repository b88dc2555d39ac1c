// The constant evaluator's object and entry points: the evaluator with its call contexts and
// value blocks, the final check of a value, the module's option word and tables, and the calls
// through which the front end asks for an integral constant, a 64-bit value or literal text.
// The typing entry (the free iCalculateTree) is in ConstExpressionEntry.cpp.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/numeric/f80.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/TypesDescription.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace QOR::FEC {

using namespace IRI;

int32_t cnt = 0;
int32_t steps = 0;
int32_t cexpr_flag = 0xEBD;

namespace {

// The addresses kept beside constant images, by the place of their cell.
std::map<const char *, general_type> &imageAddresses() {
    // The map is ordered by the pointer value of the cell, not by the characters it points to, so
    // a lookup succeeds only with exactly the address used when the entry was kept.
    static std::map<const char *, general_type> addresses;
    return addresses;
}

} // namespace

// The rows start with zero widths because the target's sizes are known only at run time;
// fillTagTypeSize fills in bits and signedness by each row's code.
TypeSizeRow TypeSize[TYPE_SIZE_ROWS] = {
    {TP_WCHAR, 0, false},  {TP_CHAR, 0, false},   {TP_SCHAR, 0, false}, {TP_UCHAR, 0, false},
    {TP_SHORT, 0, false},  {TP_USHORT, 0, false}, {TP_INT, 0, false},   {TP_UINT, 0, false},
    {TP_LONG, 0, false},   {TP_ULONG, 0, false},  {TP_LLONG, 0, false}, {TP_ULLONG, 0, false},
    {TP_CHAR16, 0, false}, {TP_CHAR32, 0, false},
};

void fillTagTypeSize() {
    TypesDescription *description =
        IRI::TTT::get_ttt() != nullptr ? IRI::TTT::get_ttt()->getTypesDescription() : nullptr;
    for (TypeSizeRow &row : TypeSize) {
        // Without a types description the width stays 0, so the target's description has to be in
        // place before this runs for the table to be usable.
        row.bits = description != nullptr ? description->getFundTypePlacement(row.code).bits : 0;
        row.isSigned = isSignedType(getFundamentalType(row.code));
    }
}

void InitConstExpression() {
    cexpr_flag = 0xEBD;
    fillTagTypeSize();
    cnt = 0;
    steps = 0;
    // Entries are keyed by raw addresses. Left over from an earlier compilation, they could answer
    // for a new image that happens to occupy the same memory.
    imageAddresses().clear();
}

void keepImageAddress(char *cell, const general_type &address) {
    // Keeping an address for a cell that already has one replaces it.
    general_type &kept = imageAddresses()[cell];
    kept = address;
    // The node an address designates (a string literal's copy) lives as long as the image.
    kept._82.ptr.tree.lock();
}

// ---- Contexts and blocks ----

CallContext::CallContext(CalculateTree *owner) : tree(owner), previous(nullptr) {
    if (tree != nullptr) {
        // Contexts form a stack through previous. They must end in the reverse order of their
        // creation, since the destructor simply puts previous back as the current one.
        previous = tree->current;
        tree->current = this;
    }
}

CallContext::~CallContext() {
    // The blocks are marked dead, not freed: an address that outlives the call still points to
    // readable memory, and getTemporary refuses it because the length is 0.
    for (ValueBlock *block : blocks)
        block->length = 0;
    if (tree != nullptr)
        tree->current = previous;
}

// base registers itself as the current context while it is constructed. This relies on current
// being declared before base in the class; the other way round, the null initialiser of current
// would overwrite that registration.
CalculateTree::CalculateTree(bool check) : checkMode(check), base(this) {}

// This body runs before the destructor of base, which writes to each block still in its list. The
// freed blocks are therefore taken out first; those allocated as not owned stay listed and are
// only marked dead.
CalculateTree::~CalculateTree() {
    for (ValueBlock *block : temporaries) {
        block->length = 0;
        Free(block);
    }
    // Blocks of the base context that were freed above must not be touched again.
    std::vector<ValueBlock *> kept;
    for (ValueBlock *block : base.blocks)
        if (std::find(temporaries.begin(), temporaries.end(), block) == temporaries.end())
            kept.push_back(block);
    base.blocks = kept;
}

// Allocates the header and a zeroed image, and registers the block with the given context or the
// current one. With a value, the image is filled and length covers it: a 4-byte int takes 12 bytes
// and gets length 4. Without one, length stays 0 until setBuiltLength raises it, so the block
// cannot be read before something is built in it.
ValueBlock *CalculateTree::allocTemporary(TypeElem *type, CallContext *context, general_type *value,
                                          bool notOwned) {
    const int size = std::max(getCValueSize(type), 0);
    auto *block = static_cast<ValueBlock *>(Malloc(unsigned(size + 8)));
    std::memset(block, 0, std::size_t(size) + 8);
    if (value != nullptr) {
        block->indeterminate = value->status == GS_INDETERMINATE;
        gtToCValue(*value, type, block->image(), nullptr);
        block->length = size;
    }
    // A block that is not owned is left out of the list the evaluator frees, but it still joins a
    // context and dies with it.
    if (!notOwned)
        temporaries.push_back(block);
    (context != nullptr ? context : current)->blocks.push_back(block);
    return block;
}

general_type readImage(TypeElem *type, char *memory, int offset, SmallObject *object,
                       bool indeterminate) {
    // The bytes of such a cell cannot express a symbolic address, so a kept one takes precedence
    // over whatever the image holds.
    if (!indeterminate && memory != nullptr &&
        (grpPOINTER(type) || grpREFERENCE(type) || grpPTRMEMB(type))) {
        const auto kept = imageAddresses().find(memory + offset);
        if (kept != imageAddresses().end())
            return kept->second;
    }
    general_type g = CValueToGT(type, memory, offset, object, indeterminate);
    const int size = getCValueSize(type);
    // Narrow signed values are extended from their top bit, which is bit size * 8 - 1. A one-byte
    // signed cell holding 0xFF is extended from bit 7 and reads as -1, not 255. Eight-byte values
    // already fill the integer.
    if (g.kind == CT_INTEGER && !indeterminate && size > 0 && size < 8 && grpSIGNED(type)) {
        x64_t x = g._82.value.integer;
        x64ext(&x, size * 8 - 1);
        g._82.value.integer = x;
    }
    return g;
}

general_type createTemporaryGT(TypeElem *type, ValueBlock *block) {
    general_type g;
    g.kind = CT_REFERENCE;
    g.status = GS_ADDRESS;
    uintptr_t *w = g._82.ptr.words;
    w[AW_BASE] = GT_BASE_BLOCK;
    w[AW_OBJECT_TYPE] = reinterpret_cast<uintptr_t>(type);
    w[AW_BLOCK] = reinterpret_cast<uintptr_t>(block);
    return g;
}

bool CalculateTree::getTemporary(TypeElem *type, ValueBlock *block, general_type &value,
                                 bool asLvalue) {
    // Length 0 covers both a block whose context has ended and one in which nothing has been built
    // yet.
    if (block == nullptr || block->length == 0) {
        value = general_type();
        return false;
    }
    // A block of reference type holds an address, and that address is already the lvalue of the
    // thing referred to. It is read from the image even when an lvalue is asked for; for a plain
    // value it is then dereferenced. Other types give the address of the block itself.
    if (!asLvalue || grpREFERENCE(type)) {
        value = readImage(type, block->image(), 0, nullptr, block->indeterminate != 0);
        if (block->indeterminate != 0)
            value.status = GS_INDETERMINATE;
        if (!asLvalue && grpREFERENCE(type))
            dereference(type, value, false, true, true);
    } else {
        value = createTemporaryGT(type, block);
    }
    return true;
}

// Records how far an object has been built, counted from the start of its storage: n bytes beyond
// the current host offset. The count goes to builtLength for an address based on a declared object
// and to the block's header otherwise; validityCheck reads both.
void CalculateTree::setBuiltLength(general_type &value, int32_t n) {
    uintptr_t *w = value._82.ptr.words;
    const auto host = int32_t(intptr_t(w[AW_HOST_OFFSET]));
    if (w[AW_BASE] == GT_BASE_OBJECT)
        builtLength = n + host;
    else if (auto *block = reinterpret_cast<ValueBlock *>(w[AW_BLOCK]))
        block->length = n + host;
}

general_type CalculateTree::setConstructed(SmallObject *object) {
    // Only this object is measured against builtLength in validityCheck; other declared objects
    // are not limited by it.
    constructed = object;
    general_type g;
    g.kind = CT_REFERENCE;
    g.status = GS_ADDRESS;
    uintptr_t *w = g._82.ptr.words;
    w[AW_BASE] = GT_BASE_OBJECT;
    w[AW_OBJECT] = reinterpret_cast<uintptr_t>(object);
    w[AW_OBJECT_TYPE] = reinterpret_cast<uintptr_t>(getType(object));
    return g;
}

// Decides whether an address may leave the evaluation as a constant. A declared object must have
// one of the accepted storage classes, and a block of the evaluator is refused because its
// contents end with its context. Other bases, such as typeid, pass. On refusal the value is also
// cleared to kind 0, so a caller that ignores the answer still holds no address.
bool CalculateTree::finalCheck(general_type &value, bool) {
    if ((value.kind != CT_POINTER && value.kind != CT_REFERENCE) ||
        value.status == GS_INDETERMINATE)
        return true;
    const uintptr_t *w = value._82.ptr.words;
    bool ok = true;
    if (w[AW_BASE] == GT_BASE_OBJECT) {
        auto *object = reinterpret_cast<SmallObject *>(w[AW_OBJECT]);
        if (object != nullptr) {
            const uint32_t storage = getStorage(object);
            ok = storage == 3 || storage == 4 || storage == 9;
            // Functions and enumerators have no storage of their own and may be named.
            const ObModeE mode = getObMode(object);
            if (mode == ObFun || mode == ObFunMemb || mode == ObFunConv)
                ok = true;
        }
    } else if (w[AW_BASE] == GT_BASE_BLOCK) {
        ok = false;
    }
    if (!ok)
        value = general_type();
    return ok;
}

// Tells whether the part of an object about to be read has been built already, which matters when
// one member's initialiser reads another. The block, offset and object sit in different words for
// an object image and for an address, hence the two branches.
bool CalculateTree::validityCheck(TypeElem *type, general_type &value, int32_t extent) {
    ValueBlock *block;
    int32_t offset;
    SmallObject *object = nullptr;
    if (value.kind == CT_OBJECT) {
        block = reinterpret_cast<ValueBlock *>(value._82.value.words[2]);
        offset = int32_t(intptr_t(value._82.value.words[1]));
        if (block == nullptr)
            object = reinterpret_cast<SmallObject *>(value._82.value.words[0]);
    } else {
        block = reinterpret_cast<ValueBlock *>(value._82.ptr.words[AW_BLOCK]);
        offset = int32_t(intptr_t(value._82.ptr.words[AW_HOST_OFFSET]));
        object = reinterpret_cast<SmallObject *>(value._82.ptr.words[AW_OBJECT]);
    }
    if (block != nullptr && block->length < 0)
        return false;
    // Classes and arrays are accepted without comparing lengths; the comparison below applies to
    // the other types.
    if (grpCLASS(type) || grpARRAY(type))
        return true;
    int64_t limit;
    if (block != nullptr)
        limit = block->length;
    else if (object == nullptr || object != constructed)
        return true;
    else
        limit = builtLength;
    // The built length must reach the end of the value read. With 4 bytes built, a 4-byte int at
    // offset 0 passes (4 >= 4), while one at offset 4 fails (4 >= 8 is false).
    return limit >= int64_t(extent) + offset + getCValueSize(type);
}

// ---- One complete evaluation ----

general_type CalculateTree::iCalculateTree(Node *node, bool asLvalue, general_type *target,
                                           SmallObject *member, bool) {
    general_type result;
    TypeElem *type = node != nullptr ? NType(node) : nullptr;
    char *memory = target != nullptr ? getMemoryStart(*target) : nullptr;
    ValueBlock *made = nullptr;
    general_type own;
    // A class value needs a place to be built in. If the caller gives no memory, a new block
    // serves, and a target without memory is redirected to it so the caller can find the object
    // there. As memory stays null in that case, the step below that advances the target is
    // skipped.
    if (type != nullptr && grpCLASS(type) && memory == nullptr) {
        made = allocTemporary(type, nullptr, nullptr, true);
        if (target != nullptr) {
            target->_82.ptr.words[AW_BLOCK] = reinterpret_cast<uintptr_t>(made);
            target->_82.ptr.words[AW_HOST_OFFSET] = 0;
        } else {
            own = createTemporaryGT(type, made);
            target = &own;
        }
    }
    // The step budget belongs to the outermost evaluation.
    const bool outermost = cnt == 0;
    // A nested evaluation keeps counting on the same budget; resetting it there would let a
    // recursion run without a total limit.
    if (outermost)
        steps = 0;
    // Evaluation steps give up by throwing a general_type, which becomes a value of kind 0 here
    // and does not reach the callers.
    try {
        result = xCalculateTree(node, asLvalue, target);
    } catch (const general_type &) {
        result = general_type();
    }
    // An evaluation over its step budget is not constant; the caller reports it.
    if (outermost && steps > STEP_LIMIT)
        result = general_type();
    // Neither kind carries a value to check or store, so the target is not advanced.
    if (result.kind == CT_NONE || result.kind == CT_DEPENDENT)
        return result;
    if (!finalCheck(result, false)) {
        if (made != nullptr)
            made->length = 0;
        return general_type();
    }
    if (memory != nullptr) {
        // The host offset moves past the value so that the next one can follow it. A class is
        // already built in place and only its size is added; other values are written now. A
        // 4-byte int stored at offset 4 leaves the offset at 8, and setBuiltLength with n = 0 then
        // records 8 bytes as built.
        uintptr_t &host = target->_82.ptr.words[AW_HOST_OFFSET];
        if (!grpCLASS(type))
            host += uintptr_t(intptr_t(gtToCValue(result, type, memory, member)));
        else
            host += uintptr_t(intptr_t(getCValueSize(type)));
        setBuiltLength(*target, 0);
    }
    return result;
}

general_type rCalculateTree(CalculateTree *tree, Node *node, bool asLvalue, general_type *target,
                            SmallObject *member) {
    return tree->iCalculateTree(node, asLvalue, target, member, false);
}

// ---- Entry points ----

int64_t vCalculateTree(Node *node) {
    Node *evaluated = node;
    // Of a list, only the last entry behind the head is evaluated and supplies the value.
    if (evaluated != nullptr && Type(evaluated) == N_LIST) {
        Node *last = nullptr;
        for (Node *e = Right(evaluated); e != nullptr; e = Right(e))
            last = Down(e);
        evaluated = last;
    }
    const general_type value = FEC::iCalculateTree(evaluated, false, false, nullptr, nullptr, true);
    if (value.kind == CT_INTEGER)
        return value._82.value.integer;
    if (value.kind == CT_REAL)
        return f80tol(value._82.value.real);
    // The 3 returned after the error is also a possible constant, so the result alone does not
    // tell a caller that the evaluation failed.
    MakeError(errorConstantExpressionRequired, node);
    return 3;
}

int64_t CalculateEnumerator(Node *node) {
    // Evaluates with bit 0x8 of the option word cleared: 0xEBD becomes 0xEB5 for the call. The
    // local object puts the bit back on return and on an exception alike, and only if it was set
    // before, so a nested call does not switch it on too early.
    const bool wasSet = (cexpr_flag & 0x8) != 0;
    cexpr_flag &= ~0x8;
    struct Restore {
        bool wasSet;
        ~Restore() {
            if (wasSet)
                cexpr_flag |= 0x8;
        }
    } restore{wasSet};
    return vCalculateTree(node);
}

int sCalculateTree(char *buffer, Node *node, bool skipNotIntegral) {
    general_type value = FEC::iCalculateTree(node, false, false, nullptr, nullptr, true);
    TypeElem *type = node != nullptr && NType(node) != nullptr ? skipRefs(NType(node)) : nullptr;
    return getGTLiteralInt(buffer, value, type, skipNotIntegral);
}

// ---- Equality of values ----

bool EQGeneralTypeValues(const general_type &a, const general_type &b) {
    // Values of different kinds are unequal even if they look alike, such as the integer 0 and a
    // null pointer.
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case CT_INTEGER:
        return a._82.value.integer == b._82.value.integer;
    case CT_REAL:
        return a._82.value.real == b._82.value.real;
    case CT_POINTER:
    case CT_REFERENCE: {
        const uintptr_t *x = a._82.ptr.words, *y = b._82.ptr.words;
        if (x[AW_BASE] != y[AW_BASE])
            return false;
        switch (x[AW_BASE]) {
        case GT_BASE_OBJECT:
            // Addresses into one object are equal only at the same target offset, so the addresses
            // of two different elements of an array differ. The host offset is not compared.
            return x[AW_OBJECT] == y[AW_OBJECT] && x[AW_TARGET_OFFSET] == y[AW_TARGET_OFFSET];
        case GT_BASE_TYPEID:
            return x[AW_OBJECT_TYPE] == y[AW_OBJECT_TYPE];
        default:
            // String literals and evaluator blocks are never the same template argument.
            return false;
        }
    }
    case CT_PTRMEMB:
        return a._82.value.words[0] == b._82.value.words[0] &&
               a._82.value.words[1] == b._82.value.words[1];
    // Object images, dependent values and values of kind 0 are never equal, not even to
    // themselves, so this is no test for whether two evaluations both failed.
    default:
        return false;
    }
}

} // namespace QOR::FEC
