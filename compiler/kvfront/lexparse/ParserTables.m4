# A bison skeleton that writes a grammar's tables and actions as one kvfront::ParserTables record.
#
# The record is named by the grammar's api.prefix ("PREFIXTables"); every table becomes a 16-bit
# array, and the actions become one function over the rule number in which $$ is the result and
# $N the value N places from the rule's start. Declarations in %code go before the actions.

m4_include(b4_skeletonsdir/[c.m4])

m4_define([b4_integral_parser_table_define],
[static const int16_t yy$1[[]] = {
  $2
};
])
m4_define([b4_lhs_value], [b4_symbol_value([yyval], [$1], [$2])])
m4_define([b4_rhs_value],
[b4_symbol_value([yyvsp@{b4_subtract([$2], [$1])@}], [$3], [$4])])

b4_output_begin([b4_parser_file_name])[
// The tables and actions of ]b4_file_name[, written by bison; not to be edited.

#include "compiler/kvfront/lexparse/ParserEngine.h"

#include <cstdint>

]b4_percent_code_get([[top]])[
]b4_percent_code_get[

namespace {

]b4_parser_tables_define[
static const int16_t yytranslate[] = {
  ]b4_translate[
};

void ruleAction([[maybe_unused]] int yyn, [[maybe_unused]] kvfront::TokenValue &yyval,
                [[maybe_unused]] kvfront::TokenValue *yyvsp) {
    switch (yyn) {
]b4_user_actions[
    default:
        break;
    }
}

} // namespace

namespace kvfront {
extern const ParserTables ]b4_prefix[Tables;
const ParserTables ]b4_prefix[Tables = {
    yytranslate, ]b4_code_max[, yyr1, yyr2, yydefact, yypact, yypgoto, yydefgoto, yytable, yycheck,
    ]b4_last[, ]b4_final_state_number[, ]b4_pact_ninf[, ]b4_table_ninf[, ]b4_tokens_number[,
    ]b4_states_number[, ]b4_rules_number[, ruleAction};
} // namespace kvfront
]b4_output_end
