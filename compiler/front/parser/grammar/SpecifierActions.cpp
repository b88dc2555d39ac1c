// The actions of declaration specifiers, type specifiers, cv and modifier sequences, type names
// and declared names: specifier records accumulate into one record per sequence, checked as
// each specifier is added, and the type-specifier mode of the token layer follows whether a type
// has been seen.

#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Names.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Combines specifier values a and b: b's declaration nodes go when both carry some; the record
// is the checked sum; the type-specifier mode follows the sum unless b saw a type itself.
SpecifierValue combine(SpecifierValue a, SpecifierValue b) {
    if (a.declarations != nullptr && b.declarations != nullptr) {
        DestroyTree(b.declarations, 1);
        b.declarations = nullptr;
    }
    SpecifierValue r = a;
    r.declarations = a.declarations != nullptr ? a.declarations : b.declarations;
    r.specs = AddSpec(a.specs, b.specs);
    if (!b.specs.qualified)
        SetTypeSpec(r.specs.qualified ? 1 : 0, false);
    return r;
}

// A record with the token's mask and nothing else.
Specs maskRecord(const SemanticValue &token) {
    Specs s = EmptySpecs();
    s.bits = token.specifier.specs.bits;
    return s;
}

int combineRule(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = combine(rhs[0].specifier, rhs[1].specifier);
    return 0;
}

// A non-type specifier token: its record, without declaration nodes.
int nonType(SemanticValue &result, SemanticValue *rhs) {
    SetState(4);
    result.specifier = {};
    result.specifier.specs = rhs[0].specifier.specs;
    return 0;
}

// A type name: the token's record, the type-specifier mode set.
int typeName(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = {};
    result.specifier.specs = rhs[0].specifier.specs;
    SetTypeSpec(1, false);
    return 0;
}

// A type name written with a leading qualifier or keyword: the record of the last token.
int lastRecord(SemanticValue &result, SemanticValue *rhs, int last) {
    result.specifier = {};
    result.specifier.specs = rhs[last].specifier.specs;
    return 0;
}

} // namespace

int PlainDeclSpecifierSeq_65(SemanticValue &result, SemanticValue *rhs) {
    return combineRule(result, rhs);
}

int DeclSpecifierSeq_66(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = rhs[0].specifier;
    result.specifier.specs.attributes = nullptr;
    return 0;
}

int DeclSpecifierSeq_67(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = rhs[1].specifier;
    result.specifier.specs.attributes = rhs[0].node;
    return 0;
}

int DeclSpecifierSeq_68(SemanticValue &result, SemanticValue *rhs) {
    return combineRule(result, rhs);
}

int DeclSpecifierSeqAttr_69(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = rhs[0].specifier;
    result.specifier.specs.carriedB = rhs[1].node;
    return 0;
}

int TrailingTypeSpecifierList_72(SemanticValue &result, SemanticValue *rhs) {
    return combineRule(result, rhs);
}

int AnySpecifier_74(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = {};
    result.specifier.specs = rhs[0].specifier.specs;
    return 0;
}

int NonTypeSpecifier_76(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }

int NonTypeSpecifier_77(SemanticValue &result, SemanticValue *rhs) {
    nonType(result, rhs);
    result.specifier.specs.bits = SP_STATIC;
    return 0;
}

int NonTypeSpecifier_78(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }
int NonTypeSpecifier_79(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }
int NonTypeSpecifier_80(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }
int NonTypeSpecifier_81(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }
int NonTypeSpecifier_82(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }
int NonTypeSpecifier_83(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }

int NonTypeSpecifier_84(SemanticValue &result, SemanticValue *rhs) {
    Specs s = maskRecord(rhs[0]);
    result.specifier = {};
    result.specifier.specs = s;
    return 0;
}

int TypeSpecifier_86(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }

int TypeSpecifier_87(SemanticValue &result, SemanticValue *rhs) {
    return NonTypeSpecifier_84(result, rhs);
}

int TypeSpecifierCore_88(SemanticValue &result, SemanticValue *rhs) {
    SetState(4);
    result.specifier = {};
    result.specifier.specs = rhs[0].specifier.specs;
    return 0;
}

int TypeSpecifierCore_89(SemanticValue &result, SemanticValue *rhs) {
    SetTypeSpec(1, false);
    SetState(4);
    result.specifier = rhs[0].specifier;
    result.specifier.specs.qualified = true;
    return 0;
}

int TypeSpecifierCore_90(SemanticValue &result, SemanticValue *rhs) {
    return TypeSpecifierCore_89(result, rhs);
}

