/* kvfront's grammar: declarations, classes, declarators and templates, then statements and
   expressions, with the action of every reduction. The terminals are the parser tokens of the
   extended lexer, which has already told names, types and declarations from expressions; the
   actions build the tree and steer the lexer through the parse context and its flags.
   Precedence settles the expression rules; the remaining conflicts are the declaration-against-
   expression choices that the lexer has taken before the parser sees them, each resolved by
   shifting. */
%define api.prefix {kvfront}
%code top {
#include "compiler/kvfront/lexparse/GrammarActions.h"
using namespace kvfront;
using namespace kvfront::grammar;
}

%expect 26

%token LBRACE 258 "{" RBRACE 259 "}" LPAREN 260 "(" RPAREN 261 ")" LBRACKET 262 "["
%token RBRACKET 263 "]" COMMA 264 "," SEMI 265 ";" COLON 266 ":" QUESTION 267 "?"
%token ASSIGN 268 "=" STAR 269 "*" GREATER 270 ">" AMPERSAND 271 "&" TILDE 272 "~"
%token PLUSPLUS 273 "++" MINUSMINUS 274 "--" CATCH 275 "catch" ELSE 276 "else" TRY 277 "try"
%token xlxmMemberName 278 xlxmPtrOperator 279 xlxmRefOperator 280 xlxmConversionFunctionId 281
%token xlxmAsmDefinition 282 xlxmGlobalTypedefName 283 xlxmQualifiedClassSpecifier 284
%token xlxmQualifiedTypeSpecifier 285 xlxmQualifiedEnumSpecifier 286
%token xlxmQualifiedClassSpecifierExpr 287 xlxmQualifiedEnumSpecifierExpr 288
%token xlxmQualifiedTypeSpecifierExpr 289 xlxmGlobalTypedefNameExpr 290
%token xlxmStandardTypeSpecifierExpr 291 xlxmConstructorId 292 xlxmDestructorId 293
%token xlxmIdExpression 294 xlxmId 295 xlxmPrimaryExpression 296 xlxmDirectMembSelector 297
%token xlxmDirectMembSelectorC 298 xlxmIndirectMembSelector 299 xlxmIndirectMembSelectorC 300
%token xlxmClassSpecifier 301 xlxmElaboratedClassSpecifier 302 xlxmEnumSpecifier 303
%token xlxmElaboratedEnumSpecifier 304 xlxmMemberAccessSpecifier 305 xlxmDirectBaseClass 306
%token xlxmFunctionSpecifiers 307 xlxmStorageClassSpecifier 308 xlxmConstVolatile 309
%token xlxmLinkage 310 xlxmArgTerminator 311 xlxmEmptyParameterList 312
%token xlxmUndefParameterList 313 xlxmEmptyList 314 xlxmCommaEndCompound 315
%token xlxmStandardTypeSpecifier 316 xlxmAccessModifier 317 xlxmAssignment 318 xlxmEqual 319
%token xlxmRelation 320 xlxmShift 321 xlxmAdd 322 xlxmDivide 323 xlxmPtrToMemb 324 xlxmCase 325
%token xlxmSwitch 326 xlxmIf 327 xlxmWhile 328 xlxmFor 329 xlxmLabel 330 xlxmDefault 331
%token xlxmBreak 332 xlxmContinue 333 xlxmGoto 334 xlxmTemplate 335
%token xlxmTemplateTypeParameter 336 xlxmTemplateName 337 xlxmNew 338 xlxmDelete 339
%token xlxmSuspendedBody 340 xlxmNextSuspendedBody 341 xlxmNamespaceDef 342
%token xlxmNamespaceAlias 343 xlxmUsing 344 xlxmUsingC 345 xlxmUsinNamespace 346 xlxmCast 347
%token xlxmTypeid 348 xlxmEnumConstId 349 xlxmEmptyBrackets 350 xlxmRightAngle 351
%token xlxmFunctionBegin 352 xlxmExplicitConstructorId 353
%token SIZEOF 354 "sizeof" DO 355 "do" FRIEND 356 "friend" TYPEDEF 357 "typedef"
%token RETURN 358 "return" NOT 359 "!" ANDAND 360 "&&" OROR 361 "||" BAR 362 "|" CARET 363 "^"
%token THIS 364 "this" THROW 365 "throw"
%token xlxmMemberPointerTemplateName 366 UNUSED367 367 UNUSED368 368 UNUSED369 369 UNUSED370 370 UNUSED371 371
%token UNUSED372 372

%precedence "throw"
%right "=" xlxmAssignment
%right "?"
%left "||"
%left "&&"
%left "|"
%left "^"
%left "&"
%left xlxmEqual
%left xlxmRelation ">"
%left xlxmShift
%left xlxmAdd
%left "*" xlxmDivide
%left xlxmPtrToMemb
%right "!" "~" "sizeof" xlxmNew xlxmDelete xlxmCast
%left "++" "--" "(" "[" xlxmEmptyList xlxmDirectMembSelector xlxmIndirectMembSelector
      xlxmDirectMembSelectorC xlxmIndirectMembSelectorC
%precedence "else"

%start translationUnit

%%
translationUnit: declarationSeqOpt { TranslationUnit($$, $1); } ;

declarationSeqOpt: %empty { $$.value = 0; }
    | declarationSeq
    ;
declarationSeq: declaration { DeclarationSeqFirst($$, $1); }
    | declarationSeq declaration { DeclarationSeqNext($$, $1, $2); }
    ;
declaration: simpleDeclaration { $$.value = $1.object; }
    | functionDefinition
    | constructorDeclaration
    | destructorDeclaration
    | conversionDeclaration
    | templateDeclaration { $$.value = 0; }
    | xlxmAsmDefinition
    | linkageSpecification
    | namespaceDefinition
    | xlxmNamespaceAlias { $$.value = 0; }
    | usingDeclaration { $$.value = 0; }
    ;
namespaceDefinition: xlxmNamespaceDef declarationSeqOpt "}" { CloseNamespace(); $$.value = $2.value; } ;
usingDeclaration: xlxmUsinNamespace ";"
    | xlxmUsing ";" { UsingDeclaration($1.value, $1.extra, $1.object, nullptr); }
    | xlxmUsingC typeSpecifierSeq ptrOperatorOpt ";"
      { UsingDeclaration($1.value, $1.extra, $1.object, TypeOfTypeId($2.value, $2.extra, B($3.value))); }
    ;
simpleDeclaration: ";" { SetEmpty($$); $$.object = 0; }
    | declSpecifierSeq ";" { SetTypeSpecSeen(0); CheckEmptyDeclaration($1.value, $1.extra); }
    | initDeclaratorList ";" { SetTypeSpecSeen(0); }
    | error ";" { AbandonDeclaration($$); }
    ;
initDeclaratorList: declSpecifierSeq declarator initializerOpt { FirstInitDeclarator($$, $1, $2, $3); }
    | declarator initializerOpt { InitDeclaratorWithoutSpecifiers($$, $1, $2); }
    | initDeclaratorList declaratorComma declarator initializerOpt { NextInitDeclarator($$, $1, $3, $4); }
    ;
