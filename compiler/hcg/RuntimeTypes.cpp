// The constant records of types that the run-time library reads: the type information of a type
// (what typeid answers) and the catch information that exception matching compares. Each is a
// weak global of the unit, made once per type.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/hcg/SectionStamp.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/TypeElem.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

namespace {

// The first object of the kind and name in a scope table.
SmallObject *findInScope(AllTTT &tree, IRI::BlockTables *scope, IRI::ObModeE kind,
                         const char *name) {
    if (scope == nullptr)
        return nullptr;
    int size = int(tree.giveBlockSize(scope));
    for (int i = 0; i < size; ++i) {
        SmallObject *object = tree.giveObjectByNum(i, scope);
        const char *ident = object != nullptr ? tree.getObIdent(object) : nullptr;
        if (ident != nullptr && tree.getObMode(object) == kind && std::strcmp(ident, name) == 0)
            return object;
    }
    return nullptr;
}

} // namespace

TypeElem *HighCodeGenerator::realType(TypeElem *type) {
    if (type == nullptr || tree_.NUM(type, true) != IRI::TT_CLASS)
        return type;
    SmallObject *real = tree_.getClassReal(tree_.OBJ(type));
    return real != nullptr ? static_cast<TypeElem *>(IRI::getClassType(real)) : type;
}

SmallObject *HighCodeGenerator::typeInfoClass() {
    if (typeInfoClass_ != nullptr)
        return typeInfoClass_;
    SmallObject *std = findInScope(tree_, tree_.getTTT()->getRootBlock(), IRI::ObNamsp, "std");
    SmallObject *found = std != nullptr
                             ? findInScope(tree_, tree_.getBlock(std), IRI::ObClass, "type_info")
                             : nullptr;
    if (found == nullptr)
        throw std::logic_error("type information without the class std::type_info");
    typeInfoClass_ = tree_.getClassReal(found);
    if (typeInfoClass_ == nullptr)
        typeInfoClass_ = found;
    return typeInfoClass_;
}

int HighCodeGenerator::classCatchElements(SmallObject *cls, std::vector<ICI::InitElement> &elements,
                                          int space) {
    TypeElem *wordType = typeHelper_->fundamental(IRI::TP_UINT);
    TypeHelper::TypeSpec wordSpec = typeHelper_->getTypeSpec(wordType, space);
    int word = typeHelper_->getPlacement(wordType, space).size;
    int pointer =
        typeHelper_->getPlacement(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)), space).size;
    int charBit = typeHelper_->getCharBit(0);
    // Every base reachable from the class, once: the non-virtual ones depth first, then the
    // virtual ones; only the unambiguous, publicly accessible ones can catch.
    std::vector<SmallObject *> bases;
    auto seen = [&](SmallObject *b) {
        for (SmallObject *x : bases)
            if (x == b)
                return true;
        return false;
    };
    std::function<void(SmallObject *)> collect;
    // The bases of a list of entries, each followed by its own non-virtual bases.
    auto collectEntries = [&](IRI::BaseClassEntry *e) {
        for (; e != nullptr; e = e->next) {
            if (!seen(e->base))
                bases.push_back(e->base);
            collect(e->base);
        }
    };
    collect = [&](SmallObject *c) {
        IRI::ClassRepresentation *repr = tree_.giveRepr(c);
        collectEntries(repr != nullptr ? repr->directBases : nullptr);
    };
    collect(cls);
    IRI::ClassRepresentation *repr = tree_.giveRepr(cls);
    collectEntries(repr != nullptr ? repr->virtualBases : nullptr);
    auto number = [&](int value) {
        elements.emplace_back(std::to_string(value), wordSpec.type, wordSpec.spec, ICI::ikData);
    };
    number(32);
    std::size_t countAt = elements.size();
    number(0);
    int count = 0;
    for (SmallObject *base : bases) {
        IRI::BDHashElem *record = tree_.findBaseDerived(base, cls);
        if (record == nullptr || tree_.checkClassUnambigous(cls, base, 0, 0) != 1 ||
            tree_.intCheckClassPublic(cls, base) >= 4)
            continue;
        bool virtualPath = record->vbPtrOffset != -1;
        int offset = (virtualPath ? record->nonVirtualOffset : record->staticOffset) / charBit;
        int through = virtualPath ? record->vbPtrOffset / charBit : -1;
        elements.emplace_back("0", 10, 0, ICI::ikReference,
                              addCatchType(IRI::getClassType(base))->getName(), true);
        number(offset);
        number(through);
        ++count;
    }
    auto counted = elements.begin();
    std::advance(counted, countAt);
    *counted = ICI::InitElement(std::to_string(count), wordSpec.type, wordSpec.spec, ICI::ikData);
    return 2 * word + count * (pointer + 2 * word);
}

