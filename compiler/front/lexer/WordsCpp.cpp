// The preprocessor's word table: directive names, the predefined names it treats itself and,
// in C++, the keywords (a keyword is no macro name).

#include "compiler/front/lexer/Words.h"

#include "compiler/app/kernel/FrontEndServices.h"

#include <cstring>
#include <memory>

namespace QOR::FEC {

namespace {

const std::vector<IdCode> CppKeywordCodes = {
    {"include", 10}, {"if", 7},           {"endif", 5},     {"pragma", 12},  {"__DATE__", 18},
    {"ifndef", 9},   {"__TIME__", 17},    {"defined", 2},   {"warning", 20}, {"elif", 3},
    {"else", 4},     {"__cplusplus", 19}, {"__FILE__", 15}, {"ifdef", 8},    {"__LINE__", 16},
    {"line", 11},    {"error", 6},        {"define", 1},    {"undef", 13},
};
const std::vector<IdCode> PragmaOperatorKeywordCode = {{"_Pragma", 21}};

} // namespace

int32_t KeywordCpp(const char *name) {
    static auto table = std::make_unique<IdHashTable>();
    if (!table->built) {
        InitHashTable(*table);
        words::enter(*table, CppKeywordCodes);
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