declaratorComma: "," { SetParseContext(4); } ;
declSpecifierSeq: declSpecifier { SetParseContext(4); }
    | declSpecifierSeq declSpecifier { DeclSpecifiers($$, $1, $2); }
    ;
declSpecifier: storageSpecifier { SetParseContext(4); $$.object = 0; }
    | typeSpecifier
    ;
storageSpecifier: xlxmStorageClassSpecifier
    | xlxmFunctionSpecifiers
    | "friend"
    | "typedef"
    ;
typeSpecifier: simpleTypeSpecifier { SetParseContext(4); $$.object = 0; }
    | enumSpecifier { SetTypeSpecSeen(1); SetParseContext(4); }
    | classSpecifier { SetTypeSpecSeen(1); SetParseContext(4); }
    ;
simpleTypeSpecifier: typeName
    | xlxmConstVolatile { SetParseContext(4); }
    ;
typeName: className
    | xlxmQualifiedEnumSpecifier
    | qualifiedTypeName
    | xlxmGlobalTypedefName
    | xlxmStandardTypeSpecifier
    ;
linkageSpecification: xlxmLinkage linkageBody { ChangeCLinkageDepth(0); $$.value = $2.value; } ;
linkageBody: "{" declarationSeqOpt "}" { $$.value = $2.value; }
    | declaration
    ;
declaratorId: xlxmId { RestoreQualifiedName(); }
    | templateId xlxmId { RestoreQualifiedName(); $$.value = $2.value; }
    ;
className: xlxmQualifiedClassSpecifier
    | templateId xlxmQualifiedClassSpecifier { $$.value = $2.value; $$.extra = $2.extra; }
    ;
classNameExpr: xlxmQualifiedClassSpecifierExpr
    | templateId xlxmQualifiedClassSpecifierExpr { $$.value = $2.value; $$.extra = $2.extra; }
    ;
qualifiedTypeName: xlxmQualifiedTypeSpecifier
    | templateId xlxmQualifiedTypeSpecifier { $$.value = $2.value; $$.extra = $2.extra; }
    ;
qualifiedTypeNameExpr: xlxmQualifiedTypeSpecifierExpr
    | templateId xlxmQualifiedTypeSpecifierExpr { $$.value = $2.value; $$.extra = $2.extra; }
    ;
constructorId: xlxmConstructorId
    | templateId xlxmConstructorId { $$.value = $2.value; }
    ;
destructorId: xlxmDestructorId
    | templateId xlxmDestructorId { $$.value = $2.value; $$.extra = $2.extra; }
    ;
conversionFunctionId: xlxmConversionFunctionId
    | templateId xlxmConversionFunctionId { $$.value = $2.value; }
    ;
baseClassName: xlxmDirectBaseClass
    | templateId xlxmDirectBaseClass { $$.value = $2.value; }
    ;
emptyParameterList: xlxmEmptyParameterList
    | xlxmEmptyList { $$.value = 0x800000; }
    | xlxmUndefParameterList
    ;
directDeclarator: declaratorId { SetParamListDone(0); $$.value = W(NamedTypeBuffer($1.value)); }
    | directDeclarator xlxmFunctionBegin parameterClause
      { SetTypeSpecSeen(I($2.value)); SetParamListDone(0); $$.value = W(MakeFunction(B($1.value), K($3.object), I($3.extra), I($3.value), N($3.spare))); }
    | directDeclarator emptyParameterList exceptionSpecOpt
      { $$.value = W(MakeFunction(B($1.value), nullptr, I($2.value), 0, N($3.value))); }
    | directDeclarator xlxmEmptyBrackets { $$.value = W(MakeArray(0, B($1.value), nullptr)); }
    | directDeclarator bracketOpen expression "]"
      { CloseBound($2); $$.value = W(MakeArray(0, B($1.value), N($3.value))); }
    | "(" declarator ")" { $$.value = $2.value; }
    ;
declarator: directDeclarator
    | ptrOperator declarator { $$.value = W(PtrRef($1, B($2.value))); }
    ;
ptrOperator: xlxmPtrOperator
    | memberPointerTemplateId xlxmPtrOperator { $$ = $2; }
    | xlxmRefOperator
    ;
ptrOperatorOpt: %empty { $$.value = W(NewTypeBuffer()); }
    | ptrOperator { $$.value = W(PtrRef($1, NewTypeBuffer())); }
    ;
parameterClause: parameterList parameterListEnd exceptionSpecOpt { ParameterClause($$, $1, $2, $3); } ;
parameterListEnd: xlxmArgTerminator
    | ")" { $$.value = 0; }
    ;
parameterList: parameterSpecifiers parameterDeclaratorOpt defaultArgumentOpt
      { ParameterDeclared($1.extra, $1.object, $2, $3); $$.value = $1.value + 1 + ($3.value != 0 ? 1000 : 0); }
    | parameterList "," declSpecifierSeq parameterDeclaratorOpt defaultArgumentOpt
      { ParameterDeclared($3.value, $3.extra, $4, $5); $$.value = $1.value + 1; }
    ;
parameterSpecifiers: declSpecifierSeq
      { NewScope(6); $$.value = BeginParameterList(); $$.extra = $1.value; $$.object = $1.extra; }
    ;
parameterDeclaratorOpt: %empty { $$.value = W(NamedTypeBuffer(0)); }
    | declarator { SetParamListDone(1); PtrToMemberLast = false; }
    | abstractDeclarator { PtrToMemberLast = false; NameAbstract($1); }
    ;
defaultArgumentOpt: %empty { $$.value = 0; }
    | initializerEquals expression { EndDefault($1); $$.value = $2.value; }
    | initializerEquals braceInitializer { EndDefault($1); Error(413, nullptr); $$.value = 0; }
    ;
/* After "=" no "(" follows the declarator: one in the initialiser or default argument opens an
   expression or an abstract declarator, never the declarator's parameters. */
initializerEquals: "=" { SetParseContext(5); SetExprExpected(1); SetParamListDone(1); $$.value = GetTypeSpecSeen(); } ;
directAbstractDeclarator: initializerParen parameterClause
      { SetTypeSpecSeen(I($1.value)); $$.value = W(MakeFunction(NewTypeBuffer(), K($2.object), I($2.extra), I($2.value), N($2.spare))); }
    | directAbstractDeclarator initializerParen parameterClause
      { SetTypeSpecSeen(I($2.value)); $$.value = W(MakeFunction(B($1.value), K($3.object), I($3.extra), I($3.value), N($3.spare))); }
    | emptyParameterList exceptionSpecOpt
      { $$.value = W(MakeFunction(NewTypeBuffer(), nullptr, I($1.value), 0, N($2.value))); }
    | directAbstractDeclarator emptyParameterList exceptionSpecOpt
      { $$.value = W(MakeFunction(B($1.value), nullptr, I($2.value), 0, N($3.value))); }
    | bracketOpen expression "]"
      { CloseBound($1); $$.value = W(MakeArray(NewSeen() != 0 ? 1 : 0, NewTypeBuffer(), N($2.value))); }
    | directAbstractDeclarator bracketOpen expression "]"
      { CloseBound($2); $$.value = W(MakeArray(0, B($1.value), N($3.value))); }
    | xlxmEmptyBrackets { $$.value = W(MakeArray(0, NewTypeBuffer(), nullptr)); }
    | directAbstractDeclarator xlxmEmptyBrackets { $$.value = W(MakeArray(0, B($1.value), nullptr)); }
    | "(" abstractDeclarator ")" { $$.value = $2.value; }
    ;