int CvQualifierSeqOpt_92(SemanticValue &result, SemanticValue *) {
    result.specifier = {};
    result.specifier.specs = EmptySpecs();
    return 0;
}

int CvQualifierSeqOpt_93(SemanticValue &result, SemanticValue *rhs) {
    Specs s = AddSpec(rhs[0].specifier.specs, rhs[1].specifier.specs);
    result.specifier = {};
    result.specifier.specs = s;
    return 0;
}

int TypeModifierSeq_94(SemanticValue &result, SemanticValue *rhs) {
    return NonTypeSpecifier_84(result, rhs);
}

int TypeModifierSeq_95(SemanticValue &result, SemanticValue *rhs) {
    Specs s = AddSpec(rhs[0].specifier.specs, maskRecord(rhs[1]));
    result.specifier = {};
    result.specifier.specs = s;
    return 0;
}

int CvQualifierSeq_96(SemanticValue &result, SemanticValue *rhs) {
    return NonTypeSpecifier_84(result, rhs);
}

int CvQualifierSeq_97(SemanticValue &result, SemanticValue *rhs) {
    const uint64_t bits = rhs[0].specifier.specs.bits | rhs[1].specifier.specs.bits;
    result.specifier = {};
    result.specifier.specs = EmptySpecs();
    result.specifier.specs.bits = bits;
    return 0;
}

int TypeName_98(SemanticValue &result, SemanticValue *rhs) { return typeName(result, rhs); }
int TypeName_99(SemanticValue &result, SemanticValue *rhs) { return typeName(result, rhs); }
int TypeName_100(SemanticValue &result, SemanticValue *rhs) { return typeName(result, rhs); }
int TypeName_101(SemanticValue &result, SemanticValue *rhs) { return typeName(result, rhs); }

int TypeNameSpecifier_102(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = {};
    result.specifier.specs = rhs[0].specifier.specs;
    Specs &s = result.specifier.specs;
    s.qualified = true;
    if (s.qualifier == nullptr && s.carriedA != nullptr && s.typeObject != nullptr &&
        !isTemplateParameter(static_cast<SmallObject *>(s.typeObject)) &&
        !IsIn(s.bits, SP_TEMPLATE_INST))
        CheckNestedAccess(static_cast<SmallObject *>(s.typeObject), s.carriedA, nullptr, false);
    return 0;
}

int BasicTypeSpecifier_104(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = {};
    result.specifier.specs = rhs[0].specifier.specs;
    result.specifier.specs.qualified = true;
    SetTypeSpec(1, false);
    return 0;
}

int BasicTypeSpecifier_105(SemanticValue &result, SemanticValue *rhs) {
    return BasicTypeSpecifier_104(result, rhs);
}

int BasicTypeSpecifier_106(SemanticValue &result, SemanticValue *) {
    result.specifier = {};
    result.specifier.specs = EmptySpecs();
    result.specifier.specs.bits = SP_VOID;
    result.specifier.specs.qualified = true;
    SetTypeSpec(1, false);
    return 0;
}

int DeclaredName_115(SemanticValue &result, SemanticValue *rhs) {
    SaveQualification();
    result.name = rhs[0].name;
    return 0;
}

int DeclaredName_116(SemanticValue &result, SemanticValue *rhs) {
    SaveQualification();
    result.name = rhs[1].name;
    return 0;
}

// Class, enumeration and typedef names in their qualified and "typename" forms.
int ClassTypeName_127(SemanticValue &result, SemanticValue *rhs) {
    lastRecord(result, rhs, 0);
    SetTypeSpec(1, false);
    return 0;
}
int ClassTypeName_130(SemanticValue &result, SemanticValue *rhs) {
    lastRecord(result, rhs, 1);
    SetTypeSpec(1, false);
    return 0;
}
int EnumTypeName_135(SemanticValue &result, SemanticValue *rhs) {
    return lastRecord(result, rhs, 0);
}
int EnumTypeName_136(SemanticValue &result, SemanticValue *rhs) {
    return lastRecord(result, rhs, 1);
}
int TypedefTypeName_141(SemanticValue &result, SemanticValue *rhs) {
    return lastRecord(result, rhs, 0);
}
int TypedefTypeName_142(SemanticValue &result, SemanticValue *rhs) {
    return lastRecord(result, rhs, 1);
}
int TypedefTypeName_144(SemanticValue &result, SemanticValue *rhs) {
    setFromTypename(0);
    return lastRecord(result, rhs, 1);
}
int TypedefTypeName_145(SemanticValue &result, SemanticValue *rhs) {
    setFromTypename(0);
    return lastRecord(result, rhs, 2);
}

} // namespace QOR::FEC
