// Keyword tables, their hash tables, the conversion of identifier lexems and the predefined
// internal names.
//
// Every search function has a table of 9973 slots built on first use from the rows of the
// dialect's word lists; a search is one hash, one slot and one comparison. The main and
// alternative tables are rebuilt after InitWords, with the features then in force.

#include "compiler/front/lexer/Words.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace QOR::FEC {

#define KV_DEFINE_NAME(name) IRI::XSYM *name = nullptr;
// One list in the header drives both the extern declarations and these definitions. A new name is
// added there and also needs an assignment in InitNames, or it stays null.
KV_INTERNAL_NAMES(KV_DEFINE_NAME)
#undef KV_DEFINE_NAME

bool InAsmStatment = false;

// The one- and two-underscore spellings have codes of their own, so the parser can tell _try from
// __try. __inline comes in with this feature too and shares the code of inline.
const KeywordEntry MSCExceptionsKeywords[9] = {
    {"_try", TOK__TRY, 0},           {"__try", TOK___TRY, 0},       {"_finally", TOK__FINALLY, 0},
    {"__finally", TOK___FINALLY, 0}, {"_leave", LEX__LEAVE, 0},     {"__leave", LEX___LEAVE, 0},
    {"_except", LEX__EXCEPT, 0},     {"__except", LEX___EXCEPT, 0}, {"__inline", LEX_INLINE, 0},
};