abstractDeclarator: directAbstractDeclarator
    | ptrOperator { $$.value = W(PtrRef($1, NewTypeBuffer())); }
    | ptrOperator abstractDeclarator { $$.value = W(PtrRef($1, B($2.value))); }
    ;
exceptionSpecOpt: %empty { $$.value = 0; }
    | exceptionSpecification
    ;
exceptionSpecification: "throw" "(" typeIdList ")" { SetParamListDone(0); $$.value = $3.value; }
    | "throw" xlxmEmptyList { $$.value = W(NewSelfNode(58)); }
    ;
typeIdList: typeId { $$.value = W(AppendToList(NewSelfNode(58), MakeTypeNode(83, T($1.value), true))); }
    | typeIdList "," typeId { $$.value = W(AppendToList(N($1.value), MakeTypeNode(83, T($3.value), true))); }
    ;
initializerOpt: %empty { $$.value = 0; $$.extra = 0; }
    | initializer { SetExprExpected(0); }
    ;
initializer: initializerEquals expression { SetTypeSpecSeen(I($1.value)); $$.value = 0; $$.extra = $2.value; }
    | initializerEquals braceInitializer { SetTypeSpecSeen(I($1.value)); $$.value = 0; $$.extra = $2.value; }
    | parenInitializer { $$.value = 1; $$.extra = $1.value; }
    ;
parenInitializer: initializerParen expressionList ")" { SetTypeSpecSeen(I($1.value)); $$.value = $2.value; } ;
initializerParen: "(" { SetParseContext(5); $$.value = GetTypeSpecSeen(); SetTypeSpecSeen(0); } ;
braceInitializer: "{" initializerList braceInitializerEnd { $$.value = $2.value; }
    | "{" braceInitializerEnd { $$.value = W(NewSelfNode(91)); }
    ;
braceInitializerEnd: xlxmCommaEndCompound
    | "}"
    ;
initializerList: initializerClause { $$.value = W(AppendToList(NewSelfNode(91), N($1.value))); }
    | initializerList "," initializerClause { $$.value = W(AppendToList(N($1.value), N($3.value))); }
    ;
initializerClause: expression
    | braceInitializer
    ;
typeId: typeSpecifierSeq { $$.value = W(TypeOfTypeId($1.value, $1.extra, NewTypeBuffer())); }
    | typeSpecifierSeq abstractDeclarator
      { PtrToMemberLast = false; $$.value = W(TypeOfTypeId($1.value, $1.extra, B($2.value))); }
    ;
typeSpecifierSeq: typeSpecifier { SetTypeSpecSeen(0); }
    | typeSpecifierSeq typeSpecifier { SetTypeSpecSeen(0); AddSpecifier($$, $1, $2); }
    ;
functionDefinition: functionHead functionBodyOrTry
      { if ($1.value != 0) CloseFunctionScope(1); ClosePendingScopes(); $$.value = W(FunctionDefinitionBody(O($1.value), N($2.value))); }
    | functionHead xlxmSuspendedBody
      { if ($1.value != 0) CloseFunctionScope(0); ClosePendingScopes(); RegisterSuspendedMember(O($1.value)); $$.value = W(FunctionDefinitionBody(O($1.value), nullptr)); }
    ;
functionHead: declarator { EndDeclarator(); $$.value = W(FunctionDefinitionHead(EmptyValue.specifiers, W(EmptyValue.type), B($1.value))); }
    | declSpecifierSeq declarator { EndDeclarator(); $$.value = W(FunctionDefinitionHead($1.value, $1.extra, B($2.value))); }
    ;
functionBody: bodyOpen statementSeqOpt "}" { CloseBody($$, $1, $2, false); } ;
bodyOpen: "{" { SetParseContext(5); ResetCondExpr(); OpenBody($$); $$.object = InCLinkage(); if ($$.object != 0) ChangeCLinkageDepth(0); } ;
functionBodyOrTry: functionBody { $$.value = W(MakeMemberBody(0, nullptr, nullptr, N($1.value), nullptr)); }
    | functionTry functionBody handlerSeq { $$.value = W(MakeMemberBody(0, N($1.value), nullptr, N($2.value), N($3.value))); }
    ;
functionTry: "try" { DeclareJumpSupport(); $$.value = W(DeclareJumpBuffer()); } ;
constructorDeclaration: constructorHead constructorBody
      { $$.value = W(SpecialFunction(O($1.value), N($2.value))); if ($1.value != 0) CloseFunctionScope(1); ClosePendingScopes(); SetCtorInitPermission(0); }
    | constructorHead xlxmSuspendedBody
      { SpecialFunction(O($1.value), nullptr); if ($1.value != 0) CloseFunctionScope(0); ClosePendingScopes(); RegisterSuspendedMember(O($1.value)); SetParseContext(4); SetCtorInitPermission(0); $$.value = 0; }
    | constructorHead ";"
      { if ($1.value != 0) CloseFunctionScope(0); ClosePendingScopes(); CheckMemberOutsideClass(O($1.value)); SetParseContext(4); SetCtorInitPermission(0); $$.value = 0; }
    ;
constructorHead: declSpecifierSeq constructorDeclarator { SetTypeSpecSeen(0); $$.value = W(DeclareConstructor($1.value, $1.extra, B($2.value))); }
    | constructorDeclarator { SetTypeSpecSeen(0); $$.value = W(DeclareConstructor(EmptyValue.specifiers, W(EmptyValue.type), B($1.value))); }
    ;
constructorDeclarator: constructorName "(" parameterClause
      { $$.value = W(MakeFunction(B($1.value), K($3.object), I($3.extra), I($3.value), N($3.spare))); }
    | constructorName xlxmEmptyList exceptionSpecOpt { $$.value = W(MakeFunction(B($1.value), nullptr, 0x800000, 0, N($3.value))); }
    | constructorName xlxmEmptyParameterList exceptionSpecOpt { $$.value = W(MakeFunction(B($1.value), nullptr, I($2.value), 0, N($3.value))); }
    ;
constructorName: constructorId { $$.value = W(NamedTypeBuffer($1.value)); SetCtorInitPermission(1); }
    | xlxmExplicitConstructorId
      { TypeBuffer *buffer = NamedTypeBuffer($1.value); SetCtorInitPermission(1); setObjWord4(buffer->object, W(buffer->object)); $$.value = W(buffer); }
    ;
constructorBody: ctorInitializerOpt functionBody { $$.value = W(MakeMemberBody(0, nullptr, N($1.value), N($2.value), nullptr)); }
    | functionTry ctorInitializerOpt functionBody handlerSeq { $$.value = W(MakeMemberBody(0, N($1.value), N($2.value), N($3.value), N($4.value))); }
    ;
ctorInitializerOpt: %empty { SetParseContext(5); $$.value = 0; }
    | ctorInitializer { $$.value = W(MakeCtorInitializers(N($1.value))); SetParseContext(5); }
    ;
