// Explicit instantiation: `template struct C<int>;`, `template int f<int>(int);` and
// `template int C<int>::n;` make the named entity now, with all that belongs to it, and
// `extern template ...` marks it so that no use in this unit makes it implicitly.
//
// A class is made in full in both forms: its definition is needed to use it. What the mark
// suppresses are the bodies of its member functions and the definitions of its static data
// members; a member template, and everything a member template makes, is left to its uses. The
// mark is set to the form's flag, so a definition that follows a declaration in the same unit
// clears it again.

#include "compiler/front/semantics/TemplatesClassInstances.h"

#include "compiler/front/semantics/TemplateStack.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ObjectRelations.h"

namespace QOR::FEC {

using namespace IRI;

namespace {

bool isFunctionObject(SmallObject *o) {
    return o->kind == ObFun || o->kind == ObFunMemb || o->kind == ObFunConv;
}

// The code generator leaves out an inline function (a member defined in its class) that nothing
// in the unit calls; an explicit-instantiation definition is what the units that only declare
// the instance call, so it is generated all the same. Made from a template, it stays weak.
void generateHere(SmallObject *function) {
    if (getTmplInfo(function) != nullptr)
        setInline(function, false);
}

// The body of a function named by an explicit-instantiation definition: a function instance
// from its own record, a member of a class instance from its class's. A deleted function has
// none.
void instantiateFunction(SmallObject *function) {
    if (getDeleted(function))
        return;
    generateHere(function);
    if (isTrueFunctionByTemplate(function)) {
        SmallObject *record = getTmplInfo(function);
        if (record != nullptr && record->kind == ObTemplInst)
            MakeFunctionInstantiation(getTemplInstOrigin(record), getTemplInstItself(record), true,
                                      true);
        return;
    }
    MakeFunMembInstantiation(function, true, false);
}

void instantiateClass(SmallObject *cls, bool declaration);

// The members of a class instance after its base-class entries: static data members and member
// functions that no member template made get the mark, and for a definition they are made
// (deleted ones have nothing to make); nested classes that are no templates are instantiated
// the same way.
void instantiateMembers(SmallObject *cls, bool declaration) {
    BlockTables *block = getClassLocals(cls);
    if (block == nullptr)
        return;
    for (int i = getClassNumBase(cls); i < GiveBlockSize(block); ++i) {
        SmallObject *member = GiveObjectByNum(i, block);
        if (member == nullptr)
            continue;
        if (member->kind == ObVarMemb && getStorage(member) == ST_STATIC) {
            setVarMembExplInstDecl(member, declaration);
            if (!declaration)
                InstantiateStaticVarMemb(member);
        } else if ((member->kind == ObFunMemb || member->kind == ObFunConv) &&
                   !isTemplate(member) && !isTrueFunctionByTemplate(member) &&
                   !getDeleted(member)) {
            setExplInstDecl(member, declaration);
            if (!declaration) {
                // One made before for a use is generated too: the use may be expanded inline.
                generateHere(member);
                if (getForward(member))
                    MakeFunMembInstantiation(member, true, false);
            }
        } else if (member->kind == ObClass && !isTemplate(member) && getClassOwner(member) == cls &&
                   !sameClass(member, cls)) {
            // Only the classes the instance owns: the class's own name entered in its block
            // stands for the class itself.
            instantiateClass(member, declaration);
        }
    }
}

void instantiateClass(SmallObject *cls, bool declaration) {
    setExplInstDecl(cls, declaration);
    if (!MakeClassInstantiation(cls, true))
        return;
    instantiateMembers(cls, declaration);
}

} // namespace

void MakeExplicitInstantiation(SmallObject *entity, bool declaration) {
    if (entity == nullptr)
        return;
    if (entity->kind == ObClass) {
        instantiateClass(entity, declaration);
        return;
    }
    if (entity->kind == ObVarMemb || entity->kind == ObCnst || isFunctionObject(entity))
        setExplInstDecl(entity, declaration);
    if (declaration)
        return;
    if (entity->kind == ObVarMemb)
        InstantiateStaticVarMemb(entity);
    else if (isFunctionObject(entity))
        instantiateFunction(entity);
}

} // namespace QOR::FEC
