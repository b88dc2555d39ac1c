// The actions of declarators, pointer operators, array suffixes, abstract declarators and
// type-ids: every declarator is built as a declarator record by the declarator builders, the
// declared name's scope entered through its context.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Object.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Closes the prototype scope of the function declarator just completed. A syntax error inside
// the declarator (in a noexcept clause, say) has closed it already when it was reported, and the
// scope now innermost is not the declarator's to close.
void closePrototypeScope() {
    // The scope goes only if one is open, its object has mode ObFun and that object has no type
    // yet. In every other case nothing is removed, so actions can call this without testing first.
    SmallObject *top = DisplayTop();
    if (top != nullptr && getObMode(top) == ObFun && getType(top) == nullptr)
        RemoveScope(false);
}

// A fresh record for a declared name, its scope entered.
TSP *namedRecord(SemanticValue &name, Node *attributes, bool pack) {
    DeclCompleted(0);
    TSP *tsp = EmptyType();
    // MakeContext returns the declared object and writes the qualifier through its second
    // argument, so the record must exist before the call.
    tsp->object = MakeContext(name.name.qualified, &tsp->qualifier);
    tsp->attributes = attributes;
    tsp->pack = pack ? 1 : 0;
    return tsp;
}

// A type name reused as the declared name.
TSP *typeNameRecord(SemanticValue &type, Node *attributes, bool pack) {
    DeclCompleted(0);
    TSP *tsp = EmptyType();
    const Specs &s = type.specifier.specs;
    // A qualified name or a template instance is reported here, yet the record is still built and
    // returned, so the callers have a declarator to work on.
    if (s.qualifier != nullptr || IsIn(s.bits, SP_TEMPLATE_INST))
        MakeError(errorDefineIncomplete, nullptr, "");
    // The identifier stays null for a template instance or when the specifiers carry no type
    // object. UnqualifiedName is then called with null.
    XSYM *ident = nullptr;
    if (!IsIn(s.bits, SP_TEMPLATE_INST) && s.typeObject != nullptr)
        ident = getObXIdent(static_cast<SmallObject *>(s.typeObject));
    // The return value is not used. The name reaches MakeContext through QualStruct(), so this
    // call has to come first.
    UnqualifiedName(ident, false, nullptr, nullptr);
    tsp->object = MakeContext(QualStruct(), nullptr);
    tsp->attributes = attributes;
    tsp->pack = pack ? 1 : 0;
    return tsp;
}

// Shared by the named and abstract function declarators. The parameter block comes from the scope
// kept in the params value, not from the display, so callers close the prototype scope before
// calling. A null scope gives a null block, and a null trailing means that no trailing return type
// was written.
TSP *function(TSP *tsp, const ParamsValue &p, TypeElem *trailing) {
    return MakeFunction(tsp, p.scope != nullptr ? getBlock(p.scope) : nullptr, p.qualifiers,
                        int(p.count), RefQualE(p.refQualifier), p.exceptionSpec, trailing);
}

// Builds an operator value from nothing, for the forms whose token brings no ready PtrRef. Fields
// not set here stay zero.
PtrRef pointer(int32_t code, const Specs &cv, Node *attributes) {
    PtrRef ref{};
    ref.code = code;
    ref.cv = CVQualScaleToPtr(cv.bits);
    ref.attributes = attributes;
    return ref;
}

// The token already holds a PtrRef. It is copied whole and only the qualifiers and attributes are
// replaced, so its code and other fields survive. Like the other pointer operator actions, it ends
// with SetTypeSpec(1, false).
int tokenPointer(SemanticValue &result, SemanticValue &token, SemanticValue &attributes,
                 SemanticValue &cv) {
    PtrRef ref = token.pointerOperator;
    ref.cv = CVQualScaleToPtr(cv.specifier.specs.bits);
    ref.attributes = attributes.node;
    result.pointerOperator = ref;
    SetTypeSpec(1, false);
    return 0;
}

