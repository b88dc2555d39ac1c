// Declarator type building: type buffers, the appending of declarator operators and of the base
// type with their checks, the making of function objects from function declarator elements, and
// the checks of declarations without declarators and of main.
//
// Headers and word arrays are recycled through free lists of their own for the whole run. They
// live outside the memory pools, so that no list ever holds a block of a released pool; a
// type-id's chain is handed on as a pool copy of the words, and the array goes back on its list.
// A chain that would pass the end of an array is refused with fatal error 59.

#include "compiler/kvfront/tables/DeclaratorTypes.h"
#include "compiler/kvfront/tables/PredefinedNames.h"

#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/NameTexts.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace kvfront {

namespace {

// Specifier bits of the specifier word.
constexpr intptr_t constBit = 1 << 2, volatileBit = 1 << 3, staticBit = 1 << 6, externBit = 1 << 7,
                   voidBit = 1 << 16, enumBit = 1 << 18, classBit = 1 << 19, structBit = 1 << 20,
                   unionBit = 1 << 21, typedefNameBit = 1 << 22, chainBit = 1 << 24,
                   boolBit = 1 << 25, bit27 = 1 << 27, definesBit = 1 << 29;
// Bits 8 to 17, the ones named Char to WChar below, and the bool bit. A specifier word with one of
// them takes its type from the baseTypes table.
constexpr intptr_t basicBits = 0x3ff00 | boolBit;
// Bits 30 and 31: either one keeps AddBaseType from reporting 384 when it falls back to int.
constexpr intptr_t quietBits = static_cast<intptr_t>(3u << 30);
// Plain type specifiers that a declaration without declarators may not carry.
constexpr intptr_t plainTypeBits = 0x1 | 0x2 | 0x10 | 0x20 | 0x1ff00 | typedefNameBit | (1 << 28);

// Qualifier words of the function element codes 44 to 55.
constexpr int32_t q23 = 1 << 23, q24 = 1 << 24, q25 = 1 << 25, q26 = 1 << 26;

// A row matches when all its bits are set, whatever else is set, so a combination has to stand
// above its own subsets. Char | Unsigned gives 3; with the plain Char row ahead of it the same
// word would give 1.
struct BaseTypeRow {
    intptr_t bits;
    TpWord code;
};
constexpr intptr_t Char = 1 << 8, Short = 1 << 9, Int = 1 << 10, Long = 1 << 11, Signed = 1 << 12,
                   Unsigned = 1 << 13, Float = 1 << 14, Double = 1 << 15, Void = 1 << 16,
                   WChar = 1 << 17;
// Tried in order; the first row whose bits are all present gives the code.
constexpr BaseTypeRow baseTypes[] = {
    {Char | Signed, 2},
    {Char | Unsigned, 3},
    {Char, 1},
    {Int | Long | Signed, 8},
    {Int | Long | Unsigned, 9},
    {Long | Unsigned, 9},
    {Long | Signed, 8},
    {Int | Long, 8},
    {Long | Double, 14},
    {Short | Int | Signed, 4},
    {Short | Int | Unsigned, 5},
    {Short | Int, 4},
    {Short | Signed, 4},
    {Short | Unsigned, 5},
    {Short, 4},
    {Int | Signed, 6},
    {Int | Unsigned, 7},
    {Long, 8},
    {Int, 6},
    {Signed, 6},
    {Unsigned, 7},
    {boolBit, 10},
    {WChar, 11},
    {Float, 12},
    {Double, 13},
    {Void, 30},
};

// Every header and array made stays owned here for the run; the free lists only point into
// them, so that a buffer a failed declaration never gave back is not lost.
std::vector<std::unique_ptr<TypeBuffer>> allHeaders;
std::vector<std::unique_ptr<TpWord[]>> allArrays;
// A header in this list may or may not still hold an array: TypeOfTypeId detaches the words before
// it releases the header, and NewTypeBuffer fills the gap from freeArrays.
std::vector<TypeBuffer *> freeHeaders;
std::vector<TpWord *> freeArrays;

// Code 17 stands for both qualifiers at once: the scan in AddBaseType sets hasConst and
// hasVolatile for it.
bool isCV(TpWord code) { return code == tpConst || code == tpVolatile || code == 17; }
bool isDeclaratorFunction(TpWord code) { return code >= 44 && code <= 55; }
// Codes outside 0 to 64 have no table row and get class 0, which none of the checks below tests
// for.
int32_t codeClass(TpWord code) { return code >= 0 && code <= 64 ? TpRow(code).codeClass : 0; }

// Words enter a chain under construction only here, so the limit is kept in one place. With count
// at 257 the word takes the last slot of the 258 and count becomes 258; the next append is
// refused.
void append(TypeBuffer *buffer, TpWord word) {
    if (buffer->count >= TypeBufferWords)
        Fatal(59, nullptr);
    buffer->words[buffer->count++] = word;
}

// The lastElement member is the index of the last operator's code word, not of the last word:
// after an array of 5 the last word is the count 5, while this answers tpArray. An empty buffer
// gives tpNone.
TpWord lastElement(const TypeBuffer *buffer) {
    return buffer->count > 0 ? buffer->words[buffer->lastElement] : TpWord{tpNone};
}

// Answers the class only when the type itself, under its qualifiers, is a class, struct or union;
// a pointer to a class gives null. It relies on tpClass to tpUnion being consecutive codes.
Object classOf(TypeChain chain) {
    TypeChain c = chain;
    while (c != nullptr && isCV(c[0]))
        ++c;
    return c != nullptr && c[0] >= tpClass && c[0] <= tpUnion ? reinterpret_cast<Object>(c[1])
                                                              : nullptr;
}

constexpr int abstractByte = 21;
constexpr int exceptionsCell6 = 15, exceptionsCell7 = 16;

// The implicit object parameter of a member function reached through a pointer to member:
// slot 1 of its block, __this, of type const pointer to the class with the function's
// qualifiers.
void giveThisParameter(Object function, Object cls, bool isConst, bool isVolatile) {
    Block block = getBlock(function);
    // GiveObject counts from 0, so this is the first object of the block. Without one the function
    // is left as it was.
    Object self = GiveObject(0, block);
    if (self == nullptr)
        return;
    setCellPtr(self, 1, PredefinedName(Pn::This));
    setObjKind(self, 5);
    setStorage(self, 1);
    const std::vector<TpWord> words = ThisPointerWords(cls, isConst, isVolatile);
    // The vector dies at the end of this function, so the object needs a copy of the words in
    // table memory.
    auto *type = static_cast<TypeChain>(TableAlloc(words.size() * sizeof(TpWord)));
    std::memcpy(type, words.data(), words.size() * sizeof(TpWord));
    setType(self, type);
}

} // namespace