ctorInitializer: ":" memInitializerList { $$.value = $2.value; } ;
memInitializerList: memInitializer { $$.value = W(AppendToList(NewSelfNode(58), N($1.value))); }
    | memInitializerList "," memInitializer { $$.value = W(AppendToList(N($1.value), N($3.value))); }
    ;
memInitializer: memInitializerId memInitializerArgs
      { $$.value = $1.value == 0 ? 0 : W(MakeUnaryNode(CreateDataRefNode(O($1.value)), N($2.value))); SetExprExpected(0); SetParseContext(3); }
    ;
memInitializerId: xlxmMemberName { SetParseContext(5); SetExprExpected(1); }
    | baseClassName { SetParseContext(5); SetExprExpected(1); }
    ;
memInitializerArgs: "(" expressionList ")" { $$.value = $2.value; }
    | xlxmEmptyList { $$.value = 0; }
    ;
destructorDeclaration: destructorHead functionBodyOrTry
      { $$.value = W(SpecialFunction(O($1.value), N($2.value))); if ($1.value != 0) CloseFunctionScope(1); ClosePendingScopes(); }
    | destructorHead xlxmSuspendedBody
      { SpecialFunction(O($1.value), nullptr); if ($1.value != 0) CloseFunctionScope(0); ClosePendingScopes(); RegisterSuspendedMember(O($1.value)); SetParseContext(4); $$.value = 0; }
    | destructorHead ";"
      { if ($1.value != 0) CloseFunctionScope(0); ClosePendingScopes(); CheckMemberOutsideClass(O($1.value)); SetParseContext(4); $$.value = 0; }
    ;
destructorHead: declSpecifierSeq destructorId exceptionSpecOpt initializerOpt
      { $$.value = W(DestructorDeclarator($2.value, $1.value, $1.extra, $2.extra, N($3.value), N($4.extra), $4.value)); }
    | destructorId exceptionSpecOpt initializerOpt
      { $$.value = W(DestructorDeclarator($1.value, EmptyValue.specifiers, W(EmptyValue.type), $1.extra, N($2.value), N($3.extra), $3.value)); }
    ;
conversionDeclaration: conversionHead functionBodyOrTry
      { $$.value = W(SpecialFunction(O($1.value), N($2.value))); if ($$.value != 0) CloseFunctionScope(1); ClosePendingScopes(); }
    | conversionHead xlxmSuspendedBody
      { if (SpecialFunction(O($1.value), nullptr) != nullptr) CloseFunctionScope(0); ClosePendingScopes(); RegisterSuspendedMember(O($1.value)); SetParseContext(4); $$.value = 0; }
    | conversionHead ";"
      { if ($1.value != 0) CloseFunctionScope(0); ClosePendingScopes(); CheckMemberOutsideClass(O($1.value)); SetParseContext(4); $$.value = 0; }
    ;
conversionHead: xlxmFunctionSpecifiers conversionDeclarator exceptionSpecOpt initializerOpt
      { $$.value = W(ConversionDeclarator($2.value, $1.value, $1.extra, T($2.extra), N($3.value), $2.object, N($4.extra), $4.value)); }
    | conversionDeclarator exceptionSpecOpt initializerOpt
      { $$.value = W(ConversionDeclarator($1.value, EmptyValue.specifiers, W(EmptyValue.type), T($1.extra), N($2.value), $1.object, N($3.extra), $3.value)); }
    ;
conversionDeclarator: conversionFunctionId typeSpecifierSeq emptyParameterList
      { CloseConversionScopes(); $$.extra = W(TypeOfTypeId($2.value, $2.extra, NewTypeBuffer())); $$.object = $3.value; }
    | conversionFunctionId typeSpecifierSeq ptrOperator emptyParameterList
      { CloseConversionScopes(); $$.extra = W(TypeOfTypeId($2.value, $2.extra, PtrRef($3, NewTypeBuffer()))); $$.object = $4.value; }
    ;
enumSpecifier: xlxmElaboratedEnumSpecifier { SetParseContext(4); SetTypeSpecSeen(1); $$.object = 0; }
    | xlxmEnumSpecifier "}" { EmptyEnumeration($$, $1); }
    | enumeratorList "}" { EnumerationDefined($$, $1); }
    ;
enumeratorList: xlxmEnumSpecifier enumerator { EnumeratorListFirst($$, $1, $2); }
    | enumeratorList "," enumerator { EnumeratorListNext($$, $1, $3); }
    ;
enumerator: xlxmEnumConstId { SetParseContext(7); SetExprExpected(0); SetEnumeratorValue(O($1.value), nullptr); }
    | xlxmEnumConstId "=" expression { SetParseContext(7); SetExprExpected(0); SetEnumeratorValue(O($1.value), N($3.value)); }
    ;
classSpecifier: xlxmClassSpecifier className
      { SetTypeSpecSeen(1); SetClassHead(0); $$.value = $2.value; $$.extra = $2.extra; $$.object = 0; }
    | xlxmClassSpecifier declaratorId
      { SwapQualifiedName(); $$.extra = W(ClassSpecifier($1.value, Q($2.value), nullptr, nullptr)); SwapQualifiedName(); SetClassHead(0); $$.object = 0; }
    | classDefinition suspendedBodiesOpt
      { AppendStatement(N($1.object), N($2.value)); CloseFunctionScope(0); ClosePendingScopes(); SetParseContext(4); SetTypeSpecSeen(1); }
    ;
classDefinition: classHead memberSpecification classClose { ClassDefined($$, $1, $2); } ;
classHead: xlxmClassSpecifier declaratorId "{"
      { OpenClassHead(); $$.extra = W(ClassSpecifier($1.value, Q($2.value), nullptr, &$$.object)); PushDefaultAccess(U($1.value)); $$.value = $1.value | 0x20000000; }
    | xlxmClassSpecifier className "{"
      { OpenClassHead(); $$.extra = W(ClassSpecifier($1.value, QualifiedName(), O($2.extra), &$$.object)); PushDefaultAccess(U($1.value)); $$.value = $2.value | 0x20000000; }
    | xlxmClassSpecifier "{"
      { OpenClassHead(); $$.extra = W(ClassSpecifier($1.value, nullptr, nullptr, &$$.object)); PushDefaultAccess(U($1.value)); $$.value = $1.value | 0x20000000; }
    | classHeadBases "{"
      { OpenClassHead(); CheckBaseAccess(O($1.extra)); PushDefaultAccess(U($1.value)); $$.value = $1.value | 0x20000000; }
    ;
classHeadBases: xlxmClassSpecifier declaratorId baseClauseColon baseSpecifier
      { RestoreQualifiedName(); Object cls = ClassSpecifier($1.value, Q($2.value), nullptr, &$$.object); AddBaseClass(cls, $4.value, $4.extra, O($4.object)); $$.extra = W(cls); }
    | xlxmClassSpecifier className baseClauseColon baseSpecifier
      { Object cls = ClassSpecifier($1.value, Q($3.value), O($2.extra), &$$.object); AddBaseClass(cls, $4.value, $4.extra, O($4.object)); $$.value = $2.value; $$.extra = W(cls); }
    | classHeadBases "," baseSpecifier { AddBaseClass(O($1.extra), $3.value, $3.extra, O($3.object)); }
    ;
