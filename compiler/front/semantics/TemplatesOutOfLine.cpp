// The declarator of a member of a class template defined outside its class: a qualified name
// such as `A<T>::f` or `A<T>::B<U>::g`, whose qualifiers name class templates with the headers'
// own parameters, is resolved to the template's member. Each template-id on the way is
// associated with the header on the stack that belongs to it (the primary template or a partial
// specialisation), each class reached becomes a qualifier of the name, and the member's plain
// name is read on as the declarator, as it would be after a qualifier that names a class; a
// destructor's name is read as ~name.
//
// A template-id as the last element is left pending, resolved: a class template-id as the
// instance type of the member class template, a function template-id as the member function
// template with its explicit arguments. A constructor or destructor named by a template-id must
// be named by its own class's template-id.

#include "compiler/front/semantics/ClassifierServices.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// A reported failure: the pending name is dropped.
SmallObject *failed() {
    nulIncomplete();
    return nullptr;
}

// Error 197 for a name the class does not declare.
SmallObject *notAMember(Node *element, XSYM *name, SmallObject *scope) {
    MakeError(errorNotAMember, element, name->text, qualifiedName(scope).c_str());
    return failed();
}

TypeElem *idType(Node *element) { return static_cast<TypeElem *>(Semantic(element)); }

bool isInstance(TypeElem *type) { return type != nullptr && NUM(Btype(type), true) == TT_INST; }

// The name an element gives: a conversion function's the operator name, a template-id's its
// template's name, a member's its identifier; null for any other element.
XSYM *elementName(Node *element) {
    switch (Type(element)) {
    case N_MEMBER_CONV:
        return NameOperator;
    case N_MEMBER:
        return static_cast<XSYM *>(Semantic(element));
    case N_INCOMPLETE: {
        TypeElem *type = idType(element);
        if (type == nullptr)
            return nullptr;
        if (NUM(Btype(type), true) == TT_INST_ID)
            return XID(Btype(type));
        SmallObject *tmpl = OBJ(Btype(type));
        return tmpl != nullptr ? getObXIdent(tmpl) : nullptr;
    }
    default:
        return nullptr;
    }
}

// The instance type of the template with a template-id element's arguments, with the template
// parameters in their canonical form.
TypeElem *instanceOf(SmallObject *tmpl, Node *element) {
    TypeElem *id = idType(element);
    TypeElem *type = NUM(Btype(id), true) == TT_INST_ID ? MakeInstOutOfInstId(tmpl, id) : id;
    return InstantiateType(type, nullptr, nullptr, InstTypeMode(instSimplify, false, false), false);
}

// Every class instance named by the qualifiers read so far that was made by instantiation
// stands for an explicit specialisation here and takes its `template<>` header.
void checkSpecialisationHeaders() {
    QualIdent *record = QualStruct();
    for (int i = 0; i < record->count; ++i) {
        SmallObject *cls = record->qualifiers[i];
        if (cls == nullptr || cls->kind != ObClass || !isTrueClassByTemplate(cls) ||
            !isGeneratedSpec(cls))
            continue;
        if (Templates.AssociateTemplate(cls, false) == nullptr &&
            !getFeature(featureLooseSpecializations))
            MakeError(errorSpecializationHeaderMissed, nullptr,
                      VerbalizeObject(cls, false, false, true));
    }
    Templates.HeaderChecked(true);
}

// Whether a template-id element names the class whose header was associated last, with that
// header's own parameters.
bool namesOwnClass(SmallObject *cls, Node *element) {
    TypeElem *id = idType(element);
    TypeElem *written = NUM(Btype(id), true) == TT_INST_ID ? MakeInstOutOfInstId(cls, id) : id;
    return Templates.CompareLastAssoc(written) != nullptr ||
           Templates.CompareLastAssoc(instanceOf(cls, element)) != nullptr;
}

// A constructor or destructor named by a template-id, ~A<T>: the template-id must be its own
// class's (728); a destructor's name is read on after "~".
SmallObject *specialMember(Node *element, SmallObject *cls, SmallObject *member, int *token) {
    if (cls == nullptr || !namesOwnClass(cls, element))
        MakeError(errorCtorDtorName, element);
    const bool destructor = Reserve(element) == element;
    nulIncomplete();
    if (!destructor)
        return member;
    *token = TOK_DESTRUCTOR;
    return cls != nullptr ? FindDtorInClass(cls) : member;
}

