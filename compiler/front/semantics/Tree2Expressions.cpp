// The small builders and predicates of expression nodes: constants and strings, data
// references and this, type-id nodes, conversions, pack expansions, lists and attributes,
// overloaded-set recognition, shared subtrees and source positions.
//
// New nodes take their position from the tree's current-position pointer; PosSentinel moves
// that pointer for the span of one construction.

#include "compiler/front/semantics/Tree2.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Specifiers.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstdio>
#include <cstring>

namespace QOR::FEC {

using namespace IRI;

namespace {

// The pointer goes into the node as it is, so the text must live as long as the node. Null is
// accepted: UndefinedValue builds constants without any text that way.
Node *textNode(NodeTag tag, const char *text) {
    Node *n = CreateNode(tag);
    n->semantic = const_cast<char *>(text);
    return n;
}

} // namespace

Node *CreateIntegerNode(int32_t value) {
    if (value == 0)
        return textNode(N_INTEGER, PutIdent("0"));
    // Sixteen bytes are enough: the longest 32-bit value, -2147483648, takes 11 characters and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%ld", long(value));
    return textNode(N_INTEGER, PutIdent(text));
}

// Unlike the overload for a number, this one keeps the caller's own text and neither checks nor
// interns it.
Node *CreateIntegerNode(char *text) { return textNode(N_INTEGER, text); }

Node *CreateStringNode(char *text) {
    return textNode(N_STRING, reinterpret_cast<char *>(MakeString(text)));
}

// Gives null for a null node, for a node that is no string constant, and for one without a string,
// so a caller can test the result instead of the tag.
char *getString(Node *node) {
    if (node == nullptr || (node->tag != N_STRING && node->tag != N_WSTRING) ||
        node->semantic == nullptr)
        return nullptr;
    // The characters start four bytes into the block that the node's semantic word points at. Code
    // that reads semantic directly must skip the same four bytes.
    return static_cast<char *>(node->semantic) + 4;
}

// Picks the constant node for T() from the specifier words alone, before a type chain exists. The
// node's tag carries the type and its text stays null.
Node *UndefinedValue(uint64_t specifiers) {
    // Words that do not choose a constant are masked out first, because most tests below compare
    // the whole mask and one extra bit would make them fail.
    uint64_t mask =
        specifiers & (SP_CHAR | SP_SHORT | SP_INT | SP_LONG | SP_SIGNED | SP_UNSIGNED | SP_FLOAT |
                      SP_DOUBLE | SP_WCHAR | SP_BOOL | SP_DTOR | SP_CHAR16 | SP_CHAR32);
    // A mask made up of these words alone is a plain integer. For unsigned int() the mask is
    // SP_UNSIGNED | SP_INT, nothing is left after removing intWords, and the tag is N_INTEGER. An
    // empty mask would pass that subset test too, hence the separate check against zero.
    constexpr uint64_t intWords = SP_UNSIGNED | SP_INT | SP_SHORT | SP_SIGNED;
    NodeTag tag = N_INTEGER;
    // The comparison asks for the complete SP_LONG_LONG pattern; having part of it is not enough.
    if ((mask & SP_LONG_LONG) == SP_LONG_LONG)
        tag = N_LL_INTEGER;
    else if ((mask & (SP_BOOL | SP_DTOR)) == (SP_BOOL | SP_DTOR))
        tag = N_BIT;
    else if (mask != 0 && (mask & ~intWords) == 0)
        tag = N_INTEGER; // unsigned int(), short int() and the single words
    else if (mask == SP_CHAR)
        tag = N_CHARACTER;
    else if (mask == SP_LONG)
        tag = N_L_INTEGER;
    else if (mask == SP_WCHAR)
        tag = N_WCHAR;
    else if (mask == SP_FLOAT)
        tag = N_FLOAT;
    else if (mask == SP_DOUBLE)
        tag = N_DOUBLE;
    else if (mask == SP_CHAR16)
        tag = N_CHAR16;
    else if (mask == SP_CHAR32)
        tag = N_CHAR32;
    else if (mask == SP_BOOL)
        tag = N_BOOL;
    else {
        Message(3, "pos code: %lx\n", static_cast<unsigned long>(specifiers));
        InternalErrorIn(nullptr, "bad scale in fun-like conversion", "UndefinedValue");
    }
    return textNode(tag, nullptr);
}

// Picks the constant for T() from a finished type. A given node is reused and loses its old value;
// otherwise a new one is made. A fundamental integral type gets its own constant tag, while other
// types that have a value here get an integer or double constant wrapped in a conversion to the
// type.
Node *UndefinedValue(TypeElem *type, Node *node) {
    if (node == nullptr)
        node = CreateNode(N_INTEGER);
    node->semantic = nullptr;
    Btype b(type);
    if (type != nullptr && classFUNDAMENTAL(b) && grpINTEGRAL(b)) {
        NodeTag tag = determineIntConstNodeType(type);
        // A zero tag means that no constant node fits this integral type, and the general path
        // below converts an integer constant instead.
        if (tag != 0) {
            node->tag = tag;
            return node;
        }
    }
    if (type != nullptr && (grpINTEGRAL(b) || grpPOINTER(b) || grpPTRMEMB(b) || grpNULLPTR(b))) {
        node->tag = N_INTEGER;
    } else if (type != nullptr && grpREAL(b)) {
        node->tag = N_DOUBLE;
    } else {
        InternalErrorIn(nullptr, "unknown type in fun-like conversion", "UndefinedValue");
        return node;
    }
    // The conversion is made in place, so node itself becomes the N_TYPE_CONV and the constant
    // moves below it. That is why the result can be ignored and node returned.
    CreateTypeConversion(type, node, false, true);
    return node;
}

Node *CreateDataRefNode(SmallObject *object) {
    Node *n = CreateNode(N_DATA_REF);
    n->semantic = object;
    return n;
}

// The candidate list takes precedence over object: a single candidate is referenced directly, and
// two or more become a N_FUNCTION_SET in the order given. The object is used when there is no list
// or an empty one.
Node *CreateDataRefNode(SmallObject *object, const std::vector<SmallObject *> *candidates) {
    if (candidates == nullptr || candidates->empty())
        return CreateDataRefNode(object);
    if (candidates->size() == 1)
        return CreateDataRefNode(candidates->front());
    Node *set = CreateInitList(N_FUNCTION_SET);
    for (SmallObject *candidate : *candidates)
        AddListNode(set, CreateDataRefNode(candidate), false);
    return set;
}

Node *CreateTypeIdNode(TypeElem *type, bool selfReference) {
    Node *n = CreateNode(N_TYPEID);
    // A missing type is replaced by void, so the node's semantic word is filled in either case.
    n->semantic = type != nullptr ? type : static_cast<TypeElem *>(getFundamentalType(TP_VOID));
    // The node's own address in reserve is the mark for a self reference; selfCall marks its call
    // nodes in the same way.
    if (selfReference)
        n->reserve = n;
    return n;
}

Node *CreateThisNode(SmallObject *thisParam) {
    if (thisParam != nullptr)
        return CreateDataRefNode(thisParam);
    // Without a parameter to refer to, the node records the current class instead of an object.
    Node *n = CreateNode(N_THIS);
    n->semantic = CurrentClass(true);
    return n;
}

// Takes this from the current function's first parameter. Where there is none, the error is
// reported here and the null result must be handled by the caller.
Node *CreateThisNode() {
    SmallObject *thisParam = FirstParameter(false);
    if (thisParam == nullptr) {
        MakeError(errorThisOutsideMember, nullptr);
        return nullptr;
    }
    return CreateDataRefNode(thisParam);
}

// Chooses between a plain reference and a N_QUAL_NAME. The plain form is kept when there is
// neither a this parameter nor a qualifier, when the member is static, and when its owner is not a
// class. A name without a found object skips the last two tests, as there is nothing to ask.
Node *MakeExpressionNode(QualIdent *qualIdent, SmallObject *member, void *data) {
    SmallObject *qualifier = qualIdent != nullptr ? LastQualifier(qualIdent) : nullptr;
    SmallObject *thisParam = FirstParameter(false);
    Node *plain = nullptr;
    if (member != nullptr) {
        plain = CreateDataRefNode(member);
    } else {
        // No object was found for the name, so the node keeps the identifier itself.
        plain = CreateNode(N_MEMBER);
        plain->semantic = qualIdent != nullptr ? UnqualifiedIdent(qualIdent) : nullptr;
    }
    plain->reserve = data;
    if (thisParam == nullptr && qualifier == nullptr)
        return plain;
    if (member != nullptr) {
        SmallObject *named = member;
        // An alias into an anonymous union is judged static or not by the member it names, whereas
        // the owner test below asks about the alias itself.
        if (getObMode(named) == ObMou)
            named = getMouMember(named);
        if (named != nullptr && getObMode(named) == ObVarMemb &&
            getVarMembStorage(named) == ST_STATIC)
            return plain;
        SmallObject *owner = getMembOwner(member);
        if (owner == nullptr || getObMode(owner) != ObClass)
            return plain;
    }
    // The operand order is fixed: this, qualifier, name. isOverloadedSet reads the qualifier at
    // position 1 and the name at position 2, counted from zero.
    Node *result = CreateTripletTree(
        CreateNode(N_QUAL_NAME), thisParam != nullptr ? CreateDataRefNode(thisParam) : nullptr,
        qualifier != nullptr ? CreateDataRefNode(qualifier) : nullptr, plain);
    // A flag stored in a pointer word: 1 when a this operand was supplied, otherwise 0. It must
    // not be dereferenced.
    result->semantic = reinterpret_cast<void *>(intptr_t(thisParam != nullptr ? 1 : 0));
    result->reserve = CurrentClass();
    return result;
}

// An explicit base wins over thisParam. With neither, the member is referenced by itself, with no
// access node around it.
Node *CreateThisTree(SmallObject *thisParam, SmallObject *member, Node *base) {
    if (base == nullptr) {
        if (thisParam == nullptr)
            return CreateDataRefNode(member);
        base = CreateDataRefNode(thisParam);
    }
    // An alias is not a member of the base's class layout under its own name, so the path through
    // the union objects has to be spelled out.
    if (member != nullptr && getObMode(member) == ObMou)
        return CreateIndirectUnnamedTree(base, member);
    return CreateTripletTree(CreateNode(N_INDR_PTR), base, nullptr, CreateDataRefNode(member));
}

// Starts the path at the union object itself, for a union that is reached without a base
// expression.
Node *CreateDirectUnnamedTree(SmallObject *alias) {
    return GrowUnnamedTree(CreateDataRefNode(getMouObject(alias)), alias);
}

Node *CreateIndirectUnnamedTree(Node *base, SmallObject *alias) {
    Node *access = CreateTripletTree(CreateNode(N_INDR_PTR), base, nullptr,
                                     CreateDataRefNode(getMouObject(alias)));
    return GrowUnnamedTree(access, alias);
}

// Finds the next step from a union towards the member that alias stands for. If the union's class
// holds the member itself, that is returned with isMember set; if it holds another alias for the
// same member, that alias leads one union deeper. Null means there is no further step: not an
// alias, no class type, or nothing found.
SmallObject *getMouPrevious(SmallObject *alias, bool &isMember) {
    isMember = false;
    if (alias == nullptr || getObMode(alias) != ObMou)
        return nullptr;
    SmallObject *target = getMouMember(alias);
    SmallObject *unionObject = getMouObject(alias);
    // The union's object is a data member, or the hidden variable of a namespace-scope union.
    TypeElem *unionType = unionObject != nullptr ? getType(unionObject) : nullptr;
    if (unionType == nullptr || !classCLASS(Btype(unionType)))
        return nullptr;
    BlockTables *block = getClassLocals(OBJ(Btype(unionType)));
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o == target) {
            isMember = true;
            return o;
        }
        // Excluding alias itself keeps GrowUnnamedTree from being handed the same alias again and
        // looping without end.
        if (o != nullptr && o != alias && getObMode(o) == ObMou && getMouMember(o) == target)
            return o;
    }
    return nullptr;
}

