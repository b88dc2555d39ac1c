// The constant evaluator on member selection: `.` and `->` move an address to a data member (for
// address constants such as &g.b or &a[1].x) or read the member from an object image (for the
// members of constexpr objects), a member of a base class at the base's place, refusing an
// inactive union member and a part of an object not yet built; and the word that records a
// union's active member in an image.

#include "compiler/front/semantics/ConstExpression.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/semantics/ClassLayout.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

general_type none() { return general_type(); }

bool isUnionClass(SmallObject *cls) {
    return cls != nullptr && getObMode(cls) == ObClass && getClassMode(cls) == CM_UNION;
}

// The node that names the selected member: the third cell, or the second of a selection without
// qualifier.
Node *selectedMember(Node *selection) {
    // The operand cells are chained through Right. Exactly two cells mean that no qualifier stands
    // between the object and the member, so the member is operand 1 instead of 2.
    const bool twoCells = Right(selection) != nullptr && Right(Right(selection)) != nullptr &&
                          Right(Right(Right(selection))) == nullptr;
    return twoCells ? Operand(selection, 1) : Operand(selection, 2);
}

// The member's offset in target addressable units.
int32_t unitOffset(SmallObject *member) {
    TypeElem *type = getType(member);
    // The addressable unit depends on the member's type. An offset of 32 gives 4 with 8-bit units
    // and 2 with 16-bit units.
    const int32_t unit = SZBYTE[type != nullptr ? typeColumn(type) : 0];
    return getOffset(member) / (unit > 0 ? unit : 8);
}

} // namespace

// The word is the member's position among the union's data members and bit-fields, in block order.
// Other objects do not count: in a block holding a, a function and b, a is 0 and b is 1. The
// result is compared with getActiveMember, so whatever records the active member must count in the
// same way. It is -1 for a null member or one not found.
int32_t unionMemberWord(SmallObject *member) {
    SmallObject *owner = member != nullptr ? getMembOwner(member) : nullptr;
    BlockTables *block = owner != nullptr ? getClassLocals(owner) : nullptr;
    int32_t word = 0;
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *m = GiveObjectByNum(i, block);
        if (m == nullptr)
            continue;
        const ObModeE kind = getObMode(m);
        if ((kind != ObVarMemb || getStorage(m) == 3) && kind != ObBitField)
            continue;
        if (m == member)
            return word;
        ++word;
    }
    return -1;
}

general_type CalculateTree::memberSelection(Node *node, bool asLvalue) {
    const bool arrow = Type(node) == N_INDR_PTR;
    Node *objectNode = Operand(node, 0);
    Node *memberNode = selectedMember(node);
    if (objectNode == nullptr || memberNode == nullptr || NType(objectNode) == nullptr)
        return none();
    auto *member = static_cast<SmallObject *>(Semantic(memberNode));
    if (member == nullptr)
        return none();
    TypeElem *classType = skipRefs(NType(objectNode));
    if (arrow) {
        if (!grpPOINTER(classType))
            return none();
        classType = NextCode(Btype(classType), true, true);
    }
    if (classType == nullptr || !grpCLASS(classType))
        return none();
    SmallObject *cls = OBJ(Btype(classType));
    // Without feature 68 or one of these flag bits, only members of POD classes are evaluated.
    if (!getFeature(68) && (cexpr_flag & 0x840) == 0 && !getClassPOD(cls))
        return none();
    if (getFeature(190) && !asLvalue && !grpLITERAL(classType))
        return none();
    const ObModeE mode = getObMode(member);
    // These members do not depend on the object, so the member node is evaluated alone and the
    // object expression is not evaluated at all.
    if (mode == ObEnumConst || ((mode == ObVarMemb || mode == ObVar) && getStorage(member) == 3))
        return xCalculateTree(memberNode, asLvalue, nullptr);
    if (mode != ObVarMemb && mode != ObBitField && mode != ObMou)
        return none();

    // For an arrow the left side is always read as a value, because the pointer itself is needed
    // even when the member's address is wanted. For a dot the object is taken as an address only
    // if the result is to be one.
    general_type value = xCalculateTree(objectNode, !arrow && asLvalue, nullptr);
    if (value.kind == CT_NONE || value.kind == CT_DEPENDENT)
        return value;
    if (arrow && value.kind != CT_POINTER)
        return none();
    const bool bitField = mode == ObBitField;
    // A bit-field is always read as a value, never addressed, so a reference to its object must be
    // dereferenced first, even for a dot.
    if (arrow || (bitField && value.kind == CT_REFERENCE)) {
        dereference(classType, value, asLvalue && !bitField, asLvalue && bitField, true);
        if (value.kind == CT_NONE)
            return value;
    }
    // A member of a base class lies at the base's place in the derived class.
    SmallObject *owner = getMembOwner(member);
    int32_t staticOffset = 0, innerOffset = 0;
    // The base has two distances: innerOffset counts within the evaluator's image, staticOffset in
    // target units, so 64 bits with 8-bit units give 8. They must not be mixed, and a negative one
    // ends the evaluation.
    if (owner != nullptr && !sameClass(owner, cls)) {
        innerOffset = get_inner_offset(cls, owner);
        const int bits = get_static_offset(cls, owner);
        const int32_t unit = SZBYTE[typeColumn(classType)];
        if (innerOffset < 0 || bits < 0 || unit <= 0)
            return none();
        staticOffset = bits / unit;
    }
    calculateMemberAccess(asLvalue && !bitField, value, member, staticOffset, innerOffset, false);
    return value;
}

