// The preprocessor's word table: directive names, the predefined names it treats itself and,
// in C++, the keywords (a keyword is no macro name).

#include "compiler/front/lexer/Words.h"

#include "compiler/base/kernel/FrontEndServices.h"

#include <cstring>
#include <memory>

namespace QOR::FEC {

namespace {

// Answers what a word means to the preprocessor: a directive or special name gives a small pp
// code, a C++ keyword its lexem code, anything else UNKNOWN_WORD. The table is local to KeywordCpp
// and built once, at the first call, so the features must be set by then.
const std::vector<IdCode> CppKeywordCodes = {
    {"include", ppInclude},    {"if", ppIf},
    {"endif", ppEndif},        {"pragma", ppPragma},
    {"__DATE__", ppDateMacro}, {"ifndef", ppIfndef},
    {"__TIME__", ppTimeMacro}, {"defined", ppDefined},
    {"warning", ppWarning},    {"elif", ppElif},
    {"else", ppElse},          {"__cplusplus", ppCplusplus},
    {"__FILE__", ppFileMacro}, {"ifdef", ppIfdef},
    {"__LINE__", ppLineMacro}, {"line", ppLine},
    {"error", ppError},        {"define", ppDefine},
    {"undef", ppUndef},
};
const std::vector<IdCode> PragmaOperatorKeywordCode = {{"_Pragma", ppPragmaOperator}};

} // namespace

int32_t KeywordCpp(const char *name) {
    static auto table = std::make_unique<IdHashTable>();
    if (!table->built) {
        InitHashTable(*table);
        words::enter(*table, CppKeywordCodes);
        // None of these words is also a directive name, so they replace no row entered above.
        // Plain C keywords stay out: "int" gives UNKNOWN_WORD, while "if" and "else" give their
        // directive codes.
        if (!getFeature(featureNoCppKeywords))
            words::enter(*table, words::cppKeywordRows());
        if (getFeature(featurePragmaOperator))
            words::enter(*table, PragmaOperatorKeywordCode);
    }
    if (name == nullptr)
        return UNKNOWN_WORD;
    const IdCode &slot = table->slots[IdsHash(name)];
    return slot.name != nullptr && std::strcmp(slot.name, name) == 0 ? slot.code : UNKNOWN_WORD;
}

} // namespace QOR::FEC