ICI::Variable *HighCodeGenerator::addTypeInfo(TypeElem *type) {
    type = realType(type);
    auto found = typeInfos_.find(type);
    if (found != typeInfos_.end())
        return found->second;
    int space = typeHelper_->getMemSpec(type);
    std::string classInfo =
        "_" + mangler_.mangle(typeInfoClass()) + (options_.rtti ? "__class_rinfo" : "__class_info");
    if (declaredClassInfos_.insert(classInfo).second)
        unit_->addExternRefs(ICI::ExternalReference(classInfo, false, space));

    std::string text = tree_.verbalizeType(type, true, false);
    TypeElem *charType = typeHelper_->fundamental(IRI::TP_CHAR);
    TypeHelper::Placement pointer =
        typeHelper_->getPlacement(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)), space);
    int charSize = typeHelper_->getPlacement(charType, space).size;
    TypeHelper::TypeSpec charSpec = typeHelper_->getTypeSpec(charType, space);
    std::string name = "__" + typeHelper_->getMangledTypeName(type) + "__type_info";
    ICI::Variable *variable =
        newGlobal(name, ICI::vbWeak, pointer.size + int(text.size() + 1) * charSize,
                  pointer.alignment, space, true);
    std::vector<ICI::InitElement> elements;
    elements.emplace_back("0", 10, 0, ICI::ikReference, classInfo, true);
    elements.emplace_back(text, charSpec.type, charSpec.spec, ICI::ikString, "", false);
    variable->setInit(elements);
    variable->setConst(true);
    variable->setRegister(false);
    unit_->globalVarTable()->newVariable(variable);
    typeInfos_.emplace(type, variable);
    return variable;
}

ICI::Variable *HighCodeGenerator::addCatchType(TypeElem *type) {
    type = realType(type);
    auto found = catchInfos_.find(type);
    if (found != catchInfos_.end())
        return found->second;
    int space = typeHelper_->getMemSpec(type);
    TypeElem *wordType = typeHelper_->fundamental(IRI::TP_UINT);
    TypeHelper::Placement word = typeHelper_->getPlacement(wordType, space);
    TypeHelper::TypeSpec wordSpec = typeHelper_->getTypeSpec(wordType, space);
    TypeHelper::Placement pointer =
        typeHelper_->getPlacement(tree_.addPtr(typeHelper_->fundamental(IRI::TP_VOID)), space);

    // Made before its elements, so that a record that refers to itself ends.
    std::string name = "__" + typeHelper_->getMangledTypeName(type) + "__catch_info";
    MMF::Arena &arena = unit_->getArena();
    auto *variable = new (arena) ICI::Variable(arena, name, ICI::vbWeak, 0, word.alignment);
    variable->setRegister(false);
    unit_->globalVarTable()->newVariable(variable);
    catchInfos_.emplace(type, variable);

    std::vector<ICI::InitElement> elements;
    auto flags = [&](unsigned value) {
        elements.emplace_back(std::to_string(value), wordSpec.type, wordSpec.spec, ICI::ikData);
    };
    auto address = [&](TypeElem *of) {
        elements.emplace_back("0", 10, 0, ICI::ikReference, addCatchType(of)->getName(), true);
    };
    unsigned qualifiers = (tree_.isConst(type) ? 2u : 0u) | (tree_.isVolat(type) ? 4u : 0u);
    int size = 0;
    switch (tree_.NUM(type, true)) {
    case IRI::TT_FUND:
    case IRI::TT_ARRAY:
    case IRI::TT_FUNC:
    case IRI::TT_ENUM:
    case IRI::TT_PTRMEMB: {
        unsigned kind = 0;
        if (tree_.NUM(type, true) == IRI::TT_PTRMEMB) {
            TypeElem *member = tree_.nextCode(type, true, true);
            kind = member != nullptr && tree_.grpFUNC(member) ? 256u : 128u;
        } else if (tree_.grpNULLPTR(type)) {
            kind = 64u;
        }
        flags(1u | qualifiers | kind);
        size = word.size;
        if (qualifiers != 0) {
            address(tree_.delQuals(type));
            size += pointer.size;
        }
        break;
    }
    case IRI::TT_POINTER:
    case IRI::TT_REFERENCE:
    case IRI::TT_RREFERENCE:
        flags((tree_.NUM(type, true) == IRI::TT_POINTER ? 16u : 8u) | qualifiers);
        address(tree_.nextCode(type, true, true));
        size = word.size + pointer.size;
        break;
    case IRI::TT_CLASS:
        if (qualifiers != 0) {
            flags(qualifiers);
            address(tree_.delQuals(type));
            size = word.size + pointer.size;
            break;
        }
        size = classCatchElements(tree_.OBJ(type), elements, space);
        break;
    default:
        break;
    }
    variable->setInit(elements);
    variable->setSize(size);
    variable->setConst(true);
    updatePlatformData(variable);
    return variable;
}

} // namespace QOR::HCG