baseClauseColon: ":" { SetParseContext(8); $$.value = W(KeepClassHeadName()); } ;
baseSpecifier: baseName { $$.value = 0; $$.extra = $1.value; $$.object = $1.extra; }
    | xlxmMemberAccessSpecifier baseName { $$.extra = $2.value; $$.object = $2.extra; }
    | xlxmFunctionSpecifiers baseName { $$.value = 0; $$.extra = $1.value | $2.value; $$.object = $2.extra; }
    | xlxmMemberAccessSpecifier xlxmFunctionSpecifiers baseName { $$.extra = $2.value | $3.value; $$.object = $3.extra; }
    | xlxmFunctionSpecifiers xlxmMemberAccessSpecifier baseName { $$.value = $2.value; $$.extra = $1.value | $3.value; $$.object = $3.extra; }
    ;
baseName: className
    | qualifiedTypeName { BaseClassFromTypedef(&$1); $$.value = $1.value; $$.extra = $1.extra; }
    | xlxmGlobalTypedefName { BaseClassFromTypedef(&$1); $$.value = $1.value; $$.extra = $1.extra; }
    | xlxmIdExpression { $$.value = 0; $$.extra = 0; }
    | error { $$.value = 0; $$.extra = 0; }
    ;
classClose: "}" { CloseClassBody(); } ;
suspendedBodiesOpt: %empty { $$.value = 0; }
    | suspendedBodies
    ;
suspendedBodies: suspendedBody { $$.value = W(AppendStatement(NewDeclBlock(), N($1.value))); }
    | suspendedBodies suspendedBody { $$.value = W(AppendStatement(N($1.value), N($2.value))); }
    ;
suspendedBody: suspendedBodyStart suspendedBodyContents { CloseFunctionScope(1); $$.value = $2.value; } ;
suspendedBodyStart: xlxmNextSuspendedBody { NextSuspendedMember(); SetTypeSpecSeen(0); SetParseContext(5); } ;
suspendedBodyContents: ctorInitializerOpt functionBody { $$.value = W(MakeMemberBody(1, nullptr, N($1.value), N($2.value), nullptr)); }
    | functionTry ctorInitializerOpt functionBody handlerSeq { $$.value = W(MakeMemberBody(1, N($1.value), N($2.value), N($3.value), N($4.value))); }
    ;
memberSpecification: accessSpecifiers { $$.value = 0; }
    | memberSections
    ;
memberSections: memberSection
    | memberSection memberSections { $$.value = W(AppendStatement(N($1.value), N($2.value))); }
    ;
memberSection: accessSpecifiers memberDeclaration
      { SetAccess(I($1.value)); $$.value = W(AppendStatement(NewDeclBlock(), N($2.value))); $$.extra = $1.value; }
    | memberSection memberDeclaration { SetAccess(I($1.extra)); $$.value = W(AppendStatement(N($1.value), N($2.value))); }
    ;
accessSpecifiers: xlxmMemberAccessSpecifier
    | accessSpecifiers xlxmMemberAccessSpecifier { $$.value = $2.value; }
    ;
memberDeclaration: memberSimpleDeclaration { SetParseContext(2); }
    | memberFunction { if (!InEnumeratorList()) SetParseContext(2); $$.value = 0; $$.extra = 1; }
    | xlxmAccessModifier { AccessDeclaration(O($1.value)); $$.value = 0; $$.extra = 1; }
    | usingDeclaration { $$.value = 0; $$.extra = 1; }
    ;
semicolonOpt: ";"
    | %empty
    ;
memberFunctionMark: %empty { SetParseContext(2); } ;
memberFunction: functionDefinition memberFunctionMark semicolonOpt
    | constructorDeclaration
    | destructorDeclaration
    | conversionDeclaration
    ;
memberSimpleDeclaration: ";" { $$.value = 0; $$.extra = 0; }
    | declSpecifierSeq ";" { SetTypeSpecSeen(0); CheckEmptyDeclaration($1.value, $1.extra); $$.value = $1.object; $$.extra = 1; }
    | memberDeclaratorList ";" { SetTypeSpecSeen(0); $$.value = $1.object; $$.extra = $1.spare; }
    | error ";" { AbandonMemberDeclaration($$); }
    ;
memberDeclaratorList: declSpecifierSeq memberDeclarator
      { MemberDeclared($1.value, $1.extra, $2); $$.spare = ($1.value & (1 << 27)) == 0 ? 1 : 0; }
    | memberDeclarator { MemberWithoutSpecifiers($$, $1); }
    | memberDeclaratorList declaratorComma memberDeclarator { MemberDeclared($1.value, $1.extra, $3); $$.spare = $1.spare + 1; }
    ;
memberDeclarator: declarator initializerOpt { SetParamListDone(1); $$.extra = $2.value; $$.object = $2.extra; }
    | declarator bitFieldColon expression
      { SetParamListDone(1); SetExprExpected(0); $$.value = W(MakeBitField(B($1.value), N($3.value))); $$.extra = 0; $$.object = 0; }
    | abstractDeclarator bitFieldColon expression
      { NameAbstract($1); SetExprExpected(0); $$.value = W(MakeBitField(B($1.value), N($3.value))); $$.extra = 0; $$.object = 0; }
    | bitFieldColon expression
      { SetExprExpected(0); $$.value = W(MakeBitField(NamedTypeBuffer(0), N($2.value))); $$.extra = 0; $$.object = 0; }
    ;
bitFieldColon: ":" { SetParamListDone(1); SetParseContext(5); SetExprExpected(1); } ;

statement: labeledStatement
    | unlabeledStatement
    ;
labeledStatement: labelSeq unlabeledStatement { $$.value = W(OperandsToStatements(N($1.value), N($2.value))); } ;
labelSeq: label
    | labelSeq label
      { $$.value = $2.value == 0 ? $1.value : $1.value == 0 ? $2.value : W(MakeUnaryNode(N($2.value), N($1.value))); }
    ;
unlabeledStatement: declarationStatement { $$.value = W(DeclBlockToBlock(N($1.value))); }
    | expressionStatement
    | compoundStatement
    | ifStatement
    | switchStatement
    | whileStatement
    | doStatement
    | forStatement
    | tryBlock
    | breakStatement
    | continueStatement
    | returnStatement { $$.value = W(ProcessReturn(N($1.value))); }
    | gotoStatement
    | emptyStatement { $$.value = 0; }
    ;
declarationStatement: declSpecifierSeq ";" { SetTypeSpecSeen(0); CheckEmptyDeclaration($1.value, $1.extra); $$.value = $1.object; }
    | blockDeclaratorList ";" { SetTypeSpecSeen(0); $$.value = $1.object; }
    | xlxmAsmDefinition
    | linkageSpecification
    | xlxmNamespaceAlias { $$.value = 0; }
    | usingDeclaration { $$.value = 0; }
    ;
blockDeclaratorList: declSpecifierSeq declarator initializerOpt { BlockDeclarator($$, $1, $1.object, $2, $3); }
    | blockDeclaratorList declaratorComma declarator initializerOpt { BlockDeclarator($$, $1, $1.object, $3, $4); }
    ;
compoundStatement: blockOpen statementSeqOpt "}" { CloseBody($$, $1, $2, true); PopScope(); } ;
blockOpen: "{" { SetParseContext(5); NewScope(10); OpenBody($$); } ;
statementSeqOpt: %empty { $$.value = W(NewListNode()); }
    | statementSeq
    ;