// Tells whether the last operator appended was a pointer to member. MakeArray and MakeFunction
// clear it on entry, before their checks; MakePtrRef sets it only after its append, so an operator
// it refuses leaves the old value standing.
bool PtrToMemberLast = false;

// The leading const belongs to the pointer itself, the qualifiers after tpPointer to the class.
// For a const member function of a struct S the words are tpConst, tpPointer, tpConst, tpStruct,
// S.
std::vector<TpWord> ThisPointerWords(Object cls, bool isConst, bool isVolatile) {
    // The class object's storage holds its class key. A null class or a value outside the three
    // keys falls back to tpClass, so the result is a class element in every case.
    TpWord key = cls != nullptr ? static_cast<TpWord>(getStorage(cls)) : TpWord{tpClass};
    if (key < tpClass || key > tpUnion)
        key = tpClass;
    std::vector<TpWord> words{tpConst, tpPointer};
    if (isConst)
        words.push_back(tpConst);
    if (isVolatile)
        words.push_back(tpVolatile);
    words.push_back(key);
    words.push_back(reinterpret_cast<TpWord>(cls));
    return words;
}

// The answer is at least 1, also for a code without a row or with a negative extraWords, so a loop
// that steps by it always moves on.
int32_t BufferElementWords(TpWord code) {
    if (isDeclaratorFunction(code))
        return 4;
    if (code < 0 || code > 64)
        return 1;
    int32_t extra = TpRow(code).extraWords;
    return 1 + (extra > 0 ? extra : 0);
}

