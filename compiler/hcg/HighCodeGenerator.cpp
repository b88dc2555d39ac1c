// The generator's driver and the unit's global data objects: variables of data definitions,
// string literals shared by contents, compound literals and nameless temporaries.

#include "compiler/hcg/HighCodeGenerator.h"

#include "compiler/hcg/DebugGenerator.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/hcg/StaticInit.h"
#include "compiler/ici/ProcessorSpecific.h"

#include <algorithm>
#include <cstring>

namespace QOR::HCG {

using IRI::Node;
using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// Turns the program tree into a compilation unit. generate walks the top-level nodes, then repeats
// generatePending until a pass produces nothing, closes the initialisation functions and declares
// what is left as external. The maps functions_ and variables_ drive this: an entry whose second
// part is null has been referred to but not generated. doGenerateData lays out one variable, with
// a static image where the value can be evaluated and a request to a core's initialisation
// function where it cannot. Strings and compound literals become variables through newGlobal and
// are kept in tables for reuse.
bool isNull(NodeIterator n) { return static_cast<Node *>(n) == nullptr; }

// The bytes of a string literal's record: a 32-bit length, then the bytes.
std::string literalBytes(NodeIterator node) {
    const char *record = static_cast<const char *>(node.semantic());
    uint32_t length = 0;
    // Copying the length avoids any demand on the record's alignment. The string is built from
    // pointer and length, so zero bytes inside the literal are kept.
    if (record != nullptr)
        std::memcpy(&length, record, 4);
    return record != nullptr ? std::string(record + 4, length) : std::string();
}

} // namespace

HighCodeGenerator::HighCodeGenerator(IRI::TTT *tree, MMF::ChunkPool &pool, Mangler &mangler,
                                     ICI::InstGenerator &generator,
                                     ICI::ProcessorSpecific &processor, PragmaHandler &pragmas,
                                     const Options &options)
    : pool_(pool), mangler_(mangler), instGenerator_(generator), processor_(processor),
      unit_(ICI::CompilationUnit::CreateCU(pool)), options_(options), pragmas_(pragmas),
      tree_(tree) {
    typeHelper_ = std::make_unique<TypeHelper>(tree_, processor_, mangler_);
    arena_ = std::make_unique<MMF::Arena>(pool_);
    unit_->getDebugInfo()->setFileTable(tree->getFileNames());
    if (options_.debugInfo)
        debug_ = new (*arena_) DebugGenerator(this);
    // At least one flag exists even when the tree reports no kernels, because an out-of-range
    // space falls back to index 0.
    initGenerators_.assign(std::size_t(tree->nKernel() < 1 ? 1 : tree->nKernel()), false);
}

HighCodeGenerator::~HighCodeGenerator() = default;

ICI::CompilationUnit *HighCodeGenerator::generate() {
    if (generated_)
        return unit_;
    generated_ = true;
    Node *root = tree_.getTTT()->getRoot();
    for (NodeIterator node(root != nullptr ? root->down : nullptr); !isNull(node); node.down()) {
        switch (node.tag()) {
        case IRI::N_FUN_BODY:
        case IRI::N_CTOR:
        case IRI::N_DESTRUCTOR:
            generateFunction(node);
            break;
        case IRI::N_DATUM:
            generateData(node, false);
            break;
        case IRI::N_PRAGMA:
            pragmas_.handleGlobalPragma(node);
            break;
        default:
            break;
        }
    }
    // Everything the unit refers to and defines is generated before the initialisation
    // functions close and the externals are declared, so that nothing generated later needs a
    // closed function or names a function never generated.
    while (generatePending()) {
    }
    // The stubs may refer to functions or data not met before, so the pending work is drained once
    // more after them.
    generatrStub();
    while (generatePending()) {
    }
    finishInitGlobalVariables();
    // Comes last because a null entry is read here as defined elsewhere; earlier it could still be
    // waiting for generatePending.
    declareExternal();
    return unit_;
}

void HighCodeGenerator::generateFunction(NodeIterator node) {
    SmallObject *object = node.semanticObject();
    if (object == nullptr)
        return;
    if (tree_.getObMode(object) == IRI::ObFunMemb && tree_.isTrivial(object))
        return;
    // Inline functions wait until something refers to them; generatePending then finds their null
    // entry and generates them.
    if (!options_.generateAllInline && tree_.getInline(object))
        return;
    if (tree_.isInnerFunction(object))
        return;
    runFunctionGenerator(object, node);
}

