// Namespace definitions, aliases and using-directives: entering and reopening namespaces,
// making unnamed and inline namespaces visible through the used-namespace lists of the
// enclosing blocks, binding aliases and recording using-directives. A qualified namespace name
// is read through the token layer's answers (parserQueries). Also the dummy object that stands
// for a declaration that came to nothing.

#include "compiler/front/semantics/Namespace.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeElem.h"

namespace QOR::FEC {

namespace {

using IRI::SmallObject;
using IRI::XSYM;

bool isNamespace(SmallObject *object) {
    return object != nullptr && IRI::getObMode(object) == IRI::ObNamsp;
}

// Whether the current scope already declares the name as a type or another name.
bool declaredHere(XSYM *name) {
    return FindInScope(CurrentScope(), name, SK_CLASS, false, false, false, false) != nullptr ||
           FindInScope(CurrentScope(), name, SK_ORDINARY, false, false, false, false) != nullptr;
}

// The tokens up to the next ";" are skipped after a broken namespace name.
SmallObject *qualificationSyntax() {
    MakeError(errorQualificationSyntax, nullptr);
    parserQueries.find(TOK_SEMICOLON);
    return nullptr;
}

// The identifier at the read point, consumed; null when none is there.
XSYM *identifier() {
    Lexem *next = parserQueries.step();
    if (next->code != LEX_IDENTIFIER)
        return nullptr;
    parserQueries.forget();
    return lexemXId(next);
}

} // namespace

SmallObject *FindNamespace(IRI::BlockTables *block, XSYM *name, int mode) {
    SmallObject *found = nullptr;
    if (block != nullptr) {
        found = FindInScope(block, name, SK_QUALIFIER, false, false, false, false);
    } else {
        int out = 0;
        found = FindId(name, SK_QUALIFIER, out, false, nullptr, false, nullptr);
    }
    if (found == nullptr) {
        if (mode == 1)
            MakeError(errorUndefinedNamespace, nullptr, name->text);
        return nullptr;
    }
    if (!isNamespace(found)) {
        if (mode >= 1 && mode <= 3)
            MakeError(errorNotANamespaceName, nullptr, name->text);
        return nullptr;
    }
    return found;
}

SmallObject *NewNamespace(XSYM *name, bool isInline) {
    if (isInline && name == NameStd)
        MakeError(errorInlineNamespaceStd, nullptr);
    SmallObject *misplaced = nullptr;
    const bool allowed = OutermostBlock() || isNamespace(DisplayTop());
    if (!allowed)
        MakeError(errorNamespacePlacement, nullptr);
    if (CurrentScope() == nullptr) {
        // Misplaced where the scope has no block (in a body the recovery left open): the body is
        // read into a namespace of no name in the file's block, out of every lookup.
        SmallObject *ns = AddId(nullptr, IRI::ObNamsp, IRI::getBlock(DisplayScope(0)));
        IRI::InitFunction(ns, 0, nullptr);
        AddScope(ns);
        return ns;
    }
    if (name == nullptr)
        name = NameUnique;
    SmallObject *ns = FindNamespace(CurrentScope(), name, 3);
    if (ns == nullptr) {
        if (declaredHere(name))
            MakeError(errorNotANamespaceName, nullptr, name->text);
        ns = AddId(name, IRI::ObNamsp, nullptr);
        IRI::setMembOwner(ns, IRI::GetOwner(CurrentScope()));
        IRI::InitFunction(ns, 0, nullptr);
        // A misplaced namespace is dropped at its end: no list of used namespaces keeps it.
        if (name == NameUnique && allowed) {
            IRI::AddNamespace(CurrentScope(), ns, false);
            setDisplayChanged();
        }
        IRI::setNamspInline(ns, isInline);
        if (isInline && allowed) {
            // Visible from the enclosing namespace and, through a chain of inline namespaces,
            // from the first enclosing namespace that is not inline.
            for (SmallObject *owner = DisplayTop();;) {
                IRI::BlockTables *block =
                    owner != nullptr ? IRI::getBlock(owner) : IRI::getBlock(DisplayScope(0));
                IRI::AddNamespace(block, ns, true);
                if (owner == nullptr || owner == DisplayScope(0) || !isNamespace(owner) ||
                    !IRI::getNamspInline(owner))
                    break;
                owner = IRI::getMembOwner(owner);
            }
            setDisplayChanged();
        }
    } else if (isInline && !IRI::getNamspInline(ns) && name != NameStd) {
        MakeError(errorNamespaceNotInline, nullptr, name->text);
    }
    if (!allowed)
        misplaced = ns;
    AddScope(ns);
    return misplaced;
}

void FinishNamespace() {
    if (isNamespace(DisplayTop()))
        RemoveScope(false);
}

SmallObject *ProcessQualifiedNamespaceName() {
    const bool global = parserQueries.del(LEX_COLONCOLON);
    IRI::BlockTables *start = global ? IRI::getBlock(DisplayScope(0)) : CurrentScope();
    XSYM *name = identifier();
    if (name == nullptr)
        return qualificationSyntax();
    // After a leading "::" the name must be a namespace of the file scope: nothing found
    // there is reported as for the unqualified form.
    SmallObject *ns = nullptr;
    if (global || FindInScope(start, name, SK_QUALIFIER, false, false, false, false) != nullptr)
        ns = FindNamespace(start, name, global ? 1 : 3);
    else
        ns = FindNamespace(nullptr, name, 1);
    if (ns == nullptr)
        return nullptr;
    while (parserQueries.del(LEX_COLONCOLON)) {
        name = identifier();
        if (name == nullptr)
            return qualificationSyntax();
        ns = FindNamespace(IRI::getBlock(ns), name, 1);
        if (ns == nullptr)
            return nullptr;
    }
    return ns;
}

void ProcessUsingNamespace(IRI::Node *attributes) {
    SmallObject *ns = ProcessQualifiedNamespaceName();
    lookAttributes(attributes, ns, 0);
    if (ns == nullptr)
        return;
    IRI::AddNamespace(CurrentScope(), ns, false);
    setDisplayChanged();
}

void ProcessNamespaceAlias(XSYM *name) {
    if (SmallObject *existing = FindNamespace(CurrentScope(), name, 2)) {
        SmallObject *named = ProcessQualifiedNamespaceName();
        if (named != nullptr && IRI::getBlock(named) != IRI::getBlock(existing))
            MakeError(errorNotANamespaceName, nullptr, name->text);
        parserQueries.waitDel(TOK_SEMICOLON);
        return;
    }
    if (declaredHere(name))
        MakeError(errorNotANamespaceName, nullptr, name->text);
    SmallObject *alias = AddId(name, IRI::ObNamsp, nullptr);
    SmallObject *named = ProcessQualifiedNamespaceName();
    parserQueries.waitDel(TOK_SEMICOLON);
    IRI::setNamspLocals(alias, named != nullptr ? IRI::getBlock(named) : nullptr);
    IRI::setNamspOwner(alias, named != nullptr ? IRI::getMembOwner(named) : nullptr);
}

IRI::TypeElem *globDummy() { return IRI::getFundamentalType(IRI::TP_NONE); }

void nullSemword(SmallObject *object) {
    for (IRI::AttrWord &word : object->words)
        word = 0;
}

void makeDummy(SmallObject *object) {
    const IRI::ObModeE kind = IRI::getObMode(object);
    const bool chained = kind == IRI::ObFun || kind == IRI::ObFunMemb || kind == IRI::ObFunConv ||
                         kind == IRI::ObAcc;
    SmallObject *overload = chained ? IRI::getOverload(object) : nullptr;
    nullSemword(object);
    IRI::setObMode(object, IRI::ObFun);
    IRI::setFunType(object, globDummy());
    IRI::setFunOverload(object, overload);
}

SmallObject *getMembOwnerInj(SmallObject *object) {
    if (IRI::getObMode(object) == IRI::ObClass && IRI::getClassQuasiInjected(object))
        return object;
    return IRI::getMembOwner(object);
}

} // namespace QOR::FEC
