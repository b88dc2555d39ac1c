// The actions of declaration specifiers, type specifiers, cv and modifier sequences, type names
// and declared names: specifier records accumulate into one record per sequence, checked as
// each specifier is added, and the type-specifier mode of the token layer follows whether a type
// has been seen.

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/parser/grammar/RuleActions.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Names.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Combines specifier values a and b: b's declaration nodes go when both carry some; the record
// is the checked sum; the type-specifier mode follows the sum unless b saw a type itself.
SpecifierValue combine(SpecifierValue a, SpecifierValue b) {
    // The parameters are copies, so clearing b's pointer here does not clear the one in the
    // caller's value; after the call the caller must not follow the declaration nodes of its
    // second operand.
    if (a.declarations != nullptr && b.declarations != nullptr) {
        DestroyTree(b.declarations, 1);
        b.declarations = nullptr;
    }
    // Starting from a means that whatever is neither declarations nor specs, such as the count and
    // the object, comes from a, and b's values for them are lost.
    SpecifierValue r = a;
    r.declarations = a.declarations != nullptr ? a.declarations : b.declarations;
    r.specs = AddSpec(a.specs, b.specs);
    // When b has `qualified` set, the action that built it has normally set the mode already, as
    // the basic-type and decltype actions below do. For `int const`, b is `const` without the
    // flag, so the mode is set again from the sum: 1 if the sum still has a type, 0 if not.
    if (!b.specs.qualified)
        SetTypeSpec(r.specs.qualified ? 1 : 0, false);
    return r;
}

// A record with the token's mask and nothing else.
Specs maskRecord(const SemanticValue &token) {
    // Attributes, type object and qualifier stay as EmptySpecs gives them, so a token reduced this
    // way adds only its flag bits to a sequence.
    Specs s = EmptySpecs();
    s.bits = token.specifier.specs.bits;
    return s;
}

// Shared body of the sequence rules: rhs[0] is the sequence so far and rhs[1] the specifier just
// read. The sequence folds from the left, so `static const int` is combined as (static + const) +
// int.
int combineRule(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = combine(rhs[0].specifier, rhs[1].specifier);
    return 0;
}

// The record s alone, without declaration nodes.
int record(SemanticValue &result, const Specs &s) {
    // The result is cleared before s is read, and s is a reference, often into rhs. The result
    // must therefore be separate storage from the value that s belongs to.
    result.specifier = {};
    result.specifier.specs = s;
    return 0;
}

// The record of token `last` alone (for a type name written with a leading qualifier or keyword,
// the last token).
int lastRecord(SemanticValue &result, SemanticValue *rhs, int last) {
    // `last` counts from zero: 0 for a bare name, 1 when one symbol precedes it, 2 when two do.
    return record(result, rhs[last].specifier.specs);
}

// A non-type specifier token: its record, without declaration nodes.
int nonType(SemanticValue &result, SemanticValue *rhs) {
    // The type-specifier mode is not touched here; combine settles it when this record joins a
    // sequence.
    SetState(4);
    return lastRecord(result, rhs, 0);
}

// The first word of a token's value (a name record or an object), alone.
int firstWord(SemanticValue &result, const SemanticValue &token) {
    // The word is read before the result is cleared and then becomes its only non-zero word, so no
    // other part of the token's value is passed on to a later action.
    const uintptr_t word = reinterpret_cast<const uintptr_t *>(&token)[0];
    result = {};
    reinterpret_cast<uintptr_t *>(&result)[0] = word;
    return 0;
}