statementSeq: statement
      { $$.value = W(AppendStatement(AppendStatement(NewListNode(), TakeTypedefDebugList()), N($1.value))); if (!InEnumeratorList()) SetParseContext(5); }
    | statementSeq statement
      { AppendStatement(N($1.value), TakeTypedefDebugList()); $$.value = W(AppendStatement(N($1.value), N($2.value))); if (!InEnumeratorList()) SetParseContext(5); }
    ;
label: xlxmLabel
    | xlxmCase expression ":" { SetExprExpected(0); LeaveCondExpr(); $$.value = W(MakeCaseLabel(N($2.value))); }
    | xlxmDefault
    ;
returnKeyword: "return" { SetParseContext(5); SetExprExpected(1); } ;
condition: typeSpecifierSeq declarator initializerEquals expression
      { Node *declared = SimpleDeclaration($1.value, $1.extra, B($2.value), N($4.value), 0); SetParamListDone(1); $$.value = W(AppendStatement(NewListNode(), declared)); PtrToMemberLast = false; }
    | expressionList
    ;
conditionOpt: %empty { $$.value = 0; }
    | condition
    ;
ifThenMark: %empty { NewScope(10); } ;
ifAfterThenMark: %empty { PopScope(); LevelDown(); } ;
ifStatement: ifHead ifThenMark statement ifAfterThenMark elsePart
      { CheckDuplicateDatums(N($1.value), N($3.value), "if statement"); CheckDuplicateDatums(N($1.value), N($5.value), "if statement"); $$.value = W(MakeIf(N($1.value), N($3.value), N($5.value))); LevelUp(); PopScope(); }
    ;
elsePart: %empty %prec "throw" { $$.value = 0; } ;
elseMark: %empty { LevelUp(); NewScope(10); } ;
elsePart: "else" elseMark statement { PopScope(); LevelDown(); $$.value = $3.value; } ;
ifHead: ifKeyword condition ")" { SetExprExpected(0); $$.value = $2.value; } ;
ifKeyword: xlxmIf { NewScope(10); SetParseContext(5); } ;
switchStatement: switchKeyword switchCondition statement
      { CheckDuplicateDatums(N($2.value), N($3.value), "switch statement"); $$.value = W(MakeLoopOrSwitch(N($1.value), N($2.value), N($3.value))); PopScope(); }
    ;
switchKeyword: xlxmSwitch { NewScope(10); SetParseContext(5); } ;
switchCondition: condition ")" { SetExprExpected(0); } ;
whileStatement: whileKeyword whileCondition statement
      { CheckDuplicateDatums(N($2.value), N($3.value), "while statement"); $$.value = W(MakeLoopOrSwitch(N($1.value), N($2.value), N($3.value))); PopScope(); }
    ;
whileKeyword: xlxmWhile { NewScope(10); SetParseContext(5); } ;
whileCondition: condition ")" { SetExprExpected(0); } ;
doStatement: "do" doBody xlxmWhile expressionList ")" ";"
      { SetExprExpected(0); $$.value = W(MakeBinaryNode(N($1.value), N($2.value), MakeCondition(N($4.value)))); }
    ;
doBody: statement { SetParseContext(5); SetExprExpected(1); } ;
forStatement: forKeyword forInit conditionOpt ";" forIncrement statement
      { CheckDuplicateDatums(N($2.value), N($6.value), "for statement"); $$.value = W(MakeFor(N($2.value), N($3.value), N($5.value), N($6.value))); PopScope(); }
    ;
forKeyword: xlxmFor { NewScope(10); SetParseContext(5); } ;
forInit: expressionStatement { SetParseContext(5); }
    | declarationStatement { $$.value = W(DeclBlockToBlock(N($1.value))); SetParseContext(5); }
    | emptyStatement { SetParseContext(5); $$.value = 0; }
    ;
forIncrement: expressionListOpt ")" { SetExprExpected(0); } ;
breakStatement: xlxmBreak ;
continueStatement: xlxmContinue ;
gotoStatement: xlxmGoto ;
returnStatement: returnKeyword expressionList ";" { SetExprExpected(0); $$.value = W(MakeUnaryNode(N($1.value), N($2.value))); }
    | returnKeyword ";" { SetExprExpected(0); }
    ;
emptyStatement: ";" ;
expressionStatement: expressionSeq ";" { SetExprExpected(0); } ;
expressionSeq: expression { $$.value = W(AppendStatement(NewListNode(), N($1.value))); }
    | expressionSeq expressionComma expression { $$.value = W(AppendStatement(N($1.value), N($3.value))); }
    ;
tryBlock: tryKeyword functionBody handlerSeq { TryBlock($$, $1, $2, $3); PopScope(); } ;
tryKeyword: "try" { NewScope(10); DeclareJumpSupport(); $$.value = W(DeclareJumpBuffer()); } ;
handlerSeq: handler { $$.value = W(AppendToList(NewSelfNode(58), N($1.value))); }
    | handlerSeq handler { $$.value = W(AppendToList(N($1.value), N($2.value))); }
    ;
handler: catchKeyword exceptionDeclaration functionBody
      { $$.value = W(MakeCatchNode($2.extra != 0 ? getType(O($2.extra)) : T($2.value), N($3.value))); DeclareCatchParameter(O($2.extra), N($3.value)); CloseHandler(); }
    ;
catchKeyword: "catch" { NewScope(10); SetParseContext(4); } ;
exceptionDeclaration: "(" exceptionType ")" { SetParseContext(5); $$.value = $2.value; $$.extra = $2.extra; }
    | xlxmUndefParameterList { SetParseContext(5); $$.value = 0; $$.extra = 0; }
    ;
exceptionType: typeSpecifierSeq declarator
      { SetParamListDone(1); ParameterDeclaration($1.value, $1.extra, B($2.value), nullptr); Object declared = B($2.value)->object; $$.value = W(TypeOfTypeId($1.value, $1.extra, B($2.value))); AdjustParameterTypes(1); PtrToMemberLast = false; $$.extra = W(declared); }
    | typeSpecifierSeq abstractDeclarator
      { NameAbstract($2); PtrToMemberLast = false; $$.value = W(TypeOfTypeId($1.value, $1.extra, B($2.value))); $$.extra = 0; }
    | typeSpecifierSeq { $$.value = W(TypeOfTypeId($1.value, $1.extra, NamedTypeBuffer(0))); $$.extra = 0; }
    ;

templateDeclaration: templateHead templatedDeclaration { ExplicitSpecialization(O($1.value), $2.value); SetParseContext(4); } ;
templateHead: templateEmptyHead
    | templateParameterList xlxmRightAngle { TemplateHead($1); $$.value = $1.value; }
    ;
templateEmptyHead: xlxmTemplate xlxmRightAngle ;
templateParameterList: xlxmTemplate templateParameter
      { setNumPars(O($1.value), $2.extra != 0 ? 1001 : 1); setMembOwner(O($2.value), O($1.value)); $$.value = $1.value; }
    | templateParameterList templateComma templateParameter { NextTemplateParameter($1, $3); $$.value = $1.value; }
    ;
