// The C and C++ grammar of the parser: every token with its number, the pseudo-tokens fed at
// the end of trials, operator precedence, and rules 1 to 850 in rule-number order (the number of
// each rule stands beside it). The grammar carries no action code: bison only computes the
// automaton, and the table generator (tablegen/) turns bison's report into the tables the
// parser's own driver runs. Rule numbers are the keys of the action dispatch (RuleActions.def).
//
// After rule 850 come the trial entries: one alternative of TranslationUnit per trial, behind a
// hidden token, so that bison builds a state that begins recognising each trial's nonterminal.
// The generator makes those states the trial entry states and removes the hidden tokens, the
// hidden rules and whatever only they lead to; KvPrecNoElse and KvPrecPrefix only name
// precedence levels and are removed likewise.
//
// Expected conflicts. Bison resolves a shift/reduce conflict by shifting and a reduce/reduce
// conflict by the earlier rule. The table generator counts the conflicts in bison's report and
// fails unless both counts are exactly those below (tablegen/ConflictOverrides.def), so any new
// conflict fails the build.
//
// Shift/reduce (48), all taken as shifts:
//   - attributes after a type name begin the declarator's attributes (3) and after the class's
//     own name the constructor declarator's (3);
//   - "(" ThisClassName ")" is a constructor name form, not a parenthesised type (1);
//   - "..." after type specifiers, pointer operators or a parameter's specifiers declares a
//     pack (1 + 1 + 1 + 4), and "(" after a pointer operator begins a nested abstract
//     declarator (1);
//   - a decltype specifier directly after another one belongs to it (1);
//   - "(" after a basic type specifier begins a functional cast (1), and ")" after
//     "decltype" "(" ParenExpr closes the decltype (1);
//   - a conversion type-id takes every pointer operator that follows it (3 states, 9);
//   - "(", "()" and "{" after a new type-id begin its initializer (3 states, 9);
//   - after a new expression's type specifiers "[", "*", "&" and "&&" continue the new declarator
//     (4) — "&&" there is a pointer operator; after a new declarator "[" adds an array suffix
//     (2);
//   - a trailing return type takes the specifiers and declarator that follow it (5);
//   - ";" after a function defined in a class is its optional semicolon (1).
// "&&" after a pointer operator of a new declarator ends it (rule 785 is reduced, %prec "|"),
// while "*" and "&" continue it; a binary expression is resolved by the precedence levels below;
// "else" belongs to the innermost open if (rule 574, %prec KvPrecNoElse).
//
// Reduce/reduce (107), resolved by the earlier rule unless the generator overrides it
// (tablegen/ConflictOverrides.def). The overrides follow one principle: where a trial's
// nonterminal conflicts with another reading, the trial recognises its own reading from its
// entry state, so the plain action takes the other.
//   - a type name after specifiers is a type specifier, not a declarator name (16);
//   - an enumeration name followed by "{", ";", ":" or attributes heads an enumeration
//     declaration (6);
//   - "*" and "&" where an expression or a declarator may begin are unary operators (26);
//   - an identifier followed by ")", "[" or "=" where a statement begins: overridden to the
//     operand (3 + 3) — a declaration there, even one that names a function, is recognised only
//     by trial 11; after "_interrupt": overridden to the operand (5) — the handler's name is
//     recognised by trial 10;
//   - a class or typedef name after sizeof followed by "(", "()" or "{" is a type name of a
//     functional cast (6);
//   - "type modifier" where a specifier may follow is a type specifier (16);
//   - "[" where a designator or a lambda may begin, followed by "&" or "this": overridden to
//     the lambda bracket (2) — a designator there is recognised only by trial 3;
//   - "for(" where a statement begins: overridden to the range-based for (24) — the classic for
//     statement is recognised only from the entry state of trial 2.

// The tokens, numbered as the token layer returns them, each with its printable name as alias
// where that name is unique: the second ">" (346, closing a template header or argument list)
// and the second "[" (394) are written by name. 418 and 419 are the attribute tokens, 420 to 431
// are used in no rule, and 432 to 438 are the pseudo-tokens fed when a trial ends.
%token
  TOK_LBRACE 258 "{"
  TOK_RBRACE 259 "}"
  TOK_LPAREN 260 "("
  TOK_RPAREN 261 ")"
  TOK_LBRACKET 262 "["
  TOK_RBRACKET 263 "]"
  TOK_COMMA 264 ","
  TOK_SEMICOLON 265 ";"
  TOK_COLON 266 ":"
  TOK_QUESTION 267 "?"
  TOK_ASSIGN 268 "="
  TOK_STAR 269 "*"
  TOK_GREATER 270 ">"
  TOK_AMP 271 "&"
  TOK_TILDE 272 "~"
  TOK_INC 273 "++"
  TOK_DEC 274 "--"
  TOK_CATCH 275 "catch"
  TOK_ELSE 276 "else"
  TOK_TRY 277 "try"
  TOK_TEMPLATE 278 "template"
  TOK_MEMBERNAME 279 "MemberName"
  TOK_PTROP 280 "PtrOp"
  TOK_REFOP 281 "RefOp"
  TOK_CONVFUNID 282 "ConvFunId"
  TOK_INLINEASSEMBLERDECL 283
  TOK_GLOBTYPEDEFNAME 284 "GlobTypedefName"
  TOK_QUALCLASSSPEC 285 "QualClassSpec"
  TOK_QUALTYPESPEC 286 "QualTypeSpec"
  TOK_QUALENUMSPEC 287 "QualEnumSpec"
  TOK_THISCLASSSPEC 288 "ThisClassSpec"
  TOK_CONSTRUCTOR 289 "Constructor"
  TOK_DESTRUCTOR 290 "Destructor"
  TOK_IDEXPRESSION 291 "IdExpression"
  TOK_IDENTIFIER 292 "Identifier"
  TOK_PRIMARYEXPR 293 "PrimaryExpr"
  TOK_DOT_MEMBER 294 ".M"
  TOK_ARROW_MEMBER 295 "->M"
  TOK_CLASSSPEC 296 "ClassSpec"
  TOK_ELABCLASSSPEC 297 "ElabClassSpec"
  TOK_ENUMSPEC 298 "EnumSpec"
  TOK_ENUM_X 299 "enum X"
  TOK_MEMBACCESSSPEC 300 "MembAccessSpec"
  TOK_DIRECTBASECLASS 301 "DirectBaseClass"
  TOK_FUNCTION_SPEC 302 "inline or virtual"
  TOK_STORAGECLASSSPEC 303 "StorageClassSpec"
  TOK_CV_QUAL 304 "const and/or volatile"
  TOK_EXTERNLINKAGE 305
  TOK_ELLIPSIS_RPAREN 306 "...)"
  TOK_VOID_PARAMS 307 "(void)"
  TOK_ELLIPSIS_PARAMS 308 "(...)"
  TOK_EMPTY_PARAMS 309 "()"
  TOK_COMMA_RBRACE 310 ",}"
  TOK_STDTYPESPEC 311 "StdTypeSpec"
  TOK_AUTO 312 "auto"
  TOK_ACCESSMODIFIER 313 "AccessModifier"
  TOK_ASSIGNMENT 314 "Assignment"
  TOK_EQUATION 315 "Equation"
  TOK_RELATION 316 "Relation"
  TOK_SHIFT 317 "Shift"
  TOK_ADDITIVE 318 "Additive"
  TOK_MULTIPLICATIVE 319 "Multiplicative"
  TOK_PTRTOMEMBER 320 "PtrToMember"
  TOK_CASE_LABEL 321 "case X:"
  TOK_SWITCH_LPAREN 322 "switch("
  TOK_IF_LPAREN 323 "if("
  TOK_WHILE_LPAREN 324 "while("
  TOK_FOR_LPAREN 325 "for("
  TOK_LABEL 326 "<Label>:"
  TOK_DEFAULT_LABEL 327 "default:"
  TOK_BREAK_STMT 328 "break;"
  TOK_CONTINUE_STMT 329 "continue;"
  TOK_GOTO_STMT 330 "goto <Label>;"
  TOK_TEMPLATE_LESS 331 "template<"
  TOK_TEMPLATE_TYPE_ARG 332 "TEMPLATE TYPE ARG"
  TOK_TEMPLATE_INSTANCE 333 "TEMPLATE INSTANCE"
  TOK_NEWX 334 "newX"
  TOK_DELETEX 335 "deleteX"
  TOK_SUSP_BODY 336 "SUSP BODY"
  TOK_NEXT_SUSP_BODY 337 "NEXT SUSP BODY"
  TOK_NAMESPACE_DEF 338 "namespace Id {"
  TOK_NAMESPACE_ALIAS 339 "namespace Id ="
  TOK_USING 340 "using"
  TOK_USING_NAMESPACE 341 "using namespace"
  TOK_CAST_LESS 342 "xxx_cast<"
  TOK_TYPEID_LPAREN 343 "typeid("
  TOK_IDINENUM 344 "IdInEnum"
  TOK_BRACKETS 345 "[]"
  TOK_TEMPLATE_GREATER 346
  TOK_EXPLICIT_X 347 "explicit X"
  TOK_TEMPLATE_ID 348 "T<C>"
  TOK_VOID 349 "void"
  TOK_SIZEOF 350 "sizeof"
  TOK_DO 351 "do"
  TOK_FRIEND 352 "friend"
  TOK_TYPEDEF 353 "typedef"
  TOK_RETURN 354 "return"
  TOK_NOT 355 "!"
  TOK_ANDAND 356 "&&"
  TOK_OROR 357 "||"
  TOK_OR 358 "|"
  TOK_XOR 359 "^"
  TOK_THIS 360 "this"
  TOK_THROW 361 "throw"
  TOK_PRAGMA 362 "#pragma"
  TOK_TYPENAME 363 "typename"
  TOK_RESERVED_364 364
  TOK_RESERVED_365 365
  TOK_RESERVED_366 366
  TOK_RESERVED_367 367
  TOK__TRY 368
  TOK___TRY 369
  TOK__FINALLY 370
  TOK___FINALLY 371
  TOK_SFR 372 "sfr"
  TOK_SBIT 373 "sbit"
  TOK_BIT 374 "bit"
  TOK__REGBANK 375 "_regbank"
  TOK__INTERRUPT 376 "_interrupt"
  TOK__TASK 377 "_task_"
  TOK__PRIORITY 378 "_priority_"
  TOK__USING 379 "_using"
  TOK___INT8 380 "__int8"
  TOK___INT16 381 "__int16"
  TOK___INT32 382 "__int32"
  TOK___INT64 383 "__int64"
  TOK_TEMPLATE_AND_ID 384 "template & id"
  TOK_CONVFUNACCESSDECL 385 "ConvFunAccessDecl"
  TOK_SUSP_DEFAULT 386 "SUSP DEFAULT"
  TOK_NEXT_SUSP_DEFAULT 387 "NEXT SUSP DEFAULT"
  TOK_END_SUSP_DEFAULT 388 "END SUSP DEFAULT"
  TOK_NEXT_SUSP_MEM_INIT 389 "NEXT SUSP MEM INIT"
  TOK_END_SUSP_MEM_INIT 390 "END SUSP MEM INIT"
  TOK_STATIC 391 "static"
  TOK_TYPE_MODIFIER 392 "type modifier"
  TOK___PROPERTY 393 "__property"
  TOK_PROPERTY_LBRACKET 394
  TOK_NODE_PROPERTY_INIT 395 "NODE PROPERTY INIT"
  TOK_OTHER_PROPERTY_INIT 396 "OTHER PROPERTY INIT"
  TOK_SUSP_PROP_INIT 397 "SUSP PROP INIT"
  TOK_NEXT_SUSP_PROP_INIT 398 "NEXT SUSP PROP INIT"
  TOK_NEXT_DECLSPEC_PROP 399 "NEXT DECLSPEC PROP"
  TOK___UUIDOF 400 "__uuidof"
  TOK___CLASSID 401 "__classid"
  TOK___DISPID 402 "__dispid"
  TOK_HASH_IF 403 "#if"
  TOK_HASH_ENDIF 404 "#endif"
  TOK___DELPHIRTTI 405 "__delphirtti"
  TOK_DECLTYPE 406 "decltype"
  TOK_STATIC_ASSERT 407 "static_assert"
  TOK_CONSTEXPR 408 "constexpr"
  TOK_ALIGNOF 409 "alignof"
  TOK_ENUM 410 "enum"
  TOK_ENUM_CLASS 411 "enum class"
  TOK_ELLIPSIS 412 "..."
  TOK_EQ_DEFAULT 413 "=default"
  TOK_MUTABLE 414 "mutable"
  TOK_ALIGNAS 415 "alignas"
  TOK_NOEXCEPT 416 "noexcept"
  TOK_LAMBDA_INTRODUCER 417 "Identifier (lamda-intr)"
  TOK_ATTRIBUTE 418
  TOK_UNKNOWN_ATTRIBUTE 419
  TOK_UNUSED_420 420
  TOK_UNUSED_421 421
  TOK_UNUSED_422 422
  TOK_UNUSED_423 423
  TOK_UNUSED_424 424
  TOK_UNUSED_425 425
  TOK_UNUSED_426 426
  TOK_UNUSED_427 427
  TOK_UNUSED_428 428
  TOK_UNUSED_429 429
  TOK_UNUSED_430 430
  TOK_UNUSED_431 431
  TrivialParams 432
  ParenthesizedType 433
  FunctionParams 434
  CtorParams 435
  DeclaratorEnd 436
  ClassBodyFollows 437
  VirtSpecifierToken 438