// A decltype specifier whose operand is `operand`: the type is worked out at once, and the parse
// state and expression mode the "decltype" token saved come back.
int decltypeSpecifier(SemanticValue &result, const SemanticValue &token, Node *operand) {
    // Both saved items are read before the result is overwritten. The third word of the token's
    // value is taken as a node pointer, a layout that must agree with what the action of the
    // "decltype" token stores.
    const uint64_t saved = token.savedMode.mode;
    Node *incomplete = reinterpret_cast<Node *const *>(&token)[2];
    result = {};
    result.specifier.specs = EmptySpecs();
    result.specifier.specs.decltypeOperand = operand;
    result.specifier.specs.qualified = true;
    // Only the low 16 bits of the saved word are the parser state: a saved value of 0x10005 gives
    // state 5. The whole word, upper bits included, still goes to treatDecltype.
    SetState(int(saved & 0xffff));
    SetExprOnly(0);
    // The record is passed by address, so its operand and `qualified` flag have to be filled in
    // before this call.
    treatDecltype(&result.specifier.specs, saved, incomplete);
    SetTypeSpec(1, true);
    return 0;
}

// A class name: the record of the last token, the type-specifier mode set.
int classRecord(SemanticValue &result, SemanticValue *rhs, int last) {
    // Enumeration and typedef names go through lastRecord alone and leave the type-specifier mode
    // as it was; setting it is what this helper adds for classes.
    lastRecord(result, rhs, last);
    SetTypeSpec(1, false);
    return 0;
}

// A type name: the token's record, the type-specifier mode set.
int typeName(SemanticValue &result, SemanticValue *rhs) { return classRecord(result, rhs, 0); }

// An enumeration or typedef name written with "typename": the typename flag is cleared.
int typenameRecord(SemanticValue &result, SemanticValue *rhs, int last) {
    // The flag is parser-wide state, so it is dropped as soon as the name is complete; otherwise
    // it would still be set when the next name is read.
    setFromTypename(0);
    return lastRecord(result, rhs, last);
}

// A class name written with "typename": the typename flag is cleared.
int typenameClass(SemanticValue &result, SemanticValue *rhs, int last) {
    setFromTypename(0);
    return classRecord(result, rhs, last);
}

// A destructor name: its cv code as the bits, the context its qualifier names as the object.
int destructorName(SemanticValue &result, const SemanticValue &token) {
    // The name and its cv code are copied out before the result is cleared, because the record
    // below is built from them.
    QualIdent *name = token.name.qualified;
    const uint64_t cv = token.name.cv;
    result = {};
    result.specifier.specs = EmptySpecs();
    result.specifier.specs.bits = cv;
    // This field holds a context object here, not the object of a type, so whoever reads the
    // record must know that it came from a destructor name.
    result.specifier.specs.typeObject = MakeContext(name, nullptr);
    result.specifier.specs.memorySpace = MemSpec(0);
    return 0;
}

// A base-class or template-base name of a member initialiser.
int templateBaseName(SemanticValue &result, const SemanticValue &token) {
    // State and expression mode are switched as soon as the name is reduced, so the tokens after
    // it are already read under them.
    SetState(5);
    SetExprOnly(1);
    return firstWord(result, token);
}

} // namespace

int PlainDeclSpecifierSeq_65(SemanticValue &result, SemanticValue *rhs) {
    return combineRule(result, rhs);
}

// Without a leading attribute list the field is nulled explicitly, so a pointer left in the
// specifier's record is not taken for one.
int DeclSpecifierSeq_66(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = rhs[0].specifier;
    result.specifier.specs.attributes = nullptr;
    return 0;
}

// Here rhs[0] is the attribute list and rhs[1] the specifier. The record is copied first, since
// copying it later would overwrite the attributes just stored.
int DeclSpecifierSeq_67(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = rhs[1].specifier;
    result.specifier.specs.attributes = rhs[0].node;
    return 0;
}

int DeclSpecifierSeq_68(SemanticValue &result, SemanticValue *rhs) {
    return combineRule(result, rhs);
}

// The node after the sequence goes into carriedB and not into `attributes`, so it does not
// displace a list that came before the specifiers.
int DeclSpecifierSeqAttr_69(SemanticValue &result, SemanticValue *rhs) {
    result.specifier = rhs[0].specifier;
    result.specifier.specs.carriedB = rhs[1].node;
    return 0;
}

int TrailingTypeSpecifierList_72(SemanticValue &result, SemanticValue *rhs) {
    return combineRule(result, rhs);
}

