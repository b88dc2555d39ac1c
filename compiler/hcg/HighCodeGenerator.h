// The high-code generator as the compiler application drives it: lowers the current tree into
// one compilation unit. It walks the top level of the tree, makes the unit's global variables
// with their static images, hands pragmas to the chip's handler and function bodies to the
// function generator, and finally declares every symbol the unit uses but does not define.

#pragma once

#include "compiler/base/memory/Memory.h"
#include "compiler/hcg/Mangler.h"
#include "compiler/hcg/RuntimeContract.h"
#include "compiler/hcg/TreeAccess.h"
#include "compiler/hcg/TypeHelper.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/Variable.h"
#include "compiler/tree/TTTContainers.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace QOR::ICI {
class InstGenerator;
class ProcessorSpecific;
} // namespace QOR::ICI

namespace QOR::HCG {

class DebugGenerator;
class FunctionGenerator;

// Pragma handling during generation; created by the back-end factory, deleted by its owner.
class PragmaHandler {
public:
    PragmaHandler(Mangler *mangler, IRI::TTT *tree) : mangler_(mangler), tree_(tree) {}
    virtual ~PragmaHandler() = default;
    // A PRAGMA node at the top level of the unit.
    virtual void handleGlobalPragma(NodeIterator &pragma) = 0;
    // A PRAGMA node inside a function body.
    virtual void handleLocalPragma(NodeIterator &pragma, ICI::Function *function) = 0;

protected:
    Mangler *mangler_;
    AllTTT tree_;
};

// A table keyed by tree pointers whose walks follow the order in which keys were entered, so
// that the output never depends on where the allocator placed the tree.
template <class Key, class Value> class CreationOrderMap {
public:
    // The entry of the key, made with a default value when missing.
    Value &operator[](Key key) {
        auto found = index_.find(key);
        if (found != index_.end())
            return entries_[found->second].second;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, Value{});
        return entries_.back().second;
    }
    bool contains(Key key) const { return index_.count(key) != 0; }
    const Value *find(Key key) const {
        auto found = index_.find(key);
        return found != index_.end() ? &entries_[found->second].second : nullptr;
    }
    // Entries by position; the table may grow while it is walked.
    std::size_t size() const { return entries_.size(); }
    std::pair<Key, Value> &at(std::size_t i) { return entries_[i]; }

private:
    std::vector<std::pair<Key, Value>> entries_;
    std::map<Key, std::size_t> index_;
};

class HighCodeGenerator {
public:
    // An adjustor stub of a virtual-table slot: the final overrider it calls, the units
    // subtracted from the incoming this (with no virtual base), the offset from this of the word
    // that holds the complete object's address (-1: none), the complete class whose table holds
    // the slot, and the class a returned pointer is converted to (null: no conversion).
    struct StubInfo {
        IRI::SmallObject *function = nullptr;
        int delta = 0;
        int virtualBase = -1;
        IRI::SmallObject *cls = nullptr;
        IRI::TypeElem *returnType = nullptr;
    };
    // One virtual-table pointer of a class, in address units: the offset of the pointer to the
    // virtual base that holds it (-1: in the object itself), its offset from the object or that
    // base, and the offset in the class-information record of the first slot it designates.
    struct VTableOffset {
        int virtualBaseOffset = -1;
        int pointerOffset = 0;
        int tableOffset = 0;
    };
    using VTableOffsets = std::vector<VTableOffset>;
    // One class-information build: what the walk over the sub-objects of a class shares.
    struct AddClassInfoParam {
        // A sub-object on the path from the complete class: its real class, its offset in the
        // complete object, its virtual-base value (-1 outside every virtual base, else the
        // offset from it of the word that holds the complete object's address) and the access of
        // the path to it.
        struct SubObject {
            IRI::SmallObject *cls = nullptr;
            int offset = 0;
            int virtualBase = -1;
            int access = 0;
        };
        IRI::SmallObject *cls = nullptr;
        VTableOffsets *offsets = nullptr;
        std::vector<ICI::InitElement> *elements = nullptr;
        IRI::ClassVirtualTable *table = nullptr;
        TypeHelper::Placement pointer;
        std::vector<SubObject> stack;
        std::string name;
        std::string catchInfo;
        std::string typeInfo;
    };
    struct Options {
        bool commonUninitialized = false;
        bool generateAllInline = false;
        int32_t inlineMode = 0;
        int32_t maxInlineDepth = 8;
        int32_t maxInlineRecursion = 1;
        int32_t maxNamedStringLength = 256;
        bool debugInfo = true;
        bool exceptions = true;
        bool rtti = true;
    };