;

// The hidden tokens of the trial entries and the two precedence-only names; the generator removes
// them.
%token
  KvTrial0 1001
  KvTrial1 1002
  KvTrial2 1003
  KvTrial3 1004
  KvTrial4 1005
  KvTrial5 1006
  KvTrial6 1007
  KvTrial7 1008
  KvTrial8 1009
  KvTrial9 1010
  KvTrial10 1011
  KvTrial11 1012
  KvTrial12 1013
  KvTrial13 1014
  KvPrecNoElse 1020
  KvPrecPrefix 1021
;

// Precedence, lowest first. The binary operator levels are left-associative; the prefix forms
// (unary operators, casts, delete and the operand of sizeof) stand above them, and the postfix
// operators are always shifted.
%precedence KvPrecNoElse
%precedence "else"
%left "||"
%left "&&"
%left "|"
%left "^"
%left "&"
%left "Equation"
%left "Relation" TOK_GREATER
%left "Shift"
%left "Additive"
%left "Multiplicative" "*"
%left "PtrToMember"
%precedence KvPrecPrefix
%precedence "(" "()" TOK_LBRACKET "++" "--" ".M" "->M"

%start TranslationUnit

%%

/*   1 */ TranslationUnit: DeclarationSeqOpt;
/*   2 */ TranslationUnit: SuspendedBody;
/*   3 */ DeclaratorProbe: %empty;
/*   4 */ TemplateArgsClose: TOK_TEMPLATE_GREATER;
/*   5 */ GreaterThan: TOK_GREATER;
/*   6 */ DeclarationSeqOpt: %empty;
/*   7 */ DeclarationSeqOpt: DeclarationSeq;
/*   8 */ DeclarationSeq: "#pragma";
/*   9 */ DeclarationSeq: Declaration;
/*  10 */ DeclarationSeq: DeclarationSeq Declaration;
/*  11 */ DeclarationSeq: DeclarationSeq "#pragma";
/*  12 */ Declaration: SimpleDeclaration;
/*  13 */ Declaration: FunctionDefinition;
/*  14 */ Declaration: ConstructorDefinition;
/*  15 */ Declaration: DestructorDefinition;
/*  16 */ Declaration: ConversionFunctionDefinition;
/*  17 */ Declaration: TemplateDeclaration;
/*  18 */ Declaration: TOK_INLINEASSEMBLERDECL;
/*  19 */ Declaration: LinkageSpecification;
/*  20 */ Declaration: NamespaceDefinition;
/*  21 */ Declaration: "namespace Id =";
/*  22 */ Declaration: UsingDeclaration;
/*  23 */ Declaration: StaticAssertDeclaration;
/*  24 */ Declaration: AliasDeclaration;
/*  25 */ Declaration: OpaqueEnumDeclaration;
/*  26 */ Declaration: SfrDeclaration;
/*  27 */ Declaration: SbitDeclaration;
/*  28 */ SfrDeclaration: SfrHead EqualsSign AssignmentExpr ";";
/*  29 */ SfrHead: SfrKeyword DeclaredName;
/*  30 */ SfrKeyword: "sfr";
/*  31 */ SbitDeclaration: SbitHead EqualsSign AssignmentExpr ";";
/*  32 */ SbitHead: SbitKeyword DeclaredName;
/*  33 */ SbitKeyword: "sbit";
/*  34 */ NamespaceDefinition: "namespace Id {" DeclarationSeqOpt "}";
/*  35 */ UsingDirectiveMark: %empty;
/*  36 */ UsingDeclaration: AttributeSpecifierSeqOpt "using namespace" UsingDirectiveMark ";";
/*  37 */ UsingDeclaration: "using" "Identifier" ";";
/*  38 */ UsingDeclaration: "using" "ConvFunId" TypeSpecifierSeq PtrOperatorSeqOpt ";";
/*  39 */ UsingDeclaration: "using" "typename" "Identifier";
/*  40 */ UsingDeclaration: "using" error ";";
/*  41 */ UsingDeclaration: "using" TemplateQualifier "Identifier";
/*  42 */ UsingDeclaration: "using" "typename" TemplateQualifier "Identifier";
/*  43 */ UsingDeclaration: "using" DecltypeSpecifier "Identifier";
/*  44 */ UsingDeclaration: "using" "typename" DecltypeSpecifier "Identifier";
/*  45 */ UsingDeclaration: "using" TemplateQualifier "ConvFunId" TypeSpecifierSeq PtrOperatorSeqOpt ";";
/*  46 */ AccessDeclaration: "AccessModifier";
/*  47 */ AccessDeclaration: TemplateQualifier "AccessModifier";
/*  48 */ AccessDeclaration: "ConvFunAccessDecl" TypeSpecifierSeq PtrOperatorSeqOpt ";";
/*  49 */ AccessDeclaration: TemplateQualifier "ConvFunAccessDecl" TypeSpecifierSeq PtrOperatorSeqOpt ";";
/*  50 */ SimpleDeclaration: ";";
/*  51 */ SimpleDeclaration: DeclSpecifierSeq ";";
/*  52 */ SimpleDeclaration: DeclSpecifierSeqAttr ";";
/*  53 */ SimpleDeclaration: InitDeclaratorList ";";
/*  54 */ SimpleDeclaration: error ";";
/*  55 */ InitDeclaratorList: InitDeclaratorHead InitializerOpt;
/*  56 */ InitDeclaratorHead: DeclSpecifierSeq TopDeclarator DeclaratorEnd;
/*  57 */ InitDeclaratorHead: DeclSpecifierSeqAttr TopDeclarator DeclaratorEnd;
/*  58 */ InitDeclaratorHead: TopDeclarator DeclaratorEnd;
/*  59 */ InitDeclaratorHead: InitDeclaratorList DeclaratorComma Declarator;
/*  60 */ StaticAssertKeyword: "static_assert";
/*  61 */ StaticAssertDeclaration: StaticAssertKeyword "(" ConditionalExpr "," "PrimaryExpr" ")" ";";
/*  62 */ DeclaratorComma: ",";
/*  63 */ AliasDeclaration: "using" AliasName "=" TypeId ";";
/*  64 */ PlainDeclSpecifierSeq: DeclSpecifier;
/*  65 */ PlainDeclSpecifierSeq: PlainDeclSpecifierSeq DeclSpecifier;
/*  66 */ DeclSpecifierSeq: DeclSpecifier;
/*  67 */ DeclSpecifierSeq: AttributeSpecifierSeq DeclSpecifier;
/*  68 */ DeclSpecifierSeq: DeclSpecifierSeq DeclSpecifier;
/*  69 */ DeclSpecifierSeqAttr: DeclSpecifierSeq AttributeSpecifierSeq;
/*  70 */ TrailingTypeSpecifiers: TrailingTypeSpecifierList AttributeSpecifierSeqOpt;
/*  71 */ TrailingTypeSpecifierList: AnySpecifier;
/*  72 */ TrailingTypeSpecifierList: TrailingTypeSpecifiers AnySpecifier;
/*  73 */ DeclSpecifier: AnySpecifier;
/*  74 */ AnySpecifier: NonTypeSpecifier;
/*  75 */ AnySpecifier: TypeSpecifierCore;
/*  76 */ NonTypeSpecifier: "StorageClassSpec";
/*  77 */ NonTypeSpecifier: "static";
/*  78 */ NonTypeSpecifier: "inline or virtual";
/*  79 */ NonTypeSpecifier: "friend";
/*  80 */ NonTypeSpecifier: "typedef";
/*  81 */ NonTypeSpecifier: "constexpr";
/*  82 */ NonTypeSpecifier: "mutable";
/*  83 */ NonTypeSpecifier: "const and/or volatile";
/*  84 */ NonTypeSpecifier: "type modifier";
/*  85 */ TypeSpecifier: TypeSpecifierCore;
/*  86 */ TypeSpecifier: "const and/or volatile";
/*  87 */ TypeSpecifier: "type modifier";
/*  88 */ TypeSpecifierCore: SimpleTypeSpecifier;
/*  89 */ TypeSpecifierCore: EnumTypeSpecifier;
/*  90 */ TypeSpecifierCore: ClassSpecifier;
/*  91 */ SimpleTypeSpecifier: BasicTypeSpecifier;
/*  92 */ CvQualifierSeqOpt: %empty;
/*  93 */ CvQualifierSeqOpt: CvQualifierSeqOpt "const and/or volatile";
/*  94 */ TypeModifierSeq: "type modifier";
/*  95 */ TypeModifierSeq: TypeModifierSeq "type modifier";
/*  96 */ CvQualifierSeq: "const and/or volatile";
/*  97 */ CvQualifierSeq: CvQualifierSeq "const and/or volatile";
/*  98 */ TypeName: ClassTypeName;
/*  99 */ TypeName: EnumTypeName;
/* 100 */ TypeName: TypedefTypeName;
/* 101 */ TypeName: "GlobTypedefName";
/* 102 */ TypeNameSpecifier: TypeName;
/* 103 */ BasicTypeSpecifier: TypeNameSpecifier;
/* 104 */ BasicTypeSpecifier: "StdTypeSpec";
/* 105 */ BasicTypeSpecifier: "auto";
/* 106 */ BasicTypeSpecifier: "void";
/* 107 */ BasicTypeSpecifier: DecltypeSpecifier "StdTypeSpec";
/* 108 */ DecltypeSpecifier: "decltype" "(" Expression ")";
/* 109 */ DecltypeSpecifier: "decltype" "(" ParenExpr ")";
/* 110 */ DecltypeSpecifier: DecltypeSpecifier DecltypeSpecifier;
/* 111 */ LinkageSpecification: TOK_EXTERNLINKAGE LinkageBody;
/* 112 */ LinkageBody: LinkageOpenBrace DeclarationSeqOpt "}";
/* 113 */ LinkageBody: Declaration;
/* 114 */ LinkageOpenBrace: "{";
/* 115 */ DeclaredName: "Identifier";
/* 116 */ DeclaredName: TemplateQualifier "Identifier";
/* 117 */ IdOrPrimary: "Identifier";
/* 118 */ IdOrPrimary: "PrimaryExpr";
/* 119 */ ConversionFunctionId: ConversionFunctionName TypeSpecifierSeq PtrOperatorSeqOpt;
/* 120 */ MemberIdExpression: IdOrPrimary;
/* 121 */ MemberIdExpression: TemplateQualifier IdOrPrimary;
/* 122 */ MemberIdExpression: DecltypeSpecifier IdOrPrimary;
/* 123 */ MemberIdExpression: TemplateQualifier DecltypeSpecifier IdOrPrimary;
/* 124 */ MemberIdExpression: ConversionFunctionId;
/* 125 */ ThisClassName: "ThisClassSpec";
/* 126 */ ThisClassName: TemplateQualifier "ThisClassSpec";
/* 127 */ ClassTypeName: "QualClassSpec";
/* 128 */ ClassTypeName: ThisClassName;
/* 129 */ ClassTypeName: "typename" ThisClassName;
/* 130 */ ClassTypeName: TemplateQualifier "QualClassSpec";
/* 131 */ ClassTypeName: DecltypeSpecifier "QualClassSpec";
/* 132 */ ClassTypeName: "typename" "QualClassSpec";
/* 133 */ ClassTypeName: "typename" TemplateQualifier "QualClassSpec";
/* 134 */ ClassTypeName: "typename" DecltypeSpecifier "QualClassSpec";
/* 135 */ EnumTypeName: "QualEnumSpec";
/* 136 */ EnumTypeName: TemplateQualifier "QualEnumSpec";
/* 137 */ EnumTypeName: DecltypeSpecifier "QualEnumSpec";
/* 138 */ EnumTypeName: "typename" "QualEnumSpec";
/* 139 */ EnumTypeName: "typename" TemplateQualifier "QualEnumSpec";
/* 140 */ EnumTypeName: "typename" DecltypeSpecifier "QualEnumSpec";
/* 141 */ TypedefTypeName: "QualTypeSpec";
/* 142 */ TypedefTypeName: TemplateQualifier "QualTypeSpec";
/* 143 */ TypedefTypeName: DecltypeSpecifier "QualTypeSpec";
/* 144 */ TypedefTypeName: "typename" "QualTypeSpec";
/* 145 */ TypedefTypeName: "typename" TemplateQualifier "QualTypeSpec";
/* 146 */ TypedefTypeName: "typename" DecltypeSpecifier "QualTypeSpec";
/* 147 */ ConstructorName: "Constructor";
/* 148 */ ConstructorName: TemplateQualifier "Constructor";
// Rule 149 closes its template argument list like TemplateArgsClose, with token 346.
/* 149 */ ConstructorName: TemplateQualifier "TEMPLATE INSTANCE" "Constructor" "Relation" TemplateArgumentList TOK_TEMPLATE_GREATER;
/* 150 */ DestructorName: "Destructor";
/* 151 */ DestructorName: TemplateQualifier "Destructor";
/* 152 */ ConversionFunctionName: "ConvFunId";
/* 153 */ ConversionFunctionName: TemplateQualifier "ConvFunId";
/* 154 */ ConversionFunctionName: DecltypeSpecifier "ConvFunId";
/* 155 */ BaseClassInitName: "DirectBaseClass";
/* 156 */ BaseClassInitName: TemplateQualifier "DirectBaseClass";
/* 157 */ BaseClassInitName: "typename" "DirectBaseClass";
/* 158 */ BaseClassInitName: "typename" TemplateQualifier "DirectBaseClass";
/* 159 */ BaseClassInitName: DecltypeSpecifier "DirectBaseClass";
/* 160 */ TemplateBaseInitName: "T<C>";
/* 161 */ TemplateBaseInitName: TemplateQualifier "T<C>";
/* 162 */ TemplateBaseInitName: "typename" "T<C>";
/* 163 */ TemplateBaseInitName: "typename" TemplateQualifier "T<C>";
/* 164 */ TemplateBaseInitName: DecltypeSpecifier "T<C>";
/* 165 */ DirectDeclarator: DeclaredName AttributeSpecifierSeqOpt;
/* 166 */ DirectDeclarator: TypeName AttributeSpecifierSeqOpt;
/* 167 */ DirectDeclarator: "..." DeclaredName AttributeSpecifierSeqOpt;
/* 168 */ DirectDeclarator: "..." TypeName AttributeSpecifierSeqOpt;
/* 169 */ DirectDeclarator: DirectDeclarator FunctionParams;
/* 170 */ DirectDeclarator: DirectDeclarator ArraySuffix AttributeSpecifierSeqOpt;
/* 171 */ DirectDeclarator: "(" PtrDeclarator ")";
/* 172 */ DirectDeclarator: "(" TypeModifierSeq PtrDeclarator ")";
/* 173 */ TopDeclarator: Declarator;
/* 174 */ Declarator: PtrDeclarator;
/* 175 */ Declarator: DirectDeclarator FunctionParams TrailingReturnType;
/* 176 */ PtrDeclarator: DirectDeclarator;
/* 177 */ PtrDeclarator: PtrOperator PtrDeclarator;
/* 178 */ PtrDeclarator: PtrOperator TypeModifierSeq PtrDeclarator;
/* 179 */ PtrOperator: "PtrOp" AttributeSpecifierSeqOpt CvQualifierSeqOpt;
/* 180 */ PtrOperator: TemplateQualifier "PtrOp" AttributeSpecifierSeqOpt CvQualifierSeqOpt;
/* 181 */ PtrOperator: DecltypeSpecifier "PtrOp" AttributeSpecifierSeqOpt CvQualifierSeqOpt;
/* 182 */ PtrOperator: "*" AttributeSpecifierSeqOpt CvQualifierSeqOpt;
/* 183 */ PtrOperator: "&" AttributeSpecifierSeqOpt;
/* 184 */ PtrOperator: "&&" AttributeSpecifierSeqOpt;
/* 185 */ CtorParamsSuffix: FunctionParamsSuffix;
/* 186 */ FunctionParamsSuffix: ParamsOpenParen ParamsTail;
/* 187 */ ParamsEndMark: %empty;
/* 188 */ FunctionParamsSuffix: TrivialParams RefQualifierOpt ParamsQualMark ParamsEndMark ExceptionSpecOpt;
/* 189 */ TrivialParamClause: InitOpenParen ")";
/* 190 */ TrivialParamClause: "(" "void" ParamsClose;
/* 191 */ TrivialParamClause: "(void)";
/* 192 */ TrivialParamClause: "()";
/* 193 */ TrivialParamClause: "(...)";
/* 194 */ ParamsTail: ParameterDeclClause ParamsClose RefQualifierOpt ParamsQualMark ExceptionSpecOpt;
/* 195 */ ParamsTail: error ParamsClose RefQualifierOpt ParamsQualMark ExceptionSpecOpt;
/* 196 */ ParamsQualMark: %empty;
/* 197 */ ParamsClose: "...)" AttributeSpecifierSeqOpt CvQualifierSeqOpt;
/* 198 */ ParamsClose: ")" AttributeSpecifierSeqOpt CvQualifierSeqOpt;
/* 199 */ RefQualifierOpt: "&";
/* 200 */ RefQualifierOpt: "&&";
/* 201 */ RefQualifierOpt: %empty;
/* 202 */ ParameterList: DeclSpecifierSeq ParamDeclaratorOpt DefaultArgumentOpt;
/* 203 */ ParameterList: DeclSpecifierSeqAttr ParamDeclaratorOpt DefaultArgumentOpt;
/* 204 */ ParameterList: ParameterList "," DeclSpecifierSeq ParamDeclaratorOpt DefaultArgumentOpt;
/* 205 */ ParameterList: ParameterList "," DeclSpecifierSeqAttr ParamDeclaratorOpt DefaultArgumentOpt;
/* 206 */ ParameterList: ParameterList "," "...";
/* 207 */ ParameterList: ParameterList "," error;
/* 208 */ ParamDeclaratorOpt: %empty;
/* 209 */ ParamDeclaratorOpt: Declarator;
/* 210 */ ParamDeclaratorOpt: AbstractDeclarator;
/* 211 */ ParamDeclaratorOpt: error;
/* 212 */ DefaultArgumentOpt: %empty;
/* 213 */ DefaultArgumentOpt: EqualsSign AssignmentExpr;
/* 214 */ DefaultArgumentOpt: EqualsSign "SUSP DEFAULT";
/* 215 */ DefaultArgumentOpt: EqualsSign BracedInitList;
/* 216 */ EqualsSign: "=";
/* 217 */ TrailingReturnOpt: %empty;
/* 218 */ TrailingReturnOpt: TrailingReturnType;
/* 219 */ TrailingReturnType: TrailingArrow TrailingTypeSpecifiers AbstractDeclarator;
/* 220 */ TrailingReturnType: TrailingArrow TrailingTypeSpecifiers;
/* 221 */ TrailingArrow: "->M";
/* 222 */ ArraySuffix: "[]";
/* 223 */ ArraySuffix: ArrayOpen CvQualifierSeq "]";
/* 224 */ ArraySuffix: ArrayOpen ConditionalExpr "]";
/* 225 */ ArraySuffix: ArrayOpen CvQualifierSeq ConditionalExpr "]";
/* 226 */ ArraySuffix: ArrayOpen "static" ConditionalExpr "]";
/* 227 */ ArraySuffix: ArrayOpen "static" CvQualifierSeq ConditionalExpr "]";
/* 228 */ ArraySuffix: ArrayOpen CvQualifierSeq "static" ConditionalExpr "]";
/* 229 */ ArraySuffix: ArrayOpen "*" "]";
/* 230 */ ArraySuffix: ArrayOpen CvQualifierSeq "*" "]";
/* 231 */ DirectAbstractDeclarator: FunctionParams;
/* 232 */ DirectAbstractDeclarator: DirectAbstractDeclarator FunctionParams;
/* 233 */ DirectAbstractDeclarator: ArraySuffix AttributeSpecifierSeqOpt;
/* 234 */ DirectAbstractDeclarator: DirectAbstractDeclarator ArraySuffix AttributeSpecifierSeqOpt;
/* 235 */ DirectAbstractDeclarator: "(" PtrAbstractDeclarator ")";
/* 236 */ DirectAbstractDeclarator: "(" TypeModifierSeq PtrAbstractDeclarator ")";
/* 237 */ AbstractDeclarator: PtrAbstractDeclarator;
/* 238 */ AbstractDeclarator: DirectAbstractDeclarator FunctionParams TrailingReturnType;
/* 239 */ PtrAbstractDeclarator: DirectAbstractDeclarator;
/* 240 */ PtrAbstractDeclarator: PtrOperator;
/* 241 */ PtrAbstractDeclarator: PtrOperator PtrAbstractDeclarator;
/* 242 */ PtrAbstractDeclarator: "...";
/* 243 */ ParameterDeclClause: ParameterList;
/* 244 */ ParameterDeclClause: ParameterList "...";
/* 245 */ ExceptionSpecOpt: %empty;
/* 246 */ ExceptionSpecOpt: DynamicExceptionSpec;
/* 247 */ ExceptionSpecOpt: NoexceptSpec;
/* 248 */ ThrowSpecMark: %empty;
/* 249 */ DynamicExceptionSpec: "throw" ThrowSpecMark "(" TypeIdList ")";
/* 250 */ DynamicExceptionSpec: "throw" "()";
/* 251 */ NoexceptSpec: "noexcept";
/* 252 */ NoexceptSpec: "noexcept" "(" ConditionalExpr ")";
/* 253 */ TypeIdList: TypeId;
/* 254 */ TypeIdList: TypeIdList "," TypeId;
/* 255 */ InitializerOpt: %empty;
/* 256 */ InitializerOpt: Initializer;
/* 257 */ BraceOrEqualInitOpt: %empty;
/* 258 */ BraceOrEqualInitOpt: BraceOrEqualInit;
/* 259 */ Initializer: BraceOrEqualInit;
/* 260 */ Initializer: ParenInitializer;
/* 261 */ Initializer: EqualsSign "SUSP PROP INIT";
/* 262 */ BraceOrEqualInit: EqualsSign InitializerClause;
/* 263 */ BraceOrEqualInit: BracedInitList;
/* 264 */ BraceOrEqualInit: EqualsSign "SUSP BODY";
/* 265 */ BraceOrEqualInit: "{" "SUSP BODY";
/* 266 */ ParenInitializer: InitOpenParen ExpressionList ")";
/* 267 */ InitOpenParen: "(";
/* 268 */ ParamsOpenParen: "(";
/* 269 */ BracedInitList: "{" InitializerList BracedInitClose;
/* 270 */ BracedInitList: "{" BracedInitClose;
/* 271 */ BracedInitClose: ",}";
/* 272 */ BracedInitClose: "}";
/* 273 */ InitializerList: InitializerClause;
/* 274 */ InitializerList: InitializerClause "...";
/* 275 */ InitializerList: InitializerList "," InitializerClause;
/* 276 */ InitializerList: InitializerList "," InitializerClause "...";
/* 277 */ InitializerClause: InitializerValue;
/* 278 */ InitializerClause: Designation InitializerValue;
/* 279 */ InitializerValue: AssignmentExpr;
/* 280 */ InitializerValue: BracedInitList;
/* 281 */ Designation: DesignatorList EqualsSign;
/* 282 */ DesignatorList: Designator;
/* 283 */ DesignatorList: DesignatorList Designator;
/* 284 */ Designator: DesignatorBracket AssignmentExpr "]";
/* 285 */ Designator: ".M" "Identifier";
/* 286 */ Designator: ".M" error;
/* 287 */ PureSpecifierOpt: %empty;
/* 288 */ PureSpecifierOpt: PureSpecifier;
/* 289 */ PureSpecifier: EqualsSign "PrimaryExpr";
/* 290 */ TypeId: TypeSpecifierSeq;
/* 291 */ TypeId: TypeSpecifierSeq AbstractDeclarator;
/* 292 */ TypeSpecifierSeq: TypeSpecifierList AttributeSpecifierSeqOpt;
/* 293 */ TypeSpecifierList: TypeSpecifier;
/* 294 */ TypeSpecifierList: TypeSpecifierSeq TypeSpecifier;
/* 295 */ FunctionDefinition: FunctionHead FunctionBody;
/* 296 */ FunctionDefinition: FunctionHead SuspendedBodyOrTry;
/* 297 */ FunctionDefinition: FunctionHead error;
/* 298 */ FunctionDefinition: TopDeclarator VirtSpecifierSeqOpt DeletedOrDefaulted;
/* 299 */ FunctionDefinition: DeclSpecifierSeq TopDeclarator VirtSpecifierSeqOpt DeletedOrDefaulted;
/* 300 */ FunctionDefinition: DeclSpecifierSeqAttr TopDeclarator VirtSpecifierSeqOpt DeletedOrDefaulted;
/* 301 */ DeletedOrDefaulted: "=" "deleteX" ";";
/* 302 */ DeletedOrDefaulted: "=default" ";";
/* 303 */ SuspendedFunctionBody: OpenBrace "SUSP BODY";
/* 304 */ SuspendedBodyOrTry: SuspendedFunctionBody;
/* 305 */ SuspendedBodyOrTry: TryToken "SUSP BODY";
/* 306 */ InterruptName: "Identifier";
/* 307 */ AliasName: "Identifier" AttributeSpecifierSeqOpt;
/* 308 */ InterruptNumber: AssignmentExpr;
/* 309 */ FunctionHead: FunctionDeclaratorHead;
/* 310 */ FunctionHead: FunctionDeclaratorHead RegbankKeyword "Identifier";
/* 311 */ FunctionHead: FunctionDeclaratorHead InterruptKeyword InterruptName EqualsSign AssignmentExpr UsingBankOpt;
/* 312 */ FunctionHead: FunctionDeclaratorHead InterruptKeyword InterruptName UsingBankOpt;
/* 313 */ FunctionHead: FunctionDeclaratorHead InterruptKeyword InterruptNumber UsingBankOpt;
/* 314 */ FunctionHead: FunctionDeclaratorHead "_task_" AssignmentExpr;
/* 315 */ FunctionHead: FunctionDeclaratorHead "_priority_" AssignmentExpr;
/* 316 */ UsingBankOpt: %empty;
/* 317 */ UsingBankOpt: UsingBankKeyword "Identifier";
/* 318 */ UsingBankKeyword: "_using";
/* 319 */ RegbankKeyword: "_regbank";
/* 320 */ InterruptKeyword: "_interrupt";
/* 321 */ FunctionDeclaratorHead: TopDeclarator VirtSpecifierSeqOpt;
/* 322 */ FunctionDeclaratorHead: DeclSpecifierSeq TopDeclarator VirtSpecifierSeqOpt;
/* 323 */ FunctionDeclaratorHead: DeclSpecifierSeqAttr TopDeclarator VirtSpecifierSeqOpt;
/* 324 */ CompoundStatement: CompoundOpen StatementSeqOpt "}";
/* 325 */ CompoundStatement: CompoundOpen error "}";
/* 326 */ CompoundOpen: OpenBrace;
/* 327 */ OpenBrace: "{";
/* 328 */ FunctionBody: CompoundStatement;
/* 329 */ FunctionBody: FunctionTryHead HandlerSeq;
/* 330 */ FunctionTryHead: FunctionTryKeyword CompoundStatement;
/* 331 */ FunctionTryKeyword: TryKeyword;
/* 332 */ ConstructorDefinition: ConstructorHeadDef ConstructorBody;
/* 333 */ ConstructorDefinition: ConstructorHead ";";
/* 334 */ ConstructorDefinition: ConstructorDeletedOrDefaulted;
/* 335 */ ConstructorHeadDef: ConstructorHead;
/* 336 */ ConstructorDeletedOrDefaulted: DeclSpecifierSeq ConstructorDeclarator DeletedOrDefaulted;
/* 337 */ ConstructorDeletedOrDefaulted: AttributeSpecifierSeq ConstructorDeclarator DeletedOrDefaulted;
/* 338 */ ConstructorDeletedOrDefaulted: ConstructorDeclarator DeletedOrDefaulted;
/* 339 */ ConstructorHead: DeclSpecifierSeq ConstructorDeclarator;
/* 340 */ ConstructorHead: DeclSpecifierSeqAttr ConstructorDeclarator;
/* 341 */ ConstructorHead: ConstructorDeclarator;
/* 342 */ ConstructorHead: AttributeSpecifierSeq ConstructorDeclarator;
/* 343 */ ConstructorDeclarator: ThisClassName CtorParams;
/* 344 */ ConstructorDeclarator: ThisClassName AttributeSpecifierSeq CtorParams;
/* 345 */ ConstructorDeclarator: ConstructorNameForm AttributeSpecifierSeqOpt FunctionParams;
/* 346 */ ConstructorNameForm: ConstructorName;
/* 347 */ ConstructorNameForm: "(" ConstructorNameForm ")";
/* 348 */ ConstructorNameForm: "explicit X";
/* 349 */ ConstructorNameForm: "(" ThisClassName ")";
/* 350 */ ConstructorBody: CtorInitializerOpt CompoundStatement;
/* 351 */ ConstructorBody: ConstructorTryHead HandlerSeq;
/* 352 */ ConstructorBody: CtorInitializerOpt SuspendedFunctionBody;
/* 353 */ ConstructorBody: ":" "SUSP BODY";
/* 354 */ ConstructorBody: TryToken "SUSP BODY";
/* 355 */ ConstructorTryHead: TryKeyword CtorInitializerOpt CompoundStatement;
/* 356 */ CtorInitializerOpt: %empty;
/* 357 */ CtorInitializerOpt: CtorInitializer;
/* 358 */ CtorInitializer: ":" MemInitializerList;
/* 359 */ MemInitializerList: MemInitializer PackExpansionOpt;
/* 360 */ MemInitializerList: MemInitializerList "," MemInitializer PackExpansionOpt;
/* 361 */ MemInitializer: MemInitializerId MemInitOpenParen ExpressionList ")";
/* 362 */ MemInitializer: MemInitializerId "()";
/* 363 */ MemInitializer: MemInitializerId BracedInitList;
/* 364 */ MemInitializer: TemplateBaseInitName MemInitOpenParen ExpressionList ")";
/* 365 */ MemInitializer: TemplateBaseInitName BracedInitList;
/* 366 */ MemInitializer: TemplateBaseInitName "()";
/* 367 */ MemInitOpenParen: "(";
/* 368 */ MemInitializerId: "MemberName";
/* 369 */ MemInitializerId: BaseClassInitName;
/* 370 */ DestructorDefinition: DestructorHeadDef FunctionBody;
/* 371 */ DestructorDefinition: DestructorHeadDef SuspendedBodyOrTry;
/* 372 */ DestructorDefinition: DestructorHead error;
/* 373 */ DestructorDefinition: DestructorHead ";";
/* 374 */ DestructorDefinition: DestructorDeletedOrDefaulted;
/* 375 */ DestructorHeadDef: DestructorHead;
/* 376 */ DestructorDeletedOrDefaulted: DeclSpecifierSeq DestructorDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt DeletedOrDefaulted;
/* 377 */ DestructorDeletedOrDefaulted: DeclSpecifierSeqAttr DestructorDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt DeletedOrDefaulted;
/* 378 */ DestructorDeletedOrDefaulted: DestructorDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt DeletedOrDefaulted;
/* 379 */ DestructorHead: DeclSpecifierSeq DestructorDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt PureSpecifierOpt;
/* 380 */ DestructorHead: DeclSpecifierSeqAttr DestructorDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt PureSpecifierOpt;
/* 381 */ DestructorHead: DestructorDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt PureSpecifierOpt;
/* 382 */ DestructorDeclarator: DestructorName RefQualifierOpt;
/* 383 */ ConversionFunctionDefinition: ConversionHeadDef FunctionBody;
/* 384 */ ConversionFunctionDefinition: ConversionHeadDef SuspendedBodyOrTry;
/* 385 */ ConversionFunctionDefinition: ConversionHead ";";
/* 386 */ ConversionFunctionDefinition: ConversionDeletedOrDefaulted;
/* 387 */ ConversionDeletedOrDefaulted: DeclSpecifierSeq ConversionDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt DeletedOrDefaulted;
/* 388 */ ConversionDeletedOrDefaulted: DeclSpecifierSeqAttr ConversionDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt DeletedOrDefaulted;
/* 389 */ ConversionDeletedOrDefaulted: ConversionDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt DeletedOrDefaulted;
/* 390 */ ConversionHeadDef: ConversionHead;
/* 391 */ ConversionHead: DeclSpecifierSeq ConversionDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt PureSpecifierOpt;
/* 392 */ ConversionHead: DeclSpecifierSeqAttr ConversionDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt PureSpecifierOpt;
/* 393 */ ConversionHead: ConversionDeclarator ExceptionSpecOpt VirtSpecifierSeqOpt PureSpecifierOpt;
/* 394 */ ConversionNameMark: %empty;
/* 395 */ ConversionDeclarator: ConversionFunctionName ConversionNameMark TypeSpecifierSeq PtrOperatorSeqOpt TrivialParamClause RefQualifierOpt;
/* 396 */ PtrOperatorSeqOpt: %empty;
/* 397 */ PtrOperatorSeqOpt: PtrOperator PtrOperatorSeqOpt;
/* 398 */ EnumHead: EnumKey EnumNameOpt AttributeSpecifierSeqOpt EnumBaseOpt;
/* 399 */ EnumNameOpt: EnumName;
/* 400 */ EnumNameOpt: %empty;
/* 401 */ EnumTypeSpecifier: EnumKey EnumName;
/* 402 */ EnumTypeSpecifier: EnumKey TemplateQualifier "enum X";
/* 403 */ EnumTypeSpecifier: EnumHead "{" "}";
/* 404 */ EnumTypeSpecifier: EnumeratorListHead EnumClose;
/* 405 */ OpaqueEnumDeclaration: EnumKey EnumNameOpt AttributeSpecifierSeqOpt EnumBaseOpt ";";
/* 406 */ EnumClose: ",}";
/* 407 */ EnumClose: "}";
/* 408 */ EnumeratorListHead: EnumHead "{" EnumeratorDefinition;
/* 409 */ EnumeratorListHead: EnumeratorListHead "," EnumeratorDefinition;
/* 410 */ EnumName: "QualEnumSpec";
/* 411 */ EnumName: TemplateQualifier "QualEnumSpec";
/* 412 */ EnumName: "Identifier";
/* 413 */ EnumBaseOpt: ":" TypeSpecifierSeq;
/* 414 */ EnumBaseOpt: %empty;
/* 415 */ EnumKey: "enum";
/* 416 */ EnumKey: "enum class";
/* 417 */ EnumeratorDefinition: "IdInEnum";
/* 418 */ EnumeratorDefinition: "IdInEnum" "=" ConditionalExpr;
/* 419 */ ClassSpecifier: ClassKey ClassTypeName;
/* 420 */ ClassSpecifier: ClassKey DeclaredName;
/* 421 */ ClassSpecifier: ClassDefinition SuspendedBodiesOpt;
/* 422 */ ClassDefinition: ClassHead MemberSpecification ClassClose SuspendedDefaults;
/* 423 */ ClassKey: "ClassSpec";
/* 424 */ ClassKey: "ClassSpec" AttributeSpecifierSeq;
/* 425 */ ClassHead: ClassKey DeclaredName ClassBodyFollows "{";
/* 426 */ ClassHead: ClassKey ClassTypeName ClassBodyFollows "{";
/* 427 */ ClassHead: ClassKey "{";
/* 428 */ ClassHead: BaseSpecifierList "{";
/* 429 */ ClassHeadWithBases: ClassKey DeclaredName ClassBodyFollows BaseColon;
/* 430 */ ClassHeadWithBases: ClassKey ClassTypeName ClassBodyFollows BaseColon;
/* 431 */ BaseSpecifierList: ClassHeadWithBases BaseSpecifier PackExpansionOpt;
/* 432 */ BaseSpecifierList: BaseSpecifierList "," BaseSpecifier PackExpansionOpt;
/* 433 */ BaseColon: ":";
/* 434 */ BaseSpecifier: BaseTypeName AttributeSpecifierSeqOpt;
/* 435 */ BaseSpecifier: "MembAccessSpec" BaseTypeName AttributeSpecifierSeqOpt;
/* 436 */ BaseSpecifier: "inline or virtual" BaseTypeName AttributeSpecifierSeqOpt;
/* 437 */ BaseSpecifier: "MembAccessSpec" "inline or virtual" BaseTypeName AttributeSpecifierSeqOpt;
/* 438 */ BaseSpecifier: "inline or virtual" "MembAccessSpec" BaseTypeName AttributeSpecifierSeqOpt;
/* 439 */ BaseTypeName: ClassTypeName;
/* 440 */ BaseTypeName: TypedefTypeName;
/* 441 */ BaseTypeName: "GlobTypedefName";
/* 442 */ BaseTypeName: DecltypeSpecifier "StdTypeSpec";
/* 443 */ BaseTypeName: "Identifier";
/* 444 */ BaseTypeName: error;
/* 445 */ ClassClose: ClassCloseBrace SuspendedMemInits;
/* 446 */ ClassCloseBrace: "}";
/* 447 */ SuspendedBodiesOpt: %empty;
/* 448 */ SuspendedBodiesOpt: SuspendedBodies;
/* 449 */ SuspendedBodies: SuspendedBody;
/* 450 */ SuspendedBodies: SuspendedBodies SuspendedBody;
/* 451 */ SuspendedBody: NextSuspendedBody SuspendedBodyContent;
/* 452 */ NextSuspendedBody: "NEXT SUSP BODY";
/* 453 */ SuspendedBodyContent: CtorInitializerOpt CompoundStatement;
/* 454 */ SuspendedBodyContent: SuspendedTryHead HandlerSeq;
/* 455 */ SuspendedTryHead: TryKeyword CtorInitializerOpt CompoundStatement;
/* 456 */ SuspendedDefaults: %empty;
/* 457 */ SuspendedDefaults: SuspendedDefaults SuspendedDefault;
/* 458 */ SuspendedDefault: NextSuspendedDefault AssignmentExpr "END SUSP DEFAULT";
/* 459 */ SuspendedDefault: NextSuspendedDefault BracedInitList "END SUSP DEFAULT";
/* 460 */ NextSuspendedDefault: "NEXT SUSP DEFAULT";
/* 461 */ SuspendedMemInits: %empty;
/* 462 */ SuspendedMemInits: SuspendedMemInits SuspendedMemInit;
/* 463 */ SuspendedMemInit: NextSuspendedMemInit BraceOrEqualInit "END SUSP MEM INIT";
/* 464 */ NextSuspendedMemInit: "NEXT SUSP MEM INIT";
/* 465 */ MemberSpecification: MemberList;
/* 466 */ MemberList: "MembAccessSpec";
/* 467 */ MemberList: MemberList "MembAccessSpec";
/* 468 */ MemberList: MemberList MemberDecl;
/* 469 */ MemberList: MemberList "#pragma";
/* 470 */ MemberDecl: MemberSimpleDeclaration;
/* 471 */ MemberDecl: MemberFunctionDefinition;
/* 472 */ MemberDecl: AccessDeclaration;
/* 473 */ MemberDecl: UsingDeclaration;
/* 474 */ MemberDecl: TemplateDeclaration;
/* 475 */ MemberDecl: StaticAssertDeclaration;
/* 476 */ MemberDecl: AliasDeclaration;
/* 477 */ MemberDecl: OpaqueEnumDeclaration;
/* 478 */ MemberDecl: NamespaceDefinition;
/* 479 */ SemicolonOpt: ";";
/* 480 */ SemicolonOpt: %empty;
/* 481 */ MemberFunctionMark: %empty;
/* 482 */ MemberFunctionDefinition: FunctionDefinition MemberFunctionMark SemicolonOpt;
/* 483 */ MemberFunctionDefinition: ConstructorDefinition;
/* 484 */ MemberFunctionDefinition: DestructorDefinition;
/* 485 */ MemberFunctionDefinition: ConversionFunctionDefinition;
/* 486 */ MemberSimpleDeclaration: ";";
/* 487 */ MemberSimpleDeclaration: DeclSpecifierSeq ";";
/* 488 */ MemberSimpleDeclaration: DeclSpecifierSeqAttr ";";
/* 489 */ MemberSimpleDeclaration: MemberDeclaratorList ";";
/* 490 */ MemberSimpleDeclaration: error ";";
/* 491 */ MemberDeclMarkA: %empty;
/* 492 */ MemberDeclaratorList: DeclSpecifierSeq MemberDeclarator MemberDeclMarkA BraceOrEqualInitOpt;
/* 493 */ MemberDeclMarkB: %empty;
/* 494 */ MemberDeclaratorList: DeclSpecifierSeqAttr MemberDeclarator MemberDeclMarkB BraceOrEqualInitOpt;
/* 495 */ MemberDeclaratorList: DeclSpecifierSeq BitFieldDeclarator;
/* 496 */ MemberDeclaratorList: DeclSpecifierSeqAttr BitFieldDeclarator;
/* 497 */ MemberDeclMarkC: %empty;
/* 498 */ MemberDeclaratorList: MemberDeclarator MemberDeclMarkC BraceOrEqualInitOpt;
/* 499 */ MemberDeclaratorList: BitFieldDeclarator;
/* 500 */ MemberDeclMarkD: %empty;
/* 501 */ MemberDeclaratorList: MemberDeclaratorList DeclaratorComma MemberDeclarator MemberDeclMarkD BraceOrEqualInitOpt;
/* 502 */ MemberDeclaratorList: MemberDeclaratorList DeclaratorComma BitFieldDeclarator;
/* 503 */ MemberDeclaratorMark: %empty;
/* 504 */ MemberDeclarator: TopDeclarator DeclaratorEnd MemberDeclaratorMark VirtSpecifierSeqOpt;
/* 505 */ BitFieldDeclarator: Declarator BitFieldColon ConditionalExpr;
/* 506 */ BitFieldDeclarator: BitFieldColon ConditionalExpr;
/* 507 */ BitFieldColon: ":";
/* 508 */ Statement: LabeledStatement;
/* 509 */ Statement: StatementBody;
/* 510 */ LabeledStatement: LabelSeq StatementBody;
/* 511 */ LabelSeq: Label;
/* 512 */ LabelSeq: LabelSeq Label;
/* 513 */ StatementBody: "#pragma";
/* 514 */ StatementBody: BlockDeclaration;
/* 515 */ StatementBody: ExpressionStatement;
/* 516 */ StatementBody: AttributeSpecifierSeq ExpressionStatement;
/* 517 */ StatementBody: AttributeSpecifierSeqOpt BlockStatement;
/* 518 */ StatementBody: AttributeSpecifierSeqOpt IfStatement;
/* 519 */ StatementBody: AttributeSpecifierSeqOpt SwitchStatement;
/* 520 */ StatementBody: AttributeSpecifierSeqOpt WhileStatement;
/* 521 */ StatementBody: AttributeSpecifierSeqOpt DoStatement;
/* 522 */ StatementBody: ForStatement;
/* 523 */ StatementBody: AttributeSpecifierSeq ForStatement;
/* 524 */ StatementBody: RangeForStatement;
/* 525 */ StatementBody: AttributeSpecifierSeq RangeForStatement;
/* 526 */ StatementBody: TryBlock;
/* 527 */ StatementBody: AttributeSpecifierSeq TryBlock;
/* 528 */ StatementBody: AttributeSpecifierSeqOpt BreakStatement;
/* 529 */ StatementBody: AttributeSpecifierSeqOpt ContinueStatement;
/* 530 */ StatementBody: AttributeSpecifierSeqOpt ReturnStatement;
/* 531 */ StatementBody: AttributeSpecifierSeqOpt GotoStatement;
/* 532 */ StatementBody: StaticAssertDeclaration;
/* 533 */ StatementBody: AliasDeclaration;
/* 534 */ StatementBody: OpaqueEnumDeclaration;
/* 535 */ StatementBody: EmptyStatement;
/* 536 */ StatementBody: LeaveStatement;
/* 537 */ StatementBody: TryFinallyStatement;
/* 538 */ StatementBody: TryExceptStatement;
/* 539 */ StatementBody: SbitDeclaration;
/* 540 */ BlockDeclaration: DeclSpecifierSeq ";";
/* 541 */ BlockDeclaration: DeclSpecifierSeqAttr ";";
/* 542 */ BlockDeclaration: BlockInitDeclaratorList ";";
/* 543 */ BlockDeclaration: FunctionDefinition;
/* 544 */ BlockDeclaration: TOK_INLINEASSEMBLERDECL;
/* 545 */ BlockDeclaration: LinkageSpecification;
/* 546 */ BlockDeclaration: "namespace Id =";
/* 547 */ BlockDeclaration: UsingDeclaration;
/* 548 */ BlockInitDeclaratorList: BlockInitDeclaratorHead InitializerOpt;
/* 549 */ BlockInitDeclaratorHead: DeclSpecifierSeq TopDeclarator DeclaratorEnd;
/* 550 */ BlockInitDeclaratorHead: DeclSpecifierSeqAttr TopDeclarator DeclaratorEnd;
/* 551 */ BlockInitDeclaratorHead: BlockInitDeclaratorList DeclaratorComma Declarator;
/* 552 */ BlockStatement: BlockOpen StatementSeqOpt "}";
/* 553 */ BlockOpen: "{";
/* 554 */ StatementSeqOpt: %empty;
/* 555 */ StatementSeqOpt: StatementSeq;
/* 556 */ StatementSeq: Statement;
/* 557 */ StatementSeq: StatementSeq Statement;
/* 558 */ Label: AttributeSpecifierSeqOpt "<Label>:";
/* 559 */ Label: AttributeSpecifierSeqOpt "case X:" ConditionalExpr ":";
/* 560 */ Label: AttributeSpecifierSeqOpt "default:";
/* 561 */ ReturnKeyword: "return";
/* 562 */ Condition: DeclSpecifierSeq Declarator EqualsSign InitializerClause;
/* 563 */ Condition: DeclSpecifierSeqAttr Declarator EqualsSign InitializerClause;
/* 564 */ Condition: DeclSpecifierSeq Declarator BracedInitList;
/* 565 */ Condition: DeclSpecifierSeqAttr Declarator BracedInitList;
/* 566 */ Condition: DeclSpecifierSeq Declarator error;
/* 567 */ Condition: DeclSpecifierSeqAttr Declarator error;
/* 568 */ Condition: Expression;
/* 569 */ ConditionOpt: %empty;
/* 570 */ ConditionOpt: Condition;
/* 571 */ IfMark: %empty;
/* 572 */ IfStatement: IfHead IfMark ThenStatement ElseOpt;
/* 573 */ ThenStatement: Statement;
/* 574 */ ElseOpt: %empty %prec KvPrecNoElse;
/* 575 */ ElseMark: %empty;
/* 576 */ ElseOpt: "else" ElseMark Statement;
/* 577 */ IfHead: IfOpen Condition ")";
/* 578 */ IfOpen: "if(";
/* 579 */ SwitchStatement: SwitchOpen SwitchCondition Statement;
/* 580 */ SwitchOpen: "switch(";
/* 581 */ SwitchCondition: Condition ")";
/* 582 */ WhileStatement: WhileOpen WhileCondition Statement;
/* 583 */ WhileOpen: "while(";
/* 584 */ WhileCondition: Condition ")";
/* 585 */ DoStatement: DoKeyword DoBody "while(" Expression ")" ";";
/* 586 */ DoKeyword: "do";
/* 587 */ DoBody: Statement;
/* 588 */ ForStatement: ForOpen ForInitStatement ForCondPart ForIterPart Statement;
/* 589 */ ForOpen: "for(";
/* 590 */ ForInitStatement: ExpressionStatement;
/* 591 */ ForInitStatement: BlockDeclaration;
/* 592 */ ForInitStatement: EmptyStatement;
/* 593 */ ForCondPart: ConditionOpt ";";
/* 594 */ ForIterPart: ExpressionListOpt ")";
/* 595 */ RangeForStatement: RangeForOpen ForRangeDecl ":" ForRangeInit ")" Statement;
/* 596 */ RangeForOpen: "for(";
/* 597 */ ForRangeDecl: PlainDeclSpecifierSeq Declarator;
/* 598 */ ForRangeInit: Expression;
/* 599 */ ForRangeInit: BracedInitList;
/* 600 */ BreakStatement: "break;";
/* 601 */ ContinueStatement: "continue;";
/* 602 */ GotoStatement: "goto <Label>;";
/* 603 */ ReturnStatement: ReturnKeyword Expression ";";
/* 604 */ ReturnStatement: ReturnKeyword BracedInitList ";";
/* 605 */ ReturnStatement: ReturnKeyword ";";
/* 606 */ ReturnStatement: ReturnKeyword error ";";
/* 607 */ EmptyStatement: ";";
/* 608 */ ExpressionStatement: Expression ";";
/* 609 */ TryBlock: TryBlockHead HandlerSeq;
/* 610 */ TryBlockHead: TryKeyword CompoundStatement;
/* 611 */ TryKeyword: TryToken;
/* 612 */ TryToken: "try";
/* 613 */ HandlerSeq: Handler;
/* 614 */ HandlerSeq: HandlerSeq Handler;
/* 615 */ Handler: CatchKeyword ExceptionDeclaration CompoundStatement;
/* 616 */ CatchKeyword: "catch";
/* 617 */ ExceptionDeclaration: "(" ExceptionDeclBody ")";
/* 618 */ ExceptionDeclaration: "(...)";
/* 619 */ ExceptionDeclaration: "(" error ")";
/* 620 */ ExceptionDeclBody: DeclSpecifierSeq Declarator;
/* 621 */ ExceptionDeclBody: DeclSpecifierSeqAttr Declarator;
/* 622 */ ExceptionDeclBody: DeclSpecifierSeq AbstractDeclarator;
/* 623 */ ExceptionDeclBody: DeclSpecifierSeqAttr AbstractDeclarator;
/* 624 */ ExceptionDeclBody: DeclSpecifierSeq;
/* 625 */ ExceptionDeclBody: DeclSpecifierSeqAttr;
/* 626 */ LeaveStatement: TOK_RESERVED_366;
/* 627 */ LeaveStatement: TOK_RESERVED_367;
/* 628 */ TryFinallyStatement: GuardedBlock FinallyBlock;
/* 629 */ TryExceptStatement: GuardedBlock ExceptBlock;
/* 630 */ GuardedBlock: GuardedTryKeyword CompoundStatement;
/* 631 */ GuardedBlock: TryBlockHead;
/* 632 */ FinallyBlock: FinallyKeyword CompoundStatement;
/* 633 */ ExceptBlock: ExceptKeyword AssignmentExpr ")" CompoundStatement;
/* 634 */ GuardedTryKeyword: TOK__TRY;
/* 635 */ GuardedTryKeyword: TOK___TRY;
/* 636 */ FinallyKeyword: TOK__FINALLY;
/* 637 */ FinallyKeyword: TOK___FINALLY;
/* 638 */ ExceptKeyword: TOK_RESERVED_364;
/* 639 */ ExceptKeyword: TOK_RESERVED_365;
/* 640 */ TemplateDeclaration: TemplateHeadSeq TemplatedDeclaration;
/* 641 */ TemplateHeadSeq: TemplateHead;
/* 642 */ TemplateHeadSeq: TemplateHeadSeq TemplateHead;
/* 643 */ TemplateHeadSeq: "template";
/* 644 */ TemplateHeadSeq: "StorageClassSpec" "template";
/* 645 */ TemplateHead: TemplateOpen TemplateArgsClose;
/* 646 */ TemplateHead: TemplateParamListOpen TemplateArgsClose;
/* 647 */ TemplateParamListOpen: TemplateOpen TemplateParamDecl;
/* 648 */ TemplateParamListOpen: TemplateParamListOpen TemplateParamComma TemplateParamDecl;
/* 649 */ TemplateParamComma: ",";
/* 650 */ TemplateOpen: "template<";
/* 651 */ TemplateParamDecl: TypeTemplateParameter;
/* 652 */ TemplateParamDecl: NonTypeTemplateParameter;
/* 653 */ TypeTemplateParameter: "TEMPLATE TYPE ARG" TemplateParamDefaultOpt;
/* 654 */ TypeTemplateParameter: TemplateHead "TEMPLATE TYPE ARG" TemplateParamDefaultOpt;
/* 655 */ TemplateParamDefaultOpt: %empty;
/* 656 */ TemplateParamDefaultOpt: "=" TypeId;
/* 657 */ TemplateParamDefaultOpt: "=" "Identifier";
/* 658 */ NonTypeTemplateParameter: DeclSpecifierSeq TemplateArgDefaultOpt;
/* 659 */ NonTypeTemplateParameter: DeclSpecifierSeqAttr TemplateArgDefaultOpt;
/* 660 */ NonTypeTemplateParameter: DeclSpecifierSeq Declarator TemplateArgDefaultOpt;
/* 661 */ NonTypeTemplateParameter: DeclSpecifierSeqAttr Declarator TemplateArgDefaultOpt;
/* 662 */ NonTypeTemplateParameter: DeclSpecifierSeq AbstractDeclarator TemplateArgDefaultOpt;
/* 663 */ NonTypeTemplateParameter: DeclSpecifierSeqAttr AbstractDeclarator TemplateArgDefaultOpt;
/* 664 */ TemplateArgDefaultOpt: %empty;
/* 665 */ TemplateArgDefaultOpt: EqualsSign AssignmentExpr;
/* 666 */ TemplatedDeclaration: SimpleDeclaration;
/* 667 */ TemplatedDeclaration: FunctionDefinition;
/* 668 */ TemplatedDeclaration: ConstructorDefinition;
/* 669 */ TemplatedDeclaration: DestructorDefinition;
/* 670 */ TemplatedDeclaration: ConversionFunctionDefinition;
/* 671 */ TemplatedDeclaration: AliasDeclaration;
/* 672 */ TemplateQualifier: TemplateInstanceOpen TemplateArgumentList TemplateArgsClose;
/* 673 */ TemplateQualifier: TemplateQualifier "TEMPLATE INSTANCE" TemplateArgumentList TemplateArgsClose;
/* 674 */ TemplateQualifier: TemplateKeywordIdOpen TemplateArgumentList TemplateArgsClose;
/* 675 */ TemplateQualifier: TemplateQualifier "template & id" TemplateArgumentList TemplateArgsClose;
/* 676 */ TemplateInstanceOpen: "TEMPLATE INSTANCE";
/* 677 */ TemplateInstanceOpen: DecltypeSpecifier "TEMPLATE INSTANCE";
/* 678 */ TemplateKeywordIdOpen: "template & id";
/* 679 */ TemplateKeywordIdOpen: DecltypeSpecifier "template & id";
/* 680 */ TemplateArgumentList: %empty;
/* 681 */ TemplateArgumentList: TemplateArgument;
/* 682 */ TemplateArgumentList: TemplateArgumentList TemplateArgComma TemplateArgument;
/* 683 */ TemplateArgComma: ",";
/* 684 */ TemplateArgument: AssignmentExpr;
/* 685 */ TemplateArgument: AssignmentExpr "...";
/* 686 */ TemplateArgument: TypeId;
/* 687 */ AssignmentOperator: "=";
/* 688 */ AssignmentOperator: "Assignment";
/* 689 */ BitAndOp: "&";
/* 690 */ MulOp: "Multiplicative";
/* 691 */ MulOp: "*";
/* 692 */ UnaryOperator: "*";
/* 693 */ UnaryOperator: "&";
/* 694 */ UnaryOperator: "Additive";
/* 695 */ UnaryOperator: "!";
/* 696 */ UnaryOperator: "~";
/* 697 */ QuestionMark: "?";
/* 698 */ ConditionalColon: ":";
/* 699 */ LogicalOrOp: "||";
/* 700 */ LogicalAndOp: "&&";
/* 701 */ BitOrOp: "|";
/* 702 */ BitXorOp: "^";
/* 703 */ EqualityOp: "Equation";
/* 704 */ RelationalOp: "Relation";
/* 705 */ RelationalOp: GreaterThan;
/* 706 */ ShiftOp: "Shift";
/* 707 */ AddOp: "Additive";
/* 708 */ PtrToMemberOp: "PtrToMember";
/* 709 */ DeleteOp: "deleteX";
/* 710 */ PrefixIncDec: "++";
/* 711 */ PrefixIncDec: "--";
/* 712 */ PostfixIncDec: "++";
/* 713 */ PostfixIncDec: "--";
/* 714 */ SubscriptOpen: TOK_LBRACKET;
/* 715 */ CallOpen: "(";
/* 716 */ SizeofKeyword: "sizeof";
/* 717 */ ThrowKeyword: "throw";
/* 718 */ SizeofOperand: OperatorExpr %prec KvPrecPrefix;
/* 719 */ SizeofTypeName: "QualClassSpec";
/* 720 */ SizeofTypeName: "QualTypeSpec";
/* 721 */ ParenTypeId: "(" TypeId ")";
/* 722 */ CastExpr: CastPrefix OperatorExpr %prec KvPrecPrefix;
/* 723 */ CastExpr: CastPrefix BracedInitList;
/* 724 */ ParenExpr: "(" Expression ")";
/* 725 */ ParenExpr: "(" error ")";
/* 726 */ NoexceptExpr: "noexcept" "(" Expression ")";
/* 727 */ AssignmentExpr: ConditionalExpr;
/* 728 */ AssignmentExpr: OperatorExpr AssignmentOperator AssignmentExpr;
/* 729 */ AssignmentExpr: OperatorExpr AssignmentOperator BracedInitList;
/* 730 */ AssignmentExpr: ThrowKeyword AssignmentExpr;
/* 731 */ AssignmentExpr: ThrowKeyword;
/* 732 */ ConditionalExpr: OperatorExpr;
/* 733 */ ConditionalExpr: OperatorExpr QuestionMark Expression ConditionalColon AssignmentExpr;
/* 734 */ OperatorExpr: OperatorExpr LogicalOrOp OperatorExpr %prec "||";
/* 735 */ OperatorExpr: OperatorExpr LogicalAndOp OperatorExpr %prec "&&";
/* 736 */ OperatorExpr: OperatorExpr BitOrOp OperatorExpr %prec "|";
/* 737 */ OperatorExpr: OperatorExpr BitXorOp OperatorExpr %prec "^";
/* 738 */ OperatorExpr: OperatorExpr BitAndOp OperatorExpr %prec "&";
/* 739 */ OperatorExpr: OperatorExpr EqualityOp OperatorExpr %prec "Equation";
/* 740 */ OperatorExpr: OperatorExpr RelationalOp OperatorExpr %prec "Relation";
/* 741 */ OperatorExpr: OperatorExpr ShiftOp OperatorExpr %prec "Shift";
/* 742 */ OperatorExpr: OperatorExpr AddOp OperatorExpr %prec "Additive";
/* 743 */ OperatorExpr: OperatorExpr MulOp OperatorExpr %prec "*";
/* 744 */ OperatorExpr: OperatorExpr PtrToMemberOp OperatorExpr %prec "PtrToMember";
/* 745 */ OperatorExpr: CastExpr;
/* 746 */ OperatorExpr: PrefixIncDec OperatorExpr %prec KvPrecPrefix;
/* 747 */ OperatorExpr: UnaryOperator OperatorExpr %prec KvPrecPrefix;
/* 748 */ OperatorExpr: SizeofKeyword ParenthesizedType;
/* 749 */ OperatorExpr: SizeofKeyword SizeofTypeName;
/* 750 */ OperatorExpr: SizeofKeyword SizeofOperand;
/* 751 */ OperatorExpr: NewExpr;
/* 752 */ OperatorExpr: DeleteExpr;
/* 753 */ OperatorExpr: OperatorExpr SubscriptOpen Expression "]";
/* 754 */ OperatorExpr: OperatorExpr SubscriptOpen BracedInitList "]";
/* 755 */ OperatorExpr: OperatorExpr "()";
/* 756 */ OperatorExpr: OperatorExpr CallOpen ExpressionList ")";
/* 757 */ OperatorExpr: BasicTypeSpecifier "(" ExpressionList ")";
/* 758 */ OperatorExpr: BasicTypeSpecifier "()";
/* 759 */ OperatorExpr: BasicTypeSpecifier BracedInitList;
/* 760 */ OperatorExpr: MemberAccessPrefix MemberIdExpression;
/* 761 */ OperatorExpr: OperatorExpr PostfixIncDec;
/* 762 */ OperatorExpr: CastKeyword CastTypeClose "(" Expression ")";
/* 763 */ OperatorExpr: TypeidOpen Expression ")";
/* 764 */ OperatorExpr: TypeidOpen TypeId ")";
/* 765 */ OperatorExpr: "PrimaryExpr";
/* 766 */ OperatorExpr: LambdaExpr;
/* 767 */ OperatorExpr: TemplateQualifier "PrimaryExpr";
/* 768 */ OperatorExpr: "this";
/* 769 */ OperatorExpr: "Identifier";
/* 770 */ OperatorExpr: TemplateQualifier "Identifier";
/* 771 */ OperatorExpr: DecltypeSpecifier "Identifier";
/* 772 */ OperatorExpr: ConversionFunctionName TypeSpecifierSeq PtrOperatorSeqOpt;
/* 773 */ OperatorExpr: ParenExpr;
/* 774 */ OperatorExpr: "alignof" "(" TypeId ")";
/* 775 */ OperatorExpr: NoexceptExpr;
/* 776 */ CastPrefix: "(" TypeId ")";
/* 777 */ NewExpr: NewKeyword NewPlacement NewTypeId NewInitializerOpt;
/* 778 */ NewExpr: NewKeyword NewTypeId NewInitializerOpt;
/* 779 */ NewExpr: NewKeyword error NewInitializerOpt;
/* 780 */ NewKeyword: "newX";
/* 781 */ NewPlacement: "(" ExpressionList ")";
/* 782 */ NewTypeId: "(" TypeId ")";
/* 783 */ NewTypeId: TypeSpecifierSeq;
/* 784 */ NewTypeId: TypeSpecifierSeq NewDeclarator;
/* 785 */ NewDeclarator: PtrOperator %prec "|";
/* 786 */ NewDeclarator: PtrOperator NewDeclarator;
/* 787 */ NewDeclarator: NewDeclarator NewArraySuffix AttributeSpecifierSeqOpt;
/* 788 */ NewDeclarator: NewArraySuffix AttributeSpecifierSeqOpt;
/* 789 */ NewArraySuffix: ArrayOpen Expression "]";
/* 790 */ ArrayOpen: TOK_LBRACKET;
/* 791 */ DesignatorBracket: TOK_LBRACKET;
/* 792 */ LambdaBracket: TOK_LBRACKET;
/* 793 */ NewInitializerOpt: %empty;
/* 794 */ NewInitializerOpt: "()";
/* 795 */ NewInitializerOpt: "(" ExpressionList ")";
/* 796 */ NewInitializerOpt: BracedInitList;
/* 797 */ DeleteExpr: DeleteOp OperatorExpr %prec KvPrecPrefix;
/* 798 */ CastKeyword: "xxx_cast<";
/* 799 */ CastTypeClose: TypeId TOK_GREATER;
/* 800 */ TypeidOpen: "typeid(";
/* 801 */ MemberAccessPrefix: OperatorExpr ".M";
/* 802 */ MemberAccessPrefix: OperatorExpr "->M";
/* 803 */ ExpressionListOpt: %empty;
/* 804 */ ExpressionListOpt: ExpressionList;
/* 805 */ ExpressionList: InitializerList;
/* 806 */ Expression: AssignmentExpr;
/* 807 */ Expression: Expression CommaOp AssignmentExpr;
/* 808 */ CommaOp: ",";
/* 809 */ AttributeSpecifierSeqOpt: %empty;
/* 810 */ AttributeSpecifierSeqOpt: AttributeSpecifierSeq;
/* 811 */ AttributeSpecifierSeq: AttributeSpecifier;
/* 812 */ AttributeSpecifierSeq: AttributeSpecifierSeq AttributeSpecifier;
/* 813 */ AttributeSpecifier: AlignasSpecifier;
/* 814 */ AttributeSpecifier: TOK_UNKNOWN_ATTRIBUTE;
/* 815 */ AttributeSpecifier: TOK_ATTRIBUTE;
/* 816 */ AlignasSpecifier: "alignas" "(" TypeId ")";
/* 817 */ AlignasSpecifier: "alignas" "(" AssignmentExpr ")";
/* 818 */ AlignasSpecifier: "alignas" "(" TypeId "..." ")";
/* 819 */ AlignasSpecifier: "alignas" "(" AssignmentExpr "..." ")";
/* 820 */ PackExpansionOpt: "...";
/* 821 */ PackExpansionOpt: %empty;
/* 822 */ LambdaExpr: LambdaIntroducer LambdaDeclaratorOpt CompoundStatement;
/* 823 */ LambdaIntroducer: "[]";
/* 824 */ LambdaIntroducer: LambdaBracket LambdaCaptureList "]";
/* 825 */ LambdaCaptureList: CaptureDefault;
/* 826 */ LambdaCaptureList: CaptureList;
/* 827 */ LambdaCaptureList: CaptureDefault "," CaptureList;
/* 828 */ CaptureDefault: "&";
/* 829 */ CaptureDefault: "=";
/* 830 */ CaptureList: Capture;
/* 831 */ CaptureList: Capture "...";
/* 832 */ CaptureList: CaptureList "," Capture;
/* 833 */ CaptureList: CaptureList "," Capture "...";
/* 834 */ Capture: "Identifier (lamda-intr)";
/* 835 */ Capture: "&" "Identifier (lamda-intr)";
/* 836 */ Capture: "this";
/* 837 */ LambdaDeclaratorOpt: LambdaParams MutableOpt ExceptionSpecOpt AttributeSpecifierSeqOpt TrailingReturnOpt;
/* 838 */ LambdaDeclaratorOpt: %empty;
/* 839 */ LambdaParams: ParamsOpenParen ParameterDeclClause ")";
/* 840 */ LambdaParams: TrivialParams;
/* 841 */ MutableOpt: %empty;
/* 842 */ MutableOpt: "mutable";
/* 843 */ ClassHeadProbe: %empty;
/* 844 */ VirtSpecifierSeqOpt: %empty;
/* 845 */ VirtSpecifierSeqOpt: VirtSpecifierSeqOpt VirtSpecifier;
/* 846 */ VirtSpecifier: "Identifier";
/* 847 */ VirtSpecifier: "QualClassSpec";
/* 848 */ VirtSpecifier: "QualTypeSpec";
/* 849 */ VirtSpecifier: "QualEnumSpec";
/* 850 */ SuspendedDefault: NextSuspendedDefault error "END SUSP DEFAULT";

// Trial entries (removed from the tables by the generator), trial t behind KvTrial<t>.
TranslationUnit: KvTrial0 VirtSpecifier;
TranslationUnit: KvTrial1 ClassHeadProbe;
TranslationUnit: KvTrial2 ForStatement;
TranslationUnit: KvTrial3 DesignatorBracket;
TranslationUnit: KvTrial4 DeclaratorProbe;
TranslationUnit: KvTrial5 CastExpr;
TranslationUnit: KvTrial6 SizeofOperand;
TranslationUnit: KvTrial7 CtorParamsSuffix;
TranslationUnit: KvTrial8 FunctionParamsSuffix;
TranslationUnit: KvTrial9 TypeId;
TranslationUnit: KvTrial10 InterruptName;
TranslationUnit: KvTrial11 BlockDeclaration;
TranslationUnit: KvTrial12 ParenTypeId;
TranslationUnit: KvTrial13 TrivialParamClause;