// Keeps only the record; declaration nodes, count and object of the inner value are dropped.
int AnySpecifier_74(SemanticValue &result, SemanticValue *rhs) {
    return lastRecord(result, rhs, 0);
}

int NonTypeSpecifier_76(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }

// The mask is assigned, not or-ed: whatever bits the token brought, the result has SP_STATIC
// alone, while the other fields of its record remain.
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
    return record(result, maskRecord(rhs[0]));
}

int TypeSpecifier_86(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }

int TypeSpecifier_87(SemanticValue &result, SemanticValue *rhs) {
    return NonTypeSpecifier_84(result, rhs);
}

int TypeSpecifierCore_88(SemanticValue &result, SemanticValue *rhs) { return nonType(result, rhs); }

// The whole value is copied, so unlike with nonType the declaration nodes travel up and reach
// combine. Setting `qualified` is what tells combine that a type has been seen.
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

// An absent qualifier sequence yields a proper empty record, which the next rule can use as the
// first operand of AddSpec.
int CvQualifierSeqOpt_92(SemanticValue &result, SemanticValue *) {
    result.specifier = {};
    result.specifier.specs = EmptySpecs();
    return 0;
}

int CvQualifierSeqOpt_93(SemanticValue &result, SemanticValue *rhs) {
    return record(result, AddSpec(rhs[0].specifier.specs, rhs[1].specifier.specs));
}

int TypeModifierSeq_94(SemanticValue &result, SemanticValue *rhs) {
    return NonTypeSpecifier_84(result, rhs);
}

// The new modifier is cut down to its mask before the addition, so only its flags can affect the
// record built so far.
int TypeModifierSeq_95(SemanticValue &result, SemanticValue *rhs) {
    return record(result, AddSpec(rhs[0].specifier.specs, maskRecord(rhs[1])));
}

int CvQualifierSeq_96(SemanticValue &result, SemanticValue *rhs) {
    return NonTypeSpecifier_84(result, rhs);
}

// The masks are or-ed directly instead of going through AddSpec, so a repeated bit changes
// nothing: 1 | 2 gives 3, and 2 | 2 stays 2. Both operands are read before the result is cleared.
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
    // Access is checked only for a name written without a qualifier whose record has both carriedA
    // and a type object; template parameters and records marked SP_TEMPLATE_INST are skipped. The
    // null test on typeObject must stay ahead of the call that receives it.
    if (s.qualifier == nullptr && s.carriedA != nullptr && s.typeObject != nullptr &&
        !isTemplateParameter(static_cast<SmallObject *>(s.typeObject)) &&
        !IsIn(s.bits, SP_TEMPLATE_INST))
        CheckNestedAccess(static_cast<SmallObject *>(s.typeObject), s.carriedA, nullptr, false);
    return 0;
}

// Sets both the `qualified` flag and the mode; combine relies on this pairing when it leaves the
// mode alone for an operand that is already qualified.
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

// The record is built from nothing because the right-hand side is not consulted: the mask is
// exactly SP_VOID.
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

// Same as the rule above, with one symbol ahead of the name, hence index 1.
int DeclaredName_116(SemanticValue &result, SemanticValue *rhs) {
    SaveQualification();
    result.name = rhs[1].name;
    return 0;
}

// Class, enumeration and typedef names in their qualified and "typename" forms.
int ClassTypeName_127(SemanticValue &result, SemanticValue *rhs) {
    return classRecord(result, rhs, 0);
}
int ClassTypeName_130(SemanticValue &result, SemanticValue *rhs) {
    return classRecord(result, rhs, 1);
}
// Unlike the class rules above, the enumeration and typedef rules do not set the type-specifier
// mode.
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
    return typenameRecord(result, rhs, 1);
}
int TypedefTypeName_145(SemanticValue &result, SemanticValue *rhs) {
    return typenameRecord(result, rhs, 2);
}