namespace {

using Rows = std::vector<IdCode>;
using words::enter;

// Entered whatever the features are. The row vectors are filled during static initialisation, so
// no search may run before that is over.
const Rows KeywordCodes = {
    {"asm", LEX_ASM},
    {"long", LEX_LONG},
    {"return", TOK_RETURN},
    {"short", LEX_SHORT},
    {"for", LEX_FOR},
    {"int", LEX_INT},
    {"volatile", LEX_VOLATILE},
    {"switch", LEX_SWITCH},
    {"do", TOK_DO},
    {"if", LEX_IF},
    {"const", LEX_CONST},
    {"continue", LEX_CONTINUE},
    {"register", LEX_REGISTER},
    {"union", LEX_UNION},
    {"double", LEX_DOUBLE},
    {"goto", LEX_GOTO},
    {"default", LEX_DEFAULT},
    {"case", LEX_CASE},
    {"auto", LEX_AUTO},
    {"char", LEX_CHAR},
    {"unsigned", LEX_UNSIGNED},
    {"float", LEX_FLOAT},
    {"break", LEX_BREAK},
    {"while", LEX_WHILE},
    {"signed", LEX_SIGNED},
    {"typedef", TOK_TYPEDEF},
    {"else", TOK_ELSE},
    {"void", LEX_VOID},
    {"static", LEX_STATIC},
    {"enum", TOK_ENUM},
    {"extern", LEX_EXTERN},
    {"struct", LEX_STRUCT},
    {"sizeof", TOK_SIZEOF},
};
// These rows also reach the preprocessor's table through cppKeywordRows, so a word added here
// becomes known to KeywordCpp as well.
const Rows KeywordCodesOfCpp = {
    {"namespace", LEX_NAMESPACE},
    {"try", TOK_TRY},
    {"template", TOK_TEMPLATE},
    {"false", LEX_FALSE},
    {"friend", TOK_FRIEND},
    {"reinterpret_cast", LEX_REINTERPRET_CAST},
    {"using", LEX_USING},
    {"virtual", LEX_VIRTUAL},
    {"static_cast", LEX_STATIC_CAST},
    {"typename", TOK_TYPENAME},
    {"class", LEX_CLASS},
    {"explicit", LEX_EXPLICIT},
    {"public", LEX_PUBLIC},
    {"private", LEX_PRIVATE},
    {"typeid", LEX_TYPEID},
    {"const_cast", LEX_CONST_CAST},
    {"protected", LEX_PROTECTED},
    {"new", LEX_NEW},
    {"operator", LEX_OPERATOR},
    {"delete", LEX_DELETE},
    {"catch", TOK_CATCH},
    {"bool", LEX_BOOL},
    {"export", LEX_EXPORT},
    {"dynamic_cast", LEX_DYNAMIC_CAST},
    {"this", TOK_THIS},
    {"mutable", LEX_MUTABLE},
    {"throw", TOK_THROW},
    {"true", LEX_TRUE},
    {"inline", LEX_INLINE},
};
// Switched together with the C++ rows in the main table but not shared with the preprocessor:
// KeywordCpp answers UNKNOWN_WORD for nullptr.
const Rows KeywordCodesOfCpp0x = {
    {"decltype", TOK_DECLTYPE},   {"static_assert", TOK_STATIC_ASSERT}, {"nullptr", LEX_NULLPTR},
    {"alignof", TOK_ALIGNOF},     {"char16_t", LEX_CHAR16_T},           {"char32_t", LEX_CHAR32_T},
    {"constexpr", TOK_CONSTEXPR}, {"thread_local", LEX_THREAD_LOCAL},   {"alignas", TOK_ALIGNAS},
    {"noexcept", TOK_NOEXCEPT},
};
const Rows WcharTKeyword = {{"wchar_t", LEX_WCHAR_T}};
const Rows KeilMemSpecKeywords = {{"_sdata", LEX__SDATA}, {"_bdata", LEX__BDATA},
                                  {"_idata", LEX__IDATA}, {"_near", LEX__NEAR},
                                  {"_huge", LEX__HUGE},   {"_xhuge", LEX__XHUGE}};
const Rows SFRKeyword = {{"sfr", TOK_SFR}};
const Rows UAsmKeywords = {{"_asm", LEX__ASM}, {"__asm", LEX___ASM}};
const Rows KeilKeywords = {{"bit", TOK_BIT},           {"_interrupt", TOK__INTERRUPT},
                           {"_task_", TOK__TASK},      {"_priority_", TOK__PRIORITY},
                           {"_regbank", TOK__REGBANK}, {"_using", TOK__USING},
                           {"sbit", TOK_SBIT}};
const Rows IntNKeyword = {{"__int8", TOK___INT8},
                          {"__int16", TOK___INT16},
                          {"__int32", TOK___INT32},
                          {"__int64", TOK___INT64}};
const Rows RestrictKeyword = {{"restrict", LEX_RESTRICT}};
// Has the same code as the inline row of the C++ list, so entering both leaves the slot unchanged.
const Rows InlineKeyword = {{"inline", LEX_INLINE}};
const Rows BoolKeyword = {{"_Bool", LEX_BOOL}};
const Rows ComplexKeyword = {{"_Complex", LEX__COMPLEX}, {"_Imaginary", LEX__IMAGINARY}};
// Kept out of the main table because a feature of their own switches them off, and because
// ConvertIdentifier tries them only after the main table has given no usable keyword.
const Rows AlternativeKeywords = {
    {"and", TOK_ANDAND},        {"bitor", TOK_OR},        {"or", TOK_OROR},
    {"xor", TOK_XOR},           {"compl", TOK_TILDE},     {"bitand", TOK_AMP},
    {"and_eq", LEX_AND_ASSIGN}, {"or_eq", LEX_OR_ASSIGN}, {"xor_eq", LEX_XOR_ASSIGN},
    {"not", TOK_NOT},           {"not_eq", LEX_NE},
};
// Variant spellings share a code, as epilog and epilogue do with 17. No row may use 100, which
// KeywordPragma returns for an unknown word.
const Rows PragmaKeywordCodes = {
    {"dll", 101},    {"epilogue", 17}, {"epilog", 17},   {"vm", 102},
    {"prolog", 16},  {"warning", 15},  {"linkopt", 12},  {"save", 13},
    {"message", 1},  {"syscall", 3},   {"sysbreak", 10}, {"prologue", 16},
    {"library", 11}, {"restore", 14},  {"print", 2},     {"__library", 20},
};
const Rows PragmaPackKeywordCode = {{"pack", 18}};
const Rows PragmaDspKeywordCode = {{"dsp", 21}, {"dsp_root", 22}};
// Codes start at 1 because getAttrCode returns 0 for an unknown attribute; the multicore rows go
// on from there with 3 and 4.
const Rows stdAttributes = {{"noreturn", 1}, {"carries_dependency", 2}};
const Rows multicoreAttributes = {{"dsp", 3}, {"risc", 4}};

struct Tables {
    IdHashTable main, alternative, pragma, attributes;
};

// The tables are put on the heap at the first call and kept to the end of the program. With
// 24-byte slots the four take 4 * 9973 * 24 bytes, close to a megabyte, too much for a stack
// frame.
Tables &tables() {
    static auto all = std::make_unique<Tables>();
    return *all;
}

// Without a tree there is no kernel count, so the answer is false; one kernel also gives false,
// two or more give true.
bool multicoreMode() {
    IRI::TTT *tree = IRI::TTT::get_ttt();
    return tree != nullptr && tree->nKernel() > 1;
}

// Clears the table first, then enters the lists one after the other. A later row replaces whatever
// its slot holds, so a word present in two lists ends with the code of the list entered last.
void buildMain(IdHashTable &t) {
    InitHashTable(t);
    enter(t, KeywordCodes);
    if (!getFeature(featureNoCppKeywords)) {
        enter(t, KeywordCodesOfCpp);
        enter(t, KeywordCodesOfCpp0x);
    }
    if (getFeature(featureMsExceptions)) {
        // The rows are copied because MakeHashTable takes IdCode. The vector may die after the
        // call, since the slots keep the spelling pointers and not pointers to the rows.
        Rows rows;
        for (const KeywordEntry &e : MSCExceptionsKeywords)
            rows.push_back({e.spelling, e.code});
        enter(t, rows);
    }
    if (!getFeature(featureNoWcharT))
        enter(t, WcharTKeyword);
    // Pointers keep the vectors from being copied into the array. A further optional word list
    // needs only a line here.
    const std::pair<int32_t, const Rows *> optional[] = {
        {featureKeilMemSpec, &KeilMemSpecKeywords},
        {featureSfr, &SFRKeyword},
        {featureAsmKeywords, &UAsmKeywords},
        {featureKeil, &KeilKeywords},
        {featureLengthTypes, &IntNKeyword},
        {featureRestrict, &RestrictKeyword},
        {featureInline, &InlineKeyword},
        {featureBool, &BoolKeyword},
        {featureComplex, &ComplexKeyword},
    };
    for (auto [feature, rows] : optional)
        if (getFeature(feature))
            enter(t, *rows);
}

// The code of name in table, or miss; the slot's record through record.
int32_t search(const IdHashTable &table, const char *name, IRI::XSYM **record, int32_t miss) {
    if (name == nullptr)
        return miss;
    // The slot number alone proves nothing, as different names can share a slot; the comparison
    // decides. On a miss record is left untouched, so callers set it to null beforehand.
    const IdCode &slot = table.slots[IdsHash(name)];
    if (slot.name == nullptr || std::strcmp(slot.name, name) != 0)
        return miss;
    if (record != nullptr)
        *record = slot.record;
    return slot.code;
}

// The name of an identifier lexem: its own text before conversion, its record's name after.
const char *identifierText(const Lexem *lexem) {
    if (lexem->owned || lexem->id == nullptr)
        return lexemId(lexem);
    return lexemIdent(lexem);
}

// Goes through put_in_hash, whereas ConvertIdentifier finds source names through find_in_hash.
// Ordinary words such as "index", "base" and "exit" are entered this way, so the two routes should
// not be swapped.
IRI::XSYM *ownRecord(const char *text) {
    IRI::XSYM *record = IRI::put_in_hash(text);
    return record;
}

} // namespace