    // Keeps the references (the caller keeps ownership and keeps them alive until the generator
    // is destroyed) and creates its compilation unit in the chunk pool.
    HighCodeGenerator(IRI::TTT *tree, MMF::ChunkPool &pool, Mangler &mangler,
                      ICI::InstGenerator &generator, ICI::ProcessorSpecific &processor,
                      PragmaHandler &pragmas, const Options &options);
    HighCodeGenerator(const HighCodeGenerator &) = delete;
    HighCodeGenerator &operator=(const HighCodeGenerator &) = delete;
    ~HighCodeGenerator();

    // Lowers the tree once and answers the unit (never null); a second call answers the same
    // unit. A fatal condition throws the tree's Fatal.
    ICI::CompilationUnit *generate();
    ICI::CompilationUnit *getCompileUnit() const { return unit_; }

    // The steps of generate.
    void generateFunction(NodeIterator node);
    void generateData(NodeIterator node, bool flag);
    // Generates what the unit refers to and has a definition for (variables, used inline
    // functions) until nothing new appears; true when something was generated.
    bool generatePending();
    void declareExternal();

    // Global data objects.
    void doGenerateData(NodeIterator definition, IRI::SmallObject *object, bool flag);
    ICI::VariableBind determineVarBinding(IRI::SmallObject *object) const;
    ICI::Variable *createStringVariable(const std::string &contents, int space, bool narrow);
    ICI::Variable *createStringVariable(NodeIterator node, int space);
    // A wide, 16- or 32-bit string literal: one element per unit of the literal's width.
    ICI::Variable *createUnitStringVariable(NodeIterator node, int space);
    ICI::Variable *createCompoundLiteral(NodeIterator node);
    ICI::Variable *addTemporaryVariable(IRI::TypeElem *type);
    // The constant of a pointer to member (made once per pair); with no member, the null
    // constant of data or function members.
    ICI::Variable *addPtrMemb(IRI::SmallObject *member, IRI::SmallObject *second,
                              IRI::TypeElem *type);
    ICI::Variable *addNullPtrMemb(IRI::TypeElem *type);
    // The type-information record of a type, and the catch information exception matching
    // reads; made once per type of the unit.
    ICI::Variable *addTypeInfo(IRI::TypeElem *type);
    ICI::Variable *addCatchType(IRI::TypeElem *type);
    // The class-information record of a class: its virtual tables (each led by its run-time
    // type record when rtti is on); offsets receives the class's virtual-table pointers.
    ICI::Variable *addClassInfo(IRI::SmallObject *cls, const VTableOffsets **offsets);
    int addClassInfo(int offset, int virtualBase, int virtualBasePointer, int objectOffset,
                     int size, int &slotIndex, bool sharesPointer, IRI::SmallObject *cls,
                     AddClassInfoParam &parameter, int access);
    // Appends the slots of a range of virtual-table entries; answers their total size.
    int outputVTablePart(const IRI::VTEntry *first, const IRI::VTEntry *last,
                         AddClassInfoParam &parameter);
    // The adjustor stubs the virtual tables name, in the order they were first requested.
    const std::vector<StubInfo> &stubs() const { return stubs_; }
    // Generates the stubs and the vector forms of destructors after every function.
    void generatrStub();