// Replaces value with the member's address or contents; failure leaves it with no kind. Besides
// the active member test, noUnionCheck also turns off the validity check and the following of
// reference members in an address.
void CalculateTree::calculateMemberAccess(bool asLvalue, general_type &value, SmallObject *member,
                                          int32_t staticOffset, int32_t innerOffset,
                                          bool noUnionCheck) {
    TypeElem *memberType = getType(member);
    if (memberType == nullptr) {
        value = none();
        return;
    }
    const int32_t memberOffset = getInnerOffset(member);
    // An address whose place in the image is not known has no active member to read.
    const bool unknownPlace = (value.kind == CT_POINTER || value.kind == CT_REFERENCE) &&
                              int32_t(intptr_t(value._82.ptr.words[AW_HOST_OFFSET])) < 0;
    const bool wrongMember = value.status != GS_INDETERMINATE && !noUnionCheck && !unknownPlace &&
                             isUnionClass(getMembOwner(member)) &&
                             getActiveMember(value) != unionMemberWord(member);
    if (asLvalue && value.kind == CT_REFERENCE) {
        uintptr_t *w = value._82.ptr.words;
        // The words are unsigned, so offsets pass through int32_t and intptr_t to keep negative
        // ones intact.
        w[AW_TARGET_OFFSET] =
            uintptr_t(intptr_t(int32_t(w[AW_TARGET_OFFSET]) + staticOffset + unitOffset(member)));
        w[AW_ARRAY_TYPE] = grpARRAY(memberType) ? reinterpret_cast<uintptr_t>(memberType) : 0;
        w[AW_ARRAY_OFFSET] = 0;
        const auto host = int32_t(intptr_t(w[AW_HOST_OFFSET]));
        // Taking the address of an inactive union member is not refused, but its place in the
        // image becomes unknown (-1). Otherwise the distances add up: host 16, base 8 and member 4
        // give 28.
        w[AW_HOST_OFFSET] =
            uintptr_t(intptr_t(host == -1 || wrongMember ? -1 : host + innerOffset + memberOffset));
        // A reference member stands for what it is bound to, so its address is followed instead of
        // being added to the path.
        if (grpREFERENCE(memberType) && !noUnionCheck)
            dereference(memberType, value, false, true, false);
        else
            addMemberToPath(value, member);
        return;
    }
    if (wrongMember) {
        value = none();
        return;
    }
    // A member of an indeterminate object is itself indeterminate. This must come before the kind
    // and image checks, as such a value need not have an image to read.
    if (value.status == GS_INDETERMINATE) {
        value = generateDefaultGeneralValue(memberType);
        return;
    }
    if (value.kind != CT_OBJECT) {
        value = none();
        return;
    }
    if (!asLvalue && !noUnionCheck &&
        !validityCheck(memberType, value, innerOffset + memberOffset)) {
        value = none();
        return;
    }
    // Word 2 holds the value block, if there is one. Without it, word 0 is the object whose stored
    // constant supplies the image. Word 1 is the offset of this class within the image, so nested
    // selections add up.
    const uintptr_t *v = value._82.value.words;
    auto *block = reinterpret_cast<ValueBlock *>(v[2]);
    auto *object = block == nullptr ? reinterpret_cast<SmallObject *>(v[0]) : nullptr;
    char *image = block != nullptr    ? block->image()
                  : object != nullptr ? getCValue(object)
                                      : nullptr;
    if (image == nullptr) {
        value = none();
        return;
    }
    const auto imageOffset = int32_t(intptr_t(v[1]));
    value = readImage(memberType, image, innerOffset + imageOffset + memberOffset, object, false);
    // A reference member read as a value goes one step further, to the value of what it refers to.
    if (!asLvalue && grpREFERENCE(memberType))
        dereference(memberType, value, false, true, true);
}

} // namespace QOR::FEC