int ClassTypeName_128(SemanticValue &result, SemanticValue *rhs) {
    return classRecord(result, rhs, 0);
}
// With "typename" the name is at index 1, or at index 2 when one more symbol stands before it. An
// index that does not match the grammar rule would pick up the value of a prefix symbol.
int ClassTypeName_129(SemanticValue &result, SemanticValue *rhs) {
    return typenameClass(result, rhs, 1);
}
int ClassTypeName_131(SemanticValue &result, SemanticValue *rhs) {
    return classRecord(result, rhs, 1);
}
int ClassTypeName_132(SemanticValue &result, SemanticValue *rhs) {
    return typenameClass(result, rhs, 1);
}
int ClassTypeName_133(SemanticValue &result, SemanticValue *rhs) {
    return typenameClass(result, rhs, 2);
}
int ClassTypeName_134(SemanticValue &result, SemanticValue *rhs) {
    return typenameClass(result, rhs, 2);
}
int EnumTypeName_137(SemanticValue &result, SemanticValue *rhs) {
    return lastRecord(result, rhs, 1);
}
int EnumTypeName_138(SemanticValue &result, SemanticValue *rhs) {
    return typenameRecord(result, rhs, 1);
}
int EnumTypeName_139(SemanticValue &result, SemanticValue *rhs) {
    return typenameRecord(result, rhs, 2);
}
int EnumTypeName_140(SemanticValue &result, SemanticValue *rhs) {
    return typenameRecord(result, rhs, 2);
}
int TypedefTypeName_143(SemanticValue &result, SemanticValue *rhs) {
    return lastRecord(result, rhs, 1);
}
int TypedefTypeName_146(SemanticValue &result, SemanticValue *rhs) {
    return typenameRecord(result, rhs, 2);
}

// The name records of constructors, destructors, conversion functions and initialised bases.
int ThisClassName_125(SemanticValue &result, SemanticValue *rhs) {
    return lastRecord(result, rhs, 0);
}
// The record is passed on without switching the type-specifier mode, which ClassTypeName does for
// its names.
int ThisClassName_126(SemanticValue &result, SemanticValue *rhs) {
    return lastRecord(result, rhs, 1);
}
int ConstructorName_147(SemanticValue &result, SemanticValue *rhs) {
    return firstWord(result, rhs[0]);
}
int ConstructorName_148(SemanticValue &result, SemanticValue *rhs) {
    return firstWord(result, rhs[1]);
}
// The name is the third symbol. The closing angle bracket is processed and the qualification
// restored before the name is handed on.
int ConstructorName_149(SemanticValue &result, SemanticValue *rhs) {
    processRightAngle();
    RestoreQualification();
    return firstWord(result, rhs[2]);
}
int DestructorName_150(SemanticValue &result, SemanticValue *rhs) {
    return destructorName(result, rhs[0]);
}
int DestructorName_151(SemanticValue &result, SemanticValue *rhs) {
    return destructorName(result, rhs[1]);
}
// Clearing the flag at the name makes the later test in ConversionFunctionId_119 see only types
// defined after this point, that is, within the conversion type itself. The two rules below do the
// same.
int ConversionFunctionName_152(SemanticValue &result, SemanticValue *rhs) {
    IsTypeDefined = 0;
    return firstWord(result, rhs[0]);
}
int ConversionFunctionName_153(SemanticValue &result, SemanticValue *rhs) {
    IsTypeDefined = 0;
    return firstWord(result, rhs[1]);
}
int ConversionFunctionName_154(SemanticValue &result, SemanticValue *rhs) {
    IsTypeDefined = 0;
    return firstWord(result, rhs[1]);
}
int BaseClassInitName_155(SemanticValue &result, SemanticValue *rhs) {
    return firstWord(result, rhs[0]);
}
int BaseClassInitName_156(SemanticValue &result, SemanticValue *rhs) {
    return firstWord(result, rhs[1]);
}
// Written with "typename", so the flag is cleared here too; the name itself is still passed on as
// a single word.
int BaseClassInitName_157(SemanticValue &result, SemanticValue *rhs) {
    setFromTypename(0);
    return firstWord(result, rhs[1]);
}
int BaseClassInitName_158(SemanticValue &result, SemanticValue *rhs) {
    setFromTypename(0);
    return firstWord(result, rhs[2]);
}
int BaseClassInitName_159(SemanticValue &result, SemanticValue *rhs) {
    return firstWord(result, rhs[1]);
}
int TemplateBaseInitName_160(SemanticValue &result, SemanticValue *rhs) {
    return templateBaseName(result, rhs[0]);
}
int TemplateBaseInitName_161(SemanticValue &result, SemanticValue *rhs) {
    return templateBaseName(result, rhs[1]);
}
int TemplateBaseInitName_162(SemanticValue &result, SemanticValue *rhs) {
    setFromTypename(0);
    return templateBaseName(result, rhs[1]);
}
int TemplateBaseInitName_163(SemanticValue &result, SemanticValue *rhs) {
    setFromTypename(0);
    return templateBaseName(result, rhs[2]);
}
int TemplateBaseInitName_164(SemanticValue &result, SemanticValue *rhs) {
    return templateBaseName(result, rhs[1]);
}