    // Shared with the static initialisers and the debug entries.
    AllTTT &tree() { return tree_; }
    TypeHelper &typeHelper() { return *typeHelper_; }
    Mangler &mangler() { return mangler_; }
    ICI::ProcessorSpecific &processor() { return processor_; }
    ICI::InstGenerator &instGenerator() { return instGenerator_; }
    MMF::ChunkPool &chunkPool() { return pool_; }
    // Storage for what lives as long as the generator.
    MMF::Arena &arena() { return *arena_; }
    const Options &options() const { return options_; }
    DebugGenerator *debugGenerator() const { return debug_; }
    PragmaHandler &pragmaHandler() { return pragmas_; }
    CreationOrderMap<IRI::SmallObject *, ICI::Variable *> &variables() { return variables_; }
    CreationOrderMap<IRI::SmallObject *, ICI::Function *> &functions() { return functions_; }
    // The variable of each static object defined inside a function, shared by every copy of
    // its function's body.
    CreationOrderMap<IRI::SmallObject *, ICI::Variable *> &localStatics() { return localStatics_; }
    // The size rating of each function whose calls were considered for inline expansion, so
    // that a body is rated once however many calls it has.
    std::map<IRI::SmallObject *, int> &inlineRatings() { return inlineRatings_; }
    // Whether each such function defines a static that needs a guarded first pass.
    std::map<IRI::SmallObject *, bool> &inlineGuardedStatics() { return inlineGuarded_; }
    // The destructors whose vector form is needed, those whose subobject form is (the
    // destruction of a base that a constructor had built), and the classes' value-initialisation
    // patterns.
    CreationOrderMap<IRI::SmallObject *, bool> &vectorDtorClasses() { return vectorDtors_; }
    CreationOrderMap<IRI::SmallObject *, bool> &subobjectDtorClasses() { return subobjectDtors_; }
    CreationOrderMap<IRI::SmallObject *, ICI::Variable *> &valueInitPatterns() {
        return valueInitPatterns_;
    }

private:
    // The function generator's work: a function definition, and the dynamic initialisation and
    // destruction of globals that need code. Built with the function generator.
    void runFunctionGenerator(IRI::SmallObject *object, NodeIterator definition);

public:
    void addInitGlobalVariable(ICI::Variable *variable, IRI::SmallObject *object,
                               NodeIterator definition, IRI::TypeElem *type,
                               IRI::SmallObject *constructor, IRI::TypeElem *referenceType,
                               ICI::Variable *temporary, bool flag);
    void addDestroyGlobalVariable(ICI::Variable *variable, IRI::SmallObject *object,
                                  NodeIterator definition, IRI::TypeElem *type,
                                  IRI::SmallObject *destructor);
    // Declares a name of the run-time library as an external reference of the unit, once.
    void addRuntimeExternal(RuntimeName name, int platformData);

private:
    void finishInitGlobalVariables();
    // A class type as the type of its real class, with its qualifiers; other types unchanged.
    IRI::TypeElem *realType(IRI::TypeElem *type);
    // The elements of an unqualified class's catch record; answers its size.
    int classCatchElements(IRI::SmallObject *cls, std::vector<ICI::InitElement> &elements,
                           int space);
    // The tree's class std::type_info.
    IRI::SmallObject *typeInfoClass();
    // The initialisation generator of a core, made on first use.
    FunctionGenerator &initGenerator(int space);
    struct InitGeneratorDelete {
        void operator()(FunctionGenerator *generator) const;
    };

    // A global variable entered into the unit's table, stamped with the section and space.
    ICI::Variable *newGlobal(const std::string &name, ICI::VariableBind bind, int size,
                             int alignment, int space, bool stamp);
    int spaceOf(IRI::TypeElem *type, bool elementOfArray) const;

    MMF::ChunkPool &pool_;
    Mangler &mangler_;
    ICI::InstGenerator &instGenerator_;
    ICI::ProcessorSpecific &processor_;
    ICI::CompilationUnit *unit_;
    Options options_;
    PragmaHandler &pragmas_;
    bool generated_ = false;
    AllTTT tree_;
    std::unique_ptr<TypeHelper> typeHelper_;
    DebugGenerator *debug_ = nullptr;
    std::unique_ptr<MMF::Arena> arena_;
    CreationOrderMap<IRI::SmallObject *, ICI::Variable *> variables_;
    CreationOrderMap<IRI::SmallObject *, ICI::Function *> functions_;
    std::map<std::string, ICI::Variable *> strings_;
    std::map<std::string, ICI::Variable *> wideStrings_;
    std::map<std::pair<std::string, int>, ICI::Variable *> unitStrings_;
    CreationOrderMap<IRI::Node *, ICI::Variable *> compoundLiterals_;
    // One flag per processor core: its global initialisation function is open.
    std::vector<bool> initGenerators_;
    std::vector<std::unique_ptr<FunctionGenerator, InitGeneratorDelete>> initFunctionGenerators_;
    std::set<std::string> runtimeExternals_;
    std::map<IRI::TypeElem *, ICI::Variable *> typeInfos_;
    std::map<IRI::TypeElem *, ICI::Variable *> catchInfos_;
    std::set<std::string> declaredClassInfos_;
    // The run-time type record of one virtual table of a class-information build.
    std::string addRuntimeTypeRecord(int offset, int virtualBase, AddClassInfoParam &parameter);
    CreationOrderMap<IRI::SmallObject *, std::pair<ICI::Variable *, VTableOffsets *>> classInfos_;
    std::deque<VTableOffsets> vtableOffsetLists_;
    std::vector<StubInfo> stubs_;
    std::map<std::pair<IRI::SmallObject *, IRI::SmallObject *>, ICI::Variable *> ptrMembs_;
    IRI::SmallObject *typeInfoClass_ = nullptr;
    CreationOrderMap<IRI::SmallObject *, bool> vectorDtors_;
    CreationOrderMap<IRI::SmallObject *, bool> subobjectDtors_;
    CreationOrderMap<IRI::SmallObject *, ICI::Variable *> valueInitPatterns_;
    CreationOrderMap<IRI::SmallObject *, ICI::Variable *> localStatics_;
    std::map<IRI::SmallObject *, int> inlineRatings_;
    std::map<IRI::SmallObject *, bool> inlineGuarded_;
};

} // namespace QOR::HCG