// For a member x in union u2 inside union u1, the expression starts as u1. The first step finds
// the inner alias and gives u1.u2; the second finds x itself and gives u1.u2.x. The node passed in
// stays the top throughout, so links from its parent remain valid.
Node *GrowUnnamedTree(Node *expr, SmallObject *alias) {
    // Each step pushes the expression built so far down into a fresh node and makes the top a
    // member access of the next union object, or of the member itself at the last step.
    for (;;) {
        bool isMember = false;
        SmallObject *next = getMouPrevious(alias, isMember);
        if (next == nullptr)
            return expr;
        Node *fresh = CreateNode(expr->tag);
        fresh->semantic = expr->semantic;
        fresh->pos = expr->pos;
        fresh->right = expr->right;
        // The first operand holder points back at its operator through left, so it must follow the
        // operands to the fresh node.
        if (fresh->right != nullptr)
            fresh->right->left = fresh;
        // The old operands now belong to fresh. The chain is emptied before CreateTripletTree
        // hangs the new base and member on the same node.
        expr->right = nullptr;
        expr->tag = N_DIR_PTR;
        expr->semantic = nullptr;
        SmallObject *x = isMember ? next : getMouObject(next);
        CreateTripletTree(expr, fresh, nullptr, CreateDataRefNode(x));
        if (isMember)
            return expr;
        alias = next;
    }
}

