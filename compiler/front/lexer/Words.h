// The keyword tables and the identifier conversion, the word tables of the preprocessor,
// pragmas and attributes, and the predefined internal names of the front end.

#pragma once

#include "compiler/front/lexer/Lexem.h"

#include <cstdint>
#include <vector>

namespace QOR::IRI {
struct XSYM;
}

namespace QOR::FEC {

// One table row and one hash slot: name, code and, in a slot, the name's identifier record.
struct IdCode {
    const char *name;
    int32_t code;
    IRI::XSYM *record = nullptr;
};

constexpr int32_t ID_HASH_SLOTS = 9973;
struct IdHashTable {
    IdCode slots[ID_HASH_SLOTS];
    bool built = false;
    // The tree whose identifier records the slots hold; a table is rebuilt for another tree.
    const void *tree = nullptr;
};

unsigned IdsHash(const char *name);
void InitHashTable(IdHashTable &table);
void MakeHashTable(IdHashTable &table, const IdCode *rows, int count);

// The keyword code of name in the main keyword table, or 0; on a hit the keyword's record is
// stored through record when that is not null.
int32_t Keyword(const char *name, IRI::XSYM **record);
int32_t altKeyword(const char *name, IRI::XSYM **record);
// The preprocessor and pragma word codes; 100 for an unknown word.
constexpr int32_t UNKNOWN_WORD = 100;
// The preprocessor's own words in KeywordCpp: the directive names and the names it treats
// itself. A C++ keyword answers its lexem code.
enum PreprocessorWord : int32_t {
    ppDefine = 1,
    ppDefined = 2,
    ppElif = 3,
    ppElse = 4,
    ppEndif = 5,
    ppError = 6,
    ppIf = 7,
    ppIfdef = 8,
    ppIfndef = 9,
    ppInclude = 10,
    ppLine = 11,
    ppPragma = 12,
    ppUndef = 13,
    ppFileMacro = 15,
    ppLineMacro = 16,
    ppTimeMacro = 17,
    ppDateMacro = 18,
    ppCplusplus = 19,
    ppWarning = 20,
    ppPragmaOperator = 21,
};
int32_t KeywordCpp(const char *name);
int32_t KeywordPragma(const char *name);
// The code of the attribute [[name]] or [[ns::name]], 0 when unknown.
int32_t getAttrCode(const char *ns, const char *name);

// Forgets the built main and alternative tables so the next use builds them again.
void InitWords();

// Recodes an identifier lexem: a keyword, an alternative operator word, or an interned name.
Lexem *ConvertIdentifier(Lexem *lexem);
// With featureVariadicMacros, errorVaArgs for an identifier __VA_ARGS__ outside a variadic macro.
void checkVaargs(Lexem *lexem);

// True while the body of an inline-assembler statement is read: no keywords then.
extern bool InAsmStatment;

void InitNames();
IRI::XSYM *PutOp(const char *symbol);
IRI::XSYM *PutStand(const char *text);
IRI::XSYM *PutSyst(const char *text);
bool isUnnamed(const IRI::XSYM *name);

// The predefined internal names.
#define KV_INTERNAL_NAMES(X)                                                                       \
    X(NameDiv)                                                                                     \
    X(NameRest)                                                                                    \
    X(NameLeftShift) X(NameRighShift) X(NameLT) X(NameGT) X(NameLE) X(NameGE) X(NameEQ) X(         \
        NameNEQ) X(NameLogicalOr) X(NameLogicalAnd) X(NameMulAssign) X(NameDivAssign)              \
        X(NameRemAssign) X(NamePlusAssign) X(NameMinusAssign) X(NameRighShiftAssign) X(            \
            NameLeftShiftAssign) X(NameAndAssign) X(NameXorAssign) X(NameOrAssign) X(NameOr)       \
            X(NameExclusive) X(NameIndirectPtrMemb) X(NameArray) X(NameNegation) X(                \
                NameComlement) X(NameIncrement) X(NameDecrement) X(NamePlus) X(NameMinus)          \
                X(NameMult) X(NameAnd) X(NameAssign) X(NameList) X(NameCall) X(NameIndirectPtr) X( \
                    NameNew) X(NameDelete) X(NameArrayNew) X(NameArrayDelete) X(NameMain)          \
                    X(NameOperator) X(NameFict) X(NameTypeInfo) X(NameBadTypeId) X(NameUnnamed) X( \
                        NameStd) X(NameBegin) X(NameEnd) X(NameFinal) X(NameOverride)              \
                        X(NameReturn) X(NameThis) X(NameVTE) X(NameVBE) X(NameMP) X(NameMFP) X(    \
                            NameVTF) X(NameVBF) X(NameVTBL) X(NameVBase) X(NameFunc) X(NameOffset) \
                            X(NameBase) X(NameIndex) X(NameError) X(NameThrowParam) X(             \
                                NameThrowTypesCnt) X(NameCurrentPart) X(NameThrowBufferDtor)       \
                                X(NameAddType) X(NameCompareTypes) X(NameDestroyObjects) X(        \
                                    NameDtorIterator) X(NameNullThrow) X(NameSetJump)              \
                                    X(NameLongJump) X(NameThrowError) X(NameDF) X(NameJumpBuf) X(  \
                                        NameLink) X(NamePBuf) X(NameDtorAddr) X(NameRegistry)      \
                                        X(NamePrepareExc) X(NameStillUncaught) X(NameReThrow) X(   \
                                            NameCheckUnexpected) X(NameFalseDelete) X(NameToCopy)  \
                                            X(NameToAssign) X(NameToDelete) X(NameHidden)          \
                                                X(NameExit) X(NameCtor) X(NameDtor)                \
                                                    X(NameArrayCtorIt) X(NameArrayCopyIt)          \
                                                        X(NameArrayDtorIt) X(NameDynamicCast)      \
                                                            X(NameThrowBadCast) X(NameQuest)       \
                                                                X(NameAddDtorChain) X(NameUnique)  \
                                                                    X(NameSecond) X(NameThird) X(  \
                                                                        Name4rd) X(NameErrorClass) \
                                                                        X(NameForRange)            \
                                                                            X(NameForBegin)        \
                                                                                X(NameForEnd)

#define KV_DECLARE_NAME(name) extern IRI::XSYM *name;
KV_INTERNAL_NAMES(KV_DECLARE_NAME)
#undef KV_DECLARE_NAME

// The rows the preprocessor word table shares with the main keyword table, and the entering of
// rows into a table.
namespace words {
const std::vector<IdCode> &cppKeywordRows();
void enter(IdHashTable &table, const std::vector<IdCode> &rows);
} // namespace words

} // namespace QOR::FEC
