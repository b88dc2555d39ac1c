/* A small grammar over the extended lexer's tokens for the tests of the parser engine:
   declarations of a simple type with a parenthesised name, expressions with the operators whose
   precedence and associativity the tests check, nested blocks, and recovery at ";". Each rule
   logs what it reduced (EngineGrammar.h). */
%define api.prefix {engineTest}
%code top {
#include "compiler/kvfront/lexparse/tests/EngineGrammar.h"
using namespace kvfront::enginetest;
}

%token LBRACE 258 RBRACE 259 LPAREN 260 RPAREN 261 SEMI 265 ASSIGN 268 STAR 269
%token PLUSPLUS 273 TYPE_EXPR 291 ID 295 PRIMARY 296 TYPE 316 ADD 322 NOT 359

%right ASSIGN
%left ADD
%left STAR
%right NOT
%left PLUSPLUS

%%
unit: %empty
    | unit item
    ;
item: TYPE declarator SEMI { Log("decl " + Text($2.value)); }
    | expr SEMI { Log("expr " + Text($1.value)); }
    | LBRACE unit RBRACE { Log("block"); }
    | error SEMI { Log("recovered"); }
    ;
declarator: ID { $$.value = NameText($1); }
    | LPAREN declarator RPAREN { $$.value = $2.value; }
    ;
expr: expr ASSIGN expr { $$.value = Binary("=", $1.value, $3.value); }
    | expr ADD expr { $$.value = Binary(NodeKindText($2), $1.value, $3.value); }
    | expr STAR expr { $$.value = Binary("*", $1.value, $3.value); }
    | NOT expr { $$.value = Prefix(NodeKindText($1), $2.value); }
    | expr PLUSPLUS { $$.value = Postfix("++", $1.value); }
    | LPAREN expr RPAREN { $$.value = $2.value; }
    | TYPE_EXPR LPAREN expr RPAREN { $$.value = Cast($1, $3.value); }
    | ID { $$.value = NameText($1); }
    | PRIMARY { $$.value = LiteralText($1); }
    ;
%%