// The array suffix forms: bound, mask, variable-length flag.
int suffix(SemanticValue &result, SemanticValue *open, Node *bound, uint64_t mask, bool star,
           bool checkQualifiers) {
    // Puts back the type-specifier mode saved in the opening bracket's value. With a null open
    // there is nothing to restore and the mode stays as it is.
    if (open != nullptr)
        SetTypeSpec(int(open->savedMode.mode), false);
    // Only forms that ask for the check are tested, and a zero mask passes without a report. On an
    // error the mask is dropped but the bound is kept, so a static bound of 5 goes on as a plain
    // bound of 5.
    if (checkQualifiers && mask != 0 && !getFeature(148)) {
        MakeError(errorQualifiersNotAllowed, nullptr);
        mask = 0;
    }
    // This check is independent of the one above, so a suffix with both qualifiers and a star can
    // report two errors. The star is then dropped and the suffix goes on with a null bound.
    if (star && !getFeature(featureVariableArrays)) {
        MakeError(errorStarInArray, nullptr);
        star = false;
    }
    result.arraySuffix = {};
    result.arraySuffix.qualifiers = mask;
    result.arraySuffix.bound = bound;
    result.arraySuffix.variableLength = star ? 1 : 0;
    return 0;
}

} // namespace

int DirectDeclarator_165(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = namedRecord(rhs[0], rhs[1].node, false);
    return 0;
}

int DirectDeclarator_166(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = typeNameRecord(rhs[0], rhs[1].node, false);
    return 0;
}

// A pack form: a symbol comes before the name, so name and attributes sit one place further right
// than in DirectDeclarator_165, and the record's pack flag becomes 1.
int DirectDeclarator_167(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = namedRecord(rhs[1], rhs[2].node, true);
    return 0;
}

int DirectDeclarator_168(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = typeNameRecord(rhs[1], rhs[2].node, true);
    return 0;
}

int DirectDeclarator_169(SemanticValue &result, SemanticValue *rhs) {
    DeclCompleted(0);
    closePrototypeScope();
    result.declarator = function(rhs[0].declarator, rhs[1].params, nullptr);
    return 0;
}

// The bound was read as an expression, so the lexer state is set back for declarator text before
// the array is added to the record. DirectAbstractDeclarator_234 forwards here, so a change
// affects abstract declarators too.
int DirectDeclarator_170(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    SetState(4);
    const ArraySuffixValue &a = rhs[1].arraySuffix;
    result.declarator =
        MakeArray(0, rhs[0].declarator, a.bound, a.qualifiers, int(a.variableLength));
    return 0;
}

// Brackets add nothing to the record. The grouping already shows in the order in which the inner
// declarator was built.
int DirectDeclarator_171(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = rhs[1].declarator;
    return 0;
}

int DirectDeclarator_172(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = addFunMods(rhs[1].specifier.specs.bits, rhs[2].declarator, false);
    return 0;
}

int TopDeclarator_173(SemanticValue &result, SemanticValue *rhs) {
    TSP *tsp = rhs[0].declarator;
    result.declarator = tsp;
    // The tests run from left to right, so codes[0] is read only when the record exists and holds
    // at least one code. A plain name, with count 0, gives false. The flag is overwritten for each
    // top declarator.
    funDecl = tsp != nullptr && tsp->count > 0 && grpFUNCTION(NUM(tsp->codes[0]));
    return 0;
}

int Declarator_175(SemanticValue &result, SemanticValue *rhs) {
    closePrototypeScope();
    DeclCompleted(0);
    // rhs[2].type is null when TrailingReturnOpt_217 matched the empty form, and the function is
    // then built just as without a trailing type.
    result.declarator = function(rhs[0].declarator, rhs[1].params, rhs[2].type);
    return 0;
}

int PtrDeclarator_177(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = MakePtrRef(rhs[0].pointerOperator, rhs[1].declarator, 0);
    return 0;
}

// Specifier bits written between the operator and the declarator go to MakePtrRef as its third
// argument. The form without them passes 0.
int PtrDeclarator_178(SemanticValue &result, SemanticValue *rhs) {
    result.declarator =
        MakePtrRef(rhs[0].pointerOperator, rhs[2].declarator, rhs[1].specifier.specs.bits);
    return 0;
}

int PtrOperator_179(SemanticValue &result, SemanticValue *rhs) {
    return tokenPointer(result, rhs[0], rhs[1], rhs[2]);
}

// Here and in PtrOperator_181 one symbol precedes the operator token, so each index is one higher
// than in PtrOperator_179.
int PtrOperator_180(SemanticValue &result, SemanticValue *rhs) {
    return tokenPointer(result, rhs[1], rhs[2], rhs[3]);
}