void HighCodeGenerator::generateData(NodeIterator node, bool) {
    SmallObject *object = node.semanticObject();
    if (object == nullptr)
        return;
    // A static constant gets just a debug record here; no storage is laid out for it from its
    // definition.
    if (tree_.getObMode(object) == IRI::ObCnst && tree_.getStorage(object) == IRI::ST_STATIC) {
        if (debug_ != nullptr) {
            SmallObject *owner = tree_.getMembOwner(object);
            debug_->addConst(object, owner != nullptr ? debug_->addObject(owner) : nullptr,
                             mangler_.mangle(object));
        }
        return;
    }
    doGenerateData(node, object, false);
}

// Returns whether it generated something, so the caller can repeat it until a pass finds nothing.
// Generating an entry has to fill its second part, as doGenerateData does through
// variables_[object]; otherwise the loop in generate would not end.
bool HighCodeGenerator::generatePending() {
    bool generated = false;
    if (!options_.generateAllInline) {
        // Generating a function can add entries while the loop runs, so it goes by index and reads
        // the size afresh each time.
        for (std::size_t i = 0; i < functions_.size(); ++i) {
            auto &entry = functions_.at(i);
            if (entry.second != nullptr)
                continue;
            auto *definition = static_cast<Node *>(tree_.getObBackRef(entry.first));
            if (definition == nullptr)
                continue;
            runFunctionGenerator(entry.first, NodeIterator(definition));
            generated = true;
        }
    }
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        auto entry = variables_.at(i);
        if (entry.second != nullptr)
            continue;
        auto *definition = static_cast<Node *>(tree_.getObBackRef(entry.first));
        if (definition == nullptr || definition->tag != IRI::N_DATUM)
            continue;
        doGenerateData(NodeIterator(definition), entry.first, false);
        generated = true;
    }
    return generated;
}

void HighCodeGenerator::declareExternal() {
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        auto entry = variables_.at(i);
        if (entry.second == nullptr)
            unit_->addExternRefs(
                ICI::ExternalReference(mangler_.mangle(entry.first), false,
                                       typeHelper_->getMemSpec(tree_.getType(entry.first))));
    }
    for (std::size_t i = 0; i < functions_.size(); ++i) {
        auto entry = functions_.at(i);
        if (entry.second == nullptr)
            unit_->addExternRefs(
                ICI::ExternalReference(mangler_.mangle(entry.first), true,
                                       typeHelper_->getMemSpec(tree_.getType(entry.first))));
    }
}

// Common storage is for objects that need neither an image nor construction: with the option on,
// int n; becomes common, while int n = 1; and an object with a non-trivial constructor become
// global.
ICI::VariableBind HighCodeGenerator::determineVarBinding(SmallObject *object) const {
    switch (tree_.getStorage(object)) {
    case IRI::ST_EXTERN:
    case IRI::ST_NAMESPACE_DEFINITION: {
        if (!options_.commonUninitialized || tree_.getInit(object) != nullptr)
            return ICI::vbGlobal;
        auto *definition = static_cast<Node *>(tree_.getObBackRef(object));
        auto *constructor =
            definition != nullptr ? static_cast<SmallObject *>(definition->reserve) : nullptr;
        return constructor == nullptr || tree_.isTrivial(constructor) ? ICI::vbCommon
                                                                      : ICI::vbGlobal;
    }
    case IRI::ST_STATIC: {
        SmallObject *owner = tree_.getMembOwner(object);
        // A member of a class instance is made by every unit that uses it, unless it is an
        // explicit specialisation, which has one definition.
        if (tree_.getObMode(object) == IRI::ObVarMemb)
            return owner != nullptr && tree_.isClassByTemplate(owner) && !tree_.getExplSpec(object)
                       ? ICI::vbWeak
                       : ICI::vbGlobal;
        // A class's named constant is laid out by every unit that takes its address, as one
        // object of the program.
        if (tree_.getObMode(object) == IRI::ObCnst && owner != nullptr &&
            tree_.getObMode(owner) == IRI::ObClass)
            return ICI::vbWeak;
        return ICI::vbStatic;
    }
    default:
        return ICI::vbNone;
    }
}

int HighCodeGenerator::spaceOf(TypeElem *type, bool elementOfArray) const {
    if (elementOfArray && type != nullptr && tree_.NUM(type, true) == IRI::TT_ARRAY)
        return typeHelper_->getMemSpec(tree_.nextCode(type, true, true));
    return typeHelper_->getMemSpec(type);
}

// Makes the variable but does not enter it in the unit's table; the callers here do that
// themselves. Without the stamp the space is ignored.
ICI::Variable *HighCodeGenerator::newGlobal(const std::string &name, ICI::VariableBind bind,
                                            int size, int alignment, int space, bool stamp) {
    MMF::Arena &arena = unit_->getArena();
    auto *variable = new (arena) ICI::Variable(arena, name, bind, size, alignment);
    if (stamp) {
        updatePlatformData(variable);
        variable->setPlatformData(uint32_t(space));
    }
    return variable;
}