// Wraps expr in a N_TYPE_CONV. Callers must use the returned node: with variablyModified it may be
// a comma list around the conversion, and without inPlace it is a new node above expr. Only with
// inPlace and no variable sizes does the caller's own pointer stay the top.
Node *CreateTypeConversion(TypeElem *type, Node *expr, bool variablyModified, bool inPlace) {
    Node *conversion = CreateNode(N_TYPE_CONV);
    if (inPlace && expr != nullptr) {
        // The conversion takes the expression's place and identity: the expression's contents
        // move into a fresh node that becomes the operand.
        Node *moved = CreateNode(expr->tag);
        // The neighbours' links are saved first, since the node's contents are about to be
        // overwritten with those of the conversion.
        Node *links[4] = {expr->right, expr->left, expr->down, expr->up};
        *moved = *expr;
        moved->right = expr->right;
        moved->left = moved->down = moved->up = nullptr;
        // The operands travel with the moved expression, and their back link has to name its new
        // address.
        if (moved->right != nullptr)
            moved->right->left = moved;
        *expr = *conversion;
        // Left, down and up are put back so that the surrounding tree still finds this node in its
        // old place. The right chain stays empty, ready for the moved expression as operand.
        expr->left = links[1];
        expr->down = links[2];
        expr->up = links[3];
        expr->right = nullptr;
        DeleteNode(conversion);
        conversion = expr;
        expr = moved;
    }
    CreateUnTree(conversion, expr);
    conversion->semantic = type;
    conversion->reserve = nullptr;
    // Errors about the conversion then point at its operand rather than at the position current
    // while it was built.
    if (expr != nullptr)
        conversion->pos = expr->pos;
    // The array sizes of a variably modified type are expressions that must be evaluated too. They
    // are placed before the conversion in a comma expression: two sizes give a list of three
    // elements.
    if (variablyModified && getFeature(147)) {
        Node *dims = nullptr;
        if (variablyModifiedType(type, false, false, &dims) && dims != nullptr) {
            Node *list = CreateInitList(N_LIST);
            for (Node *holder = dims->right; holder != nullptr; holder = holder->right) {
                Node *size = holder->down;
                if (size == nullptr)
                    continue;
                if (size->tag == N_ARRAY_DIMENSION) {
                    // Both directions of the link are cut before the size joins the new list,
                    // otherwise DestroyTree below would take it along with dims.
                    size->up = nullptr;
                    holder->down = nullptr;
                    AddListNode(list, size, false);
                }
            }
            // The conversion goes last because a comma expression has the value of its last
            // operand.
            AddListNode(list, conversion, false);
            DestroyTree(dims, 1);
            // The node was built as a list and changes its tag once complete. The semantic word,
            // which in a list refers to its last element, is cleared with it.
            list->tag = N_COMMA;
            list->semantic = nullptr;
            return list;
        }
    }
    return conversion;
}