// decltype: of an expression, and of a parenthesised one, whose type keeps its reference.
int DecltypeSpecifier_108(SemanticValue &result, SemanticValue *rhs) {
    return decltypeSpecifier(result, rhs[0], ConvertListToComma(rhs[2].node));
}
// The N_ENCLOSED node preserves the inner parentheses in the tree. They matter in C++: for `int
// x`, `decltype(x)` is int but `decltype((x))` is int&.
int DecltypeSpecifier_109(SemanticValue &result, SemanticValue *rhs) {
    return decltypeSpecifier(result, rhs[0], CreateUnTree(CreateNode(N_ENCLOSED), rhs[2].node));
}

// A conversion-function name with its type; the name's expression node, when lookup made one,
// carries the type in its last element.
int ConversionFunctionId_119(SemanticValue &result, SemanticValue *rhs) {
    // The flag was zeroed when the function's name was reduced, so a non-zero value means that the
    // conversion type contains a definition, as in `operator struct S {} ()`. It is cleared before
    // the error is reported, and the action then continues and still builds its node.
    if (IsTypeDefined != 0) {
        IsTypeDefined = 0;
        MakeError(errorTypeDefinitionNotAllowed, nullptr);
    }
    AfterOperator = false;
    RestoreQualification();
    // The type is built from the specifiers in rhs[1] and the declarator in rhs[2], after the
    // qualification has been restored.
    TypeElem *type = MakeTypeId(4, rhs[1].specifier.specs, rhs[2].declarator, true);
    auto *name = static_cast<QualIdent *>(rhs[0].name.qualified);
    // A null name is accepted and treated like a name without a node, which leads to the else
    // branch below.
    Node *node = name != nullptr ? name->node : nullptr;
    result = {};
    if (node != nullptr) {
        Node *last = node;
        if (Type(node) == N_QUAL) {
            // The elements of a qualified name hang on a chain of cells linked by Right, each with
            // its element under Down. The loop stops at the cell that has no successor: for a
            // chain of three cells, the third.
            Node *cell = Right(node);
            while (cell != nullptr && Right(cell) != nullptr)
                cell = Right(cell);
            // A qualified node without cells falls back to the node itself. When the last element
            // has a first operand of its own, the type goes on that operand instead.
            last = cell != nullptr ? Down(cell) : node;
            if (last != nullptr && Right(last) != nullptr && Down(Right(last)) != nullptr)
                last = Down(Right(last));
        }
        // `last` is null when the final cell is empty; the type is then not stored, but the node
        // is still returned.
        if (last != nullptr)
            Semantic(last) = type;
        result.node = node;
    } else {
        // With no node from lookup, a new expression node is made that receives the type directly,
        // so both branches deliver a node through the same field.
        result.node = MakeExpressionNode(name, nullptr, type);
    }
    return 0;
}
// Only the node field is written and the rest of the result is not cleared, so a later action
// should read this value as a node.
int MemberIdExpression_124(SemanticValue &result, SemanticValue *rhs) {
    result.node = rhs[0].node;
    return 0;
}

} // namespace QOR::FEC
