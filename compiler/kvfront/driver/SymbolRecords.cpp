// Symbol records and data labels.
//
// The symbol table is written once, after the parse: the run-time support symbols first, then a
// walk of the file scope that descends into classes, namespaces and defined functions (whose
// blocks hold their local extern declarations and classes). Every symbol is written in its
// assembler form, so a symbol record names exactly the label that defines it; a local static,
// labelled "L%d" like a string literal, has none.

#include "compiler/kvfront/driver/SymbolRecords.h"

#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <cstring>
#include <string>

namespace kvfront {

DataDefinition DataContext{};

namespace {

// The run-time support that every unit declares, under the names that the predefined names
// hold: the first four carry their assembler form already, the two routines of dynamic_cast are
// written with one more underscore whatever -Xuscore says.
struct FixedSymbol {
    int32_t symbolClass;
    Pn name;
    bool extraUnderscore;
};
constexpr FixedSymbol fixedSymbols[] = {
    {SymbolFunction, Pn::PureVirtual, false}, {SymbolFunction, Pn::UnwindFor, false},
    {SymbolData, Pn::DtorChain, false},       {SymbolData, Pn::TypeInfoVtbl, false},
    {SymbolFunction, Pn::DynamicCast, true},  {SymbolFunction, Pn::ThrowBadCast, true},
};

// Static data members that stand for the class's own tables and its companions.
constexpr const char *tableMemberNames[] = {
    "FICT", "_vtbl", "_vbase", "_vtbl__for", "_vbase__for", "__vtbl__elem__", "__vbase__elem__"};

bool isTableMember(const char *name) {
    for (const char *table : tableMemberNames)
        if (std::strcmp(name, table) == 0)
            return true;
    return false;
}

// An external variable that its block does not hold under its name is one of the run time's,
// which the unit only refers to.
bool isRuntimeVariable(Object o, Block block) {
    return getStorage(o) == 4 && LookupInTree(block, getObjName(o)) != o;
}

// A local static is defined under a fresh local label ("L%d", as a string literal is), which
// no symbol record declares.
bool isLocalStatic(Object o, Block block) {
    Object owner = blockOwner(block);
    return getStorage(o) == 3 && owner != nullptr && objKind(owner) == 6;
}

void variableSymbol(Object o, const char *name, Block block) {
    int32_t storage = getStorage(o);
    // A template's parameters (hidden once the template is declared) are no data.
    if (storage == 1 || storage == 2 || std::strcmp(name, "FICT") == 0 ||
        isRuntimeVariable(o, block) || o[4] != 0 || isLocalStatic(o, block))
        return;
    const char *symbol = objKind(o) == 2 ? ConstantName(o) : getModName(o);
    bool local = storage == 3 || InUnnamedNamespace(o);
    if (symbol != nullptr)
        PutSymbol(local ? SymbolStaticData : SymbolData, LabelName(symbol));
}

// A class template's own static members are no data: its instances' are.
void staticMemberSymbol(Object o, const char *name) {
    Object owner = getOwner(o);
    if (getStorage(o) != 3 || getObjNode(o) == nullptr || isTableMember(name) ||
        (owner != nullptr && getTmplPar(owner) != nullptr))
        return;
    if (const char *symbol = getModName(o))
        PutSymbol(SymbolData, symbol);
}

void functionSymbol(Object o, const char *name) {
    if (getForward(o) != 0 || getTmplPar(o) != nullptr ||
        (objKind(o) == 6 && std::strcmp(name, "main") == 0))
        return;
    // A static member function is external, as every member function is.
    bool internal = getStorage(o) == 3 && objKind(o) != 7;
    PutFunctionSymbol(o, internal || getInline(o) != 0 || InUnnamedNamespace(o));
    if (objKind(o) == 6)
        PutBlockSymbols(getBlock(o));
}

void objectSymbols(Object o, Block block) {
    const char *name = getName(o);
    if (name == nullptr)
        return;
    switch (objKind(o)) {
    case 1:
    case 2:
        variableSymbol(o, name, block);
        break;
    case 3:
        staticMemberSymbol(o, name);
        break;
    case 6:
    case 7:
    case 8:
        functionSymbol(o, name);
        break;
    case 9:
    case 17:
        // A block is walked from its own class or namespace only: a namespace alias shares the
        // block of the namespace it names, and the copy of a friend class in a function's block
        // the block of the class.
        if (blockOwner(getBlock(o)) == o)
            PutBlockSymbols(getBlock(o));
        break;
    default:
        break;
    }
}

// The number of elements of an array type, its dimensions multiplied.
int32_t elementCount(TypeChain type) {
    int32_t count = 1;
    while (type != nullptr && SkipCV(&type) == tpArray) {
        count *= static_cast<int32_t>(type[1]);
        NextTypeElem(&type);
    }
    return count;
}

bool needsArrayHeader(const DataDefinition &d) {
    TypeChain type = d.type;
    return type != nullptr && SkipCV(&type) == tpArray && HasDefinedClassFunction(d.object);
}

char *commonBlockName(DataDefinition &d) {
    std::string name = NextCommonBlockName();
    if (d.function != d.lastCommonFunction) {
        d.lastCommonFunction = d.function;
        d.commonCounter = 0;
    }
    ++d.commonCounter;
    return SaveString(name.c_str());
}

char *labelText(DataDefinition &d) {
    const char *name = d.name != nullptr ? d.name : "";
    if (d.function == nullptr) {
        if (d.objectKind == 3 && d.storageMode == 3) {
            const char *modName = getModName(d.object);
            return SaveString(modName != nullptr ? modName : name);
        }
        return LabelName(name);
    }
    if (d.commonBlock)
        return commonBlockName(d);
    if (d.storageMode != 3)
        return LabelName(name);
    return NewLabelName();
}

} // namespace

void PutSymbolTable() {
    for (const FixedSymbol &symbol : fixedSymbols) {
        std::string name = symbol.extraUnderscore ? "_" : "";
        PutSymbol(symbol.symbolClass, (name + PredefinedName(symbol.name)->text).c_str());
    }
    PutBlockSymbols(getBlock(DisplayScope(0)));
}

void PutBlockSymbols(Block block) {
    if (block == nullptr)
        return;
    Object owner = blockOwner(block);
    int32_t first =
        owner != nullptr && objKind(owner) == 9 ? static_cast<int32_t>(getObjUByte(owner, 36)) : 0;
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = first; i < count; ++i)
        if (Object o = GiveObject(i, block))
            objectSymbols(o, block);
}