// Differs from a plain conversion by the Conv record in reserve, which CreateTypeConversion leaves
// null. The deep copy duplicates this record, so a change to it in a copy does not reach the
// original.
Node *CreateForcedTypeConversion(TypeElem *type, Node *expr) {
    Node *conversion = CreateTypeConversion(type, expr, false, false);
    Conv *record = new (AllocTTT) Conv();
    record->kind = 2;
    conversion->reserve = record;
    return conversion;
}

// Fails from the second element on. Null, a bare expression, an empty list and a list of one all
// pass.
bool CheckOneElement(Node *args) {
    if (args != nullptr && args->tag == N_LIST && args->right != nullptr &&
        args->right->right != nullptr) {
        MakeError(errorOneExpressionInCast, args);
        return false;
    }
    return true;
}

// Rejects a conversion whose type specifier also defines the type, as in struct S { } (x).
bool CheckExplicit(uint64_t specifiers) {
    if ((specifiers & SP_DEFINES_TYPE) == 0)
        return true;
    MakeError(errorTypeInConversion, nullptr);
    return false;
}

// Applies the usual decay: an array becomes a pointer to its element type and a function a pointer
// to itself. Other types, and null, come back unchanged.
TypeElem *toPointer(TypeElem *type) {
    if (type == nullptr)
        return nullptr;
    switch (NUM(type, true)) {
    case TT_ARRAY:
    case TT_ARRAY_PRE:
        return addPtr(NextCode(type, false, true));
    case TT_FUNC:
        return addPtr(type);
    default:
        return type;
    }
}