// Works in three stages: create and register the variable, decide whether its value can be a
// static image, then ask the initialisation function for whatever remains. dynamic means that
// start-up code must set the value; otherType means that a reference's temporary differs in type
// from what the reference names, or comes from a conversion function.
void HighCodeGenerator::doGenerateData(NodeIterator definition, SmallObject *object, bool flag) {
    TypeElem *t = tree_.getType(object);
    int space = spaceOf(t, true);
    TypeHelper::Placement p = typeHelper_->getPlacement(t, space);
    // An explicit alignment can raise the natural one but not lower it: 4 with a request for 16
    // gives 16, with a request for 2 it stays 4.
    p.alignment = std::max(p.alignment, tree_.getExplicitAlignment(object));
    int size = p.size;
    if (tree_.getObMode(object) == IRI::ObVar)
        size += int(tree_.getVarExtraSize(object));
    ICI::VariableBind bind = determineVarBinding(object);
    std::string name = tree_.getObIdent(object) != nullptr
                           ? mangler_.mangle(object)
                           : unit_->createNewLabel() + "__temporary__";
    ICI::Variable *variable = newGlobal(name, bind, size, p.alignment, space, true);
    variable->setRegister(p.registerCandidate);
    variable->setVolatile(tree_.isVolat(t));
    IRI::TypeTag tag = tree_.NUM(t, true);
    variable->setPointer(tag == IRI::TT_POINTER || tag == IRI::TT_REFERENCE ||
                         tag == IRI::TT_RREFERENCE);
    variable->setArray(tag == IRI::TT_ARRAY);
    unit_->globalVarTable()->newVariable(variable);
    // Entered before the initialiser is evaluated, so that an initialiser referring to the object
    // finds this variable, and generatePending regards the object as done.
    variables_[object] = variable;
    if (debug_ != nullptr && tree_.getObMode(object) != IRI::ObVarMemb)
        debug_->addVariable(object, tree_.getMembOwner(object), name, 0, variable);

    // A named constant declared in its class and never defined outside it has no definition
    // node; its value is all its image needs.
    auto *constructor =
        isNull(definition) ? nullptr : static_cast<SmallObject *>(definition.reserve());
    bool dynamic = false;
    TypeElem *referenceType = nullptr;
    ICI::Variable *temporary = nullptr;
    bool otherType = false;
    if (tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE) {
        // The constructor is passed by address, so this call may replace it. A null result means
        // that no temporary is made for the reference.
        referenceType = typeHelper_->determineRefTemporaryType(definition.first(), &constructor);
        if (referenceType != nullptr) {
            referenceType = tree_.delQuals(referenceType);
            temporary = addTemporaryVariable(referenceType);
            // Qualifiers are ignored in the comparison: an int temporary under const int & matches
            // and can be bound in the image, while a temporary of class D under const B & makes
            // the initialisation dynamic.
            if (!tree_.eqTypesTTT(referenceType, tree_.delQuals(tree_.skipRefs(t))) ||
                typeHelper_->isConversionFunctionTemporary(definition.first()))
                dynamic = otherType = true;
        }
    }
    if (constructor != nullptr) {
        // A trivial constructor has nothing to run, so it is dropped and the object is treated as
        // having none. Any other makes a non-reference object dynamic unless the node to the right
        // carries a semantic value.
        if (tree_.isTrivial(constructor)) {
            constructor = nullptr;
        } else if (referenceType == nullptr) {
            NodeIterator right = definition.getRight();
            dynamic = isNull(right) || right.semantic() == nullptr;
        }
    }
    TypeElem *e = referenceType != nullptr ? referenceType : t;
    TypeElem *innermost = e;
    // The element type decides about classes and destructors, whatever the number of dimensions: T
    // a[2][3] is examined as T.
    while (innermost != nullptr && tree_.NUM(innermost, true) == IRI::TT_ARRAY)
        innermost = tree_.nextCode(innermost, true, true);
    bool isClass = innermost != nullptr && tree_.NUM(innermost, true) == IRI::TT_CLASS;
    SmallObject *destructor = isClass ? typeHelper_->destructable(innermost, nullptr) : nullptr;

    bool hasInitialiser = (!isNull(definition) && !isNull(definition.getRight())) ||
                          tree_.getObMode(object) == IRI::ObCnst ||
                          (innermost != nullptr && tree_.NUM(innermost, true) == IRI::TT_PTRMEMB);
    // Common variables carry no image. A class object is given one even when it is dynamic,
    // whereas other types go through the evaluator when they have an initialiser and are not
    // dynamic already.
    if (bind != ICI::vbCommon && (isClass || (!dynamic && hasInitialiser))) {
        // The image is built in place. After a failure a reference keeps what was built; for
        // anything else it is dropped, and a class object gets its zero image instead.
        const std::size_t held = variable->getInit().size();
        try {
            StaticInit evaluator(this, variable, nullptr, dynamic);
            evaluator.init(object, temporary, e, NodeIterator(), nullptr);
            // Not reached when init throws. An object with a destructor is not marked constant
            // even if its type is const, since the destructor may write to it.
            variable->setConst(destructor == nullptr && tree_.isConstEx(t));
        } catch (const StaticInit::EvaluateExplicitError &) {
            dynamic = true;
            if (referenceType == nullptr)
                variable->truncateInit(held);
            if (isClass && referenceType == nullptr) {
                StaticInit second(this, variable, nullptr, true);
                second.init(object, temporary, e, NodeIterator(), nullptr);
            } else if (isClass) {
                // Lays out the temporary's zero image; the reference's own elements are kept.
                StaticInit::Elements zero;
                StaticInit second(this, zero, nullptr, true);
                second.init(object, temporary, e, NodeIterator(), nullptr);
            }
        }
    }
    if (dynamic || destructor != nullptr) {
        // Uses the same fallback to index 0 as initGenerator, so the flag and the generator agree
        // on the core.
        initGenerators_[std::size_t(space) < initGenerators_.size() ? std::size_t(space) : 0] =
            true;
        if (dynamic) {
            // With a temporary of the referenced type, the reference keeps what its image holds
            // and the temporary alone is initialised. In the other cases the variable itself is
            // the target, and the temporary, if there is one, is passed along.
            if (temporary == nullptr || otherType)
                addInitGlobalVariable(variable, object, definition, t, constructor, referenceType,
                                      temporary, flag);
            else
                addInitGlobalVariable(temporary, object, definition.first(), referenceType,
                                      constructor, nullptr, nullptr, flag);
        }
        // Comes after the initialisation request, so the destructor is registered behind the code
        // that constructs the object. For a reference, the object to destroy is its temporary.
        if (destructor != nullptr && !otherType)
            addDestroyGlobalVariable(temporary != nullptr ? temporary : variable, object,
                                     definition, t, destructor);
    }
}