// Takes a header from the free list or makes one, then makes sure it has an array. The caller has
// to give both back, or hand the array on and release the header alone.
TypeBuffer *NewTypeBuffer() {
    TypeBuffer *buffer;
    if (!freeHeaders.empty()) {
        buffer = freeHeaders.back();
        freeHeaders.pop_back();
    } else {
        allHeaders.push_back(std::make_unique<TypeBuffer>());
        buffer = allHeaders.back().get();
        *buffer = TypeBuffer{};
    }
    if (buffer->words == nullptr) {
        if (!freeArrays.empty()) {
            buffer->words = freeArrays.back();
            freeArrays.pop_back();
        } else {
            // The array is owned by allArrays from here on; putting it on freeArrays later only
            // makes it available again. The nothrow form turns a failed allocation into fatal
            // error 59 instead of an exception.
            auto *array = new (std::nothrow) TpWord[TypeBufferWords]();
            if (array == nullptr)
                Fatal(59, nullptr);
            allArrays.emplace_back(array);
            buffer->words = array;
        }
    }
    // A recycled array keeps the words of its previous use. Only the first is cleared, so nothing
    // at or past count may be read as part of the chain.
    buffer->words[0] = 0;
    buffer->count = 0;
    buffer->object = nullptr;
    buffer->lastElement = 0;
    return buffer;
}

// The header goes back together with whatever array it still points to. A caller that keeps the
// array or releases it separately must set words to nullptr first; otherwise NewTypeBuffer would
// hand the same array to two buffers.
void ReleaseTypeBufferHeader(TypeBuffer *buffer) {
    if (buffer != nullptr)
        freeHeaders.push_back(buffer);
}

// An array may be put back only once per use, and only after its last reader is done: the next
// NewTypeBuffer can start overwriting it.
void ReleaseTypeArray(TpWord *array) {
    if (array != nullptr)
        freeArrays.push_back(array);
}

// Appends one pointer, reference or pointer to member, with its own qualifiers in front of it: a
// const pointer to int becomes tpConst, tpPointer and later tpInt. An operator that fails a check
// is reported and left out, and the buffer comes back unchanged, so the declaration goes on
// without it.
TypeBuffer *MakePtrRef(Object memberClass, int32_t code, int32_t cv, TypeBuffer *buffer) {
    if (buffer->count > 0) {
        TpWord last = lastElement(buffer);
        int32_t outer = codeClass(last);
        // The last operator is the one the new one goes under. With a reference as the new one,
        // class 5 means a reference to a reference, class 4 a pointer to one, and the three array
        // codes an array of them.
        if (code == tpReference) {
            if (outer == 5) {
                Error(57, nullptr);
                return buffer;
            }
            if (outer == 4) {
                Error(56, nullptr);
                return buffer;
            }
            if (last == tpArray || last == tpArrayNew || last == tpArrayTmpl) {
                Error(54, nullptr, "references");
                return buffer;
            }
        }
        if (code == tpMemberPointer && (outer == 5 || last == tpVoid)) {
            Error(389, nullptr, outer == 5 ? "reference" : "void");
            return buffer;
        }
    }
    if (cv & 1)
        append(buffer, tpConst);
    if (cv & 2)
        append(buffer, tpVolatile);
    // Set after the qualifiers, so that lastElement points at the operator's code and the next
    // operator is checked against that rather than against a const.
    buffer->lastElement = buffer->count;
    append(buffer, code);
    if (code == tpMemberPointer)
        append(buffer, reinterpret_cast<TpWord>(memberClass));
    PtrToMemberLast = code == tpMemberPointer;
    return buffer;
}

// Appends an array element in one of three forms: tpArray with a count, tpArrayNew with the size
// tree for a run-time bound in new, or tpArrayTmpl with the size tree for a dependent bound. The
// last two keep the tree in the chain, so it must not be freed; the other paths release it.
TypeBuffer *MakeArray(int32_t inNew, TypeBuffer *buffer, Node *size) {
    PtrToMemberLast = false;
    TpWord last = lastElement(buffer);
    if (buffer->count > 0 && inNew == 0 && codeClass(last) == 2) {
        Error(60, nullptr, "array");
        FreeTree(size, true);
        return buffer;
    }
    // Zero stays only when no size was written, and so marks an array of unknown bound. The error
    // paths use 1 instead, so that a rejected size is not taken for a missing one.
    int32_t count = 0;
    if (size != nullptr) {
        ConstValue value{};
        FoldExpression(&value, size);
        switch (value.kind) {
        case NotConstant:
            // Only the first dimension in new may be computed at run time. For new int[n][3] the
            // chain gets tpArrayNew with the tree of n, then tpArray with 3; in new int[3][n] the
            // second dimension follows an array, so it gets error 150 and count 1.
            if (inNew != 0 && !(buffer->count > 0 && codeClass(last) == 3)) {
                buffer->lastElement = buffer->count;
                append(buffer, tpArrayNew);
                append(buffer, reinterpret_cast<TpWord>(size));
                return buffer;
            }
            Error(150, nullptr, "in this context");
            count = 1;
            break;
        case IntegerConstant: {
            int32_t n = 0;
            x64toi(&value.integer, &n);
            // The sign is tested on the 64-bit value, since n holds just 32 bits of it; n serves
            // the message and the count.
            if (x64tst(&value.integer) < 0) {
                Error(243, nullptr, static_cast<long>(n));
                count = 1;
            } else if (n == 0) {
                Error(329, nullptr);
                count = 1;
            } else {
                count = n;
            }
            break;
        }
        case DependentConstant:
            buffer->lastElement = buffer->count;
            append(buffer, tpArrayTmpl);
            append(buffer, reinterpret_cast<TpWord>(size));
            return buffer;
        default:
            Error(330, nullptr, "array size");
            count = 1;
            break;
        }
    } else if (buffer->count > 0 && codeClass(last) == 5) {
        Error(114, nullptr);
        count = 1;
    } else if (buffer->count > 0 && codeClass(last) == 3) {
        Error(291, nullptr);
        count = 1;
    }
    buffer->lastElement = buffer->count;
    append(buffer, tpArray);
    append(buffer, count);
    FreeTree(size, true);
    return buffer;
}