namespace {

// The conversion of the arguments to type (after the one-element check).
Node *convertArguments(TypeElem *type, Node *args) {
    if (!CheckOneElement(args))
        return nullptr;
    return CreateTypeConversion(type, args, false, false);
}

bool isList(Node *n) { return n != nullptr && n->tag == N_LIST; }

// Calls a constructor directly, without an object operand. Null args give a call with no
// arguments.
Node *selfCall(SmallObject *ctor, Node *args) {
    Node *call = CreateBinTree(CreateNode(N_FUN_CALL), CreateDataRefNode(ctor), args);
    call->reserve = call;
    return call;
}

// By now one argument is a bare expression and several are a list. A list becomes a constructor
// call, a single expression a conversion, and no argument a call of the default constructor. Null
// is returned after an error has been reported.
Node *classConversion(SmallObject *cls, Node *args) {
    checkTemplateUsage(cls);
    TypeElem *type = getClassType(cls);
    // Inside a template the conversion stays as written, whatever the arguments, and no
    // constructor is looked up.
    if (IRI::isInTemplate(cls))
        return CreateTypeConversion(type, args, false, false);
    // An instance that is merely declared must be instantiated before the lookups below, which
    // need the members of the class.
    if (isClassByTemplate(cls) && getClassForward(cls))
        MakeClassInstantiation(cls, false);
    if (args != nullptr) {
        SmallObject *ctor = FindCtorInClass(cls);
        if (isList(args)) {
            if (ctor == nullptr) {
                MakeError(errorNoConstructor, args, VerbalizeName(cls).c_str());
                return nullptr;
            }
            return selfCall(ctor, args);
        }
        return CreateTypeConversion(type, args, false, false);
    }
    SmallObject *ctor = FindDefaultCtor(cls);
    if (ctor == nullptr) {
        MakeError(errorNoDefaultConstructor, nullptr, VerbalizeName(cls).c_str());
        return nullptr;
    }
    return selfCall(ctor, nullptr);
}

// T(args) for a type named by a typedef, a decltype or a template instance.
Node *typeConversion(TypeElem *type, Node *args) {
    Btype b(type);
    // A type that failed (an alias whose declaration did not parse) has its error reported and
    // makes no value.
    if (classFUNDAMENTAL(b) && FND(b) == TP_NONE)
        return nullptr;
    if (classCLASS(b))
        return classConversion(OBJ(b), args);
    if (classFUNDAMENTAL(b) || grpENUM(b)) {
        if (args == nullptr)
            return UndefinedValue(type, nullptr);
        return convertArguments(type, args);
    }
    if (args == nullptr) {
        TypeTag tag = NUM(b, true);
        if (grpPOINTER(b)) {
            // T() for a pointer type is built as an integer constant without text, converted to
            // the pointer type below.
            args = CreateNode(N_INTEGER);
        } else if (!isDependentTypeTag(tag)) {
            // Reached by types that are neither pointers nor dependent and have no value to offer
            // for (). A dependent type goes on with a null operand, since its kind is not known
            // yet.
            MakeError(errorUndefinedValueType, nullptr,
                      VerbalizeType(type, false, false, false).c_str());
            return nullptr;
        }
    }
    return convertArguments(type, args);
}

// The arithmetic words that start a built-in cast. UndefinedValue masks with the same words plus
// SP_DTOR.
constexpr uint64_t castTypeWords = SP_CHAR | SP_SHORT | SP_INT | SP_LONG | SP_SIGNED | SP_UNSIGNED |
                                   SP_FLOAT | SP_DOUBLE | SP_WCHAR | SP_BOOL | SP_CHAR16 |
                                   SP_CHAR32;

} // namespace

