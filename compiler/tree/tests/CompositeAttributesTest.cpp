// Tests of the by-kind accessors and object predicates: every row answers through its family,
// kinds without a row answer quietly or fail, and the hand-written rules hold.

#include "compiler/tree/CompositeAttributes.h"

#include "compiler/tree/BlockTables.h"
#include "compiler/tree/ObjectLayout.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace QOR::IRI {
namespace {

using testing::TreeTest;

class CompositeAttributesTest : public TreeTest {};

// A by-kind accessor pair seen through raw words: a flag as 0 or 1, a number in the low 32 bits,
// a pointer as its address.
template <class T> AttrWord raw(T v) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<AttrWord>(v);
    else
        return AttrWord(uint32_t(v));
}
template <class T> T cooked(AttrWord w) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(w);
    else if constexpr (std::is_same_v<T, bool>)
        return w != 0;
    else
        return T(uint32_t(w));
}

struct ByKindRow {
    const char *accessor;
    AttrWord (*get)(SmallObject *);
    void (*set)(SmallObject *, AttrWord);                // null for a getter without setter
    AttrWord value;                                      // fits the narrowest field of the row
    std::vector<std::pair<ObModeE, const char *>> kinds; // the kinds with it, and their attribute
};

#define KV_ROW(acc, T)                                                                             \
#acc, [](SmallObject *                                                                         \
             o) { return raw(get##acc(o)); }, [](SmallObject * o,                                  \
                                                 AttrWord v) { set##acc(o, cooked<T>(v)); }
#define KV_GETTER_ROW(acc) #acc, [](SmallObject * o) { return raw(get##acc(o)); }, nullptr

const AttributeLayout *findLayout(ObModeE kind, const char *name) {
    for (std::size_t i = 0; i < attributeLayoutSize; ++i)
        if (attributeLayout[i].kind == kind && std::strcmp(attributeLayout[i].name, name) == 0)
            return &attributeLayout[i];
    return nullptr;
}

bool untouched(const SmallObject *o) {
    for (AttrWord w : o->words)
        if (w != 0)
            return false;
    return o->ext == nullptr;
}

const AttrWord PTR = 0x1230; // never followed by these accessors

const std::vector<ByKindRow> &byKindRows() {
    static const std::vector<ByKindRow> rows = {
        {KV_ROW(Generated, bool),
         1,
         {{ObVar, "Generated"},
          {ObVarMemb, "Generated"},
          {ObFun, "Generated"},
          {ObFunMemb, "Generated"},
          {ObFunConv, "Generated"}}},
        {KV_ROW(Added, bool),
         1,
         {{ObFun, "Added"},
          {ObFunMemb, "Added"},
          {ObFunConv, "Added"},
          {ObClass, "Added"},
          {ObCmpd, "Added"},
          {ObNamsp, "Added"}}},
        {KV_ROW(InitProc, bool),
         1,
         {{ObVar, "InitProc"}, {ObCnst, "InitProc"}, {ObVarMemb, "InitProc"}}},
        {KV_ROW(InnerDefs, bool), 1, {{ObVar, "HasInnerDefs"}, {ObVarMemb, "HasInnerDefs"}}},
        {KV_ROW(Ncall, int), 300, {{ObFun, "Ncall"}, {ObFunMemb, "Ncall"}, {ObFunConv, "Ncall"}}},
        {KV_ROW(Friends, int),
         300,
         {{ObFun, "Friends"}, {ObFunMemb, "Friends"}, {ObFunConv, "Friends"}}},
        {KV_ROW(Pack, bool),
         1,
         {{ObVar, "Pack"},
          {ObCnst, "Pack"},
          {ObFormPar, "Pack"},
          {ObTypedef, "Pack"},
          {ObBaseStub, "Pack"}}},
        {KV_ROW(Auto, bool), 1, {{ObVar, "Auto"}, {ObCnst, "Auto"}, {ObVarMemb, "Auto"}}},
        {KV_ROW(Thread, bool), 1, {{ObVar, "Thread"}, {ObCnst, "Thread"}}},
        {KV_ROW(InitMode, InitializerTag),
         IT_PARENTHESISED,
         {{ObVar, "InitMode"}, {ObVarMemb, "InitMode"}}},
        {KV_ROW(CarriesDependency, bool),
         1,
         {{ObFormPar, "CarriesDependency"},
          {ObFun, "CarriesDependency"},
          {ObFunMemb, "CarriesDependency"},
          {ObFunConv, "CarriesDependency"}}},
        {KV_ROW(Overrider, bool), 1, {{ObFunMemb, "Overrider"}, {ObFunConv, "Overrider"}}},
        {KV_ROW(Lambda, bool), 1, {{ObFunMemb, "Lambda"}, {ObClass, "Lambda"}}},
        {KV_GETTER_ROW(FromInner), 1, {{ObFun, "FromInner"}, {ObClass, "FromInner"}}},
        {KV_GETTER_ROW(CtorDtor), 2, {{ObFunMemb, "CtorDtor"}}},
        {KV_ROW(FMAttr, unsigned), 0xA5, {{ObFunMemb, "FMAttr"}, {ObFunConv, "FMAttr"}}},
        {KV_ROW(FAttr, unsigned),
         5,
         {{ObFun, "FAttr"}, {ObFunMemb, "FAttr"}, {ObFunConv, "FAttr"}}},
        {KV_ROW(MaxBlockNesting, int),
         7,
         {{ObFun, "MaxBlockNesting"},
          {ObFunMemb, "MaxBlockNesting"},
          {ObFunConv, "MaxBlockNesting"}}},
        {KV_ROW(FrameSizeVM, int),
         40,
         {{ObFun, "FrameSizeVM"}, {ObFunMemb, "FrameSizeVM"}, {ObFunConv, "FrameSizeVM"}}},
        {KV_ROW(DspRoot, bool),
         1,
         {{ObFun, "DspRoot"},
          {ObFunMemb, "DspRoot"},
          {ObFunConv, "DspRoot"},
          {ObClass, "DspRoot"}}},
        {KV_ROW(ExplInstDecl, bool),
         1,
         {{ObCnst, "ExplInstDecl"},
          {ObVarMemb, "ExplInstDecl"},
          {ObFun, "ExplInstDecl"},
          {ObFunMemb, "ExplInstDecl"},
          {ObFunConv, "ExplInstDecl"},
          {ObClass, "ExplInstDecl"}}},
        {KV_ROW(ExplSpec, bool),
         1,
         {{ObVarMemb, "ExplSpec"},
          {ObFun, "ExplSpec"},
          {ObFunMemb, "ExplSpec"},
          {ObFunConv, "ExplSpec"},
          {ObClass, "ExplSpec"}}},
        {KV_ROW(HasAsm, bool),
         1,
         {{ObFun, "HasAsm"}, {ObFunMemb, "HasAsm"}, {ObFunConv, "HasAsm"}}},
        {KV_ROW(BImport, bool),
         1,
         {{ObFun, "BImport"}, {ObFunMemb, "BImport"}, {ObFunConv, "BImport"}, {ObClass, nullptr}}},
        {KV_ROW(BExport, bool),
         1,
         {{ObFun, "BExport"}, {ObFunMemb, "BExport"}, {ObFunConv, "BExport"}, {ObClass, nullptr}}},
        {KV_ROW(TmplInfo, SmallObject *),
         PTR,
         {{ObFun, "TmplInfo"},
          {ObFunMemb, "TmplInfo"},
          {ObFunConv, "TmplInfo"},
          {ObClass, "TmplInfo"}}},
        {KV_GETTER_ROW(TmplOrigin),
         PTR,
         {{ObCnst, "TmplOrigin"},
          {ObVarMemb, "TmplOrigin"},
          {ObBitField, "TmplOrigin"},
          {ObClass, "TmplOrigin"},
          {ObAcc, "TmplOrigin"},
          {ObMou, "TmplOrigin"}}},
        {KV_ROW(Exceptions, Node *),
         PTR,
         {{ObFun, "Exceptions"}, {ObFunMemb, "Exceptions"}, {ObFunConv, "Exceptions"}}},
        {KV_ROW(IndexVM, int),
         9,
         {{ObVar, "IndexVM"},
          {ObCnst, "IndexVM"},
          {ObVarMemb, "IndexVM"},
          {ObBitField, "IndexVM"},
          {ObFormPar, "IndexVM"},
          {ObClass, "IndexVM"}}},
        {KV_ROW(DebugNode, Node *),
         PTR,
         {{ObClass, "DebugNode"}, {ObTypedef, "DebugNode"}, {ObEnum, "DebugNode"}}},
        {KV_ROW(InnerOffset, int), 12, {{ObVarMemb, "InnerOffset"}, {ObBitField, "InnerOffset"}}},
        {KV_ROW(Offset, int),
         12,
         {{ObVar, "Offset"},
          {ObCnst, "Offset"},
          {ObVarMemb, "Offset"},
          {ObBitField, "Offset"},
          {ObFormPar, "Offset"}}},
        {KV_ROW(PrevType, TypeElem *), PTR, {{ObVar, "PrevType"}, {ObCnst, "PrevType"}}},
        {KV_ROW(InstList, void *), PTR, {{ObVarMemb, "InstList"}, {ObFormPar, "InstList"}}},
        {KV_ROW(CValue, char *), PTR, {{ObVar, "CValue"}, {ObVarMemb, "CValue"}}},
        {KV_ROW(DspList, void *), PTR, {{ObCmpd, "DspList"}, {ObNamsp, "DspList"}}},
        {KV_ROW(DspRootList, void *), PTR, {{ObCmpd, "DspRootList"}, {ObNamsp, "DspRootList"}}},
        {KV_ROW(ExtraSize, unsigned), 24, {{ObVar, "ExtraSize"}, {ObVarMemb, "ExtraSize"}}},
        {KV_ROW(DefaultValue, Node *), PTR, {{ObVar, "DefaultValue"}, {ObCnst, "DefaultValue"}}},
    };
    return rows;
}

#undef KV_ROW
#undef KV_GETTER_ROW

// Every kind: the kinds with the attribute store the value where their family keeps it; the
// others answer 0, false or null, and the setter leaves them untouched.
TEST_F(CompositeAttributesTest, ByKindTable) {
    for (const ByKindRow &row : byKindRows()) {
        for (unsigned k = 0; k < OB_MODE_COUNT; ++k) {
            auto kind = ObModeE(k);
            SCOPED_TRACE(std::string(row.accessor) + " on kind " + std::to_string(k));
            SmallObject *o = makeObject(kind);
            const char *attr = nullptr;
            bool has = false;
            for (auto &[withKind, name] : row.kinds)
                if (withKind == kind) {
                    has = true;
                    attr = name;
                }
            if (!has) {
                EXPECT_EQ(row.get(o), 0u);
                if (row.set != nullptr) {
                    row.set(o, row.value);
                    EXPECT_TRUE(untouched(o));
                }
                continue;
            }
            const AttributeLayout *layout = attr != nullptr ? findLayout(kind, attr) : nullptr;
            ASSERT_TRUE(attr == nullptr || layout != nullptr);
            if (row.set != nullptr)
                row.set(o, row.value);
            else if (layout->set != nullptr)
                layout->set(o, row.value);
            else
                o->words[layout->word] = row.value; // a read-only whole word
            EXPECT_EQ(row.get(o), row.value);
            if (layout != nullptr && layout->get != nullptr) {
                EXPECT_EQ(layout->get(o), row.value);
            }
        }
    }
}

// The rows whose other kinds do not answer plainly 0.
TEST_F(CompositeAttributesTest, ByKindSpecialAnswers) {
    // A class keeps import and export as bits 128 and 64 of its attribute set.
    SmallObject *cls = makeObject(ObClass);
    setClassAttr(cls, 1);
    setBImport(cls, true);
    EXPECT_EQ(getClassAttr(cls), 129u);
    setBExport(cls, true);
    setBImport(cls, false);
    EXPECT_EQ(getClassAttr(cls), 65u);
    EXPECT_TRUE(getBExport(cls));
    EXPECT_FALSE(getBImport(cls));

    // Nesting depth and frame size share the external-name word of a function.
    for (ObModeE kind : {ObFun, ObFunMemb, ObFunConv}) {
        SmallObject *fn = makeObject(kind);
        setMaxBlockNesting(fn, 0xFFFF);
        setFrameSizeVM(fn, 0x1234);
        EXPECT_EQ(getMaxBlockNesting(fn), 0xFFFF);
        EXPECT_EQ(getFrameSizeVM(fn), 0x1234);
    }

    // An anonymous-union member lies at its union's offset plus its own.
    SmallObject *un = makeObject(ObVarMemb);
    setVarMembOffset(un, 8);
    setVarMembInnerOffset(un, 2);
    SmallObject *member = makeObject(ObBitField);
    setBitFieldOffset(member, 4);
    setBitFieldInnerOffset(member, 1);
    SmallObject *mou = makeObject(ObMou);
    setMouObject(mou, un);
    setMouMember(mou, member);
    EXPECT_EQ(getOffset(mou), 12);
    EXPECT_EQ(getInnerOffset(mou), 3);
    SmallObject *outer = makeObject(ObMou); // a union inside an anonymous union
    setMouObject(outer, un);
    setMouMember(outer, mou);
    EXPECT_EQ(getOffset(outer), 20);
    setMouObject(mou, nullptr);
    EXPECT_EQ(getOffset(mou), 4);
    setMouMember(mou, nullptr); // not yet bound: no type, no crash
    EXPECT_EQ(getType(mou), nullptr);
}

TEST_F(CompositeAttributesTest, AttributeSetsAndPredicates) {
    SmallObject *fn = makeObject(ObFun);
    setFunAttribute(fn, 4, true);
    setFunAttribute(fn, 1, true);
    setFunAttribute(fn, 4, false);
    EXPECT_EQ(getFunFAttr(fn), 1u);
    EXPECT_TRUE(getFunAttribute(fn, 1));
    EXPECT_FALSE(getFunAttribute(fn, 4));
    SmallObject *conv = makeObject(ObFunConv);
    setFunMembAttribute(conv, 0x80, true);
    EXPECT_EQ(getFunConvFMAttr(conv), 0x80u);
    EXPECT_TRUE(getFunMembAttribute(conv, 0x80));
    EXPECT_EQ(getFunConvFAttr(conv), 0u);

    SmallObject *cls = makeObject(ObClass);
    incClassNumBase(cls);
    incClassNumBase(cls);
    EXPECT_EQ(getClassNumBase(cls), 2);

    SmallObject *ctor = makeObject(ObFunMemb);
    EXPECT_FALSE(isForwardingCtor(ctor));
    setFunMembNoCtorInits(ctor, true);
    EXPECT_TRUE(isForwardingCtor(ctor));

    SmallObject *trivial = makeObject(ObFunMemb);
    setFunMembTrivial(trivial, true);
    SmallObject *var = makeObject(ObVar);
    struct {
        SmallObject *o;
        bool trivial;
    } cases[] = {{nullptr, true}, {trivial, true}, {ctor, false}, {var, false}};
    for (auto &c : cases) {
        EXPECT_EQ(isTrivial(c.o), c.trivial);
        EXPECT_EQ(getNonTrivial(c.o), c.trivial ? nullptr : c.o);
    }

    TypeElem *classT = createClassType(cls);
    setClassType(cls, classT);
    setTypeSize(classT, 24);
    EXPECT_EQ(getClassSize(cls), 24);
    EXPECT_EQ(getClassSize(makeObject(ObClass)), 0);
}

TEST_F(CompositeAttributesTest, FunctionTypeQuestions) {
    TypeElem *intT = tree().getFundamentalTypes()[TP_INT];
    Btype pars[] = {intT, addPack(intT, 0)};
    TypeElem *variadicC =
        addFunType(1, intT, pars, nullptr, true, false, false, LK_C, 0, RQ_NONE, nullptr);
    TypeElem *packed =
        addFunType(2, intT, pars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE, nullptr);

    SmallObject *f = makeObject(ObFun);
    setFunType(f, variadicC);
    SmallObject *m = makeObject(ObFunMemb);
    setFunMembType(m, packed);
    EXPECT_TRUE(getEllipsis(f));
    EXPECT_FALSE(hasPack(f));
    EXPECT_TRUE(getFunExternC(f));
    EXPECT_FALSE(getEllipsis(m));
    EXPECT_TRUE(hasPack(m));
    EXPECT_FALSE(getFunExternC(m));

    // Without a function type, or of another kind, nothing holds.
    SmallObject *bare = makeObject(ObFunConv);
    EXPECT_FALSE(getEllipsis(bare));
    EXPECT_FALSE(hasPack(bare));
    EXPECT_FALSE(getFunExternC(bare));
    SmallObject *var = makeObject(ObVar);
    setVarType(var, variadicC);
    EXPECT_FALSE(getEllipsis(var));
    EXPECT_FALSE(hasPack(var));

    // A header's parameters follow it in its block.
    BlockTables *block = CreateBlockTables(f, false);
    ReserveObject(block, ObVar);
    SmallObject *header = ReserveObject(block, ObTemplPars);
    setTemplParsOwnBlock(header, block);
    setTemplParsOwnInd(header, 1);
    SmallObject *typePar = ReserveObject(block, ObTypedef);
    SmallObject *valuePar = ReserveObject(block, ObCnst);
    setTemplParsNumPars(header, 2);
    EXPECT_FALSE(hasPack(header));
    setTypedefPack(typePar, true);
    EXPECT_TRUE(hasPack(header));
    setTypedefPack(typePar, false);
    setCnstPack(valuePar, true);
    EXPECT_TRUE(hasPack(header));
    setTemplParsNumPars(header, 1);
    EXPECT_FALSE(hasPack(header));
    setTemplParsNumPars(header, 5); // a count beyond the block reads what is there
    EXPECT_TRUE(hasPack(header));
}

// Only automatic variables, local statics and parameters are marked.
TEST_F(CompositeAttributesTest, LocalUse) {
    SmallObject *ns = makeObject(ObNamsp);
    SmallObject *cls = makeObject(ObClass);
    SmallObject *fn = makeObject(ObFun);
    struct {
        ObModeE kind;
        StorageE storage;
        SmallObject *owner;
        bool marked;
    } cases[] = {
        {ObVar, ST_AUTO, nullptr, true},    {ObCnst, ST_AUTO, fn, true},
        {ObVar, ST_STATIC, fn, true},       {ObCnst, ST_STATIC, fn, true},
        {ObVar, ST_STATIC, ns, false},      {ObVar, ST_STATIC, cls, false},
        {ObVar, ST_STATIC, nullptr, false}, {ObVar, ST_EXTERN, fn, false},
        {ObVar, ST_REGISTER, fn, false},    {ObFormPar, ST_NONE, nullptr, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(int(c.kind) * 100 + int(c.storage));
        SmallObject *o = makeObject(c.kind);
        setStorage(o, c.storage);
        if (c.owner != nullptr)
            setMembOwner(o, c.owner);
        setLocalUsed(o, true);
        EXPECT_EQ(getUsed(o), c.marked);
    }
    SmallObject *memb = makeObject(ObVarMemb);
    setLocalUsed(memb, true);
    EXPECT_FALSE(getUsed(memb));
}

TEST_F(CompositeAttributesTest, ByKindAnswers) {
    TypeElem *intT = tree().getFundamentalTypes()[TP_INT];
    TypeElem *charT = tree().getFundamentalTypes()[TP_CHAR];
    SmallObject *var = makeObject(ObVar);
    setVarType(var, intT);
    SmallObject *acc = makeObject(ObAcc);
    setAccType(acc, charT);
    EXPECT_EQ(getType(acc), charT);
    setAccOrigin(acc, var);
    EXPECT_EQ(getType(acc), intT);
    EXPECT_EQ(getType(makeObject(ObUndefined)), nullptr);

    EXPECT_EQ(getStorage(makeObject(ObBitField)), ST_MEMBER);
    EXPECT_EQ(getStorage(acc), ST_REFERENCE);
    EXPECT_EQ(getStorage(makeObject(ObClass)), ST_NONE);
    EXPECT_EQ(getIndexVT(var), -1);

    SmallObject *cls = makeObject(ObClass);
    setForward(cls, 2);
    EXPECT_FALSE(getForward(cls));
    setForward(cls, 3);
    EXPECT_TRUE(getForward(cls));
    EXPECT_TRUE(getForward(var)); // not defined
}

TEST_F(CompositeAttributesTest, RejectedFunctionsReadAsTheirAcceptedKind) {
    SmallObject *memb = makeObject(ObFunMemb);
    BlockTables *block = CreateBlockTables(memb, false);
    setFunMembLocals(memb, block);
    setObMode(memb, ObRejectedFunMemb);
    EXPECT_EQ(getBlock(memb), block);
    EXPECT_EQ(memb->kind, ObRejectedFunMemb);

    SmallObject *fn = makeObject(ObFun);
    SmallObject *other = makeObject(ObFun);
    setFunSuspended(fn, other);
    char name[] = "f_ext";
    setFunModName(fn, name);
    setObMode(fn, ObRejectedFun);
    EXPECT_EQ(getSuspended(fn), other);
    EXPECT_EQ(fn->kind, ObRejectedFun);
    char changed[] = "g";
    setModName(fn, changed);
    EXPECT_STREQ(getModName(fn), "f_ext");
    EXPECT_EQ(fn->kind, ObRejectedFun);
}

// A definition rejected as a redeclaration still has its body read: the block made for it stays.
TEST_F(CompositeAttributesTest, ARejectedFunctionKeepsTheBlockMadeForIt) {
    SmallObject *fn = makeObject(ObFun);
    setObMode(fn, ObRejectedFun);
    BlockTables *block = InitFunction(fn, 0, nullptr);
    EXPECT_EQ(getBlock(fn), block);
    EXPECT_EQ(fn->kind, ObRejectedFun);
    setObMode(fn, ObFun);
    EXPECT_EQ(getFunLocals(fn), block);
}

TEST_F(CompositeAttributesTest, UsedOwnersAndAlignment) {
    SmallObject *pure = makeObject(ObFunMemb);
    setFunMembUsed(pure, true);
    setFunMembPureVirtual(pure, true);
    EXPECT_FALSE(getUsed(pure));
    SmallObject *virt = makeObject(ObFunMemb);
    setFunMembMode(virt, ST_VIRTUAL);
    EXPECT_TRUE(getUsed(virt));

    SmallObject *cls = makeObject(ObClass);
    SmallObject *en = makeObject(ObEnum);
    setEnumOwner(en, cls);
    SmallObject *enumerator = makeObject(ObEnumConst);
    setEnumConstEnum(enumerator, en);
    EXPECT_EQ(getMembOwner(enumerator), cls);
    setEnumScoped(en, true);
    EXPECT_EQ(getMembOwner(enumerator), en);

    Node *out = node(N_DATUM);
    EXPECT_EQ(getExplicitAlignment(cls, &out), 0);
    EXPECT_EQ(out, nullptr);
    Node *align = node(N_ALIGNAS);
    Reserve(align) = reinterpret_cast<void *>(intptr_t(16));
    setObUsAttr(cls, list(N_LIST, {node(N_ATTRIBUTE), align}));
    EXPECT_EQ(getExplicitAlignment(cls, &out), 16);
    EXPECT_EQ(out, align);
}

TEST_F(CompositeAttributesTest, TreeContainers) {
    TTTSmallSet<SmallObject *> set;
    SmallObject *a = makeObject(ObVar);
    SmallObject *b = makeObject(ObVar);
    EXPECT_TRUE(set.insert(a).second);
    EXPECT_TRUE(set.insert(b).second);
    auto again = set.insert(a);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first, set.begin());
    EXPECT_EQ(set.size(), 2u);

    // A vector keeps drawing from the tree it was built in.
    TTTVector<int> v;
    {
        TTT other;
        LockCurrentTTT lock(&other);
        for (int i = 0; i < 1000; ++i)
            v.push_back(i);
    }
    EXPECT_EQ(v.get_allocator(), TTTAllocator<int>(*tree().getAlloc()));
    EXPECT_EQ(v[999], 999);

    PackInfo info;
    EXPECT_FALSE(info.active());
    info.index = -1;
    EXPECT_TRUE(info.active());
    info.setppb(makeObject(ObTypedef), true);
    ASSERT_NE(info.body, nullptr);
    EXPECT_EQ(info.body->kind, EK_TYPES);
    info.desactivate();
    EXPECT_FALSE(info.active());
    EXPECT_NE(info.body, nullptr);
    EXPECT_EQ(PackBody(EK_VALUES, false, 3).elements.size(), 3u);

    auto *vt = new (AllocTTT) ClassVirtualTable();
    EXPECT_TRUE(vt->slots.empty());
    vt->slots.push_back({a, a});
    EXPECT_EQ(vt->slots[0].overrider, a);
}

} // namespace
} // namespace QOR::IRI