int PtrOperator_181(SemanticValue &result, SemanticValue *rhs) {
    return tokenPointer(result, rhs[1], rhs[2], rhs[3]);
}

int PtrOperator_182(SemanticValue &result, SemanticValue *rhs) {
    result.pointerOperator = pointer(TC_POINTER, rhs[2].specifier.specs, rhs[1].node);
    SetTypeSpec(1, false);
    return 0;
}

// A reference takes no const or volatile of its own in C++, so empty specifiers are passed for
// both reference forms.
int PtrOperator_183(SemanticValue &result, SemanticValue *rhs) {
    result.pointerOperator = pointer(TC_LREF, EmptySpecs(), rhs[1].node);
    SetTypeSpec(1, false);
    return 0;
}

int PtrOperator_184(SemanticValue &result, SemanticValue *rhs) {
    result.pointerOperator = pointer(TC_RREF, EmptySpecs(), rhs[1].node);
    SetTypeSpec(1, false);
    return 0;
}

// The one suffix form that passes no opening bracket value, so suffix() leaves the type-specifier
// mode alone.
int ArraySuffix_222(SemanticValue &result, SemanticValue *) {
    return suffix(result, nullptr, nullptr, 0, false, false);
}

int ArraySuffix_223(SemanticValue &result, SemanticValue *rhs) {
    return suffix(result, &rhs[0], nullptr, rhs[1].specifier.specs.bits, false, true);
}

int ArraySuffix_224(SemanticValue &result, SemanticValue *rhs) {
    return suffix(result, &rhs[0], rhs[1].node, 0, false, false);
}

int ArraySuffix_225(SemanticValue &result, SemanticValue *rhs) {
    return suffix(result, &rhs[0], rhs[2].node, rhs[1].specifier.specs.bits, false, false);
}

// SP_STATIC goes in even when no qualifier is written, which makes the mask nonzero and lets the
// check in suffix() catch static on its own.
int ArraySuffix_226(SemanticValue &result, SemanticValue *rhs) {
    return suffix(result, &rhs[0], rhs[2].node, SP_STATIC, false, true);
}

// Static comes first here and the qualifiers follow at rhs[2]. ArraySuffix_228 takes them from
// rhs[1], as in "[const static 5]". Both orders end in the same mask.
int ArraySuffix_227(SemanticValue &result, SemanticValue *rhs) {
    return suffix(result, &rhs[0], rhs[3].node, rhs[2].specifier.specs.bits | SP_STATIC, false,
                  true);
}

int ArraySuffix_228(SemanticValue &result, SemanticValue *rhs) {
    return suffix(result, &rhs[0], rhs[3].node, rhs[1].specifier.specs.bits | SP_STATIC, false,
                  true);
}

int ArraySuffix_229(SemanticValue &result, SemanticValue *rhs) {
    return suffix(result, &rhs[0], nullptr, 0, true, false);
}

int ArraySuffix_230(SemanticValue &result, SemanticValue *rhs) {
    return suffix(result, &rhs[0], nullptr, rhs[1].specifier.specs.bits, true, true);
}

// No declarator comes before the parameters, so the function is built on a fresh record that has
// no declared name.
int DirectAbstractDeclarator_231(SemanticValue &result, SemanticValue *rhs) {
    closePrototypeScope();
    result.declarator = function(EmptyType(), rhs[0].params, nullptr);
    return 0;
}

int DirectAbstractDeclarator_232(SemanticValue &result, SemanticValue *rhs) {
    closePrototypeScope();
    result.declarator = function(rhs[0].declarator, rhs[1].params, nullptr);
    return 0;
}

int DirectAbstractDeclarator_233(SemanticValue &result, SemanticValue *rhs) {
    SetExprOnly(0);
    SetState(4);
    const ArraySuffixValue a = rhs[0].arraySuffix;
    // The first argument tells MakeArray whether the suffix belongs to a new type: any nonzero
    // state becomes 1. DirectDeclarator_170 passes 0 outright, and the NewDeclarator array actions
    // pass 1.
    result.declarator = MakeArray(GetNewState() != 0 ? 1 : 0, EmptyType(), a.bound, a.qualifiers,
                                  int(a.variableLength));
    return 0;
}