// Sorts the cast by its specifier words and hands each kind to its helper. After the list is
// unwrapped, null args mean T(), a bare node means one argument and a list means several; the
// helpers depend on that form.
Node *FunctionalTypeConversion(Specs specs, Node *args) {
    if (tokenLayerHooks.setTypeSpec != nullptr)
        tokenLayerHooks.setTypeSpec(0, false);
    if (isList(args) && args->right != nullptr && args->right->right == nullptr) {
        Node *only = args->right->down;
        // The element is unhooked in both directions before its holder and the list head are
        // deleted, so it neither goes with them nor keeps a link to freed nodes.
        args->right->down = nullptr;
        if (only != nullptr)
            only->up = nullptr;
        DeleteNode(args->right);
        DeleteNode(args);
        args = only;
    }
    uint64_t bits = specs.bits;
    auto *object = static_cast<SmallObject *>(specs.typeObject);
    if (IsIn(bits, SP_CLASS | SP_STRUCT | SP_UNION)) {
        // CheckExplicit reports its own error, while a missing object yields null without one
        // here.
        if (!CheckExplicit(bits) || object == nullptr)
            return nullptr;
        return classConversion(object, args);
    }
    if (IsIn(bits, castTypeWords)) {
        if (args == nullptr)
            return UndefinedValue(bits);
        if (!CheckOneElement(args))
            return nullptr;
        // The scratch specification serves MakeTypeChain alone and is released as soon as the type
        // exists.
        TSP *scratch = EmptyType();
        TypeElem *type = MakeTypeChain(specs, scratch, false, true);
        DestroyTypeSpec(scratch);
        return CreateTypeConversion(type, args, false, false);
    }
    if (IsIn(bits, SP_VOID)) {
        // void(e) discards its operand as (void)e does; void() is an expression of type void.
        if (args != nullptr && !CheckOneElement(args))
            return nullptr;
        TSP *scratch = EmptyType();
        TypeElem *type = MakeTypeChain(specs, scratch, false, true);
        DestroyTypeSpec(scratch);
        // The conversion to void needs an operand even for void(), so a constant without text
        // stands in.
        return CreateTypeConversion(type, args != nullptr ? args : textNode(N_INTEGER, nullptr),
                                    false, false);
    }
    if (IsIn(bits, SP_ENUM)) {
        if (!CheckExplicit(bits) || object == nullptr)
            return nullptr;
        TypeElem *type = getEnumType(object);
        if (args == nullptr)
            return UndefinedValue(type, nullptr);
        return convertArguments(type, args);
    }
    if (IsIn(bits, SP_USER_TYPE) && object != nullptr) {
        // A name brought in by a using-declaration stands for the typedef, class or enumeration
        // it names.
        object = PassAccmods(object);
        // What the parameter stands for is unknown here, so neither the number of arguments nor a
        // constructor is checked.
        if (isTemplateParameter(object))
            return CreateTypeConversion(getTypeType(object), args, false, false);
        TypeElem *type = nullptr;
        switch (getObMode(object)) {
        case ObTypedef:
            type = getTypedefType(object);
            break;
        case ObAcc:
            type = getAccType(object);
            break;
        case ObClass:
            type = getClassType(object);
            break;
        case ObEnum:
            type = getEnumType(object);
            break;
        default:
            break;
        }
        // Covers object kinds outside the switch as well as a listed kind that has no type
        // recorded.
        if (type == nullptr)
            type = getTypeType(object);
        return typeConversion(type, args);
    }
    if (IsIn(bits, SP_DECLTYPE)) {
        TypeElem *type = processDecltype(specs.decltypeOperand, nullptr);
        return type != nullptr ? typeConversion(type, args) : nullptr;
    }
    // In this branch typeObject holds a type, whereas the class, enumeration and user type
    // branches read a SmallObject from the same field. The cast is right only under this
    // specifier.
    if (IsIn(bits, SP_TEMPLATE_INST)) {
        // The type an alias template or decltype stands for: with "()" it is value-initialised
        // as a type named by a typedef is.
        auto *type = static_cast<TypeElem *>(specs.typeObject);
        if (args == nullptr && type != nullptr)
            return typeConversion(type, nullptr);
        return CreateTypeConversion(type, args, false, false);
    }
    // `_Complex` alone names no type; it is no function-like conversion.
    if (IsIn(bits, SP_COMPLEX)) {
        MakeError(errorInvalidTypeSpecifier, nullptr, "_Complex");
        return nullptr;
    }
    // After an error the recovery may hand over specifiers that name no type; the error said so.
    if (!wereErrors(false))
        InternalErrorIn(nullptr, "wrong type in function-like conversion",
                        "FunctionalTypeConversion");
    return nullptr;
}