// Appends a raw function element, which stays in this form until MaterialiseFunctionTypes makes an
// object of it. A function returning a function and an array of functions are reported, and the
// element is left out.
TypeBuffer *MakeFunction(TypeBuffer *buffer, Block parameters, int32_t qualifiers, int32_t count,
                         Node *exceptions) {
    PtrToMemberLast = false;
    // The index in this table carries meaning for MaterialiseFunctionTypes: index modulo 4 gives
    // the qualifiers (1 const, 2 volatile, 3 both), and the rows from 8 on, code 52 and up, mark
    // an ellipsis. For example q24 | q25 is index 9, code 53: 53 is at least 52, and 9 % 4 is 1,
    // so a const function with an ellipsis. Reordering the rows would break that decoding.
    static const int32_t scales[12] = {0,   q25,       q26,       q25 | q26,
                                       q23, q23 | q25, q23 | q26, q23 | q25 | q26,
                                       q24, q24 | q25, q24 | q26, q24 | q25 | q26};
    TpWord code = -1;
    for (int i = 0; i < 12; ++i)
        if (scales[i] == qualifiers)
            code = 44 + i;
    // Reached when the word matches no row, as q23 and q24 together would. Code 44, with no
    // qualifiers, keeps the chain well formed after the internal error.
    if (code < 0) {
        InternalErrorIn(nullptr, "illegal function scale", "MakeFunction");
        code = 44;
    }
    TpWord last = lastElement(buffer);
    if (buffer->count > 0) {
        if (codeClass(last) == 2) {
            Error(60, nullptr, "function");
            return buffer;
        }
        if (last == tpArray) {
            Error(54, nullptr, "functions");
            return buffer;
        }
    }
    // A const or volatile function makes sense for a member only: either the declaration is in
    // class scope or the element goes directly under a pointer to member. Error 72 does not stop
    // the append.
    if ((qualifiers & (q25 | q26)) != 0 && !InClassScope() &&
        (buffer->count == 0 || last != tpMemberPointer))
        Error(72, nullptr);
    buffer->lastElement = buffer->count;
    // These four words are read back by position in MaterialiseFunctionTypes and counted as four
    // in BufferElementWords, so their order and number must agree in all three places.
    append(buffer, code);
    append(buffer, reinterpret_cast<TpWord>(parameters));
    append(buffer, count);
    append(buffer, reinterpret_cast<TpWord>(exceptions));
    return buffer;
}

