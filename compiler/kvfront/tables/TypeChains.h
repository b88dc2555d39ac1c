// Type chains: kvfront's types as sequences of tp-codes, outermost constructor first.
//
// An element is a tp-code followed by the extra words its row of the tp-code table gives (a
// class, a function object, an element count); words are pointer-sized so that an extra word can
// hold a record. The chain ends with the first element whose row has the end flag. The one-word
// chains of codes 0 to 14, pointer to const char and const char are shared static chains that
// are never copied or freed. Sizes and alignments are in bits; a char takes a whole 32-bit word.
#pragma once

#include "compiler/kvfront/tables/Tables.h"

#include <initializer_list>

namespace kvfront {

enum TpCode : int32_t {
    tpNone = 0,
    tpChar = 1,
    tpSChar = 2,
    tpUChar = 3,
    tpShort = 4,
    tpUShort = 5,
    tpInt = 6,
    tpUInt = 7,
    tpLong = 8,
    tpULong = 9,
    tpBool = 10,
    tpWChar = 11,
    tpFloat = 12,
    tpDouble = 13,
    tpLDouble = 14,
    tpConst = 15,
    tpVolatile = 16,
    tpPointer = 18,
    tpMemberPointer = 22,
    tpReference = 26,
    tpVoid = 30,
    tpFunction = 38,
    tpArray = 39,
    tpEnum = 40,
    tpClass = 41,
    tpStruct = 42,
    tpUnion = 43,
    tpArrayNew = 59,
    tpArrayTmpl = 60,
    tpTypeParam = 61,
    tpExprType = 62,
    tpQualified = 63,
    tpTemplateId = 64,
};

struct TpCodeRow {
    int32_t codeClass;
    int32_t sizeClass;
    int32_t extraWords;
    int32_t endFlag;
};
const TpCodeRow &TpRow(TpWord code);

bool IsBasicCode(TpWord code);
bool IsFunctionCode(TpWord code);
bool IsArrayCode(TpWord code);
bool IsPointerCode(TpWord code);
bool IsReferenceCode(TpWord code);
bool IsClassCode(TpWord code);
bool IsConstCode(TpWord code);
bool IsCVCode(TpWord code);
bool IsMemberPointerCode(TpWord code);
bool IsIntegralCode(TpWord code);
bool IsFloatingCode(TpWord code);
bool IsCharCode(TpWord code);
bool IsShortCode(TpWord code);
bool IsLongCode(TpWord code);
bool IsArithOrEnumCode(TpWord code);
bool IsIntegralOrEnumCode(TpWord code);
bool HasNoExtraWords(TpWord code);
bool IsTerminalCode(TpWord code);
bool IsUnsignedCode(TpWord code);

TpWord SkipCV(TypeChain *chain);
TypeChain NextTypeElem(TypeChain *chain);
// The chain's length in bytes; 0 for no chain or a chain that starts with code 0.
size_t TypeChainSize(TypeChain chain);
size_t TypeChainWords(TypeChain chain);

TypeChain NewTypeChainMem(size_t bytes);
bool IsSharedChain(TypeChain chain);
TypeChain SimpleType(TpWord code);
// The shared type of the placeholder functions that using-declarations of functions make (a void
// chain of its own): walks over an overload chain pass such a function over.
TypeChain PlaceholderFunctionType();
void FreeType(TypeChain chain);
TypeChain DupType(TypeChain chain);
TypeChain PrefixType(TpWord code, TypeChain chain);
TypeChain AddQualifiers(TypeChain chain, TypeChain qualifiers);
TypeChain PointeeType(TypeChain chain);
TypeChain MakePointerTo(TypeChain chain);
TypeChain PointerToClassType(Object cls, TpWord qualifier);
TypeChain ReferenceToClassType(Object cls, TpWord qualifier);
TypeChain PointerToFunctionType(Object function);
// A new pool chain of the given words (for building chains in place).
TypeChain MakeChain(std::initializer_list<TpWord> words);

int TypeLayout(TypeChain chain, int32_t *descriptor, int32_t *size, int32_t *alignment);
int32_t StorageSize(TypeChain chain, Node *node);
int32_t PointeeStorageSize(TypeChain chain, Node *node);
int32_t CoffTypeWord(TypeChain chain);
int32_t AlignLcm(int32_t a, int32_t b);

// The completion step for an incomplete class or enumeration that a later layer supplies.
extern void (*CompleteIncompleteType)(TypeChain chain, Node *node);
// The alignment that a class's layout record gives it (0: no record); supplied by the layout.
extern int32_t (*ClassLayoutAlignment)(Object cls);

} // namespace kvfront