ICI::Variable *HighCodeGenerator::createStringVariable(const std::string &contents, int space,
                                                       bool narrow) {
    // Narrow and wide strings have separate tables, because equal bytes would otherwise return a
    // variable of the wrong element type.
    std::map<std::string, ICI::Variable *> &table = narrow ? strings_ : wideStrings_;
    auto found = table.find(contents);
    if (found != table.end())
        return found->second;
    int n = int(contents.size());
    TypeElem *element = typeHelper_->fundamental(narrow ? IRI::TP_CHAR : IRI::TP_WCHAR);
    TypeElem *type = tree_.addArray(element, n);
    TypeHelper::Placement p = typeHelper_->getPlacement(type, space);
    std::string name;
    ICI::VariableBind bind;
    // Short strings get a name spelled from their bytes and weak binding, so equal literals of
    // different units can become one object at link time: the bytes of Hi give __str__4869. Longer
    // ones would need unwieldy names, so they get a private label and are shared within the unit.
    if (n <= options_.maxNamedStringLength) {
        static const char digits[] = "0123456789abcdef";
        name = narrow ? "__str__" : "__wstr__";
        for (char c : contents) {
            // The cast keeps bytes above 127 from becoming negative indices: 0xe9 gives 14 and 9,
            // hence e9.
            auto u = static_cast<unsigned char>(c);
            name += digits[u >> 4];
            name += digits[u & 15];
        }
        bind = ICI::vbWeak;
    } else {
        name = unit_->createNewLabel() + (narrow ? "__str" : "__wstr");
        bind = ICI::vbStatic;
    }
    ICI::Variable *variable = newGlobal(name, bind, p.size, p.alignment, space, true);
    variable->setRegister(false);
    unit_->globalVarTable()->newVariable(variable);
    TypeHelper::TypeSpec s = typeHelper_->getTypeSpec(element, space);
    std::vector<ICI::InitElement> image{
        ICI::InitElement(contents, s.type, s.spec, narrow ? ICI::ikString : ICI::ikWString)};
    variable->setInit(image);
    variable->setConst(true);
    table.emplace(contents, variable);
    return variable;
}