// Turns the declared field into a bit field by changing its object; the type buffer itself is
// returned unchanged. The field is the buffer's object or, where that is not set, the last object
// of the current block.
TypeBuffer *MakeBitField(TypeBuffer *buffer, Node *width) {
    Object field = buffer != nullptr && buffer->object != nullptr ? buffer->object
                                                                  : LastObject(CurrentBlock());
    int32_t bits = 0;
    Node *dependent = nullptr;
    ConstValue value{};
    FoldExpression(&value, width);
    switch (value.kind) {
    case NotConstant:
        Error(150, nullptr, "in bit filed");
        break;
    case IntegerConstant:
        x64toi(&value.integer, &bits);
        if (bits >= 33)
            Error(387, nullptr, bits);
        break;
    case DependentConstant:
        dependent = width;
        break;
    default:
        Error(330, nullptr, "bit field size");
        break;
    }
    // A dependent width is still needed, since its tree is stored in the field's cell 6; for the
    // other kinds the number is all that remains of use.
    if (dependent == nullptr)
        FreeTree(width, true);
    if (field == nullptr)
        return buffer;
    setObjKind(field, 4);
    setCellPtr(field, 6, dependent);
    // Zero is allowed for an unnamed field only: int : 0 passes, int f : 0 gets error 402. A
    // dependent width also arrives here as 0 and is exempt, its value not being known yet.
    if (bits < 0 || (bits == 0 && dependent == nullptr && getObjName(field) != nullptr)) {
        Error(402, nullptr, bits);
        bits = 0;
    }
    setCellInt(field, BitWidthCell, bits);
    return buffer;
}

// Finishes the chain by appending what the specifiers name below all the declarator operators. The
// answer is the buffer's own array, not a copy, so it lives only as long as that array is not
// released. Errors are reported, but a complete chain comes back all the same.
TypeChain AddBaseType(intptr_t specifiers, intptr_t extra, TypeBuffer *buffer) {
    TpWord *w = buffer->words;
    int32_t n = buffer->count;
    if ((specifiers & voidBit) != 0) {
        if (n >= 2 && w[n - 2] == tpMemberPointer)
            Error(389, nullptr, "void");
        if (n >= 1 && w[n - 1] == tpReference)
            Error(392, nullptr, "void");
        if (n >= 2 && w[n - 2] == tpArray)
            Error(393, nullptr, "void");
    }
    // The specifiers' qualifiers belong to the base type, so they go after the operators: const
    // int *p becomes tpPointer, tpConst, tpInt.
    if ((specifiers & constBit) != 0)
        append(buffer, tpConst);
    if ((specifiers & volatileBit) != 0)
        append(buffer, tpVolatile);
    if ((specifiers & basicBits) != 0) {
        // Every bit in basicBits also has a row of its own, so the loop returns for any word that
        // gets here.
        for (const BaseTypeRow &row : baseTypes)
            if ((specifiers & row.bits) == row.bits) {
                append(buffer, row.code);
                return buffer->words;
            }
    }
    if ((specifiers & typedefNameBit) != 0) {
        Object name = reinterpret_cast<Object>(extra);
        TypeChain type = name != nullptr ? getType(name) : nullptr;
        // A typedef name without a type is taken as a type parameter and stays in the chain as a
        // reference to its object.
        if (type == nullptr) {
            append(buffer, tpTypeParam);
            append(buffer, extra);
            return buffer->words;
        }
        // The operator the typedef's type goes under, and the qualifiers already at that
        // position.
        TpWord lastOperator = tpInt;
        bool hasConst = false, hasVolatile = false;
        for (int32_t i = 0; i < buffer->count;) {
            TpWord code = w[i];
            if (isCV(code)) {
                hasConst = hasConst || code != tpVolatile;
                hasVolatile = hasVolatile || code != tpConst;
                ++i;
                continue;
            }
            lastOperator = code;
            hasConst = hasVolatile = false;
            if (isDeclaratorFunction(code) || (code >= 0 && code <= 64 && TpRow(code).endFlag == 1))
                break;
            i += BufferElementWords(code);
        }
        // The typedef's chain is copied without its leading qualifiers, so they are added here,
        // but only where the position does not have them already. With T as const int, const T
        // gives tpConst, tpInt and not a second tpConst.
        if (!hasConst && TypeGroup(4, type))
            append(buffer, tpConst);
        if (!hasVolatile && TypeGroup(16, type))
            append(buffer, tpVolatile);
        TypeChain bare = type;
        while (isCV(bare[0]))
            ++bare;
        int32_t start = buffer->count;
        size_t words = TypeChainWords(bare);
        for (size_t i = 0; i < words; ++i)
            append(buffer, bare[i]);
        // A class reached through a copy of its record stands for the class itself.
        for (int32_t i = start; i < buffer->count;) {
            TpWord code = buffer->words[i];
            if (code >= tpClass && code <= tpUnion) {
                Object cls = reinterpret_cast<Object>(buffer->words[i + 1]);
                Block block = cls != nullptr ? getBlock(cls) : nullptr;
                if (block != nullptr && blockOwner(block) != nullptr)
                    buffer->words[i + 1] = reinterpret_cast<TpWord>(blockOwner(block));
                break;
            }
            if (code < 0 || code > 64 || TpRow(code).endFlag == 1)
                break;
            i += BufferElementWords(code);
        }
        w = buffer->words;
        int32_t outer = codeClass(lastOperator);
        TpWord first = bare[0];
        // The typedef's words are already in the buffer at this point, so message 345 can show the
        // whole type. It covers combinations that the operator checks could not see, as they ran
        // before the typedef was expanded: with R as int &, the declaration R *p is a pointer to a
        // reference.
        bool invalid = false;
        if (codeClass(first) == 5 && (outer == 5 || outer == 3 || outer == 4))
            invalid = true;
        if (first == tpPointer && codeClass(bare[1]) == 5)
            invalid = true;
        if (first == tpVoid && (outer == 5 || outer == 3 || lastOperator == tpMemberPointer))
            invalid = true;
        if (codeClass(first) == 2 && start > 0) {
            TpWord before = w[start - 1];
            if ((before == tpPointer || before == tpReference) && start > 1)
                before = w[start - 2];
            if (isCV(before))
                invalid = true;
        }
        if (invalid)
            Error(345, nullptr, TypeNameText(buffer->words));
        return buffer->words;
    }
    // Here extra is a finished chain that this function takes over: it is copied word by word and
    // then freed, so the caller must not use it again.
    if ((specifiers & chainBit) != 0) {
        auto chain = reinterpret_cast<TypeChain>(extra);
        size_t words = TypeChainWords(chain);
        for (size_t i = 0; i < words; ++i)
            append(buffer, chain[i]);
        FreeType(chain);
        return buffer->words;
    }
    TpWord key = (specifiers & enumBit) != 0     ? tpEnum
                 : (specifiers & classBit) != 0  ? tpClass
                 : (specifiers & structBit) != 0 ? tpStruct
                 : (specifiers & unionBit) != 0  ? tpUnion
                                                 : tpNone;
    if (key != tpNone) {
        append(buffer, key);
        append(buffer, extra);
        return buffer->words;
    }
    // No type was named, so int is assumed. That is reported only for a buffer with an object, and
    // not for a conversion function, whose declaration has no result type to write. XOld lowers
    // the error to a warning.
    if ((specifiers & quietBits) == 0 && buffer->object != nullptr &&
        getObjName(buffer->object) != ConversionName()) {
        if (XOld != 0)
            Warning(384, nullptr);
        else
            Error(384, nullptr);
    }
    append(buffer, tpInt);
    return buffer->words;
}

