// The debug entries of the unit: one entry per function, variable, parameter and named constant
// the generators hand over, and on demand the entries of the types, classes, enumerations and
// namespaces they refer to. Each type and object gets one entry, so references share numbers.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/hcg/TreeAccess.h"
#include "compiler/ici/DebugInfo.h"

#include <map>
#include <string>

namespace QOR::ICI {
class Function;
class Variable;
} // namespace QOR::ICI

namespace QOR::HCG {

class HighCodeGenerator;

class DebugGenerator : public MMF::ArenaObject {
public:
    explicit DebugGenerator(HighCodeGenerator *generator);

    void addElement(ICI::DebugEntry *e);
    ICI::DebugEntry *addChildElement(ICI::DebugEntry *parent, ICI::DebugEntry *e,
                                     ICI::DebugEntry *hint);
    ICI::DebugLexicalBlock *addBlock(ICI::DebugEntry *parent);
    ICI::DebugEntry *addType(IRI::TypeElem *type);
    ICI::DebugEntry *addObject(IRI::SmallObject *object);
    ICI::DebugFunction *addFunction(IRI::SmallObject *function, const std::string &label,
                                    ICI::Function *f);
    ICI::DebugVariable *addVariable(IRI::SmallObject *object, ICI::DebugEntry *parent,
                                    const std::string &label, int offset, ICI::Variable *v);
    ICI::DebugVariable *addVariable(IRI::SmallObject *object, IRI::SmallObject *parentObject,
                                    const std::string &label, int offset, ICI::Variable *v);
    ICI::DebugVariable *addConst(IRI::SmallObject *constant, ICI::DebugEntry *parent,
                                 const std::string &label);

private:
    unsigned numberOf(IRI::TypeElem *type) {
        ICI::DebugEntry *e = addType(type);
        return e != nullptr ? e->number : 0;
    }
    // Links under the parent when there is one, else at the top level.
    void place(ICI::DebugEntry *parent, ICI::DebugEntry *e);
    ICI::DebugEntry *parentOf(IRI::SmallObject *object);
    std::string identOf(IRI::SmallObject *object) const;
    std::string functionName(IRI::SmallObject *function) const;
    ICI::DebugEntry *createBaseType(IRI::TypeElem *type);
    ICI::DebugEntry *createModifierType(IRI::TypeElem *type, IRI::TypeElem *inner, int modifier);
    ICI::DebugEntry *createFunType(IRI::TypeElem *type);
    ICI::DebugEntry *createPtrMemType(IRI::TypeElem *type);
    ICI::DebugEntry *createNamespaceObject(IRI::SmallObject *object);
    ICI::DebugEntry *createEnumObject(IRI::SmallObject *object);
    ICI::DebugEntry *createClassObject(IRI::SmallObject *object);
    bool onlyDeclared(IRI::TypeElem *type);

    HighCodeGenerator *generator_;
    AllTTT &tree_;
    MMF::Arena &entries_;
    ICI::GlobalDebugInfo *info_;
    ICI::DebugCompileUnit *root_;
    ICI::DebugEntry *last_ = nullptr;
    // The maps live in the high-code generator's arena: this generator is never destroyed.
    template <class Key>
    using EntryMap = std::map<Key, ICI::DebugEntry *, std::less<Key>,
                              MMF::Allocator<std::pair<Key const, ICI::DebugEntry *>, MMF::Arena>>;
    MMF::Arena &arena_;
    EntryMap<IRI::TypeElem *> types_;
    EntryMap<IRI::SmallObject *> objects_;
};

} // namespace QOR::HCG