ICI::Variable *HighCodeGenerator::createStringVariable(NodeIterator node, int space) {
    if (node.tag() != IRI::N_STRING)
        return createUnitStringVariable(node, space);
    return createStringVariable(literalBytes(node), space, true);
}

ICI::Variable *HighCodeGenerator::createUnitStringVariable(NodeIterator node, int space) {
    std::string contents = literalBytes(node);
    // A wide literal's units are 32-bit words, as wchar_t is; its strings are kept apart from the
    // char32_t ones, whose element type differs.
    const bool wide = node.tag() == IRI::N_WSTRING;
    int width = node.tag() == IRI::N_STRING16 ? 2 : 4;
    // The sign separates kinds of equal width: the key holds -4 for wide, 4 for char32_t and 2 for
    // char16_t.
    auto key = std::make_pair(contents, wide ? -width : width);
    auto found = unitStrings_.find(key);
    if (found != unitStrings_.end())
        return found->second;
    int units = int(contents.size()) / width;
    TypeElem *element = typeHelper_->fundamental(wide         ? IRI::TP_WCHAR
                                                 : width == 2 ? IRI::TP_CHAR16
                                                              : IRI::TP_CHAR32);
    TypeHelper::Placement p = typeHelper_->getPlacement(tree_.addArray(element, units), space);
    ICI::Variable *variable = newGlobal(unit_->createNewLabel() + (wide         ? "__wstr"
                                                                   : width == 2 ? "__str16"
                                                                                : "__str32"),
                                        ICI::vbStatic, p.size, p.alignment, space, true);
    variable->setRegister(false);
    unit_->globalVarTable()->newVariable(variable);
    TypeHelper::TypeSpec s = typeHelper_->getTypeSpec(element, space);
    std::vector<ICI::InitElement> image;
    for (int i = 0; i < units; ++i) {
        // Cleared first because a 16-bit unit fills just two of the four bytes; on a little-endian
        // host the bytes 41 00 (hexadecimal) then read as 65.
        uint32_t unit = 0;
        std::memcpy(&unit, contents.data() + std::size_t(i * width), std::size_t(width));
        image.emplace_back(std::to_string(unit), s.type, s.spec, ICI::ikData);
    }
    variable->setInit(image);
    variable->setConst(true);
    unitStrings_.emplace(key, variable);
    return variable;
}

ICI::Variable *HighCodeGenerator::createCompoundLiteral(NodeIterator node) {
    // The node is the key, so a literal reached again yields the same object, while two literals
    // of equal contents stay apart.
    if (compoundLiterals_.contains(node))
        return compoundLiterals_[node];
    // A literal of class type is handed on as a reference to its object.
    TypeElem *t = tree_.skipRefs(node.type());
    int space = typeHelper_->getMemSpec(t);
    TypeHelper::Placement p = typeHelper_->getPlacement(t, space);
    ICI::Variable *variable = newGlobal(unit_->createNewLabel() + "__cmpd", ICI::vbStatic, p.size,
                                        p.alignment, space, true);
    variable->setRegister(false);
    unit_->globalVarTable()->newVariable(variable);
    StaticInit::Elements elements;
    StaticInit evaluator(this, elements, nullptr, false);
    if (tree_.NUM(t, true) == IRI::TT_ARRAY)
        evaluator.initArray(node.first(), t, nullptr);
    else if (tree_.NUM(t, true) == IRI::TT_CLASS)
        evaluator.initClass(node.first(), t, true, nullptr);
    StaticInit::moveInto(variable, elements);
    compoundLiterals_[node] = variable;
    return variable;
}

ICI::Variable *HighCodeGenerator::addNullPtrMemb(TypeElem *type) {
    TypeElem *member = tree_.nextCode(type, true, true);
    // The pointer carries a flag, not an object: 1 for a member function, 0 for a data member. It
    // must not be dereferenced.
    auto *function = reinterpret_cast<SmallObject *>(
        uintptr_t(member != nullptr && tree_.grpFUNC(member) ? 1 : 0));
    return addPtrMemb(nullptr, function, type);
}

// Each call makes a new unit-private variable under a fresh label; nothing is shared between
// calls. It is left unstamped.
ICI::Variable *HighCodeGenerator::addTemporaryVariable(TypeElem *type) {
    TypeHelper::Placement p = typeHelper_->getPlacement(type, typeHelper_->getMemSpec(type));
    ICI::Variable *variable = newGlobal(unit_->createNewLabel() + "__temporary__", ICI::vbStatic,
                                        p.size, p.alignment, 0, false);
    unit_->globalVarTable()->newVariable(variable);
    return variable;
}

} // namespace QOR::HCG