templateComma: "," { SetParseContext(6); } ;
templateParameter: typeParameter
    | valueParameter
    ;
typeParameter: xlxmTemplateTypeParameter typeParameterDefaultOpt
      { $$.value = W(TypeParameter(O($1.value), T($2.value))); $$.extra = $2.value != 0 ? 1 : 0; }
    ;
typeParameterDefaultOpt: %empty { $$.value = 0; }
    | "=" typeId { $$.value = $2.value; }
    ;
valueParameter: declSpecifierSeq valueParameterDefaultOpt
      { $$.value = W(DeclareNonTypeParam($1.value, $1.extra, NamedTypeBuffer(0), N($2.value))); $$.extra = $2.value; }
    | declSpecifierSeq declarator valueParameterDefaultOpt
      { SetParamListDone(1); PtrToMemberLast = false; $$.value = W(DeclareNonTypeParam($1.value, $1.extra, B($2.value), N($3.value))); $$.extra = $3.value; }
    | declSpecifierSeq abstractDeclarator valueParameterDefaultOpt
      { NameAbstract($2); SetTypeSpecSeen(0); PtrToMemberLast = false; $$.value = W(DeclareNonTypeParam($1.value, $1.extra, B($2.value), N($3.value))); $$.extra = $3.value; }
    ;
valueParameterDefaultOpt: %empty { $$.value = 0; }
    | initializerEquals expression { SetExprExpected(0); $$.value = W(EvalNonTypeArg(N($2.value))); }
    ;
templatedDeclaration: simpleDeclaration { $$.value = $1.extra; }
    | functionDefinition { $$.value = W(NodeObject($1.value)); }
    | constructorDeclaration { $$.value = W(NodeObject($1.value)); }
    | destructorDeclaration { $$.value = W(NodeObject($1.value)); }
    | conversionDeclaration { $$.value = W(NodeObject($1.value)); }
    ;
templateId: xlxmTemplateName templateArgumentListOpt xlxmRightAngle
      { CheckTemplateArgs(0, O($1.object), N($2.value)); SetParseContext(I($1.value)); }
    ;
memberPointerTemplateId: xlxmMemberPointerTemplateName templateArgumentListOpt xlxmRightAngle
      { CheckTemplateArgs(0, O($1.object), N($2.value)); SetParseContext(I($1.value)); }
    ;
templateArgumentListOpt: %empty { $$.value = 0; }
    | templateArgument { $$.value = W(AppendToList(NewSelfNode(58), N($1.value))); }
    | templateArgumentListOpt templateArgumentComma templateArgument { $$.value = W(TemplateArgumentAfterComma($1, $3)); }
    ;
templateArgumentComma: "," { SetParseContext(5); } ;
templateArgument: expression { SetExprExpected(0); $$.value = W(EvalNonTypeArg(N($1.value))); }
    | typeId { $$.value = W(MakeTypeNode(83, T($1.value), true)); }
    ;

assignmentOperator: "=" { SetExprExpected(1); $$.value = W(NewNode(44)); }
    | xlxmAssignment { SetExprExpected(1); }
    ;
bitAndOperator: "&" { SetExprExpected(1); $$.value = W(NewNode(24)); } ;
multiplicativeOperator: xlxmDivide { SetExprExpected(1); }
    | "*" { SetExprExpected(1); $$.value = W(NewNode(11)); }
    ;
unaryOperator: "*" { SetExprExpected(1); $$.value = W(NewNode(11)); }
    | "&" { SetExprExpected(1); $$.value = W(NewNode(24)); }
    | xlxmAdd { SetExprExpected(1); }
    | "!" { SetExprExpected(1); }
    | "~" { SetExprExpected(1); }
    ;
questionMark: "?" { SetExprExpected(1); EnterCondExpr(); } ;
conditionalColon: ":" { SetExprExpected(1); LeaveCondExpr(); } ;
logicalOrOperator: "||" { SetExprExpected(1); } ;
logicalAndOperator: "&&" { SetExprExpected(1); } ;
bitOrOperator: "|" { SetExprExpected(1); } ;
bitXorOperator: "^" { SetExprExpected(1); } ;
equalityOperator: xlxmEqual { SetExprExpected(1); } ;
relationalOperator: xlxmRelation { SetExprExpected(1); } ;
shiftOperator: xlxmShift { SetExprExpected(1); } ;
additiveOperator: xlxmAdd { SetExprExpected(1); } ;
pointerToMemberOperator: xlxmPtrToMemb { SetExprExpected(1); } ;
deleteKeyword: xlxmDelete { SetExprExpected(1); } ;
prefixIncDec: "++" { SetExprExpected(1); $$.value = W(NewNode(76)); }
    | "--" { SetExprExpected(1); $$.value = W(NewNode(77)); }
    ;
postfixIncDec: "++" { $$.value = W(NewNode(78)); }
    | "--" { $$.value = W(NewNode(79)); }
    ;
