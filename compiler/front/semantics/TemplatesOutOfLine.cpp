// The declarator of a member of a class template defined outside its class: a qualified name
// such as `A<T>::f`, whose qualifier names the class template with the header's own parameters,
// is resolved to the template's member. The header is associated with the class template, the
// class becomes the name's qualifier, and the member's plain name is read on as the declarator,
// as it would be after a qualifier that names a class; a destructor's name is read as ~name.

#include "compiler/front/semantics/ClassifierServices.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

// Error 197 for a name the class does not declare; the pending name is dropped.
SmallObject *notAMember(Node *element, XSYM *name, SmallObject *scope) {
    MakeError(errorNotAMember, element, name->text, VerbalizeObject(scope, false, false, false));
    nulIncomplete();
    return nullptr;
}

} // namespace

SmallObject *IdentifyTemplateQualification(int *token, bool friendDeclaration, XSYM **missing) {
    *token = 0;
    *missing = nullptr;
    Node *qual = getIncomplete();
    if (qual == nullptr || Type(qual) != N_QUAL)
        return nullptr;
    SmallObject *scope = nullptr;
    for (Node *cell = Right(qual); cell != nullptr; cell = Right(cell)) {
        Node *element = Down(cell);
        const bool last = Right(cell) == nullptr;
        if (element == nullptr)
            return nullptr;
        if (Type(element) == N_INCOMPLETE && !last) {
            // A template-id: the class template (or partial specialisation) whose header is on
            // the stack.
            auto *type = static_cast<TypeElem *>(Semantic(element));
            if (type == nullptr || NUM(Btype(type), true) != TT_INST)
                return nullptr;
            TemplKind kind = tkNone;
            scope = Templates.AssociateClassTemplate(type, tlmResolve, &kind, friendDeclaration,
                                                     nullptr);
            if (scope == nullptr)
                return nullptr;
            AddQualification(scope, nullptr);
            continue;
        }
        // A conversion function's name is read on after `operator`, with its type.
        const bool conversion = last && Type(element) == N_MEMBER_CONV;
        if ((Type(element) != N_MEMBER && !conversion) || scope == nullptr)
            return nullptr;
        auto *name = conversion ? NameOperator : static_cast<XSYM *>(Semantic(element));
        if (name == nullptr)
            return nullptr;
        if (!last) {
            SmallObject *inner = FindInnerClass(scope, name, false, nullptr);
            if (inner == nullptr)
                return notAMember(element, name, scope);
            scope = inner;
            AddQualification(scope, nullptr);
            continue;
        }
        nulIncomplete();
        // The element of a destructor's name is its own reserve; its name is read on after "~".
        if (Reserve(element) == element) {
            *token = TOK_DESTRUCTOR;
            *missing = name;
            return FindDtorInClass(scope);
        }
        // A name the class does not declare is read on all the same: the declarator reports it.
        int out = 0;
        SmallObject *member = FindMemberOrCtor(scope, name, &out, false, SK_ANY, true);
        *missing = member == nullptr ? name : nullptr;
        return member;
    }
    return nullptr;
}

} // namespace QOR::FEC