// Consumes the buffer on both paths: its header and its array are back on their lists when this
// returns. The answer is a pool copy, or null when the type-id tries to define a type.
TypeChain TypeOfTypeId(intptr_t specifiers, intptr_t extra, TypeBuffer *buffer) {
    if ((specifiers & definesBit) != 0) {
        Error(116, nullptr, "in new operator, casting, exception or conversion function");
        ReleaseTypeArray(buffer->words);
        buffer->words = nullptr;
        ReleaseTypeBufferHeader(buffer);
        return nullptr;
    }
    TypeChain words = AddBaseType(specifiers, extra, buffer);
    // The words are detached before the header is released, as the array is still in use until
    // DupType has copied it.
    buffer->words = nullptr;
    ReleaseTypeBufferHeader(buffer);
    MaterialiseFunctionTypes(words);
    TypeChain chain = DupType(words);
    ReleaseTypeArray(words);
    return chain;
}

// Calls MaterialiseFunctionTypes, which calls this again for the next result type, so the pair
// works its way down a chain of nested functions. An abstract result is reported and processing
// goes on.
void MaterialiseResultType(TypeChain result) {
    if (result == nullptr)
        return;
    if (Object cls = classOf(result); cls != nullptr && getObjByte(cls, abstractByte) != 0)
        Error(342, nullptr, ObjectNameText(cls));
    MaterialiseFunctionTypes(result);
}