namespace words {

const std::vector<IdCode> &cppKeywordRows() { return KeywordCodesOfCpp; }

void enter(IdHashTable &table, const std::vector<IdCode> &rows) {
    MakeHashTable(table, rows.data(), static_cast<int>(rows.size()));
}

} // namespace words

// Multiplies by 29191 and adds the next character, with the sum wrapping at 32 bits. For "if" that
// is 105 * 29191 + 102 = 3065157, and modulo 9973 the slot is 3446. An empty name gives slot 0.
unsigned IdsHash(const char *name) {
    uint32_t h = 0;
    // The cast through signed char makes bytes above 127 count as negative on every platform,
    // whether plain char is signed or not, so slot numbers don't vary: byte 0xE9 adds -23.
    for (const char *p = name; *p != '\0'; ++p)
        h = h * 29191u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return h % ID_HASH_SLOTS;
}

// Raises built before any row is entered, so the caller must enter its rows straight afterwards.
// The tree is noted for the searches that hand out records.
void InitHashTable(IdHashTable &table) {
    for (IdCode &slot : table.slots)
        slot = IdCode{nullptr, 0, nullptr};
    table.built = true;
    table.tree = IRI::TTT::get_ttt();
}

// Adds rows without clearing, so one table can take several lists after InitHashTable. There is no
// probing: if two different words fell into one slot, the earlier one would no longer be found,
// which has to be checked when a word is added. The slot keeps the name pointer and not a copy, so
// the text must outlive the table.
void MakeHashTable(IdHashTable &table, const IdCode *rows, int count) {
    for (int i = 0; i < count; ++i) {
        IdCode &slot = table.slots[IdsHash(rows[i].name)];
        slot.name = rows[i].name;
        slot.code = rows[i].code;
        // Without a tree there are no identifier records and the slot holds null;
        // ConvertIdentifier then looks the record up itself.
        slot.record =
            IRI::TTT::get_ttt() != nullptr ? IRI::find_in_hash(rows[i].name, false) : nullptr;
    }
}