// The last element named by a template-id: the pending name becomes the resolved one, a copy of
// the element (the class template's instance type, or the function template with its explicit
// arguments); a constructor or destructor is the answer when its class's own template-id names
// it.
SmallObject *lastTemplateId(Node *element, SmallObject *found, int *token) {
    if (found->kind == ObClass) {
        if (!isTemplate(found)) {
            MakeError(errorNotATemplate, element, getObIdentString(found));
            return failed();
        }
        Node *copy = clone_tree(element, false, false);
        Semantic(copy) = instanceOf(found, element);
        Reserve(copy) = nullptr;
        nulIncomplete();
        setIncomplete(copy);
        return nullptr;
    }
    const ObModeE kind = found->kind;
    if (kind != ObFunMemb && kind != ObFunConv && kind != ObFun) {
        MakeError(errorNotATemplate, element, getObIdentString(found));
        return failed();
    }
    if (kind != ObFun && getCtorDtor(found) != 0)
        return specialMember(element, getMembOwner(found), found, token);
    Node *copy = clone_tree(element, false, false);
    Type(copy) = N_INCOMPLFUN;
    Down(copy) = CreateDataRefNode(found);
    Up(Down(copy)) = copy;
    Reserve(copy) = CreateActuals(instanceOf(found, element));
    nulIncomplete();
    setIncomplete(copy);
    return nullptr;
}

} // namespace

SmallObject *IdentifyTemplateQualification(int *token, bool friendDeclaration, XSYM **name) {
    *token = 0;
    *name = nullptr;
    checkSpecialisationHeaders();
    Node *qual = getIncomplete();
    if (qual == nullptr || Type(qual) != N_QUAL)
        return nullptr;
    UnqualifiedName(nullptr, false, nullptr, nullptr);
    SmallObject *scope = nullptr;
    for (Node *cell = Right(qual); cell != nullptr; cell = Right(cell)) {
        Node *element = Down(cell);
        const bool last = Right(cell) == nullptr;
        XSYM *id = element != nullptr ? elementName(element) : nullptr;
        if (id == nullptr)
            return nullptr;
        *name = id;
        const bool templateId = Type(element) == N_INCOMPLETE;
        // ~A<T> names the destructor of the class reached, whose template-id it must be.
        if (last && templateId && Reserve(element) == element && scope != nullptr)
            return specialMember(element, scope, nullptr, token);
        SmallObject *found = nullptr;
        if (templateId && isInstance(idType(element))) {
            // A template-id whose template is known names its class directly.
            found = OBJ(Btype(idType(element)));
            if (found != nullptr && found->kind == ObClass)
                found = getClassReal(found);
        } else {
            // A qualification that does not start with a class template is left to the reading
            // of dependent names.
            if (scope == nullptr)
                return nullptr;
            if (scope->kind != ObClass || getForward(scope)) {
                MakeError(errorBaseClassUndefined, element, qualifiedName(scope).c_str());
                return failed();
            }
            // A destructor's name is read on after "~": its class is the scope.
            if (last && !templateId && Reserve(element) == element) {
                nulIncomplete();
                *token = TOK_DESTRUCTOR;
                return FindDtorInClass(scope);
            }
            // A conversion function's name is checked when its type has been read.
            if (last && Type(element) == N_MEMBER_CONV) {
                int out = 0;
                nulIncomplete();
                return FindMemberOrCtor(scope, id, &out, false, SK_ANY, true);
            }
            if (last) {
                int out = 0;
                found = FindMemberOrCtor(scope, id, &out, false, SK_ANY, true);
            }
            if (found == nullptr)
                found = FindInnerClass(scope, id, false, nullptr);
            if (found == nullptr)
                return notAMember(element, id, scope);
        }
        if (found == nullptr)
            return nullptr;
        if (last) {
            if (templateId)
                return lastTemplateId(element, found, token);
            nulIncomplete();
            return found;
        }
        if (templateId) {
            // The class template (or partial specialisation) whose header is on the stack.
            if (found->kind != ObClass || !isTemplate(found)) {
                MakeError(errorNotATemplate, element, getObIdentString(found));
                return failed();
            }
            TemplKind kind = tkNone;
            TypeElem *instance = instanceOf(found, element);
            found = Templates.AssociateClassTemplate(instance, tlmResolve, &kind, friendDeclaration,
                                                     nullptr);
            // No template matched (reported), or no header was left for the template-id, which
            // then names a specialisation without its `template<>`; where the dialect lets that
            // be left out, the name is read on as a dependent one.
            if (found == nullptr && kind != tkNone)
                return failed();
            if (found == nullptr) {
                if (getFeature(featureLooseSpecializations))
                    return nullptr;
                MakeError(errorSpecializationHeaderMissed, element,
                          VerbalizeType(instance, false, false, false).c_str());
                return failed();
            }
        }
        scope = found;
        AddQualification(scope, nullptr);
    }
    return nullptr;
}

} // namespace QOR::FEC