// Works in place on the first raw function element and leaves deeper ones to the recursion through
// the result type. For a function returning a pointer to a function, the outer element is found
// first, and the inner one is rewritten before the outer function's result type is copied. A chain
// without a raw element is not touched.
void MaterialiseFunctionTypes(TypeChain chain) {
    if (chain == nullptr)
        return;
    if (chain[0] == tpFunction)
        return;
    TypeChain c = chain;
    Object memberClass = nullptr;
    for (;;) {
        TpWord code = c[0];
        if (isDeclaratorFunction(code))
            break;
        if (code == tpFunction || code < 0 || code > 64 || TpRow(code).endFlag == 1)
            return;
        // The class counts only if the pointer to member stands directly above the function,
        // qualifiers aside. Any other operator in between, such as a pointer, makes it a plain
        // function again.
        if (code == tpMemberPointer)
            memberClass = reinterpret_cast<Object>(c[1]);
        else if (!isCV(code))
            memberClass = nullptr;
        c += BufferElementWords(code);
    }
    TpWord code = c[0];
    // All four words are read out first, because c[0] and c[1] are overwritten with the finished
    // element further down.
    auto parameters = reinterpret_cast<Block>(c[1]);
    auto count = static_cast<int32_t>(c[2]);
    auto *exceptions = reinterpret_cast<Node *>(c[3]);
    Object function;
    if (memberClass != nullptr) {
        // The type of a member function lives where a plain function type does (NewNamedObject
        // moves kind 6 to the file or namespace block): left in the current block it would sit
        // among the parameters of the function being declared and be counted as one.
        Block home = CurrentBlock();
        for (int32_t level = ScopeLevel(); level >= 0; --level) {
            Object scope = DisplayScope(level);
            if (objKind(scope) == 10 || objKind(scope) == 17) {
                home = getBlock(scope);
                break;
            }
        }
        function = NewObject(home, 7);
        setStorage(function, 6);
        setNumPars(function, count);
        setForward(function, 1);
        setBlock(function, parameters);
        setCellPtr(function, exceptionsCell7, exceptions);
    } else {
        function = NewNamedObject(nullptr, 6);
        setStorage(function, 0);
        setNumPars(function, DropVoidParam(count, parameters));
        setForward(function, 1);
        setBlock(function, parameters);
        setCellPtr(function, exceptionsCell6, exceptions);
    }
    if (code >= 52)
        setEllipsis(function, 1);
    if (memberClass != nullptr) {
        // A member function always has room for __this. Without a parameter block it gets one with
        // a single object and a count of 1, which giveThisParameter then fills.
        if (getBlock(function) == nullptr) {
            Block block = NewBlock(function, true);
            NewObject(block, 5);
            setBlock(function, block);
            setNumPars(function, 1);
        }
        getBlock(function)[3] = reinterpret_cast<Cell>(memberClass);
        // Undoes the table in MakeFunction: code 46 gives 2, volatile; code 47 gives 3, const and
        // volatile.
        int32_t q = static_cast<int32_t>(code - 44) % 4;
        giveThisParameter(function, memberClass, q == 1 || q == 3, q == 2 || q == 3);
    }
    c[0] = tpFunction;
    c[1] = reinterpret_cast<TpWord>(function);
    // The result type starts behind the four raw words, although the finished element takes up
    // only two. It has to be materialised before CopyType, or the function would be given a result
    // type with raw elements in it.
    TypeChain result = c + 4;
    MaterialiseResultType(result);
    setType(function, CopyType(result));
}

TypeChain CopyBufferWords(const TypeBuffer *buffer) {
    size_t words = buffer->count > 0 ? static_cast<size_t>(buffer->count) : 0;
    // One word more than the buffer holds is allocated, so an empty buffer still asks for a real
    // block; nothing is written to the extra word here.
    auto copy = static_cast<TypeChain>(TableAlloc((words + 1) * sizeof(TpWord)));
    if (words != 0)
        std::memcpy(copy, buffer->words, words * sizeof(TpWord));
    return copy;
}

void MakeEnumElem(TpWord *element, Object enumeration) {
    element[0] = tpEnum;
    element[1] = reinterpret_cast<TpWord>(enumeration);
}

// Recognises the placeholder as a first object with neither name nor type. If it is there, the
// later objects of the block move down one slot and the count drops by one; otherwise the count is
// returned unchanged.
int32_t DropVoidParam(int32_t count, Block block) {
    if (count == 0 || block == nullptr)
        return count;
    Object first = GiveObject(0, block);
    if (first == nullptr || getObjName(first) != nullptr || getType(first) != nullptr)
        return count;
    auto objects = static_cast<int32_t>(getObjWord110(block));
    // Runs upwards so that each object is copied before its slot is overwritten. With three
    // objects, slot 0 takes the data of 1, slot 1 that of 2, and slot 2 is blanked below.
    for (int32_t i = 0; i + 1 < objects; ++i) {
        Object to = GiveObject(i, block);
        Object from = GiveObject(i + 1, block);
        CopyObjectData(to, from);
        if (getObjName(to) != nullptr) {
            // The block's name index still leads to the old slot. The old entry is taken out
            // before the name is inserted again for the object's new place.
            RemoveNameFromBlock(from, block);
            InsertName(block, to);
        }
    }
    if (Object last = GiveObject(objects - 1, block)) {
        setType(last, nullptr);
        setCellPtr<Node>(last, 7, nullptr);
        setCellPtr<NameRecord>(last, 1, nullptr);
        clearObjWord2(last);
        setObjKind(last, 0);
    }
    return count - 1;
}