// Only lowers the flags; the old slots stay until the next search in each table clears and refills
// them with the features of that moment.
void InitWords() {
    tables().main.built = false;
    tables().alternative.built = false;
    // The pragma and attribute words depend on the unit's features and kernels too.
    tables().pragma.built = false;
    tables().attributes.built = false;
}

int32_t Keyword(const char *name, IRI::XSYM **record) {
    IdHashTable &t = tables().main;
    // Records belong to a tree, so a table made for another one would hand out stale pointers. A
    // table built before there was a tree has null here and is rebuilt once a tree exists.
    if (!t.built || t.tree != IRI::TTT::get_ttt())
        buildMain(t);
    return search(t, name, record, 0);
}

int32_t altKeyword(const char *name, IRI::XSYM **record) {
    IdHashTable &t = tables().alternative;
    if (!t.built || t.tree != IRI::TTT::get_ttt()) {
        InitHashTable(t);
        enter(t, AlternativeKeywords);
    }
    return search(t, name, record, 0);
}

int32_t KeywordPragma(const char *name) {
    IdHashTable &t = tables().pragma;
    // Only the flag is tested, not the tree, because this search returns a code and never a
    // record.
    if (!t.built) {
        InitHashTable(t);
        enter(t, PragmaKeywordCodes);
        if (getFeature(featurePragmaPack))
            enter(t, PragmaPackKeywordCode);
        if (multicoreMode())
            enter(t, PragmaDspKeywordCode);
    }
    return search(t, name, nullptr, UNKNOWN_WORD);
}

int32_t getAttrCode(const char *ns, const char *name) {
    IdHashTable &t = tables().attributes;
    if (!t.built) {
        InitHashTable(t);
        enter(t, stdAttributes);
        if (multicoreMode())
            enter(t, multicoreAttributes);
    }
    if (ns == nullptr || name == nullptr)
        return search(t, name, nullptr, 0);
    // A namespace becomes part of the key, so "x" and "noreturn" are searched as "x::noreturn".
    // The rows hold bare names only, so a qualified attribute gets 0.
    std::string key = std::string(ns) + "::" + name;
    return search(t, key.c_str(), nullptr, 0);
}

void checkVaargs(Lexem *lexem) {
    if (!getFeature(featureVariadicMacros) || lexem->code != LEX_IDENTIFIER)
        return;
    const char *text = identifierText(lexem);
    if (text != nullptr && std::strcmp(text, "__VA_ARGS__") == 0)
        MakeErrorLexem(errorVaArgs, lexem);
}

