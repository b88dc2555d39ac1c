// The front-end services that scopes and lookup call in modules not built yet; see Neighbours.h.

#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Templates.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

[[noreturn]] void absent(const char *what) { throw SubsystemUnavailable(what); }

// The class a base entry of a class block names, or null for an entry that names none.
SmallObject *baseClassOf(SmallObject *entry) {
    if (entry == nullptr)
        return nullptr;
    if (entry->kind == ObClass)
        return getClassReal(entry);
    if (entry->kind == ObBaseStub) {
        TypeElem *type = getBaseStubType(entry);
        SmallObject *cls = type != nullptr ? OBJ(type) : nullptr;
        return cls != nullptr && cls->kind == ObClass ? getClassReal(cls) : nullptr;
    }
    return nullptr;
}

// Number of paths from derived down to base through the base entries, at most 2.
int pathsTo(SmallObject *derived, SmallObject *base, int depth) {
    if (derived == nullptr || depth > 256)
        return 0;
    if (sameClass(derived, base))
        return 1;
    BlockTables *block = getClassLocals(derived);
    if (block == nullptr)
        return 0;
    int paths = 0;
    int bases = getClassNumBase(derived);
    for (int i = 0; i < bases && i < GiveBlockSize(block) && paths < 2; ++i)
        paths += pathsTo(baseClassOf(GiveObjectByNum(i, block)), base, depth + 1);
    return paths < 2 ? paths : 2;
}

} // namespace

// The parser's question whether an object lies in a template is the tree's (the parser's tests
// answer it themselves).
bool isInTemplate(SmallObject *object) { return IRI::isInTemplate(object); }
SmallObject *getBodyLexemOriginal() { return nullptr; }
bool templateStackNotEmpty() { return false; }
SmallObject *templateOfClass(SmallObject *cls) {
    SmallObject *info = cls != nullptr && cls->kind == ObClass ? getClassTmplInfo(cls) : nullptr;
    return info != nullptr && info->kind == ObTemplInst ? getTemplInstOrigin(info) : nullptr;
}

void SwitchTemplateParameters(SmallObject *cls, int) {
    if (cls != nullptr && getTmplPar(cls) != nullptr)
        absent("the template analysis");
}
void CheckParameterRedeclaration(SmallObject *, XSYM *, bool) { absent("the template analysis"); }
bool CompareTemplates(SmallObject *, SmallObject *, bool, bool) { absent("the template analysis"); }
void SetTemplateParametersForTemplate(SmallObject *, SmallObject *) {
    absent("the template analysis");
}
void NullTemplateParameters(SmallObject *, bool) { absent("the template analysis"); }

// Access lists are made only by the declaration code; until it exists there is none to install.
void setAccessListByLevel() {}

void CreateExternName(const char *text, SmallObject *object) { setModName(object, PutIdent(text)); }

bool memInitProcessing = false;
int WeAreInTemplateHeader = 0;

// Without the token layer nothing is being parsed.
ParserQueries parserQueries = {
    [] { return false; },
    [] { return false; },
    [](SmallObject *, BlockTables *) { absent("trial parsing"); },
};

std::string objectName(SmallObject *object) {
    return object != nullptr ? getObIdentString(object) : "";
}

std::string qualifiedName(SmallObject *object) {
    std::string text = objectName(object);
    int depth = 0;
    for (SmallObject *o = object != nullptr ? getMembOwner(object) : nullptr;
         o != nullptr && o->ident != nullptr && depth < 256; o = getMembOwner(o), ++depth)
        text = objectName(o) + "::" + text;
    return text;
}

bool isBaseOf(SmallObject *base, SmallObject *derived) {
    return base != nullptr && derived != nullptr && !sameClass(base, derived) &&
           pathsTo(derived, base, 0) > 0;
}

int baseUnambiguity(SmallObject *derived, SmallObject *base) {
    if (derived == nullptr || base == nullptr)
        return 0;
    return pathsTo(derived, base, 0);
}

void considerFuncNameNode(Node *) { absent("the declarations and classes"); }

} // namespace QOR::FEC