// Looks only at kind 6 objects named main. The checks on it are independent, so one declaration
// can give several messages.
void CheckMain(Object function) {
    if (function == nullptr || objKind(function) != 6)
        return;
    NameRecord *name = getObjName(function);
    if (name == nullptr || std::strcmp(name->text, "main") != 0)
        return;
    if (getInline(function) != 0 || getStorage(function) == 3)
        Error(81, nullptr);
    TypeChain result = getType(function);
    if (result == nullptr || result[0] != tpInt) {
        Warning(80, nullptr);
        // The result type is replaced with int, so that later use of the function sees the type
        // main has to have.
        setType(function, SimpleType(tpInt));
    }
    int32_t count = getNumPars(function);
    if (count == 2) {
        TypeChain first = FunctionParamType(function, 1);
        if (first == nullptr || first[0] != tpInt)
            Error(83, nullptr);
        TypeChain second = FunctionParamType(function, 2);
        // The second parameter may be written in two ways: char *argv[] arrives as tpArray, 0,
        // tpPointer, tpChar, and char **argv as tpPointer, tpPointer, tpChar. For the first,
        // element skips the two array words.
        bool asPointer = second != nullptr && second[0] == tpArray && second[1] == 0;
        TypeChain element = asPointer ? second + 2 : second;
        bool ok =
            element != nullptr && (asPointer ? element[0] == tpPointer && element[1] == tpChar
                                             : element[0] == tpPointer && element[1] == tpPointer &&
                                                   element[2] == tpChar);
        if (!ok)
            Error(84, nullptr);
    } else if (count != 0) {
        Warning(82, nullptr);
    }
}

// Handles a declaration that names no object, such as struct S; or an anonymous union. The checks
// do not exclude one another, so several messages may come from one declaration.
void CheckEmptyDeclaration(intptr_t specifiers, intptr_t object) {
    Object cls = reinterpret_cast<Object>(object);
    if ((specifiers & plainTypeBits) != 0)
        Error(62, nullptr);
    if ((specifiers & (constBit | volatileBit)) != 0)
        Error(391, nullptr);
    if ((specifiers & (classBit | structBit)) != 0 && cls != nullptr) {
        if (getObjName(cls) == nullptr)
            Error(62, nullptr);
        else if ((specifiers & (bit27 | definesBit)) == 0 && getForward(cls) == 0)
            Warning(255, nullptr, getObjName(cls)->text);
    }
    // An anonymous union declares an object, so it may be static (and must be, at file scope).
    bool anonymousUnion =
        (specifiers & unionBit) != 0 && cls != nullptr && getObjName(cls) == nullptr;
    if ((specifiers & (staticBit | externBit)) != 0 &&
        (specifiers & (classBit | structBit | unionBit)) != 0 && !anonymousUnion)
        Error(61, nullptr);
    if ((specifiers & unionBit) != 0 && cls != nullptr && getObjName(cls) == nullptr) {
        if (AtOuterLevel() && (specifiers & staticBit) == 0)
            Error(63, nullptr);
        // The hidden variable follows the union's debug node; a union without one (its layer
        // made none) has the variable among the statements of the scope instead.
        Node *variable = DeclareAnonymousUnion(cls);
        if (variable != nullptr && getDebugNode(cls) != nullptr)
            InsertAfter(getDebugNode(cls), variable);
        else if (variable != nullptr)
            AppendGlobalStatement(variable);
    }
}

// Accepts a function both before and after MaterialiseFunctionTypes has run, so callers may ask at
// either stage. Only the first word is looked at: a pointer to a function is refused, and null is
// reported like any other type.
bool RequireFunctionType(TypeChain chain) {
    if (chain != nullptr && (isDeclaratorFunction(chain[0]) || chain[0] == tpFunction))
        return true;
    Error(283, nullptr);
    return false;
}

} // namespace kvfront