std::string NextCommonBlockName() {
    const DataDefinition &d = DataContext;
    int32_t counter = d.function != d.lastCommonFunction ? 0 : d.commonCounter;
    const char *function = d.function != nullptr ? getModName(d.function) : nullptr;
    return std::string(function != nullptr ? function : "") + "__" + std::to_string(counter);
}

void PutFunctionSymbol(Object function, bool local) {
    if (const char *name = getModName(function))
        PutSymbol(local ? SymbolLocalFunction : SymbolFunction, name);
}

void PutStaticSymbol(const char *name) { PutSymbol(SymbolStaticData, name); }

char *PutDataLabel(bool withoutInitialiser, int32_t alignmentBits) {
    DataDefinition &d = DataContext;
    int32_t words = AlignLcm(alignmentBits > 0 ? alignmentBits : 32, 32) / 32;
    char *label = labelText(d);
    bool external = d.storageMode == 4;
    if (external && d.initializer == nullptr)
        return label;
    int32_t header = !external && needsArrayHeader(d) ? elementCount(d.type) : 0;
    bool initialised = external || header != 0 || !withoutInitialiser;
    PutDirectiveB(initialised ? 3 : 4);
    if (d.function == nullptr && !(d.storageMode == 3 && d.objectKind != 3))
        PutDirectiveTextB(24, label);
    PutAlignB(words);
    if (header != 0) {
        // The count stands two words before the first element, which keeps the alignment.
        int32_t padding = (words - 2 % words) % words;
        if (padding != 0)
            PutDirectiveNumberB(16, padding);
        PutWordB(std::to_string(header).c_str());
        PutDirectiveNumberB(16, 1);
    }
    if (!d.commonBlock)
        PutLabelDef(label);
    return label;
}

} // namespace kvfront
