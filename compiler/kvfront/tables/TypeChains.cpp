// Type chains: the tp-code table, chain walks, making and releasing chains, and target sizes.
//
// Chains that are not shared live in the memory pools and are released with their exact
// length, which the chain itself tells (its elements up to the one with the end flag).

#include "compiler/kvfront/tables/TypeChains.h"

#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kvfront {

// Builds, measures, copies and frees type chains and works out the space a type takes on the
// target. TypeChainWords and NextTypeElem read element lengths from the tp-code table, and copying
// and freeing rest on the length that TypeChainWords finds. New chains come from the pools, while
// the static chains pass through DupType and FreeType untouched. TypeLayout gives descriptor, size
// and alignment in bits, CoffTypeWord the descriptor alone, and StorageSize turns bits into 32-bit
// words. The two hooks here may stay null, and their callers test for that.
void (*CompleteIncompleteType)(TypeChain, Node *) = nullptr;
int32_t (*ClassLayoutAlignment)(Object) = nullptr;

namespace {

constexpr TpCodeRow tpCodeRows[] = {
#define TP_CODE(code, cls, sizeClass, extra, end) {cls, sizeClass, extra, end},
#include "compiler/kvfront/tables/TpCodes.def"
#undef TP_CODE
};
constexpr int tpCodeCount = sizeof tpCodeRows / sizeof *tpCodeRows;
// Codes index the rows directly, so the included list must hold one row for each code from 0 to
// tpTemplateId (64), in that order.
static_assert(tpCodeCount == 65);
constexpr TpCodeRow outsideRow = {0, 0, 0, 1}; // an unknown code ends a chain

// The shared chains: codes 0 to 14 alone, pointer to const char, const char.
TpWord sharedChains[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
TpWord pointerToConstChar[3] = {18, 15, 1};
TpWord constChar[2] = {15, 1};
// The return type of the placeholder functions of using-declarations.
TpWord placeholderFunction[1] = {30};

// Size and alignment are in bits. Rows 1 to 14 are picked by the basic type's own code, so a basic
// code must stay below 16.
struct TargetRow {
    int32_t descriptor;
    int32_t size;
    int32_t alignment;
};
constexpr TargetRow targetRows[16] = {
    {0, 0, 0},   {2, 32, 32},  {2, 32, 32}, {12, 32, 32}, {3, 32, 32}, {13, 32, 32},
    {4, 32, 32}, {14, 32, 32}, {5, 64, 64}, {15, 64, 64}, {4, 32, 32}, {4, 32, 32},
    {6, 32, 32}, {7, 64, 64},  {7, 64, 64}, {0, -8, 8},
};
// Void has code 30, outside the table, and borrows row 15. Its size of -8 becomes 0 words in
// StorageSize, because -8 / 32 truncates to 0.
constexpr int voidTargetRow = 15;

// One buffer serves PointerToClassType, ReferenceToClassType and PointerToFunctionType, so each
// call overwrites the previous result. A caller that keeps the type must copy it with DupType, and
// must not hand the buffer to FreeType, since IsSharedChain does not list it.
TpWord bufferChain[6];

// Keeps the base type in the low four bits, moves earlier derivations up by two bits and puts the
// new kind in bits 4 and 5. Int has descriptor 4, so a pointer to int gives 0x14 and a pointer to
// that gives 0x54.
int32_t derived(int32_t descriptor, int32_t kind) {
    return ((descriptor & ~0xF) << 2) | (kind << 4) | (descriptor & 0xF);
}

TypeChain poolChain(size_t words) {
    return static_cast<TypeChain>(NewTypeChainMem(words * sizeof(TpWord)));
}

} // namespace

const TpCodeRow &TpRow(TpWord code) {
    // The range check lets a walk meet a word outside 0 to 64 without reading past the table; the
    // substitute row has the end flag, so the walk stops there.
    return code >= 0 && code < tpCodeCount ? tpCodeRows[code] : outsideRow;
}

// Most of these tests read a class column of the table, so a changed row changes their answers;
// the others name codes outright and have to be edited by hand.
bool IsBasicCode(TpWord code) { return TpRow(code).codeClass == 1; }
bool IsFunctionCode(TpWord code) { return TpRow(code).codeClass == 2; }
bool IsArrayCode(TpWord code) { return TpRow(code).codeClass == 3; }
bool IsPointerCode(TpWord code) { return TpRow(code).codeClass == 4; }
bool IsReferenceCode(TpWord code) { return TpRow(code).codeClass == 5; }
bool IsClassCode(TpWord code) { return TpRow(code).codeClass == 6; }
bool IsConstCode(TpWord code) { return TpRow(code).codeClass == 7; }
bool IsCVCode(TpWord code) { return code == 15 || code == 16; }
bool IsMemberPointerCode(TpWord code) { return TpRow(code).sizeClass == 3; }
bool IsIntegralCode(TpWord code) {
    return TpRow(code).sizeClass == 1 || TpRow(code).sizeClass == 2;
}
bool IsFloatingCode(TpWord code) { return TpRow(code).sizeClass >= 5; }
bool IsCharCode(TpWord code) { return TpRow(code).sizeClass == 1; }
bool IsShortCode(TpWord code) { return code == 4 || code == 5; }
bool IsLongCode(TpWord code) { return code == 8 || code == 9; }
bool IsArithOrEnumCode(TpWord code) {
    int32_t s = TpRow(code).sizeClass;
    return s == 1 || s == 2 || s == 5 || s == 6 || code == 40;
}
bool IsIntegralOrEnumCode(TpWord code) { return IsIntegralCode(code) || code == 40; }
bool HasNoExtraWords(TpWord code) { return TpRow(code).extraWords == 0; }
bool IsTerminalCode(TpWord code) { return TpRow(code).endFlag == 1; }
bool IsUnsignedCode(TpWord code) { return code == 3 || code == 5 || code == 7 || code == 9; }

// Moves the caller's own pointer past the qualifiers and returns the code it then stands on; a
// null chain gives 0 and stays null.
TpWord SkipCV(TypeChain *chain) {
    if (*chain == nullptr)
        return 0;
    while (IsCVCode(**chain))
        ++*chain;
    return **chain;
}

TypeChain NextTypeElem(TypeChain *chain) {
    // A negative count of extra words is taken as none. An array element has its count behind the
    // code, so {39, 10, 6} moves on to {6}. On the last element this would step behind the chain.
    int32_t extra = TpRow(**chain).extraWords;
    *chain += 1 + (extra > 0 ? extra : 0);
    return *chain;
}

size_t TypeChainWords(TypeChain chain) {
    // A chain that starts with code 0 counts as empty, so callers that allocate or free by length
    // treat 0 on its own.
    if (chain == nullptr || chain[0] == 0)
        return 0;
    size_t words = 0;
    for (;;) {
        TpWord code = chain[words];
        // A template-id has three words of its own, the third being the number of arguments, and
        // then the argument chains back to back. {64, x, 2, 6, 18, 1} measures 3 + 1 + 2 = 6
        // words. It ends the chain, whatever the table says.
        if (code == tpTemplateId) {
            TpWord arguments = chain[words + 2];
            words += 3;
            for (TpWord i = 0; i < arguments; ++i)
                words += TypeChainWords(chain + words);
            return words;
        }
        const TpCodeRow &row = TpRow(code);
        words += 1 + (row.extraWords > 0 ? row.extraWords : 0);
        if (row.endFlag != 0)
            return words;
    }
}

size_t TypeChainSize(TypeChain chain) { return TypeChainWords(chain) * sizeof(TpWord); }

TypeChain NewTypeChainMem(size_t bytes) {
    // A request for 0 bytes is treated like a failed allocation and ends in Fatal.
    void *memory = bytes != 0 ? MemAlloc(bytes) : nullptr;
    if (memory == nullptr)
        Fatal(8, "new type chain");
    return static_cast<TypeChain>(memory);
}

bool IsSharedChain(TypeChain chain) {
    // Each word of sharedChains is a chain of its own, so the whole range counts; of the other
    // static chains just the start address is recognised.
    return (chain >= sharedChains && chain < sharedChains + 15) || chain == pointerToConstChar ||
           chain == constChar || chain == placeholderFunction;
}

TypeChain PlaceholderFunctionType() { return placeholderFunction; }

// Codes 15 and 16 do not give a lone qualifier here: they select pointer to const char and const
// char. Codes above 16 give a new pool chain, so the result should be released through FreeType,
// which tells the two sorts apart.
TypeChain SimpleType(TpWord code) {
    if (code >= 0 && code < 15)
        return &sharedChains[code];
    if (code == 15)
        return pointerToConstChar;
    if (code == 16)
        return constChar;
    return MakeChain({code});
}

TypeChain MakeChain(std::initializer_list<TpWord> words) {
    TypeChain chain = poolChain(words.size());
    // The words must form a complete chain up to an element with the end flag, since FreeType
    // later measures the chain to learn how much to release.
    std::copy(words.begin(), words.end(), chain);
    return chain;
}

void FreeType(TypeChain chain) {
    if (chain == nullptr || IsSharedChain(chain))
        return;
    // The length is read from the chain's own words, so these must be intact until now. A pool
    // chain starting with code 0 measures 0 and is released as one word.
    size_t bytes = TypeChainSize(chain);
    MemFree(chain, bytes != 0 ? bytes : sizeof(TpWord));
}

TypeChain DupType(TypeChain chain) {
    if (chain == nullptr || IsSharedChain(chain))
        return chain;
    size_t words = TypeChainWords(chain);
    // An empty chain becomes the shared chain of code 0, because asking the pool for 0 words would
    // be fatal.
    if (words == 0)
        return SimpleType(0);
    TypeChain copy = poolChain(words);
    std::memcpy(copy, chain, words * sizeof(TpWord));
    return copy;
}

// Leaves the given chain with its owner and returns a chain of its own; a null or empty chain
// gives the code alone.
TypeChain PrefixType(TpWord code, TypeChain chain) {
    if (chain != nullptr) {
        // The check also looks behind the other qualifier, so a qualifier is not entered twice:
        // adding const (15) to {16, 15, 6} gives a plain copy.
        TpWord other = code == 15 ? 16 : 15;
        if ((code == 15 || code == 16) &&
            (chain[0] == code || (chain[0] == other && chain[1] == code)))
            return DupType(chain);
    }
    size_t words = TypeChainWords(chain);
    TypeChain result = poolChain(words + 1);
    result[0] = code;
    if (words != 0)
        std::memcpy(result + 1, chain, words * sizeof(TpWord));
    return result;
}

TypeChain AddQualifiers(TypeChain chain, TypeChain qualifiers) {
    if (qualifiers == nullptr || !IsCVCode(qualifiers[0]))
        return DupType(chain);
    if (!IsCVCode(qualifiers[1]))
        return PrefixType(qualifiers[0], chain);
    // The second qualifier goes on first so that the order is kept: {15, 16} on {6} gives {16, 6},
    // then {15, 16, 6}. The intermediate chain belongs to this function and is freed.
    TypeChain inner = PrefixType(qualifiers[1], chain);
    TypeChain result = PrefixType(qualifiers[0], inner);
    FreeType(inner);
    return result;
}

TypeChain PointeeType(TypeChain chain) {
    if (chain == nullptr)
        return nullptr;
    TpWord code = SkipCV(&chain);
    // Looks through one reference before the pointer or array is taken off. {26, 18, 15, 1} gives
    // a copy of {15, 1}, with the pointee's own qualifiers kept.
    if (IsReferenceCode(code)) {
        ++chain;
        code = SkipCV(&chain);
    }
    if (!IsPointerCode(code) && !IsArrayCode(code))
        return nullptr;
    NextTypeElem(&chain);
    return DupType(chain);
}

TypeChain MakePointerTo(TypeChain chain) {
    // A pointer to a reference does not exist in C++, so leading references are dropped: {26, 6}
    // gives {18, 6}.
    while (chain != nullptr && chain[0] == tpReference)
        ++chain;
    return PrefixType(tpPointer, chain);
}

namespace {

TypeChain classBuffer(TpWord sign, Object cls, TpWord qualifier) {
    int i = 0;
    // The qualifier stands before the pointer or reference code and so qualifies that, not the
    // class.
    if (qualifier != 0)
        bufferChain[i++] = qualifier;
    bufferChain[i++] = sign;
    bufferChain[i++] = getStorage(cls); // the class key
    bufferChain[i] = reinterpret_cast<TpWord>(cls);
    return bufferChain;
}

} // namespace

TypeChain PointerToClassType(Object cls, TpWord qualifier) {
    return classBuffer(tpPointer, cls, qualifier);
}

TypeChain ReferenceToClassType(Object cls, TpWord qualifier) {
    return classBuffer(tpReference, cls, qualifier);
}

TypeChain PointerToFunctionType(Object function) {
    bufferChain[0] = tpPointer;
    bufferChain[1] = tpFunction;
    bufferChain[2] = reinterpret_cast<TpWord>(function);
    return bufferChain;
}

namespace {

Object chainObject(TypeChain chain) { return reinterpret_cast<Object>(chain[1]); }

int32_t classSize(Object cls) {
    // Size 0 is taken as not laid out yet, so the layout is asked for before the cell is read.
    if (cls[8] == 0)
        GetClassLayout(cls);
    return cellInt(cls, 8);
}

} // namespace

// Returns 1 with all three results set, or 0 for a null chain or a code without a layout; after 0
// the results must not be used.
int TypeLayout(TypeChain chain, int32_t *descriptor, int32_t *size, int32_t *alignment) {
    if (chain == nullptr)
        return 0;
    TpWord code = SkipCV(&chain);
    if (IsBasicCode(code) || code == tpVoid) {
        const TargetRow &row = targetRows[code == tpVoid ? voidTargetRow : code];
        *descriptor = row.descriptor;
        *size = row.size;
        *alignment = row.alignment;
        return 1;
    }
    switch (code) {
    case tpPointer:
    case tpReference:
        *descriptor = derived(CoffTypeWord(chain + 1), 1);
        *size = 32;
        *alignment = 32;
        return 1;
    case tpMemberPointer: {
        // The member's type starts behind the code and the class word. A pointer to a member
        // function takes 128 bits, one to a data member 64.
        TypeChain member = chain + 2;
        bool function = SkipCV(&member) == tpFunction;
        *descriptor = 8;
        *size = function ? 128 : 64;
        *alignment = function ? AlignLcm(AlignLcm(32, 32), 32) : AlignLcm(32, 32);
        return 1;
    }
    case tpFunction:
        *descriptor = derived(CoffTypeWord(getType(chainObject(chain))), 2);
        *size = 32;
        *alignment = 32;
        return 1;
    case tpArray: {
        // All dimensions are handled at once, with 64 bits added for the array itself: int[10]
        // gives 32 * 10 + 64 = 384 bits. StorageSize takes those 64 off again.
        TypeChain element = tpArrayBase(chain);
        if (TypeLayout(element, descriptor, size, alignment) == 0)
            return 0;
        // Sizes are counted in bits in 32 bits: a larger array is refused and laid out as one
        // element.
        int64_t bits = int64_t{*size} * HowManyElements(chain) + 64;
        // With 32-bit elements, 67108861 of them still fit; one more gives 2147483648 bits and is
        // refused.
        if (bits > INT32_MAX) {
            Error(41, nullptr);
            bits = int64_t{*size} + 64;
        }
        *size = static_cast<int32_t>(bits);
        *descriptor = derived(*descriptor, 1);
        return 1;
    }
    case tpEnum: {
        // The enumeration's cell 11 picks the row of its underlying type, and the mask keeps the
        // index within the 16 rows.
        const TargetRow &row = targetRows[cellInt(chainObject(chain), 11) & 15];
        *descriptor = row.descriptor;
        *size = row.size;
        *alignment = row.alignment;
        return 1;
    }
    case tpClass:
    case tpStruct:
    case tpUnion: {
        Object cls = chainObject(chain);
        *descriptor = 8;
        *size = classSize(cls);
        // Without the hook, or when it answers 0, a class is aligned to 32 bits.
        int32_t align = ClassLayoutAlignment != nullptr ? ClassLayoutAlignment(cls) : 0;
        *alignment = align != 0 ? align : 32;
        return 1;
    }
    default:
        return 0;
    }
}

// Needs no size and so never asks for a class layout, which lets a pointer to an incomplete class
// be described. Void falls to the default 0, so a pointer to void gives 0x10.
int32_t CoffTypeWord(TypeChain chain) {
    if (chain == nullptr)
        return 0;
    TpWord code = SkipCV(&chain);
    if (IsBasicCode(code))
        return targetRows[code].descriptor;
    switch (code) {
    case tpPointer:
    case tpReference:
        return derived(CoffTypeWord(chain + 1), 1);
    case tpFunction:
        return derived(CoffTypeWord(getType(chainObject(chain))), 2);
    case tpArray:
        return derived(CoffTypeWord(tpArrayBase(chain)), 1);
    case tpEnum:
        return targetRows[cellInt(chainObject(chain), 11) & 15].descriptor;
    case tpMemberPointer:
    case tpClass:
    case tpStruct:
    case tpUnion:
        return 8;
    default:
        return 0;
    }
}

int32_t StorageSize(TypeChain chain, Node *node) {
    if (chain == nullptr)
        return 0;
    TpWord code = SkipCV(&chain);
    // A reference counts with the size of what it refers to, unlike in TypeLayout, where it takes
    // 32 bits.
    while (IsReferenceCode(code)) {
        ++chain;
        code = SkipCV(&chain);
    }
    if (code == tpFunction) {
        SourcePlace place = NodePlace(node);
        Error(248, node != nullptr ? &place : nullptr);
        return 0;
    }
    int32_t descriptor = 0, size = 0, alignment = 0;
    if (TypeLayout(chain, &descriptor, &size, &alignment) == 0)
        return 0;
    if (code == tpArray)
        size -= 64;
    return size / 32;
}

int32_t PointeeStorageSize(TypeChain chain, Node *node) {
    if (chain == nullptr)
        return 0;
    // A pointer or array, also behind a reference, is replaced by its pointee; another type is
    // measured as it is.
    if (TypeGroup(1, chain)) {
        TpWord code = SkipCV(&chain);
        if (IsReferenceCode(code)) {
            ++chain;
            SkipCV(&chain);
        }
        NextTypeElem(&chain);
    }
    TpWord code = SkipCV(&chain);
    if (code == tpEnum || IsClassCode(code)) {
        // Completion has to come before StorageSize, which reads the finished size.
        if (CompleteIncompleteType != nullptr)
            CompleteIncompleteType(chain, node);
    }
    // An array with count 0 has an unknown bound, so like void it has no size to step a pointer
    // by.
    if (code == tpVoid || (code == tpArray && chain[1] == 0)) {
        SourcePlace place = NodePlace(node);
        Error(249, node != nullptr ? &place : nullptr, TypeNameText(chain));
        return 0;
    }
    return StorageSize(chain, node);
}

int32_t AlignLcm(int32_t a, int32_t b) {
    // Covers the case where a is already a multiple of b. Otherwise Euclid's algorithm finds the
    // common divisor, and dividing before multiplying keeps the numbers small: 32 and 64 give 32 /
    // 32 * 64 = 64.
    if (b != 0 && a % b == 0)
        return a;
    int32_t x = a, y = b;
    while (y != 0) {
        int32_t r = x % y;
        x = y;
        y = r;
    }
    return x != 0 ? a / x * b : 0;
}

} // namespace kvfront