subscriptOpen: "[" { SetExprExpected(1); ++BracketDepth; $$.value = W(NewNode(82)); } ;
callOpen: "(" { SetExprExpected(1); $$.value = W(NewNode(59)); } ;
sizeofKeyword: "sizeof" { SetExprExpected(0); } ;
throwKeyword: "throw" { SetExprExpected(1); } ;
expression: expression assignmentOperator expression %prec "=" { Binary($$, $2, $1, $3); }
    | throwKeyword expression %prec "throw" { $$.value = W(MakeThrow(N($2.value))); }
    | throwKeyword %prec "throw" { $$.value = W(MakeThrow(nullptr)); }
    | expression questionMark expressionList conditionalColon expression %prec "?"
      { $$.value = W(MakeTernaryNode(NewNode(92), N($1.value), N($3.value), N($5.value))); }
    | expression logicalOrOperator expression %prec "||" { Binary($$, $2, $1, $3); }
    | expression logicalAndOperator expression %prec "&&" { Binary($$, $2, $1, $3); }
    | expression bitOrOperator expression %prec "|" { Binary($$, $2, $1, $3); }
    | expression bitXorOperator expression %prec "^" { Binary($$, $2, $1, $3); }
    | expression bitAndOperator expression %prec "&" { Binary($$, $2, $1, $3); }
    | expression equalityOperator expression %prec xlxmEqual { Binary($$, $2, $1, $3); }
    | expression relationalOperator expression %prec xlxmRelation { Binary($$, $2, $1, $3); }
    | expression shiftOperator expression %prec xlxmShift { Binary($$, $2, $1, $3); }
    | expression additiveOperator expression %prec xlxmAdd { Binary($$, $2, $1, $3); }
    | expression multiplicativeOperator expression %prec "*" { Binary($$, $2, $1, $3); }
    | expression pointerToMemberOperator expression %prec xlxmPtrToMemb { Binary($$, $2, $1, $3); }
    | castHead expression %prec "!" { $$.value = W(MakeWrittenConversion(T($1.value), N($2.value))); }
    | prefixIncDec expression %prec "!" { $$.value = W(MakeUnaryNode(N($1.value), N($2.value))); }
    | unaryOperator expression %prec "!" { $$.value = W(MakeUnaryNode(N($1.value), N($2.value))); }
    | sizeofKeyword "(" typeId ")"
      { SetParseContext(5); SetExprExpected(1); $$.value = W(MakeUnaryNode(N($1.value), MakeTypeNode(83, T($3.value), true))); }
    | sizeofKeyword expression %prec "sizeof" { $$.value = W(MakeUnaryNode(N($1.value), N($2.value))); SetExprExpected(1); }
    | newExpression
    | deleteExpression
    | expression subscriptOpen expressionList "]" { --BracketDepth; Binary($$, $2, $1, $3); }
    | expression xlxmEmptyList { $$.value = W(MakeBinaryNode(NewNode(59), N($1.value), nullptr)); }
    | expression callOpen expressionList ")" { Binary($$, $2, $1, $3); }
    | functionalCastType "(" expressionList ")" { $$.value = W(FunctionalTypeConversion($1.value, O($1.extra), N($3.value))); }
    | functionalCastType xlxmEmptyList { $$.value = W(FunctionalTypeConversion($1.value, O($1.extra), nullptr)); }
    | expression memberSelector { $$.value = W(LinkSelectorLeft(N($1.value), N($2.value))); }
    | expression postfixIncDec { $$.value = W(MakeUnaryNode(N($2.value), N($1.value))); }
    | castKeyword castTypeId "(" expression ")" { $$.value = W(MakeCastNode(N($1.value), T($2.value), N($4.value))); }
    | typeidKeyword expression ")" { SetExprExpected(1); $$.value = W(MakeUnaryNode(N($1.value), N($2.value))); }
    | typeidKeyword typeId ")"
      { SetParseContext(5); SetExprExpected(1); $$.value = W(MakeUnaryNode(N($1.value), MakeTypeNode(83, T($2.value), true))); }
    | xlxmPrimaryExpression
    | "this" { $$.value = W(MakeThisNode()); }
    | xlxmIdExpression
    | templateId xlxmIdExpression { $$.value = $2.value; }
    | xlxmConversionFunctionId typeSpecifierSeq
      { EndConversionType(); ReportConversionCallWithoutObject($1.value, TypeOfTypeId($2.value, $2.extra, NewTypeBuffer())); $$.value = 0; }
    | xlxmConversionFunctionId typeSpecifierSeq ptrOperator
      { EndConversionType(); ReportConversionCallWithoutObject($1.value, TypeOfTypeId($2.value, $2.extra, PtrRef($3, NewTypeBuffer()))); $$.value = 0; }
    | parenOpen expressionList ")" { $$.value = $2.value; }
    ;
castHead: parenOpen typeId ")" { SetParseContext(5); SetExprExpected(1); $$.value = $2.value; } ;
parenOpen: "(" { SetExprExpected(0); } ;
newExpression: newKeyword newPlacement newTypeId newInitializerOpt
      { $$.value = W(MakeNew($1.value, N($2.value), T($3.value), N($4.value))); }
    | newKeyword newTypeId newInitializerOpt { $$.value = W(MakeNew($1.value, nullptr, T($2.value), N($3.value))); }
    ;
newKeyword: xlxmNew { SetExprExpected(0); SetTypeSpecSeen(0); } ;
newPlacement: "(" expressionList ")" { SetExprExpected(0); SetParseContext(4); $$.value = $2.value; } ;
newTypeId: "(" typeId ")" { SetNewSeen(0); SetParseContext(5); SetExprExpected(1); $$.value = $2.value; }
    | typeSpecifierSeq
      { $$.value = W(TypeOfTypeId($1.value, $1.extra, NewTypeBuffer())); SetNewSeen(0); SetParseContext(5); SetExprExpected(1); }
    | typeSpecifierSeq newDeclarator
      { $$.value = W(TypeOfTypeId($1.value, $1.extra, B($2.value))); SetNewSeen(0); PtrToMemberLast = false; SetParseContext(5); SetExprExpected(1); }
    ;
newDeclarator: newPtrOperator { $$.value = W(PtrRef($1, NewTypeBuffer())); }
    | newPtrOperator newDeclarator { $$.value = W(PtrRef($1, B($2.value))); }
    | newDeclarator newArrayDimension { $$.value = W(MakeArray(1, B($1.value), N($2.value))); }
    | newArrayDimension { $$.value = W(MakeArray(1, NewTypeBuffer(), N($1.value))); }
    ;
newPtrOperator: xlxmPtrOperator
    | memberPointerTemplateId xlxmPtrOperator { $$ = $2; }
    ;
newArrayDimension: bracketOpen expressionList "]" { $$.value = $2.value; --BracketDepth; } ;
bracketOpen: "[" { SetParseContext(5); SetExprExpected(1); ++BracketDepth; $$.value = GetTypeSpecSeen(); } ;
newInitializerOpt: %empty { $$.value = 0; }
    | xlxmEmptyList { $$.value = 0; }
    | "(" expressionList ")" { $$.value = $2.value; }
    ;
deleteExpression: deleteKeyword expression %prec xlxmDelete { $$.value = W(MakeUnaryNode(N($1.value), N($2.value))); } ;
castKeyword: xlxmCast { SetExprExpected(0); } ;
castTypeId: typeId xlxmRightAngle { SetParseContext(5); SetExprExpected(1); } ;
typeidKeyword: xlxmTypeid { SetExprExpected(0); } ;
functionalCastType: classNameExpr
    | xlxmQualifiedEnumSpecifierExpr
    | qualifiedTypeNameExpr
    | xlxmGlobalTypedefNameExpr
    | xlxmStandardTypeSpecifierExpr
    ;
memberSelector: xlxmDirectMembSelector { $$.value = W(BuildSelector(0, $1.value, $1.extra, $1.object, nullptr)); }
    | xlxmIndirectMembSelector { $$.value = W(BuildSelector(1, $1.value, $1.extra, $1.object, nullptr)); }
    | xlxmDirectMembSelectorC typeSpecifierSeq
      { EndConversionType(); $$.value = W(BuildSelector(0, $1.value, $1.extra, $1.object, TypeOfTypeId($2.value, $2.extra, NewTypeBuffer()))); }
    | xlxmDirectMembSelectorC typeSpecifierSeq ptrOperator
      { EndConversionType(); $$.value = W(BuildSelector(0, $1.value, $1.extra, $1.object, TypeOfTypeId($2.value, $2.extra, PtrRef($3, NewTypeBuffer())))); }
    | xlxmIndirectMembSelectorC typeSpecifierSeq
      { EndConversionType(); $$.value = W(BuildSelector(1, $1.value, $1.extra, $1.object, TypeOfTypeId($2.value, $2.extra, NewTypeBuffer()))); }
    | xlxmIndirectMembSelectorC typeSpecifierSeq ptrOperator
      { EndConversionType(); $$.value = W(BuildSelector(1, $1.value, $1.extra, $1.object, TypeOfTypeId($2.value, $2.extra, PtrRef($3, NewTypeBuffer())))); }
    ;
expressionListOpt: %empty { $$.value = 0; }
    | expressionList
    ;
expressionList: expression { $$.value = W(AppendToList(NewSelfNode(58), N($1.value))); }
    | expressionList expressionComma expression { $$.value = W(AppendToList(N($1.value), N($3.value))); }
    ;
expressionComma: "," { SetExprExpected(1); } ;
%%