Lexem *ConvertIdentifier(Lexem *lexem) {
    const char *text = identifierText(lexem);
    IRI::XSYM *record = nullptr;
    // Inside inline assembler both keyword searches are skipped, so words such as "and" or "int"
    // stay names there.
    const int32_t k = InAsmStatment ? 0 : Keyword(text, &record);
    checkVaargs(lexem);
    // A keyword counts when compiling, or when translating without optTranslateKeywords. Otherwise
    // it falls through and ends as a plain name, although it was found in the table.
    if (k != 0 && (optCompile() || (optTranslate() && !optTranslateKeywords()))) {
        lexem->code = k;
        // The record is found before setShared runs, because text may be the lexem's own buffer;
        // nothing reads text afterwards.
        lexem->setShared(record != nullptr ? record : IRI::find_in_hash(text, true));
        return lexem;
    }
    if (!InAsmStatment && !getFeature(featureNoAlternativeWords)) {
        if (int32_t alt = altKeyword(text, &record)) {
            lexem->code = alt;
            lexem->setShared(record != nullptr ? record : IRI::find_in_hash(text, true));
            return lexem;
        }
    }
    // The code is left as it came in; only the name is replaced by its record. The lookup passes
    // true where MakeHashTable passes false.
    lexem->setShared(IRI::find_in_hash(text, true));
    lexem->len = 0;
    return lexem;
}

// Puts exactly one blank after "operator", giving "operator +" or "operator new []". Code that
// wants the same record has to use this spelling.
IRI::XSYM *PutOp(const char *symbol) {
    std::string name = "operator ";
    name += symbol;
    return IRI::find_in_hash(name.c_str(), true);
}

IRI::XSYM *PutStand(const char *text) { return IRI::find_in_hash(text, true); }

IRI::XSYM *PutSyst(const char *text) { return ownRecord(text); }

// Compares four characters, so a name that begins with "UNNA" answers true whatever follows, for
// example "UNNAM" with a suffix. Before InitNames, or for a null name, the answer is false.
bool isUnnamed(const IRI::XSYM *name) {
    return name != nullptr && NameUnnamed != nullptr &&
           std::strncmp(name->text, NameUnnamed->text, 4) == 0;
}