// Index 0 makes a N_PACK_EXP. Any other index makes a N_PACKSHIFT that carries the number itself
// in reserve, which must not be followed as a pointer.
Node *addPack(Node *expr, int index) {
    Node *pack = CreateUnTree(CreateNode(index != 0 ? N_PACKSHIFT : N_PACK_EXP), expr);
    if (index != 0)
        pack->reserve = reinterpret_cast<void *>(intptr_t(index));
    return pack;
}

bool isPackNode(Node *node) {
    return node != nullptr && (node->tag == N_PACK_EXP || node->tag == N_PACKSHIFT);
}

bool isAggregateNode(Node *node) { return node != nullptr && node->tag == N_AGGREGATE; }

// A list keeps its last element in semantic. This restores the word after the chain was changed by
// hand or copied, as the deep copy leaves it null.
void CorrectListNode(Node *list) { list->semantic = findLastInList(list); }

// Acts on a list of exactly one element that is a qualified name, and sets the mark on that name's
// first operand holder. The name node's own semantic word is left alone.
void CheckPointerToMember(Node *list) {
    if (list == nullptr || list->tag != N_LIST || list->right == nullptr ||
        list->right->right != nullptr)
        return;
    Node *element = list->right->down;
    if (element != nullptr && (element->tag == N_QUAL_NAME || element->tag == N_QUAL) &&
        element->right != nullptr)
        element->right->semantic = reinterpret_cast<void *>(intptr_t(1));
}

Node *addAttr(Node *a, Node *b) {
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    return addLists(a, b);
}

// A variable keeps its own pointer to its initializer. When the tree at that place is exchanged,
// this pointer must follow or it would still name the old tree.
void CorrectInitialization(Node *old, Node *at, Node *replacement) {
    Node *datum = at != nullptr ? at->left : nullptr;
    if (datum == nullptr || datum->tag != N_DATUM)
        return;
    auto *object = static_cast<SmallObject *>(datum->semantic);
    // The datum must still be the one the object refers back to, and only a variable has an
    // initial value to correct.
    if (object == nullptr || object->backRef != datum || object->kind != ObVar)
        return;
    // A value that has already been changed to something other than old is left untouched.
    if (getVarInitValue(object) == old)
        setVarInitValue(object, replacement);
}

namespace {

// Follows names brought in by access or using-declarations to their origin, so such a name counts
// as a function if its origin is one.
bool isFunctionRef(Node *n) {
    if (n->tag != N_DATA_REF || n->semantic == nullptr)
        return false;
    auto *object = static_cast<SmallObject *>(n->semantic);
    while (object != nullptr && object->kind == ObAcc)
        object = getAccOrigin(object);
    return object != nullptr &&
           (object->kind == ObFun || object->kind == ObFunMemb || object->kind == ObFunConv);
}

// Operands are counted from zero: k = 2 skips two holders and returns what hangs below the third.
// A chain that is too short gives null, as does an empty holder.
Node *operandOf(Node *n, int k) {
    Node *holder = n->right;
    for (; holder != nullptr && k > 0; --k)
        holder = holder->right;
    return holder != nullptr ? holder->down : nullptr;
}

// Peels the expression from outside in: an address operator, then a selection tagged a or b, then
// a N_INCOMPLFUN. What remains must name functions. Both outputs are cleared first and may be
// filled even when the result is null, so the result decides whether they count.
Node *overloadedSet(Node *node, SmallObject **qualifier, Node **incomplete, NodeTag a, NodeTag b,
                    int qualOperand, int nextOperand) {
    *qualifier = nullptr;
    *incomplete = nullptr;
    if (node != nullptr && node->tag == N_UNARY_AND)
        node = operandOf(node, 0);
    if (node != nullptr && (node->tag == a || node->tag == b)) {
        Node *qual = operandOf(node, qualOperand);
        if (qual != nullptr)
            *qualifier = static_cast<SmallObject *>(qual->semantic);
        node = operandOf(node, nextOperand);
    }
    if (node != nullptr && node->tag == N_INCOMPLFUN) {
        *incomplete = static_cast<Node *>(node->reserve);
        // Without its reserve tree the N_INCOMPLFUN does not count as a set.
        if (*incomplete == nullptr)
            return nullptr;
        node = operandOf(node, 0);
    }
    if (node == nullptr)
        return nullptr;
    if (isFunctionRef(node) || node->tag == N_MEMBER_CONV || node->tag == N_FUNCTION_SET)
        return node;
    return nullptr;
}

} // namespace

