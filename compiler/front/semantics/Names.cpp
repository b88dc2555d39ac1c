// The classification of names for the parser. The token layer hands every identifier to
// QualifiedItem first; when that declines (0, an unqualified name) to StandaloneId. Both read
// and put back lexems only through the token layer's answers (parserQueries), so an undone
// trial parse undoes them as well. The token layer's buffer peeks one lexem at a time: Step
// shows the lexem at the read point, Forget consumes it, Recall puts the last consumed one back.
//
// The few states no input reaches fail as not available rather than guess; each says why.

#include "compiler/front/semantics/Names.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/base/shell/StringParser.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/SemanticValue.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/Multicore.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/SpecialFuns.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/TemplatesDependent.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/AsmNames.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <cstring>
#include <string>
#include <vector>

namespace QOR::FEC {

int32_t Code = 0;

namespace {

using IRI::SmallObject;
using IRI::XSYM;

constexpr uint64_t kClassBit = 0x80000;
constexpr uint64_t kStructBit = 0x100000;
constexpr uint64_t kUnionBit = 0x200000;
constexpr uint64_t kEnumBit = 0x40000;
constexpr uint64_t kUserTypeBit = 0x400000;
// Bit 31 of a template-id's first word: the id names the class of a destructor (~S<T>).
constexpr uintptr_t kDestructorMark = uintptr_t{1} << 31;

const char *kTemplates = "the templates";

ParserQueries &Q = parserQueries;

SemanticValue &value() { return *Q.value; }

Lexem *peek() { return Q.step(); }
int peekCode() { return Q.step()->code; }
// True when a call's "(" follows the name just classified: the parser's lookahead when it
// already read one (where "()" may have become one token), else the next token of the buffer.
bool callFollows() {
    const int held = Q.lookahead != nullptr ? Q.lookahead() : -2;
    const int next = held != -2 ? held : peekCode();
    return next == TOK_LPAREN || next == TOK_EMPTY_PARAMS;
}
void consume() { Q.forget(); }
void putBack() { Q.recall(); }

IRI::ObModeE kindOf(SmallObject *object) {
    return object != nullptr ? IRI::getObMode(object) : IRI::ObNone;
}

// The class-key bit of a class, from its class mode (1 union, 2 struct, 3 class).
uint64_t classBit(SmallObject *cls) {
    switch (IRI::getClassMode(IRI::getClassReal(cls))) {
    case IRI::CM_UNION:
        return kUnionBit;
    case IRI::CM_STRUCT:
        return kStructBit;
    default:
        return kClassBit;
    }
}

// The value of a type-name token.
void typeNameValue(uint64_t mask, void *object, SmallObject *qualifier, bool flag,
                   SmallObject *owner) {
    SemanticValue &v = value();
    v = {};
    v.specifier.specs.bits = mask;
    v.specifier.specs.typeObject = object;
    v.specifier.specs.qualifier = qualifier;
    v.specifier.specs.qualified = flag;
    v.specifier.specs.carriedA = owner;
}

void recordValue(QualIdent &record) {
    value() = {};
    value().name.qualified = &record;
}

std::string printed(SmallObject *object) {
    return object != nullptr ? IRI::VerbalizeObject(object, false, false, false) : "";
}

// A data reference to an object, or a function set when the overload set holds several.
IRI::Node *dataRef(SmallObject *object, IRI::TTTVector<SmallObject *> *set) {
    if (set != nullptr && set->size() > 1) {
        const std::vector<SmallObject *> candidates(set->begin(), set->end());
        return CreateDataRefNode(object, &candidates);
    }
    return CreateDataRefNode(object);
}

IRI::Node *qualNameTree(IRI::Node *thisNode, SmallObject *qualifier, IRI::Node *member) {
    return IRI::CreateTripletTree(IRI::CreateNode(IRI::N_QUAL_NAME), thisNode,
                                  CreateDataRefNode(qualifier), member);
}

bool isClassOrBase(SmallObject *cls, SmallObject *current) {
    return current != nullptr && cls != nullptr &&
           (IRI::sameClass(cls, current) || IRI::is_base_derived(cls, current));
}

// ---- Member-initialiser names ----

int rejectInitialiser(Lexem *at) {
    MakeErrorLexem(errorNotBaseOrMember, at, Q.lastId() != nullptr ? Q.lastId()->text : "",
                   printed(CurrentClass()).c_str());
    value() = {};
    return TOK_MEMBERNAME;
}

// A class or typedef named in a member-initialiser list.
int initialiserClass(SmallObject *object, SmallObject *declared, SmallObject *owner, Lexem *at) {
    SmallObject *current = CurrentClass();
    if (kindOf(object) == IRI::ObTypedef) {
        IRI::TypeElem *type = IRI::getTypedefType(object);
        const IRI::TypeTag tag = type != nullptr ? IRI::NUM(IRI::Btype(type), true) : IRI::TT_FUND;
        if (tag == IRI::TT_CLASS) {
            object = IRI::OBJ(IRI::Btype(type));
        } else if (tag == IRI::TT_TEMPL_PAR || tag == IRI::TT_QUAL || tag == IRI::TT_INST) {
            value() = {};
            value().type = type;
            return TOK_TEMPLATE_ID;
        } else {
            MakeErrorLexem(errorMemberNotInitializable, at, IRI::getObIdentString(declared));
            value() = {};
            return TOK_MEMBERNAME;
        }
    }
    // A constructor naming its own class delegates, where the dialect has delegation. Outside
    // any class (a constructor that recovery left outside its class) nothing is a base.
    SmallObject *entry =
        current == nullptr ? nullptr
        : getFeature(featureDelegatingConstructors) && IRI::sameClass(object, current)
            ? current
            : FindBaseClass(current, object, 1024);
    bool accepted = entry != nullptr;
    if (!accepted && current != nullptr) {
        SmallObject *origin = templateOfClass(object);
        if (origin != nullptr && FindBaseClass(current, origin, 1024) != nullptr)
            accepted = true;
        else if (!IRI::isTemplate(object) && IRI::isInTemplate(current))
            accepted = true;
        // The most derived class initialises its virtual bases, direct or not.
        else if (IRI::isVirtualBase(object, current))
            accepted = true;
    }
    // Unreachable: CheckTemplateName took every template's name followed by "<" before.
    if (accepted && entry != nullptr && kindOf(entry) == IRI::ObBaseStub && peekCode() == LEX_LESS)
        notAvailable(kTemplates);
    if (!accepted)
        return rejectInitialiser(at);
    CheckNestedAccess(declared, owner, nullptr, true);
    value() = {};
    value().object.object = object;
    return TOK_DIRECTBASECLASS;
}

// The name after "(" or "," of a constructor's member-initialiser list.
int memberInitialiser(XSYM *name, bool templateFlag, int typeSpec, Lexem *at) {
    SmallObject *current = CurrentClass();
    SmallObject *member = current != nullptr ? FindInScope(IRI::getClassLocals(current), name,
                                                           SK_ORDINARY, true, false, false, false)
                                             : nullptr;
    SmallObject *declared = member;
    if (member != nullptr) {
        if (SmallObject *origin = getOriginAccmod())
            declared = origin;
        SmallObject *object = PassAccmods(declared);
        SmallObject *owner = IRI::getMembOwner(declared);
        const IRI::ObModeE kind = kindOf(object);
        if (kind == IRI::ObTypedef)
            return initialiserClass(object, declared, owner, at);
        // The class's own name finds its constructors: it names the class.
        if (kind == IRI::ObFunMemb && IRI::getCtorDtor(object) == 1 && owner != nullptr &&
            IRI::sameClass(owner, current))
            return initialiserClass(current, current, IRI::getMembOwner(current), at);
        if (kind == IRI::ObVarMemb || kind == IRI::ObBitField || kind == IRI::ObMou) {
            if (owner != current)
                return rejectInitialiser(at);
            value() = {};
            value().object.object = declared;
            IRI::setLocalUsed(declared, true);
            return TOK_MEMBERNAME;
        }
        MakeErrorLexem(errorMemberNotInitializable, at, name->text);
        value() = {};
        return TOK_MEMBERNAME;
    }
    SmallObject *owner = nullptr;
    SmallObject *found = FindId(name, SK_CLASS, Code, templateFlag, nullptr, false, &owner);
    if (found == nullptr) {
        if (Code == 2) {
            recordValue(*QualStruct());
            return TOK_IDENTIFIER;
        }
        return rejectInitialiser(at);
    }
    declared = getOriginAccmod() != nullptr ? getOriginAccmod() : found;
    SmallObject *object = PassAccmods(declared);
    if (templateFlag)
        if (const int token = CheckTemplateName(object, nullptr, typeSpec, false))
            return token;
    if (IRI::isTemplateParameter(declared)) {
        if (kindOf(declared) != IRI::ObTypedef)
            return rejectInitialiser(at);
        value() = {};
        value().object.object = declared;
        return TOK_DIRECTBASECLASS;
    }
    const IRI::ObModeE kind = kindOf(object);
    if (kind != IRI::ObTypedef && kind != IRI::ObClass) {
        ObjectError(errorNotBaseOrMember, true, nullptr, declared, current);
        value() = {};
        return TOK_MEMBERNAME;
    }
    return initialiserClass(object, declared, owner, at);
}

// ---- Destructor, operator and pointer-to-member names after a qualification ----

// The destructor name ~name after a qualification still pending as dependent (`p->T::~T()`):
// the class it names joins the qualification as a destructor's name, for the instance to check
// against the object. A type gives its type, a name found nowhere itself; 0, the classifier
// reads the qualification on.
int pendingDestructor(IRI::Node *pending, SmallObject *found, XSYM *name) {
    IRI::TypeElem *type = nullptr;
    switch (kindOf(found)) {
    case IRI::ObNone: {
        IRI::Node *member = IRI::CreateNode(IRI::N_MEMBER);
        SetSem(member, name, false);
        IRI::Reserve(member) = member;
        setIncomplete(AddQualNodes(pending, member));
        return 0;
    }
    case IRI::ObTypedef:
        type = IRI::getTypeType(found);
        break;
    case IRI::ObClass:
    case IRI::ObEnum:
        type = IRI::getType(found);
        break;
    default:
        MakeError(errorIllegalDestructor, nullptr, name->text);
        return 0;
    }
    setIncomplete(AddTypeToQual(pending, type, true));
    return 0;
}

// The destructor name ~name after the qualification, its "~" and name already read.
// A class that a template-id pushed back with the destructor mark (~S<int>) is inserted: it is
// the destructor's class as found, and no name is looked up.
int namedDestructor(XSYM *name, int kind, bool isMember, SmallObject *scope,
                    IRI::TypeElem *objectType, SmallObject *qualifier,
                    SmallObject *inserted = nullptr) {
    QualIdent &r = *QualStruct();
    IRI::Node *thisNode = nullptr;
    const bool inDecl = Q.inDecl();
    if (!isMember && !inDecl) {
        SmallObject *thisParam = nullptr;
        if (FirstParameter(thisParam, false))
            thisNode = CreateThisNode();
        scope = CurrentClass();
    }
    if (InUsing())
        MakeError(errorUsingDestructor, nullptr);
    SmallObject *found = nullptr;
    const bool expression = isMember || Q.inExpr() || !inDecl;
    IRI::Node *pending = getIncomplete();
    if (expression && inserted != nullptr) {
        found = inserted;
        // After "." or "->" the destructor must be the object's class's.
        if (isMember && scope != nullptr && qualifier == nullptr && !IRI::sameClass(found, scope)) {
            MakeError(errorIllegalDestructor, nullptr, name->text);
            found = scope;
        }
    } else if (expression) {
        const int lookupKind = objectType != nullptr ? SK_ANY : SK_CLASS;
        if (r.count > 1 || kind == 2 || kindOf(qualifier) == IRI::ObNamsp) {
            SmallObject *in = r.count > 1            ? r.qualifiers[r.count - 2]
                              : qualifier != nullptr ? qualifier
                                                     : DisplayScope(0);
            if (kindOf(in) == IRI::ObClass) {
                if (IRI::getClassForward(in))
                    MakeError(errorStillIncomplete, nullptr, IRI::getObIdentString(in));
                found = FindMember(in, name, nullptr, false, true, lookupKind);
            } else {
                found = FindInScope(IRI::getBlock(in), name, lookupKind, true, false, false, false);
            }
        } else {
            if (scope != nullptr && ClassOriginName(scope) == name) {
                found = scope;
            } else {
                int out = 0;
                found = FindId(name, lookupKind, out, false, nullptr, false, nullptr);
                if (kindOf(found) == IRI::ObTypedef) {
                    IRI::TypeElem *type = IRI::getTypedefType(found);
                    if (type != nullptr && IRI::NUM(IRI::Btype(type), true) == IRI::TT_CLASS)
                        found = IRI::OBJ(IRI::Btype(type));
                }
            }
            if (scope != nullptr && (found == nullptr || found != qualifier) && found != scope) {
                if (IRI::getClassForward(scope)) {
                    MakeError(errorStillIncomplete, nullptr, IRI::getObIdentString(scope));
                } else {
                    int out = 0;
                    if (SmallObject *m =
                            FindMemberPrev(scope, name, &out, false, SK_ORDINARY, true))
                        found = m;
                }
            }
            if (found == nullptr && pending == nullptr && !(isMember && scope == nullptr))
                MakeError(errorUndefinedIdentifier, nullptr, name->text);
        }
        if (pending != nullptr)
            return pendingDestructor(pending, found, name);
        // ~S<T>: the template-id names the destructor's class, marked as a destructor's.
        if (found != nullptr)
            if (const int token = CheckTemplateNameForced(found, nullptr, 0, false)) {
                reinterpret_cast<uintptr_t *>(&value())[0] |= kDestructorMark;
                return token;
            }
    } else if (qualifier != nullptr && kindOf(qualifier) == IRI::ObClass) {
        const char *pure = IRI::getPureIdent(qualifier);
        found = pure != nullptr && std::strcmp(pure, name->text) == 0
                    ? FindDtorInClass(qualifier)
                    : FindMember(qualifier, name, nullptr, false, true, SK_ANY);
    }
    // A type parameter, or a typedef of a type that depends on one, names the type only in an
    // instance.
    const bool dependentName = kindOf(found) == IRI::ObTypedef &&
                               (IRI::isTemplateParameter(found) ||
                                CheckTypeForTemplate(IRI::getTypedefType(found), false));
    // Checks of the found object for member selections.
    if (isMember) {
        auto typeOf = [](SmallObject *o) -> IRI::TypeElem * {
            return kindOf(o) == IRI::ObTypedef ? IRI::getTypedefType(o)
                   : kindOf(o) == IRI::ObEnum  ? static_cast<IRI::TypeElem *>(IRI::getEnumBtype(o))
                                               : nullptr;
        };
        bool legal = true;
        if (objectType != nullptr && dependentName) {
            // A template parameter's name: the instance checks it against the object.
        } else if (objectType != nullptr) {
            IRI::TypeElem *foundType = typeOf(found);
            legal = foundType != nullptr && EQTypes(objectType, foundType);
            if (legal && qualifier != nullptr) {
                IRI::TypeElem *qualifierType = typeOf(qualifier);
                legal = qualifierType != nullptr && EQTypes(qualifierType, foundType);
            }
        } else if (scope != nullptr && qualifier != nullptr &&
                   (found == nullptr || found != qualifier)) {
            legal = false;
            found = nullptr;
        }
        if (!legal)
            MakeError(errorIllegalDestructor, nullptr, name->text);
    }
    AddQualifiedName(name);
    if (expression) {
        IRI::Node *node = nullptr;
        if (objectType != nullptr || found == nullptr) {
            node = IRI::CreateNode(IRI::N_MEMBER);
            if (objectType == nullptr)
                SetSem(node, name, false);
            // A pseudo-destructor through a dependent name keeps a type-id of the type it
            // names, which the instance checks against the object.
            IRI::Node *named = node;
            if (objectType != nullptr && dependentName) {
                named = IRI::CreateNode(IRI::N_TYPEID);
                SetSem(named, IRI::getTypeType(found), false);
            }
            IRI::Reserve(node) = named;
        } else if (kindOf(found) == IRI::ObTypedef) {
            // The destructor of the type a typedef names, known in an instance when the typedef
            // is a parameter or lies in a template.
            IRI::TypeElem *type = IRI::isTemplateParameter(found) || IRI::isInTemplate(found)
                                      ? IRI::getTypeType(found)
                                      : IRI::getTypedefType(found);
            node = AddTypeToQual(nullptr, type, true);
        } else if (IRI::isInTemplate(found) || IRI::isTemplate(found)) {
            // A class template's own name, or a class inside one: its destructor is known in
            // the instance.
            node = AddTypeToQual(nullptr, IRI::getType(found), true);
        } else {
            SmallObject *dtor = kindOf(found) == IRI::ObClass ? FindDtorInClass(found) : found;
            node = CreateDataRefNode(dtor != nullptr ? dtor : found);
        }
        if (qualifier != nullptr && objectType == nullptr)
            node = qualNameTree(thisNode, qualifier, node);
        UnqualifiedName(name, isMember, scope, objectType);
        r.node = node;
        recordValue(r);
        return TOK_IDENTIFIER;
    }
    Q.waitDel(TOK_LPAREN);
    Q.del(LEX_VOID);
    Q.waitDel(TOK_RPAREN);
    const uint64_t cv = CVQualCode(nullptr);
    recordValue(r);
    value().name.cv = cv;
    return TOK_DESTRUCTOR;
}

int destructorName(int kind, bool isMember, SmallObject *scope, IRI::TypeElem *objectType,
                   SmallObject *qualifier) {
    QualIdent &r = *QualStruct();
    if (kind == 2 && r.count == 0)
        MakeErrorLexem(errorSyntaxAfterScope, Q.lastLexem());
    consume();
    Lexem *next = peek();
    if (next->code != LEX_IDENTIFIER) {
        if (next->code == TOK_DECLTYPE) {
            consume();
            value() = {};
            value().savedMode.mode =
                Q.getState() | (static_cast<uint64_t>(Q.exprOnly()) << 16) | (uint64_t{1} << 31);
            incQualParsingLevel();
            Q.setState(5);
            Q.setExprOnly(1);
            return TOK_DECLTYPE;
        }
        MakeErrorLexem(errorDestructorSyntax, next);
        // A qualification pending as dependent (`p->T::~`) has no name to end it: it is
        // dropped, and the destructor reads on as after any other qualification.
        setIncomplete(nullptr);
        recordValue(r);
        return TOK_DESTRUCTOR;
    }
    consume();
    return namedDestructor(lexemXId(next), kind, isMember, scope, objectType, qualifier);
}

int operatorName(SmallObject *qualifier, bool isMember) {
    consume();
    const int token = SpecialFunctionId(qualifier, isMember);
    *Q.flags->afterOperator = token == TOK_CONVFUNID;
    return token;
}

// "*" after a qualification: the class part of a pointer-to-member declarator.
int pointerToMember(SmallObject *qualifier) {
    consume();
    IRI::TypeElem *type = nullptr;
    if (kindOf(qualifier) == IRI::ObClass)
        type = IRI::getClassType(qualifier);
    else if (kindOf(qualifier) == IRI::ObTypedef)
        type = IRI::getTypedefType(qualifier);
    else
        MakeError(errorPtrMemberNotClass, nullptr);
    value() = {};
    value().pointerOperator.cls = type;
    value().pointerOperator.code = TC_PTR_MEMBER;
    value().pointerOperator.attributes = nullptr;
    return TOK_PTROP;
}

// ---- Qualified names ----

struct Qualified {
    int kind;
    int elaborated;
    bool isMember;
    SmallObject *scope;
    IRI::TypeElem *objectType;
    SmallObject *qualifier; // the last qualifier, or the member class in member mode
    bool memberMode;
    bool templateKeyword;
    bool typenameFlag;
};

// The member access of a data member or member function under a class qualifier.
int memberAccess(Qualified &q, SmallObject *found, IRI::TTTVector<SmallObject *> *set,
                 bool function) {
    QualIdent &r = *QualStruct();
    IRI::setUsed(found, true);
    if (r.count == 0) {
        r.node = dataRef(found, set);
        recordValue(r);
        return TOK_IDENTIFIER;
    }
    SmallObject *thisParam = nullptr;
    const bool hasThis = FirstParameter(thisParam, false);
    IRI::Node *thisNode = nullptr;
    if (hasThis && (function || isClassOrBase(q.qualifier, CurrentClass())))
        thisNode = CreateThisNode(thisParam);
    IRI::Node *tree = qualNameTree(thisNode, q.qualifier, dataRef(found, set));
    if (!function) {
        if (IRI::getStorage(found) == IRI::ST_STATIC)
            CheckNestedAccess(found, q.qualifier, q.scope, false);
        if (hasThis)
            IRI::Semantic(tree) = reinterpret_cast<void *>(1);
    }
    IRI::Reserve(tree) = CurrentClass();
    r.node = tree;
    recordValue(r);
    return TOK_IDENTIFIER;
}

int unknownMember(XSYM *name) {
    MakeError(errorUnknownMember, nullptr, name->text);
    return 0;
}

// Member functions and constructor names under a class qualifier.
int memberFunction(Qualified &q, SmallObject *found, XSYM *name, bool ctorName,
                   IRI::TTTVector<SmallObject *> *set) {
    QualIdent &r = *QualStruct();
    if (ctorName) {
        if (Q.inDecl()) {
            recordValue(r);
            return TOK_CONSTRUCTOR;
        }
        if (!getFeature(featureConstructorValues)) {
            const std::string text = std::string(name->text) + "::" + name->text;
            MakeError(errorConstructorAsValue, nullptr, text.c_str());
        } else {
            // No dialect's table switches on constructor names as values.
            notAvailable("constructor references");
        }
        typeNameValue(classBit(q.qualifier), q.qualifier, r.lastQualifier(), false, nullptr);
        Q.setTypeSpec(1, true);
        return TOK_QUALCLASSSPEC;
    }
    if (Q.inDecl()) {
        Q.setTypeSpec(0, false);
        recordValue(r);
        return TOK_IDENTIFIER;
    }
    return memberAccess(q, found, set, true);
}

// Qualified object names, by the kind of the object found.
int qualifiedObject(Qualified &q, SmallObject *found, XSYM *name,
                    IRI::TTTVector<SmallObject *> *set) {
    QualIdent &r = *QualStruct();
    if (found == nullptr)
        return 0;
    if (q.typenameFlag && kindOf(found) != IRI::ObTypedef) {
        MakeError(errorTypenameNonType, nullptr, printed(found).c_str());
        return 0;
    }
    const bool namespaceQualifier =
        kindOf(q.qualifier) == IRI::ObNamsp || q.qualifier == DisplayScope(0);
    const bool classQualifier = kindOf(q.qualifier) == IRI::ObClass;
    // found may be a using-declaration of a function, which the reference keeps.
    SmallObject *entity = PassAccmods(found);
    switch (kindOf(entity)) {
    case IRI::ObVar:
    case IRI::ObCnst:
    case IRI::ObFun:
        if (!namespaceQualifier && kindOf(entity) != IRI::ObCnst)
            return unknownMember(name);
        if (Q.inDecl()) {
            Q.setTypeSpec(0, false);
            recordValue(r);
            return TOK_IDENTIFIER;
        }
        CheckNestedAccess(entity, q.qualifier, nullptr, false);
        if (kindOf(entity) != IRI::ObFun) {
            IRI::setUsed(entity, true);
            checkDsp(entity);
        }
        r.node = dataRef(found, set);
        if (kindOf(entity) == IRI::ObFun)
            IRI::Reserve(r.node) = q.qualifier;
        recordValue(r);
        return TOK_IDENTIFIER;
    case IRI::ObVarMemb:
    case IRI::ObBitField:
        if (!classQualifier)
            return unknownMember(name);
        return memberAccess(q, found, nullptr, false);
    case IRI::ObFunMemb:
        if (!classQualifier)
            return unknownMember(name);
        return memberFunction(q, found, name, false, set);
    case IRI::ObEnumConst:
        CheckNestedAccess(found, q.qualifier, nullptr, false);
        r.node = CreateDataRefNode(found);
        recordValue(r);
        return TOK_IDENTIFIER;
    case IRI::ObMou:
        IRI::setUsed(found, true);
        if (kindOf(IRI::getMouObject(found)) == IRI::ObVarMemb)
            return memberAccess(q, found, nullptr, false);
        r.node = CreateDirectUnnamedTree(found);
        recordValue(r);
        return TOK_IDENTIFIER;
    default:
        return unknownMember(name);
    }
}

// A name after "." or "->" followed by "<" that names no member may name a template outside
// the object's class, `a.A<int>::f()`: the class template found in the enclosing scopes (which
// must be the object's own template when the name is its template's) opens the template-id,
// else the object's own template. 0 when neither opens one.
int outerTemplateName(Qualified &q, XSYM *name, int lookupKind) {
    // An object of no class type (its declaration refused) has no template of its own.
    SmallObject *found = q.qualifier != nullptr && ClassOriginName(q.qualifier) == name
                             ? ClassOrigin(q.qualifier)
                             : nullptr;
    int out = 0;
    SmallObject *outer = FindId(name, lookupKind, out, true, nullptr, false, nullptr);
    const IRI::ObModeE kind = kindOf(PassAccmods(outer));
    if ((kind == IRI::ObClass || kind == IRI::ObTypedef) && IRI::isTemplate(PassAccmods(outer))) {
        if (found != nullptr && PassAccmods(found) != PassAccmods(outer))
            MakeError(errorAmbiguity, nullptr, printed(found).c_str(), printed(outer).c_str());
        return CheckTemplateNameForced(outer, nullptr, Q.getTypeSpec(), q.templateKeyword);
    }
    return found != nullptr ? CheckTemplateNameForced(found, nullptr, Q.getTypeSpec(), false) : 0;
}

// A member name followed by "<" after "." or "->" on an object of a dependent type may name a
// class template outside the object's class (`this->B<T>::f()` with B<T> a dependent base): the
// template-id's token then, else 0 with the name left in the stream.
int dependentMemberTemplateId(Qualified &q, Lexem *lexem) {
    XSYM *name = lexemXId(lexem);
    consume();
    const bool templateFlag = peekCode() == LEX_LESS;
    putBack();
    if (!templateFlag)
        return 0;
    int out = 0;
    SmallObject *outer = PassAccmods(FindId(name, SK_ANY, out, true, nullptr, false, nullptr));
    const IRI::ObModeE kind = kindOf(outer);
    if ((kind != IRI::ObClass && kind != IRI::ObTypedef) || !IRI::isTemplate(outer))
        return 0;
    consume();
    AddQualifiedName(name);
    recordValue(*QualStruct());
    return CheckTemplateNameForced(outer, nullptr, Q.getTypeSpec(), q.templateKeyword);
}

// The final identifier after the last "::", or the member name after "." and "->".
int finalIdentifier(Qualified &q, Lexem *lexem) {
    QualIdent &r = *QualStruct();
    consume();
    XSYM *name = lexemXId(lexem);
    AddQualifiedName(name);
    recordValue(r);
    const bool templateFlag = peekCode() == LEX_LESS;
    if (!templateFlag) {
        if (q.templateKeyword) {
            MakeError(errorTemplateWithoutInstantiating, nullptr, name->text);
            q.templateKeyword = false;
        }
        if (InUsing())
            return TOK_IDENTIFIER;
        if (Q.inClass() && Q.inDecl() && peekCode() == TOK_SEMICOLON) {
            consume();
            return TOK_ACCESSMODIFIER;
        }
    }
    const int lookupKind = q.elaborated != 0 || Q.inClassHeader() ? SK_CLASS_ONLY : SK_ANY;
    SmallObject *qualifier = q.qualifier;
    if (kindOf(qualifier) == IRI::ObEnum && getFeature(featureEnumQualifiers)) {
        SmallObject *enumerator = FindEnumConstInEnum(name, qualifier);
        if (r.count > 0)
            return qualifiedObject(q, enumerator, name, nullptr);
        if (enumerator == nullptr)
            MakeError(errorNotAMember, nullptr, name->text, printed(qualifier).c_str());
        r.node = enumerator != nullptr ? CreateDataRefNode(enumerator) : nullptr;
        return TOK_IDENTIFIER;
    }
    IRI::TTTVector<SmallObject *> set;
    SmallObject *found = nullptr;
    bool ctorName = false;
    // After "." or "->" an unqualified name is a member, even one named like its class.
    const bool memberOnly = q.memberMode && r.count == 0;
    if (kindOf(qualifier) == IRI::ObClass && !memberOnly &&
        (IRI::getObXIdent(qualifier) == name || ClassOriginName(qualifier) == name)) {
        ctorName = true;
        found = qualifier;
    } else if (kindOf(qualifier) == IRI::ObNamsp ||
               (qualifier == DisplayScope(0) && !q.memberMode)) {
        found = FindInOrdinalBlockAver(qualifier, name, lookupKind, &set, &r.lookupCode);
        if (found == nullptr && r.lookupCode == 2) {
            saveAmbigInfo(r.ambiguity);
            return TOK_IDENTIFIER;
        }
    } else if (kindOf(qualifier) == IRI::ObClass && !q.memberMode) {
        // A name that a class in a template with dependent bases does not declare itself may
        // come from a base: it waits for the instance as a dependent name.
        if (IRI::getClassHasTemplateBases(qualifier) && IRI::isInTemplate(qualifier) &&
            FindInScope(IRI::getBlock(qualifier), name, lookupKind, true, false, false, false) ==
                nullptr) {
            putBack();
            if (q.templateKeyword)
                putBack();
            setIncomplete(ParseQualification(nullptr, CreateDataRefNode(qualifier), nullptr));
            return 0;
        }
        found = FindMember(qualifier, name, nullptr, templateFlag, true, lookupKind);
    } else if (q.memberMode && qualifier != nullptr) {
        int out = 0;
        clearOriginTypedef();
        found = FindMemberInt(IRI::getClassLocals(qualifier), name, lookupKind, out, templateFlag,
                              true);
        r.lookupCode = out;
        if (SmallObject *declared = getOriginAccmod();
            kindOf(declared) == IRI::ObAcc &&
            (kindOf(found) == IRI::ObFunMemb || kindOf(found) == IRI::ObFunConv))
            found = declared;
    }
    if (templateFlag && found != nullptr) {
        if (const int token =
                CheckTemplateNameForced(found, &set, Q.getTypeSpec(), q.templateKeyword))
            return token;
    }
    // A data member or member function found keeps its name (`p.x < y`); a class or base entry
    // found (`this->B<T>::f()`) is the class template's name.
    if (templateFlag && q.memberMode && r.count == 0 &&
        (found == nullptr || kindOf(found) == IRI::ObClass || kindOf(found) == IRI::ObBaseStub))
        if (const int token = outerTemplateName(q, name, lookupKind))
            return token;
    if (found == nullptr) {
        if (!q.memberMode || r.count > 0) {
            putBack();
            UnqualifiedName(name, false, nullptr, nullptr);
            return 0;
        }
    } else {
        SmallObject *object = PassAccmods(found);
        const IRI::ObModeE kind = kindOf(object);
        const bool typeAccess = kind == IRI::ObAcc && IRI::getAccType(found) != nullptr;
        if (kind == IRI::ObTypedef || typeAccess) {
            if (kind == IRI::ObTypedef && IRI::getTypedefForward(object))
                return 0;
            CheckNestedAccess(found, qualifier, q.scope, false);
            IRI::TypeElem *type = IRI::getTypedefType(object);
            const bool classType =
                type != nullptr && IRI::NUM(IRI::Btype(type), true) == IRI::TT_CLASS;
            if (Q.inCtorInit()) {
                value() = {};
                value().object.object = classType ? IRI::OBJ(IRI::Btype(type)) : found;
                return TOK_DIRECTBASECLASS;
            }
            typeNameValue(kUserTypeBit, found, qualifier, false, nullptr);
            if (q.elaborated != 0 && classType && !IRI::isTemplateParameter(object))
                return TOK_QUALCLASSSPEC;
            return q.kind == 1 ? TOK_QUALTYPESPEC : TOK_GLOBTYPEDEFNAME;
        }
        if (kind == IRI::ObClass && !ctorName) {
            if (Q.inCtorInit()) {
                value() = {};
                value().object.object = found;
                return TOK_DIRECTBASECLASS;
            }
            if (!IRI::isTemplate(qualifier))
                CheckNestedAccess(found, qualifier, q.scope, false);
            const bool own = ClassBody() && IRI::sameClass(object, CurrentClass());
            typeNameValue(classBit(object), object, qualifier, true, nullptr);
            return own ? TOK_THISCLASSSPEC : TOK_QUALCLASSSPEC;
        }
        if (kind == IRI::ObEnum) {
            CheckNestedAccess(found, qualifier, q.scope, false);
            typeNameValue(kEnumBit, object, qualifier, false, nullptr);
            return TOK_QUALENUMSPEC;
        }
        if (ctorName) {
            if (IRI::getClassLocals(qualifier) == nullptr) {
                MakeError(errorNotAMember, nullptr, name->text, printed(qualifier).c_str());
                putBack();
                UnqualifiedName(name, false, nullptr, nullptr);
                return 0;
            }
            return memberFunction(q, found, name, true, &set);
        }
        // A function named through a using-declaration keeps the declaration: its overload
        // chain holds the other functions of the name there, also those declared before it.
        if (kindOf(found) != IRI::ObAcc ||
            (kind != IRI::ObFun && kind != IRI::ObFunMemb && kind != IRI::ObFunConv))
            found = object;
    }
    if (q.isMember) {
        IRI::Node *node = nullptr;
        const IRI::ObModeE foundKind = kindOf(PassAccmods(found));
        if (found != nullptr && (foundKind == IRI::ObFunMemb || foundKind == IRI::ObFunConv)) {
            node = dataRef(found, &set);
        } else {
            node = IRI::CreateNode(IRI::N_MEMBER);
            SetSem(node, name, false);
        }
        if (r.count > 0 && found != nullptr) {
            CheckAccessRightsForObject(found, nullptr, qualifier, q.scope);
            node = qualNameTree(nullptr, qualifier, node);
        }
        r.node = node;
        recordValue(r);
        return TOK_IDENTIFIER;
    }
    return qualifiedObject(q, found, name, &set);
}

} // namespace

// ---- Nested-name-specifiers ----

namespace {

// Hands the rest of a qualified name over as dependent: the names after the "::" that follows
// object are read into a qualification tree, which waits for the classifier. The answer is the
// record's last qualifier for a pseudo-destructor name, else none.
SmallObject *dependentRest(SmallObject *object, bool &dependent) {
    consume(); // the "::"
    CreateQualTree(object, &dependent);
    return dependent ? QualStruct()->lastQualifier() : nullptr;
}

// A member declarator in the body of a class, after its type, qualified by one of the class's
// own member classes (`int A::f(int);` with A declared in the class): it names a member of A
// as it does in any class, also when the class lies in a template.
bool memberClassDeclarator(SmallObject *qualifier) {
    if (kindOf(qualifier) != IRI::ObClass || !ClassBody() || !Q.inDecl() || Q.getTypeSpec() == 0)
        return false;
    SmallObject *current = CurrentClass();
    for (SmallObject *x = IRI::getMembOwner(qualifier); kindOf(x) == IRI::ObClass;
         x = IRI::getMembOwner(x))
        if (IRI::sameClass(x, current))
            return true;
    return false;
}

} // namespace

IRI::SmallObject *Qualification(int kind, bool isMember, SmallObject *scope,
                                IRI::TypeElem *objectType, int elaborated, bool &dependent) {
    dependent = false;
    setAccStop(2);
    Lexem *first = peek();
    if (getFromTypename() && (Q.inClassHeader() || Q.inCtorInit()) && WeAreInTemplateHeader > 0)
        setFromTypename(false);
    if (first->code == LEX_IDENTIFIER && lexemXId(first) == nullptr && getIncomplete()) {
        // The empty identifier of a dependent template-id: its qualification goes on.
        consume();
        // A function template's specialisation is no class or namespace: outside a template no
        // instance can make it one, so "::" after it is refused as after a plain function, whose
        // name it stays for the parser.
        IRI::Node *pending = getIncomplete();
        if (IRI::Type(pending) == IRI::N_INCOMPLFUN && peekCode() == LEX_COLONCOLON &&
            !TemplateStack::InTemplate()) {
            IRI::Node *named =
                IRI::Down(pending) != nullptr ? IRI::Down(pending) : IRI::Operand(pending, 0);
            if (named != nullptr && IRI::Type(named) == IRI::N_FUNCTION_SET)
                named = IRI::Operand(named, 0);
            auto *function =
                named != nullptr ? static_cast<SmallObject *>(IRI::Semantic(named)) : nullptr;
            MakeError(errorQualifierNonType, nullptr, IRI::getObIdentString(function));
            globClassOwner = false;
            peek();
            return nullptr;
        }
        CreateQualTree1(&dependent);
        globClassOwner = false;
        return dependent ? QualStruct()->lastQualifier() : nullptr;
    }
    // A class or type that a template-id or decltype pushed back completes the name begun before
    // it (p->S<int>::~S, p->~S<int>): the new name keeps that name's member context.
    if (globClassOwner || *Q.flags->insertedEntity != nullptr ||
        *Q.flags->insertedType != nullptr) {
        const QualIdent &begun = *QualStruct();
        UnqualifiedName(nullptr, begun.isMember, begun.scope, begun.objectType);
    } else {
        UnqualifiedName(nullptr, isMember, scope, objectType);
    }
    globClassOwner = false;
    setElaborated(elaborated);
    QualIdent &r = *QualStruct();
    if (first->code != LEX_IDENTIFIER)
        return nullptr;
    XSYM *id = lexemXId(first);
    consume();
    if (peekCode() != LEX_COLONCOLON) {
        putBack();
        return r.lastQualifier();
    }
    // The empty identifier a decltype specifier inserted stands for its type: a class or an
    // enumeration qualifies as its object, and a type still to be worked out in an instance
    // hands the qualification over as dependent.
    if (id == nullptr && *Q.flags->insertedType != nullptr) {
        auto *type = reinterpret_cast<IRI::TypeElem *>(*Q.flags->insertedType);
        *Q.flags->insertedType = nullptr;
        InsertedDecltype = nullptr;
        const IRI::TypeTag tag = IRI::NUM(IRI::Btype(type), true);
        if (tag == IRI::TT_CLASS || tag == IRI::TT_ENUM) {
            *Q.flags->insertedEntity = IRI::OBJ(IRI::Btype(type));
        } else if (tag == IRI::TT_DECLTYPE || tag == IRI::TT_TEMPL_PAR || tag == IRI::TT_QUAL ||
                   tag == IRI::TT_INST) {
            consume(); // the "::"
            createQualTree(type, &dependent);
            return dependent ? QualStruct()->lastQualifier() : nullptr;
        } else {
            MakeError(errorQualifierNonType, nullptr,
                      IRI::VerbalizeType(type, false, false, false).c_str());
            peek();
            return nullptr;
        }
    }
    // The first qualifier, before the "::" at the read point.
    SmallObject *owner = nullptr;
    SmallObject *found = nullptr;
    clearOriginTypedef();
    int out = 0;
    if (SmallObject *inserted = *Q.flags->insertedEntity) {
        // A class instance that a template-id pushed back is the qualifier.
        *Q.flags->insertedEntity = nullptr;
        found = inserted;
    } else if (kind == 1) {
        found = FindId(id, SK_QUALIFIER, out, false, nullptr, false, &owner);
    } else {
        found = FindInOrdinalBlock(DisplayScope(0), id, SK_QUALIFIER, nullptr, false);
    }
    SmallObject *declared = getOriginAccmod() != nullptr ? getOriginAccmod() : found;
    found = PassAccmods(found);
    if (kind == 1 && found == nullptr && out == 2) {
        AmbiguityError(false, nullptr);
        consume();
        return nullptr;
    }
    if (scope != nullptr && kind == 1) {
        int memberOut = 0;
        if (SmallObject *member = FindMemberPrev(scope, id, &memberOut, false, SK_CLASS, true)) {
            SmallObject *memberDeclared = getOriginAccmod() != nullptr ? getOriginAccmod() : member;
            owner = scope;
            if (found == nullptr) {
                found = PassAccmods(member);
                declared = memberDeclared;
            } else if (!IRI::sameObject(found, PassAccmods(member))) {
                ObjectError(errorAmbiguity, true, nullptr, found, member);
            }
        }
    }
    if (kind == 1 && found != nullptr)
        CheckNestedAccess(declared, owner, nullptr, false);
    SmallObject *qualifier = found;
    if (kindOf(found) == IRI::ObTypedef) {
        if (IRI::isTemplateParameter(found)) {
            if (IRI::isTemplate(found))
                MakeError(errorTemplateWithoutInstantiating, nullptr, printed(found).c_str());
            return dependentRest(found, dependent);
        }
        if (IRI::getTypedefForward(found)) {
            MakeError(errorStillIncomplete, nullptr, id->text);
            consume();
            consume();
            return nullptr;
        }
        IRI::TypeElem *type = IRI::getTypedefType(found);
        const IRI::TypeTag tag = type != nullptr ? IRI::NUM(IRI::Btype(type), true) : IRI::TT_FUND;
        if (tag == IRI::TT_TEMPL_PAR || tag == IRI::TT_QUAL || tag == IRI::TT_INST)
            return dependentRest(found, dependent);
        if (tag == IRI::TT_CLASS || tag == IRI::TT_ENUM)
            qualifier = IRI::OBJ(IRI::Btype(type));
        else
            qualifier = nullptr;
    }
    if (kindOf(qualifier) == IRI::ObEnum) {
        AddQualification(qualifier, declared);
        if (!getFeature(featureEnumQualifiers))
            qualifier = nullptr;
    }
    const IRI::ObModeE qualifierKind = kindOf(qualifier);
    if (qualifierKind != IRI::ObClass && qualifierKind != IRI::ObNamsp &&
        qualifierKind != IRI::ObEnum) {
        if (isMember && objectType == nullptr && scope == nullptr) {
            putBack();
            CreateQualTree3(&dependent);
            return dependent ? QualStruct()->lastQualifier() : nullptr;
        }
        MakeError(errorQualifierNonType, nullptr, id->text);
        peek();
        return nullptr;
    }
    if (IRI::isInTemplate(qualifier) &&
        (qualifierKind != IRI::ObClass ||
         (!IRI::isTemplate(qualifier) && !TemplateStack::IsCurrent(qualifier))) &&
        !memberClassDeclarator(qualifier))
        return dependentRest(qualifier, dependent);
    if (qualifierKind != IRI::ObEnum && !AddQualificationWithCheck(qualifier, declared)) {
        UnqualifiedName(nullptr, false, nullptr, nullptr);
        peek();
        return nullptr;
    }
    consume(); // the "::"
    // The walk over further qualifiers.
    for (SmallObject *a = qualifier;;) {
        if (peekCode() != TOK_STAR && IRI::isClassByTemplate(a) && IRI::getClassForward(a))
            MakeClassInstantiation(a, false);
        Lexem *next = peek();
        if (next->code != LEX_IDENTIFIER || kindOf(a) == IRI::ObEnum)
            return a;
        XSYM *name = lexemXId(next);
        SmallObject *b = nullptr;
        SmallObject *bDeclared = nullptr;
        clearOriginTypedef();
        if (kindOf(a) == IRI::ObNamsp) {
            int o = 0;
            b = Q.inDecl()
                    ? FindInScope(IRI::getBlock(a), name, SK_QUALIFIER, true, false, false, false)
                    : FindInOrdinalBlockPrev(a, name, SK_QUALIFIER, nullptr, &o);
            bDeclared = getOriginAccmod() != nullptr ? getOriginAccmod() : b;
            b = PassAccmods(b);
        } else {
            b = FindInnerClass(a, name, false, &bDeclared);
        }
        if (bDeclared == nullptr)
            bDeclared = b;
        if (b == nullptr || (kindOf(b) == IRI::ObEnum && !getFeature(featureEnumQualifiers)))
            return a;
        consume();
        if (peekCode() != LEX_COLONCOLON) {
            putBack();
            return a;
        }
        if (kindOf(bDeclared) == IRI::ObAcc || IRI::isInTemplate(a)) {
            dependentRest(b, dependent);
            return nullptr;
        }
        if (kindOf(b) == IRI::ObTypedef) {
            IRI::TypeElem *type = IRI::getTypedefType(b);
            if (type != nullptr && CheckTypeForTemplate(type, false)) {
                dependentRest(b, dependent);
                return nullptr;
            }
            const IRI::TypeTag tag =
                type != nullptr ? IRI::NUM(IRI::Btype(type), true) : IRI::TT_FUND;
            if (tag == IRI::TT_ENUM && getFeature(featureEnumQualifiers))
                b = IRI::OBJ(IRI::Btype(type));
            else
                b = nullptr;
        }
        if (b == nullptr) {
            MakeError(errorQualifierNonType, nullptr, name->text);
            return nullptr;
        }
        if (!AddQualificationWithCheck(b, bDeclared)) {
            UnqualifiedName(nullptr, false, nullptr, nullptr);
            peek();
            return nullptr;
        }
        CheckNestedAccess(bDeclared, a, nullptr, false);
        consume(); // the "::"
        a = b;
    }
}

// ---- Qualified names ----

int QualifiedItem(int kind, int elaborated, bool isMember, IRI::SmallObject *scope,
                  IRI::TypeElem *objectType) {
    Qualified q{kind,  elaborated, isMember,         scope, objectType, nullptr,
                false, false,      getFromTypename()};
    if (*Q.flags->afterOperator)
        q.scope = getSavedQualStruct()->scope;
    bool dependent = false;
    SmallObject *qualifier =
        Qualification(kind, isMember, q.scope, objectType, elaborated, dependent);
    QualIdent &r = *QualStruct();
    q.isMember = r.isMember;
    q.scope = r.scope;
    q.objectType = r.objectType;
    q.elaborated = r.elaborated;
    q.qualifier = qualifier;
    // A pending dependent name (the empty identifier after a template-id) is no member name.
    if (qualifier == nullptr && (!q.isMember || IncompleteProcessingOn()) && !dependent)
        return 0;
    if (qualifier == nullptr && q.isMember) {
        q.memberMode = true;
        q.qualifier = q.scope;
    }
    Lexem *next = peek();
    if (next->code == TOK_DECLTYPE) {
        consume();
        value() = {};
        value().savedMode.mode = Q.getState() | (static_cast<uint64_t>(Q.exprOnly()) << 16);
        incQualParsingLevel();
        Q.setState(5);
        Q.setExprOnly(1);
        return TOK_DECLTYPE;
    }
    if (q.isMember && q.scope == nullptr && q.objectType == nullptr) {
        // The object's type depends on template parameters: the member's name stays a dependent
        // name until an instance resolves it.
        if (qualifier == nullptr && (next->code == LEX_IDENTIFIER || next->code == LEX_OPERATOR ||
                                     (next->code == TOK_TEMPLATE && TemplateStack::InTemplate()))) {
            if (next->code == LEX_IDENTIFIER)
                if (const int token = dependentMemberTemplateId(q, next))
                    return token;
            CreateQualTree3(&dependent);
            return 0;
        }
        // So does a name after a typedef or enumeration qualifier, unless a destructor's; a
        // class qualifier names its member as anywhere.
        const IRI::ObModeE qualifierKind = kindOf(qualifier);
        if (next->code != TOK_TILDE && (qualifier == nullptr || qualifierKind == IRI::ObTypedef ||
                                        qualifierKind == IRI::ObEnum)) {
            CreateQualTree3(&dependent);
            return 0;
        }
    }
    // A class that a template-id pushed back as a destructor's class (p->~S<int>): the
    // destructor is read with it.
    if (next->code == LEX_IDENTIFIER && *Q.flags->insertedEntity != nullptr &&
        (*Q.flags->insertedValue & kDestructorMark) != 0) {
        SmallObject *inserted = *Q.flags->insertedEntity;
        *Q.flags->insertedEntity = nullptr;
        *Q.flags->insertedValue = 0;
        consume();
        return namedDestructor(ClassOriginName(inserted), kind, q.isMember, q.scope, q.objectType,
                               qualifier, inserted);
    }
    if (q.isMember && next->code != TOK_TILDE &&
        (kindOf(qualifier) == IRI::ObTypedef ||
         (kindOf(qualifier) == IRI::ObEnum && !getFeature(featureEnumQualifiers)))) {
        MakeError(errorQualifierNonType, nullptr, IRI::getObIdentString(qualifier));
        return 0;
    }
    if (next->code == TOK_TEMPLATE) {
        if (!TemplateStack::InTemplate())
            MakeError(errorTemplateKeywordOutside, nullptr);
        else
            q.templateKeyword = true;
        consume();
        next = peek();
    }
    if (q.typenameFlag && next->code != LEX_IDENTIFIER) {
        MakeError(errorTypenameNonType, nullptr, verbalizeLexem(next, false));
        consume();
        return 0;
    }
    int token = 0;
    switch (next->code) {
    case LEX_IDENTIFIER:
        return finalIdentifier(q, next);
    case TOK_TILDE:
        token = destructorName(kind, q.isMember, q.scope, q.objectType, qualifier);
        break;
    case LEX_OPERATOR:
        token = operatorName(qualifier, q.isMember);
        break;
    case TOK_STAR:
        token = pointerToMember(qualifier);
        break;
    default:
        MakeError(q.memberMode ? errorMemberSelectorSyntax : errorQualificationSyntax, nullptr);
        consume();
        return 0;
    }
    if (token >= TOK_GLOBTYPEDEFNAME && token <= TOK_QUALENUMSPEC)
        Q.setTypeSpec(1, true);
    return token;
}

int QualifiedNameIn(SmallObject *qualifier) {
    Qualified q{1, 0, false, nullptr, nullptr, qualifier, false, false, getFromTypename()};
    Lexem *next = peek();
    return next->code == LEX_IDENTIFIER ? finalIdentifier(q, next) : 0;
}

int QualifiedDestructorIn(SmallObject *qualifier, XSYM *name) {
    return namedDestructor(name, 1, false, nullptr, nullptr, qualifier);
}

// ---- Identifier classification ----

int StandaloneId(int kind, int elaborated, Lexem *lexem) {
    TemplParsVisibleSentinel visible(kind == 1);
    const int typeSpec = Q.getTypeSpec();
    const bool afterTemplateKeyword = AfterOperator2 != 0;
    AfterOperator2 = 0;
    QualIdent &r = *QualStruct();
    XSYM *name = Q.lastId();
    if (name == nullptr) {
        recordValue(r);
        r.node = nullptr;
        return TOK_IDENTIFIER;
    }
    consume();
    // A class that a template-id pushed back stands for the name: it is taken as found.
    SmallObject *inserted = *Q.flags->insertedEntity;
    if (inserted == nullptr && kind == 1 && elaborated == 0 && !ClassBody() && !Q.inClassHeader() &&
        peekCode() == TOK_COLON && !Q.inCondCtx()) {
        consume();
        value() = {};
        value().name.ident = name;
        return TOK_LABEL;
    }
    AddQualifiedName(name);
    elaborated = r.elaborated;
    if (kind == 2)
        AddQualification(DisplayScope(0), nullptr);
    recordValue(r);
    const bool templateFlag = inserted == nullptr && peekCode() == LEX_LESS;
    if (!templateFlag && InUsing())
        return TOK_IDENTIFIER;
    clearOriginTypedef();
    IRI::TTTVector<SmallObject *> set;
    SmallObject *found = nullptr;
    SmallObject *owner = nullptr;
    if (inserted != nullptr) {
        *Q.flags->insertedEntity = nullptr;
        found = inserted;
        if (Q.inCtorInit()) {
            value() = {};
            value().object.object = inserted;
            return TOK_DIRECTBASECLASS;
        }
    } else if (!templateFlag && kind == 1 && elaborated == 0 && typeSpec != 0) {
        return TOK_IDENTIFIER;
    }
    const int lookupKind = elaborated != 0                         ? SK_CLASS_ONLY
                           : Q.inClassHeader()                     ? SK_CLASS
                           : getFeature(featureNoClassScopeLookup) ? SK_ORDINARY
                                                                   : SK_ANY;
    setAccStop(2);
    if (inserted == nullptr && kind == 2) {
        // Quietly: the parser reports the name through undefinedName.
        found = FindInOrdinalBlockPrev(DisplayScope(0), name, lookupKind, &set, &r.lookupCode);
        if (found == nullptr) {
            saveAmbigInfo(r.ambiguity);
            return TOK_IDENTIFIER;
        }
    } else if (inserted == nullptr) {
        found = FindId(name, lookupKind, Code, templateFlag, &set, false, &owner);
        if (afterTemplateKeyword) {
            if (SmallObject *cls = getSavedQualStruct()->scope) {
                int out = 0;
                if (SmallObject *member =
                        FindMemberPrev(cls, name, &out, false, lookupKind, true)) {
                    owner = cls;
                    if (found == nullptr)
                        found = member;
                    else if (!IRI::sameObject(found, member))
                        ObjectError(errorAmbiguity, true, nullptr, found, member);
                }
            }
        }
    }
    // The recorded origin is the found entity's only when it names it: the lookup records each
    // candidate it looks at, also one of another kind that it passed over before finding the
    // result further out (a data member named like the enclosing class).
    SmallObject *origin = inserted == nullptr ? getOriginAccmod() : nullptr;
    if (origin != nullptr && found != nullptr && PassAccmods(origin) != PassAccmods(found))
        origin = nullptr;
    SmallObject *declared = origin != nullptr ? origin : found;
    if (ClassBody()) {
        SmallObject *current = CurrentClass();
        const bool ownName =
            found == nullptr && current != nullptr && ClassOriginName(current) == name;
        const bool ctorDtor =
            kindOf(declared) == IRI::ObFunMemb && IRI::getFunMembCtorDtor(declared) != 0;
        if (ownName || ctorDtor)
            found = declared = current;
    }
    if (found == nullptr) {
        if (Q.inClassHeader()) {
            MakeErrorLexem(errorBaseClassUndeclared, lexem, name->text);
        } else if (Q.inCtorInit()) {
            return rejectInitialiser(lexem);
        } else {
            r.lookupCode = Code;
            saveAmbigInfo(r.ambiguity);
            if (elaborated != 0)
                Q.setTypeSpec(1, true);
        }
        return TOK_IDENTIFIER;
    }
    SmallObject *object = PassAccmods(declared);
    if (IRI::getPack(object))
        *Q.flags->packEncountered = true;
    if (templateFlag)
        if (const int token = CheckTemplateName(object, &set, typeSpec, false))
            return token;
    if (Q.inCtorInit())
        return memberInitialiser(name, templateFlag, typeSpec, lexem);
    SmallObject *last = r.lastQualifier();
    if (kind == 1 && elaborated != 0) {
        *Q.flags->wasClass = elaborated;
        const IRI::ObModeE k = kindOf(object);
        const uint64_t mask = k == IRI::ObTypedef ? 0
                              : k == IRI::ObEnum  ? kEnumBit
                                                  : classBit(object);
        typeNameValue(mask, object, last, false, nullptr);
        Q.setTypeSpec(1, true);
        Q.setState(4);
        return elaborated == ES_ENUM ? TOK_QUALENUMSPEC : TOK_QUALCLASSSPEC;
    }
    const IRI::ObModeE k = kindOf(object);
    if (k == IRI::ObTypedef || (k == IRI::ObAcc && IRI::getAccType(object) != nullptr)) {
        if (k == IRI::ObTypedef && IRI::getTypedefForward(object))
            MakeErrorLexem(errorStillIncomplete, lexem, IRI::getObIdentString(declared));
        typeNameValue(kUserTypeBit, declared, last, true, owner);
        return kind == 1 ? TOK_QUALTYPESPEC : TOK_GLOBTYPEDEFNAME;
    }
    if (k == IRI::ObClass) {
        const bool own = ClassBody() && IRI::sameClass(object, CurrentClass());
        typeNameValue(classBit(object), object, last, true, owner);
        return own ? TOK_THISCLASSSPEC : TOK_QUALCLASSSPEC;
    }
    if (k == IRI::ObEnum) {
        typeNameValue(kEnumBit, object, last, true, owner);
        return TOK_QUALENUMSPEC;
    }
    if (IRI::isTemplateParameter(declared)) {
        r.node = IRI::CreateTemplateParNode(declared);
        return TOK_IDENTIFIER;
    }
    switch (k) {
    case IRI::ObVar:
        if (kind == 2)
            checkDsp(object);
        [[fallthrough]];
    case IRI::ObCnst:
    case IRI::ObVarMemb:
    case IRI::ObBitField:
    case IRI::ObFormPar:
    case IRI::ObEnumConst:
    case IRI::ObUndefined:
    case IRI::ObAcc:
    case IRI::ObMou:
        r.node = CreateDataRefNode(declared);
        return TOK_IDENTIFIER;
    case IRI::ObFun:
    case IRI::ObFunMemb:
        r.node = dataRef(declared, &set);
        if (kind == 2)
            IRI::Reserve(r.node) = DisplayScope(0);
        return TOK_IDENTIFIER;
    case IRI::ObNamsp:
        return TOK_IDENTIFIER;
    default:
        return 0;
    }
}

bool CheckChainForTemplate(IRI::SmallObject *object) {
    for (SmallObject *entry = object; entry != nullptr; entry = IRI::getOverload(entry)) {
        if (IRI::isTemplate(entry))
            return true;
        if (kindOf(entry) == IRI::ObAcc && CheckChainForTemplate(IRI::getAccOrigin(entry)))
            return true;
        if (kindOf(entry) != IRI::ObFun && kindOf(entry) != IRI::ObFunMemb &&
            kindOf(entry) != IRI::ObAcc)
            break;
    }
    return false;
}

namespace {

// The value of a template-id's opening token: the parse state to resume after the argument
// list (with the expression-only flag in bit 4 and the type-specifier flag in bit 5), the node
// the id completes and the template it names. A template-header level is entered for the list.
int templateInstanceToken(SmallObject *object, IRI::Node *node, int typeSpec) {
    QualStruct()->lastDeclared = object;
    IncTemplateHeaderLevel();
    auto *words = reinterpret_cast<uintptr_t *>(&value());
    value() = {};
    words[0] = uintptr_t(Q.getState() | (static_cast<uint64_t>(Q.exprOnly()) << 4) |
                         (static_cast<uint64_t>(typeSpec != 0) << 5));
    words[2] = reinterpret_cast<uintptr_t>(node);
    words[3] = reinterpret_cast<uintptr_t>(object);
    Q.setExprOnly(0);
    return TOK_TEMPLATE_INSTANCE;
}

} // namespace

int CheckTemplateName(IRI::SmallObject *object, IRI::TTTVector<IRI::SmallObject *> *overloads,
                      int typeSpec, bool takeIncomplete) {
    SmallObject *real = PassAccmods(object);
    if (kindOf(real) == IRI::ObFun || kindOf(real) == IRI::ObFunMemb) {
        if (peekCode() != LEX_LESS)
            return 0;
        consume();
        bool isTemplate =
            (overloads == nullptr || overloads->empty()) && CheckChainForTemplate(real);
        if (overloads != nullptr)
            for (SmallObject *candidate : *overloads)
                isTemplate = isTemplate || CheckChainForTemplate(candidate);
        if (!isTemplate) {
            putBack();
            return 0;
        }
        IRI::Node *node =
            IRI::CreateUnTree(IRI::CreateNode(IRI::N_INCOMPLFUN), dataRef(real, overloads));
        return templateInstanceToken(real, node, typeSpec);
    }
    // The class behind a declaration in the same scope; a member class template of a class
    // instance stays itself (its block is the class template's member's).
    if (kindOf(real) == IRI::ObClass)
        real = IRI::getClassRealInScope(real);
    if (!(IRI::isTemplate(real) || IRI::isClassByTemplate(real)) || peekCode() != LEX_LESS)
        return 0;
    consume();
    IRI::Node *qualification = takeIncomplete ? getIncomplete() : nullptr;
    if (takeIncomplete)
        setIncomplete(nullptr);
    return templateInstanceToken(real, qualification, typeSpec);
}

int CheckTemplateNameForced(IRI::SmallObject *object, IRI::TTTVector<IRI::SmallObject *> *overloads,
                            int typeSpec, bool force) {
    const int token = CheckTemplateName(object, overloads, typeSpec, false);
    if (token == 0 && force)
        MakeError(errorNotMemberTemplate, nullptr);
    return token;
}

// ---- Name completion and parser helpers ----

void CheckNestedAccess(IRI::SmallObject *member, IRI::SmallObject *naming, IRI::SmallObject *other,
                       bool force) {
    if (member == nullptr || TemplateStack::ExplInstDeclared())
        return;
    SmallObject *real = PassAccmods(member);
    const IRI::ObModeE kind = kindOf(real);
    if (!force && (kind == IRI::ObVarMemb || kind == IRI::ObBitField) &&
        IRI::getStorage(real) != IRI::ST_STATIC)
        return;
    // Only class members are subject to access control; namespace members need no check.
    SmallObject *owner = IRI::getMembOwner(real);
    if (kindOf(owner) != IRI::ObClass)
        return;
    // A public member named through its own class or a public base is accessible everywhere.
    const IRI::ObModeE memberKind = kindOf(real);
    const bool hasAccess = memberKind != IRI::ObVar && memberKind != IRI::ObFormPar &&
                           memberKind != IRI::ObLabel && memberKind != IRI::ObNamsp &&
                           memberKind != IRI::ObCmpd && memberKind != IRI::ObUndefined;
    if (hasAccess && IRI::getAccess(real) == IRI::AC_PUBLIC &&
        (kindOf(naming) != IRI::ObClass || IRI::sameClass(naming, owner) ||
         IRI::public_unambigous_base(naming, owner)))
        return;
    if (inFormPar()) {
        if (TemplateStack::InTemplate())
            CheckAccessRights(member, nullptr, naming, other);
        else
            add_nested_access_list(member, naming, other);
    } else if (!InDeclTopmost()) {
        CheckAccessRightsForObject(member, nullptr, naming, other);
    } else {
        add_nested_access_list(member, naming, other);
    }
}

IRI::Node *checkName(IRI::Node *node) {
    if (node == nullptr || IRI::Type(node) != IRI::N_DATA_REF)
        return node;
    auto *object = static_cast<SmallObject *>(IRI::Semantic(node));
    SmallObject *real = PassAccmods(object);
    SmallObject *owner = IRI::getMembOwner(real);
    switch (kindOf(real)) {
    case IRI::ObCnst:
        CheckNestedAccess(object, owner, nullptr, false);
        [[fallthrough]];
    case IRI::ObVar:
        checkDsp(real);
        IRI::setUsed(real, true);
        IRI::Semantic(node) = real;
        [[fallthrough]];
    case IRI::ObFormPar:
        IRI::setUsed(real, true);
        return node;
    case IRI::ObVarMemb:
    case IRI::ObBitField:
    case IRI::ObAcc: {
        CheckNestedAccess(object, owner, nullptr, true);
        if (kindOf(real) != IRI::ObAcc)
            IRI::setUsed(real, true);
        const bool nonStatic = IRI::getStorage(real) != IRI::ST_STATIC;
        if (kindOf(owner) != IRI::ObClass || !nonStatic)
            return node;
        SmallObject *function = CurrentFunction(true);
        if (!isClassOrBase(owner, CurrentClass(true)))
            return node;
        if (function == nullptr && !memInitProcessing)
            return node;
        if (function != nullptr && IRI::getStorage(function) == IRI::ST_STATIC)
            return node;
        if (defaultProcessing && !memInitProcessing)
            return node;
        if (memInitProcessing)
            return CreateThisTree(nullptr, real, CreateThisNode());
        SmallObject *thisParam = FirstParameter(false);
        return thisParam != nullptr ? CreateThisTree(thisParam, real, nullptr) : node;
    }
    case IRI::ObFunMemb:
    case IRI::ObFunConv: {
        SmallObject *thisParam = nullptr;
        if (!FirstParameter(thisParam, false))
            return node;
        IRI::Node *tree = IRI::CreateTripletTree(IRI::CreateNode(IRI::N_QUAL_NAME),
                                                 CreateThisNode(thisParam), nullptr, node);
        IRI::Reserve(tree) = CurrentClass();
        return tree;
    }
    case IRI::ObEnumConst:
        CheckNestedAccess(object, owner, nullptr, false);
        return node;
    case IRI::ObMou: {
        CheckNestedAccess(object, owner, nullptr, false);
        IRI::setUsed(object, true);
        IRI::setUsed(real, true);
        if (kindOf(IRI::getMouObject(real)) != IRI::ObVarMemb)
            return CreateDirectUnnamedTree(real);
        SmallObject *thisParam = nullptr;
        if (FirstParameter(thisParam, false))
            return CreateIndirectUnnamedTree(CreateThisNode(thisParam), real);
        return CreateDataRefNode(real);
    }
    default:
        return node;
    }
}

IRI::Node *undefinedName(QualIdent *record) {
    restoreAmbigInfo(record->ambiguity);
    if (record->name == nullptr)
        FatalError(errorUnableAfterErrors);
    const bool templateContext = *Q.flags->templateDeclaration != 0 || WeAreInTemplateHeader != 0;
    if (getFeature(featureUnknownTemplateNames) && record->lookupCode == 1 && templateContext &&
        (WeAreInTemplateHeader != 0 || TemplateStack::InTemplate())) {
        IRI::Node *member = IRI::CreateNode(IRI::N_MEMBER);
        SetSem(member, record->name, false);
        return member;
    }
    if (record->lookupCode == 1) {
        if (getFeature(featureImplicitFunctions)) {
            if (callFollows()) {
                MakeWarning(warningCallWithoutDeclaration, nullptr, record->name->text);
                return CreateDataRefNode(CreateUnknownFunction(record->name));
            }
        } else if (!getFeature(featureNoLateCallLookup) && callFollows()) {
            IRI::Node *member = IRI::CreateNode(IRI::N_MEMBER);
            SetSem(member, record->name, false);
            return member;
        }
    }
    // Only an ambiguous lookup has the two candidates to name; a name that found what is no
    // value (a namespace) is reported as one that found nothing.
    if (record->lookupCode == 2) {
        AmbiguityErrorLexem(Q.lastLexem());
    } else if (SmallObject *last = record->lastQualifier()) {
        if (last == DisplayScope(0))
            MakeError(errorUnknownGlobalName, nullptr, record->name->text);
        else
            MakeError(errorNotAMember, nullptr, record->name->text, printed(last).c_str());
    } else if (Lexem *at = Q.lastLexem()) {
        MakeErrorLexem(errorUndefinedIdentifier, at, record->name->text);
    } else {
        MakeError(errorUndefinedIdentifier, nullptr, record->name->text);
    }
    SmallObject *placeholder = NewUndefName(1, record->name);
    if (postponedMode())
        Q.registerNewSemword(placeholder, CurrentScope());
    return CreateDataRefNode(placeholder);
}

void TypedefClass(Specs &specs) {
    constexpr uint64_t kDecltypeBit = 0x800000000000;
    IRI::TypeElem *type = nullptr;
    if ((specs.bits & kDecltypeBit) != 0) {
        type = static_cast<IRI::TypeElem *>(specs.typeObject);
    } else {
        SmallObject *object = PassAccmods(static_cast<SmallObject *>(specs.typeObject));
        type = kindOf(object) == IRI::ObClass ? IRI::getClassType(object) : IRI::getType(object);
    }
    if (type == nullptr || CheckTypeForTemplate(type, false))
        return;
    if (IRI::NUM(IRI::Btype(type), true) != IRI::TT_CLASS) {
        MakeError(errorNotABaseClass, nullptr,
                  IRI::VerbalizeType(type, false, false, false).c_str());
        return;
    }
    SmallObject *cls = IRI::getClassReal(IRI::OBJ(IRI::Btype(type)));
    specs.bits = classBit(cls);
    specs.typeObject = cls;
    specs.memorySpace = {};
}

void FindAsmNames(IRI::Node *node) {
    // An asm-definition with a syntax error has already been reported and left no node.
    if (node == nullptr)
        return;
    const char *text = static_cast<const char *>(IRI::Semantic(node));
    if (text == nullptr)
        return;
    MemberSet found;
    SHL::StringParser parser(text, static_cast<unsigned>(std::strlen(text)));
    for (SHL::StringParser::Lexem l = parser.nextLexem(); l.tag != SHL::StringParser::EndOfText;
         l = parser.nextLexem()) {
        if (l.tag != SHL::StringParser::Identifier)
            continue;
        // The word is a temporary: a name met for the first time is interned as a copy.
        XSYM *name = IRI::find_in_hash(SHL::StringParser::getValue(l).c_str(), true);
        if (name == nullptr)
            continue;
        for (int level = CurrentLevel(); level >= 0; --level) {
            IRI::BlockTables *block = IRI::getBlock(DisplayScope(level));
            SmallObject *object = FindAnyInScope(block, name);
            switch (kindOf(object)) {
            case IRI::ObVar:
            case IRI::ObCnst:
            case IRI::ObVarMemb:
            case IRI::ObFormPar:
            case IRI::ObFun:
            case IRI::ObFunMemb:
            case IRI::ObLabel:
            case IRI::ObEnumConst:
                found.insert(object, block);
                level = -1;
                break;
            default:
                break;
            }
        }
    }
    found.sort();
    const size_t bytes = sizeof(IRI::AsmNames) + found.size() * sizeof(SmallObject *);
    auto *names = static_cast<IRI::AsmNames *>(IRI::Malloc(static_cast<unsigned>(bytes)));
    names->text = IRI::PutIdent(text);
    names->count = found.size();
    for (size_t i = 0; i < found.size(); ++i)
        names->objects()[i] = found[i];
    IRI::Semantic(node) = names;
}

// No caller hands a memory-space record over yet; the keywords alone are read.
unsigned CVQualifiers(IRI::Node *) {
    unsigned set = 0;
    for (;;) {
        const int code = peekCode();
        const unsigned bit = code == LEX_CONST      ? 1u
                             : code == LEX_VOLATILE ? 2u
                             : code == LEX_RESTRICT ? 4u
                                                    : 0u;
        if (bit == 0 || (set & bit) != 0)
            return set;
        consume();
        set |= bit;
    }
}

uint64_t CVQualCode(IRI::Node *memorySpec) {
    const unsigned set = CVQualifiers(memorySpec);
    uint64_t code = 0;
    if ((set & 1) != 0)
        code |= 0x2000000;
    if ((set & 2) != 0)
        code |= 0x4000000;
    return code;
}

uint64_t CVQualToFunQual(uint64_t specifiers) {
    uint64_t code = 0;
    if ((specifiers & 4) != 0)
        code |= 0x2000000;
    if ((specifiers & 8) != 0)
        code |= 0x4000000;
    return code;
}

} // namespace QOR::FEC