// Sets every name of KV_INTERNAL_NAMES, in three groups that differ in how the record is made:
// operators through PutOp, names found like source words through PutStand, and internal ones
// through PutSyst. A repeated call overwrites the pointers.
void InitNames() {
    const std::pair<IRI::XSYM **, const char *> operators[] = {
        {&NameDiv, "/"},
        {&NameRest, "%"},
        {&NameLeftShift, "<<"},
        {&NameRighShift, ">>"},
        {&NameLT, "<"},
        {&NameGT, ">"},
        {&NameLE, "<="},
        {&NameGE, ">="},
        {&NameEQ, "=="},
        {&NameNEQ, "!="},
        {&NameLogicalOr, "||"},
        {&NameLogicalAnd, "&&"},
        {&NameMulAssign, "*="},
        {&NameDivAssign, "/="},
        {&NameRemAssign, "%="},
        {&NamePlusAssign, "+="},
        {&NameMinusAssign, "-="},
        {&NameRighShiftAssign, ">>="},
        {&NameLeftShiftAssign, "<<="},
        {&NameAndAssign, "&="},
        {&NameXorAssign, "^="},
        {&NameOrAssign, "|="},
        {&NameOr, "|"},
        {&NameExclusive, "^"},
        {&NameIndirectPtrMemb, "->*"},
        {&NameArray, "[]"},
        {&NameNegation, "!"},
        {&NameComlement, "~"},
        {&NameIncrement, "++"},
        {&NameDecrement, "--"},
        {&NamePlus, "+"},
        {&NameMinus, "-"},
        {&NameMult, "*"},
        {&NameAnd, "&"},
        {&NameAssign, "="},
        {&NameList, ","},
        {&NameCall, "()"},
        {&NameIndirectPtr, "->"},
        {&NameNew, "new"},
        {&NameDelete, "delete"},
        {&NameArrayNew, "new []"},
        {&NameArrayDelete, "delete []"},
    };
    for (auto [name, symbol] : operators)
        *name = PutOp(symbol);
    const std::pair<IRI::XSYM **, const char *> standard[] = {
        {&NameMain, "main"},
        {&NameOperator, "operator"},
        {&NameFict, "FICT"},
        {&NameTypeInfo, "type_info"},
        {&NameBadTypeId, "bad_typeid"},
        {&NameUnnamed, "UNNAM"},
        {&NameStd, "std"},
        {&NameBegin, "begin"},
        {&NameEnd, "end"},
    };
    for (auto [name, text] : standard)
        *name = PutStand(text);
    // final and override are in no keyword table, so they reach the parser as identifiers and are
    // known by these records. With the feature off both are null, which users of the names must
    // allow for.
    const bool contextual = getFeature(featureContextual);
    NameFinal = contextual ? PutStand("final") : nullptr;
    NameOverride = contextual ? PutStand("override") : nullptr;
    const std::pair<IRI::XSYM **, const char *> system[] = {
        {&NameReturn, "__return"},
        {&NameThis, "__this"},
        {&NameVTE, "__vtbl__elem__"},
        {&NameVBE, "__vbase__elem__"},
        {&NameMP, "__mem__ptr__"},
        {&NameMFP, "__mem_func__ptr__"},
        {&NameVTF, "_vtbl__for"},
        {&NameVBF, "_vbase__for"},
        {&NameVTBL, "_vtbl"},
        {&NameVBase, "_vbase"},
        {&NameFunc, "func"},
        {&NameOffset, "offset"},
        {&NameBase, "base"},
        {&NameIndex, "index"},
        {&NameError, "ERROR"},
        {&NameThrowParam, "_ThrowParam"},
        {&NameThrowTypesCnt, "_ThrowTypesCnt"},
        {&NameCurrentPart, "_CurrentPart"},
        {&NameThrowBufferDtor, "_ThrowBufferDtor"},
        {&NameAddType, "_AddType"},
        {&NameCompareTypes, "_CompareTypes"},
        {&NameDestroyObjects, "_DestroyObjects"},
        {&NameDtorIterator, "_DtorIterator"},
        {&NameNullThrow, "_NullThrow"},
        {&NameSetJump, "setjmp"},
        {&NameLongJump, "longjmp"},
        {&NameThrowError, "_error"},
        {&NameDF, "_DF"},
        {&NameJumpBuf, "__Buf"},
        {&NameLink, "__Link"},
        {&NamePBuf, "__pBuf"},
        {&NameDtorAddr, "__DtorAddr"},
        {&NameRegistry, "_RegistryObject"},
        {&NamePrepareExc, "_PrepareException"},
        {&NameStillUncaught, "_StillUncaught"},
        {&NameReThrow, "_ReThrow"},
        {&NameCheckUnexpected, "_CheckUnexpected"},
        {&NameFalseDelete, "_AddFalseDelete"},
        {&NameToCopy, "__to_copy"},
        {&NameToAssign, "__to_assign"},
        {&NameToDelete, "__to_delete"},
        {&NameHidden, "__hidden"},
        {&NameExit, "exit"},
        {&NameCtor, "ctor000000"},
        {&NameDtor, "dtor000000"},
        {&NameArrayCtorIt, "_ArrayCtorIterator"},
        {&NameArrayCopyIt, "_ArrayCopyIterator"},
        {&NameArrayDtorIt, "_ArrayDtorIterator"},
        {&NameDynamicCast, "_dynamic_cast"},
        {&NameThrowBadCast, "_throw_bad_cast"},
        {&NameQuest, "operator ?"},
        {&NameAddDtorChain, "_AddDtorChain"},
        {&NameUnique, "__unique"},
        {&NameSecond, "_2nd"},
        {&NameThird, "_3rd"},
        {&Name4rd, "_4rd"},
        {&NameErrorClass, "<error_class>"},
    };
    for (auto [name, text] : system)
        *name = PutSyst(text);
    // No spelling is given to these three here; each call sets them back to null.
    NameForRange = NameForBegin = NameForEnd = nullptr;
}

} // namespace QOR::FEC