Node *isOverloadedSet(Node *node, SmallObject **qualifier, Node **incomplete) {
    // There is one tag to look for, so it is passed twice.
    return overloadedSet(node, qualifier, incomplete, N_QUAL_NAME, N_QUAL_NAME, 1, 2);
}

// A closure set is a member selection that names functions: a plain function name is none.
Node *isClosureSet(Node *node, SmallObject **qualifier, Node **incomplete) {
    Node *selection = node != nullptr && node->tag == N_UNARY_AND ? operandOf(node, 0) : node;
    // This test has to come first, because overloadedSet would also accept a bare function name
    // with no selection around it.
    if (selection == nullptr || (selection->tag != N_DIR_PTR && selection->tag != N_INDR_PTR)) {
        *qualifier = nullptr;
        *incomplete = nullptr;
        return nullptr;
    }
    return overloadedSet(node, qualifier, incomplete, N_DIR_PTR, N_INDR_PTR, 1, 2);
}

Node *isOverloadedSetEx(Node *node, SmallObject **qualifier, Node **incomplete) {
    Node *set = isOverloadedSet(node, qualifier, incomplete);
    // The second attempt clears and refills both outputs, so nothing is left over from the first.
    if (set == nullptr && getFeature(165))
        set = isClosureSet(node, qualifier, incomplete);
    return set;
}

// Ready means marked as an overloaded set and not yet given a type. The mark may sit on the node
// or on the operand of its address operator.
bool isOverloadedSetReadyEx(Node *node) {
    if (node == nullptr || node->ntype != nullptr)
        return false;
    if (node->state == NS_OVERLOADED_SET)
        return true;
    Node *inner = node->tag == N_UNARY_AND ? operandOf(node, 0) : nullptr;
    return inner != nullptr && inner->state == NS_OVERLOADED_SET;
}

bool isOverloadedSetReady(Node *node) {
    if (!isOverloadedSetReadyEx(node))
        return false;
    if (node->state == NS_OVERLOADED_SET)
        return true;
    // The mark was found below an address operator. There the address of a plain or qualified name
    // is accepted, but not the address of a member selection.
    SmallObject *qualifier;
    Node *incomplete;
    return isClosureSet(node, &qualifier, &incomplete) == nullptr;
}

shared_tree createSharedTree(Node *tree) {
    Node *shared = CreateUnTree(CreateNode(N_SHARED), tree);
    // The word is set before the shared_tree handle takes over the node.
    shared->reserve = reinterpret_cast<void *>(intptr_t(1));
    return shared_tree(shared);
}

Node *getSharedTree(shared_tree &shared) {
    Node *node = shared;
    return node != nullptr && node->right != nullptr ? node->right->down : nullptr;
}

void setSharedTree(shared_tree &shared, Node *tree) {
    Node *node = shared;
    if (node == nullptr || node->right == nullptr)
        return;
    // The old subtree is unhooked, not destroyed. A caller that still needs it or wants to free it
    // must fetch it with getSharedTree beforehand.
    node->right->down = nullptr;
    BindNodes(node->right, tree, 0);
}

// With backRef set, p is written through as a SmallObject, so for any other kind of pointer it
// must be false.
void SetSem(Node *node, void *p, bool backRef) {
    node->semantic = p;
    if (backRef && p != nullptr)
        static_cast<SmallObject *>(p)->backRef = node;
}

// Despite the general name, the source position is what gets copied. It is applied to the whole
// tree below node, and a null node does nothing.
void SetAttrs(Node *node, Node *from) {
    // Along the down chain iteratively, into the right subtrees through an explicit stack.
    std::vector<Node *> pending{node};
    while (!pending.empty()) {
        Node *n = pending.back();
        pending.pop_back();
        for (; n != nullptr; n = n->down) {
            n->pos = from->pos;
            if (n->right != nullptr)
                pending.push_back(n->right);
        }
    }
}

// The address of pos is kept, not a copy, so pos must outlive the sentinel. Nested sentinels must
// end in reverse order, as scoped objects do, for the earlier pointer to come back.
PosSentinel::PosSentinel(const SourcePos &pos) : saved_(CurrentPosPtr()) { CurrentPosPtr(&pos); }
PosSentinel::~PosSentinel() { CurrentPosPtr(saved_); }

bool operator<(const SourcePos &a, const SourcePos &b) {
    if (a.file != b.file)
        return false;
    return a.line < b.line || (a.line == b.line && a.col < b.col);
}

} // namespace QOR::FEC