int DirectAbstractDeclarator_234(SemanticValue &result, SemanticValue *rhs) {
    return DirectDeclarator_170(result, rhs);
}

int DirectAbstractDeclarator_235(SemanticValue &result, SemanticValue *rhs) {
    return DirectDeclarator_171(result, rhs);
}

int DirectAbstractDeclarator_236(SemanticValue &result, SemanticValue *rhs) {
    return DirectDeclarator_172(result, rhs);
}

int AbstractDeclarator_238(SemanticValue &result, SemanticValue *rhs) {
    closePrototypeScope();
    DeclCompleted(0);
    result.declarator = function(rhs[0].declarator, rhs[1].params, rhs[2].type);
    return 0;
}

int PtrAbstractDeclarator_240(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = MakePtrRef(rhs[0].pointerOperator, EmptyType(), 0);
    return 0;
}

int PtrAbstractDeclarator_241(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = MakePtrRef(rhs[0].pointerOperator, rhs[1].declarator, 0);
    return 0;
}

// A pack without a name: an empty record whose only mark is the pack flag.
int PtrAbstractDeclarator_242(SemanticValue &result, SemanticValue *) {
    result.declarator = EmptyType();
    result.declarator->pack = 1;
    return 0;
}

int TypeId_290(SemanticValue &result, SemanticValue *rhs) {
    // The specifiers are copied so that the correction for auto works on a local value. It must
    // run before MakeTypeId, which reads the same copy.
    Specs specs = rhs[0].specifier.specs;
    correctionForAuto(specs, nullptr, false);
    result.type = MakeTypeId(3, specs, EmptyType(), false);
    SetTypeSpec(0, false);
    return 0;
}

int TypeId_291(SemanticValue &result, SemanticValue *rhs) {
    // Cleared in the form that has a declarator, as NewTypeId_784 does for new type-ids.
    // TypeId_290 has no declarator and leaves it alone.
    WasPtrToMemb = 0;
    Specs specs = rhs[0].specifier.specs;
    correctionForAuto(specs, rhs[1].declarator, false);
    result.type = MakeTypeId(3, specs, rhs[1].declarator, false);
    SetTypeSpec(0, false);
    return 0;
}

int TypeSpecifierList_294(SemanticValue &result, SemanticValue *rhs) {
    const Specs added = rhs[1].specifier.specs;
    Specs s = AddSpec(rhs[0].specifier.specs, added);
    result.specifier = {};
    result.specifier.specs = s;
    // The test is on the specifier just added, not on the merged result. If the added one is
    // itself qualified, the mode is left unchanged; otherwise it follows the merged specifiers.
    if (!added.qualified)
        SetTypeSpec(s.qualified ? 1 : 0, false);
    return 0;
}

// The end of the right-recursive operator sequence. For two operators this record is made first,
// then PtrOperatorSeqOpt_397 wraps it with the second operator and after that with the first.
int PtrOperatorSeqOpt_396(SemanticValue &result, SemanticValue *) {
    result.declarator = EmptyType();
    return 0;
}

int PtrOperatorSeqOpt_397(SemanticValue &result, SemanticValue *rhs) {
    result.declarator = MakePtrRef(rhs[0].pointerOperator, rhs[1].declarator, 0);
    return 0;
}

// Trailing return types: "->" and the type written after it.
int TrailingReturnOpt_217(SemanticValue &result, SemanticValue *) {
    // Null stands for "no trailing return type" and is handed unchanged through function() to
    // MakeFunction.
    result.type = nullptr;
    return 0;
}

int TrailingReturnType_219(SemanticValue &result, SemanticValue *rhs) {
    Specs specs = rhs[1].specifier.specs;
    result.type = MakeTypeChain(specs, rhs[2].declarator, false, true);
    return 0;
}

int TrailingReturnType_220(SemanticValue &result, SemanticValue *rhs) {
    Specs specs = rhs[1].specifier.specs;
    result.type = MakeTypeChain(specs, EmptyType(), false, true);
    return 0;
}

int TrailingArrow_221(SemanticValue &, SemanticValue *) {
    // The arrow here introduces a return type rather than a member selection, so the selector flag
    // is cleared. The action yields no value.
    bMembSelectorRepeated = 0;
    return 0;
}

} // namespace QOR::FEC
