// Fixture trees for the tree-image tests and the tree comparison.

#include "compiler/persist/tests/TreeFixtures.h"

#include "compiler/persist/ImageLayout.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/ConstValues.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TreeDump.h"
#include "compiler/tree/TreeMemory.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/TypesDescription.h"
#include "compiler/tree/tests/TreeHarness.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace QOR::IRI::testing {

void describeTypes(TTT &tree) { describeKernel(tree); }

namespace {

SmallObject *declare(BlockTables *block, ObModeE kind, const char *name) {
    SmallObject *o = ReserveObject(block, kind);
    if (name != nullptr)
        o->ident = find_in_hash(name, true);
    return o;
}

Node *literal(NodeTag tag, const char *text) {
    Node *n = CreateNode(tag);
    n->state = NS_PART_DEFINED;
    n->semantic = PutIdent(text);
    n->ntype = getFundamentalType(tag == N_FLOAT ? TP_DOUBLE : TP_INT);
    return n;
}

Node *sized(NodeTag tag, const char *text) {
    Node *n = CreateNode(tag);
    auto length = uint32_t(std::strlen(text));
    auto *record = static_cast<char *>(Malloc(length + 4));
    std::memcpy(record, &length, 4);
    std::memcpy(record + 4, text, length);
    n->semantic = record;
    return n;
}

Node *dataRef(SmallObject *o, TypeElem *type) {
    Node *n = CreateNode(N_DATA_REF);
    n->state = NS_PTR_TO_TABLE;
    n->semantic = o;
    n->ntype = type;
    n->lValue = true;
    return n;
}

} // namespace

void buildFixture(TTT &tree) {
    LockCurrentTTT lock(&tree);
    tree.setDialect(3);
    tree.setCompatibilityLevel(7);
    addFileName("src/a.cpp");
    addFileName("inc/b.h");
    BlockTables *root = tree.getRootBlock();
    TypeElem *intT = getFundamentalType(TP_INT);
    TypeElem *doubleT = getFundamentalType(TP_DOUBLE);

    // Globals and externs.
    SmallObject *g = declare(root, ObVar, "g");
    setVarType(g, intT);
    setVarStorage(g, ST_NAMESPACE_DEFINITION);
    setVarOffset(g, -12);
    SmallObject *e = declare(root, ObVar, "e");
    setVarType(e, addConst(intT));
    setVarStorage(e, ST_EXTERN);
    SmallObject *c = declare(root, ObCnst, "c");
    setCnstType(c, addConst(doubleT));
    long long value = 0x123456789abcLL;
    setCnstValueInt(c, PlaceForeverX64(&value));
    setCnstStorage(c, ST_NAMESPACE_DEFINITION);
    auto *cvalue = static_cast<char *>(place_forever(4));
    int32_t forty = 40;
    std::memcpy(cvalue, &forty, 4);
    setVarCValue(g, cvalue);

    // A function with a body: a label, a jump, an expression statement and a return.
    Btype pars[1] = {Btype(intT)};
    TypeElem *funT =
        addFunType(1, intT, pars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE, nullptr);
    SmallObject *f = declare(root, ObFun, "f");
    setFunType(f, funT);
    setFunMode(f, ST_NAMESPACE_DEFINITION);
    BlockTables *locals = InitFunction(f, 1, nullptr);
    SmallObject *p = GiveObjectByNum(0, locals);
    p->ident = find_in_hash("p", true);
    setFormParType(p, intT);
    SmallObject *label = declare(locals, ObLabel, "done");
    Node *body = CreateCmpdNode();
    body->reserve = locals;
    FTB::SourcePos pos{1, 10, 3};
    CurrentPosPtr(&pos);
    Node *plus = CreateNode(N_PLUS);
    plus->ntype = intT;
    Node *assign = CreateNode(N_ASSIGN);
    assign->ntype = intT;
    CreateBinTree(assign, dataRef(g, intT),
                  CreateBinTree(plus, dataRef(p, intT), literal(N_INTEGER, "2")));
    AddNode(body, assign);
    Node *labelNode = CreateNode(N_LABEL);
    labelNode->semantic = label;
    setLabelNode(label, labelNode);
    setLabelOwner(label, f);
    Node *jump = CreateNode(N_GOTO);
    jump->state = NS_PTR_TO_TREE;
    jump->semantic = labelNode;
    AddNode(body, jump);
    AddNode(body, labelNode);
    Node *ret = CreateNode(N_RETURN);
    ret->semantic = f;
    AddNode(body, CreateUnTree(ret, dataRef(g, intT)));
    Node *call = CreateNode(N_FUN_CALL);
    call->ntype = intT;
    Node *callee = dataRef(f, funT);
    Node *argument = literal(N_INTEGER, "5");
    Node *arguments = CreateInitList(N_LIST);
    AddListNode(arguments, argument, false);
    CreateBinTree(call, callee, arguments);
    argument->up->reserve = f; // the argument's copy constructor, as an object of the tree
    AddNode(body, call);
    CurrentPosPtr(nullptr);
    setObBackRef(f, body);
    BindNodes(tree.getRoot(), body, 0);

    // A structure with bit-fields and a class derived from it.
    SmallObject *s = declare(root, ObClass, "S");
    setClassMode(s, CM_STRUCT);
    InitClass(s);
    setClassType(s, createClassType(s));
    BlockTables *sBlock = getClassLocals(s);
    SmallObject *m = declare(sBlock, ObVarMemb, "m");
    setVarMembType(m, intT);
    setVarMembOwner(m, s);
    SmallObject *bits = declare(sBlock, ObBitField, "bits");
    setBitFieldType(bits, getFundamentalType(TP_UINT));
    setBitFieldOwner(bits, s);
    setBitFieldExpr(bits, literal(N_INTEGER, "3"));
    SmallObject *d = declare(root, ObClass, "D");
    setClassMode(d, CM_CLASS);
    InitClass(d);
    setClassType(d, createClassType(d));
    setClassNumBase(d, 1);
    SetObjectByNum(0, getClassLocals(d), s);
    auto *repr = static_cast<ClassRepresentation *>(place_forever(sizeof(ClassRepresentation)));
    new (repr) ClassRepresentation();
    auto *entry = static_cast<BaseClassEntry *>(place_forever(sizeof(BaseClassEntry)));
    entry->base = s;
    entry->words[0] = 4;
    entry->words[6] = 9;
    repr->directBases = entry;
    repr->innerSize = 8;
    SetRepr(d, repr);
    add_base_derived(s, d);
    find_base_derived(s, d)->staticOffset = 16;

    // An enumeration with one enumerator.
    SmallObject *en = declare(root, ObEnum, "E");
    TypeElem *enumT = createEnumType(en);
    setEnumType(en, enumT);
    setEnumUnder(en, intT);
    SmallObject *red = declare(root, ObEnumConst, "red");
    setEnumConstType(red, enumT);
    long long one = 1;
    setEnumConstValue(red, PlaceForeverX64(&one));
    setEnumConstEnum(red, en);
    setEnumFirst(en, red);

    // Literals of each kind as a statement list of the root.
    Node *literals = CreateCmpdNode();
    AddNode(literals, literal(N_INTEGER, "42"));
    AddNode(literals, literal(N_FLOAT, "2.5"));
    AddNode(literals, literal(N_BOOL, "true"));
    AddNode(literals, sized(N_STRING, "hi\n"));
    AddNode(literals, sized(N_CHARACTER, "x"));
    // An aggregate initialiser whose elements carry their descriptions and objects.
    Node *aggregate = CreateNode(N_AGGREGATE);
    aggregate->state = NS_PTR_TO_TABLE;
    aggregate->reserve = g;
    CreateTripletTree(aggregate, literal(N_INTEGER, "1"), dataRef(g, intT),
                      literal(N_INTEGER, "3"));
    auto *number = new (AllocTTT) general_type_str();
    number->words[0] = CT_INTEGER;
    number->words[1] = reinterpret_cast<uintptr_t>(PutIdent("1"));
    auto *address = new (AllocTTT) general_type_str();
    address->words[0] = CT_POINTER;
    address->words[1] = GT_BASE_OBJECT;
    address->words[2] = reinterpret_cast<uintptr_t>(g);
    address->words[3] = reinterpret_cast<uintptr_t>(PutIdent("4"));
    auto *member = new (AllocTTT) general_type_str();
    member->words[0] = CT_PTRMEMB;
    member->words[1] = reinterpret_cast<uintptr_t>(s);
    member->words[2] = reinterpret_cast<uintptr_t>(m);
    aggregate->right->semantic = number;
    aggregate->right->reserve = c;
    aggregate->right->right->semantic = address;
    aggregate->right->right->right->semantic = member;
    aggregate->right->right->right->reserve = f;
    AddNode(literals, aggregate);
    // A qualified name that names its object, and one whose word is a plain value.
    Node *named = CreateNode(N_QUAL_NAME);
    named->state = NS_PTR_TO_TABLE;
    named->semantic = g;
    named->reserve = f;
    AddNode(literals, named);
    Node *plain = CreateNode(N_QUAL_NAME);
    plain->state = NS_NOT_DEFINED;
    plain->semantic = reinterpret_cast<void *>(uintptr_t(77));
    AddNode(literals, plain);
    BindNodes(body, literals, 1);

    // Types of every tag, each held by a typedef.
    Node *dim = dataRef(g, intT);
    SmallObject *tp = declare(root, ObTypedef, "T");
    TypeElem *tpT = getTypeType(tp);
    TypeElem *types[] = {
        addPtr(intT),
        addRef(doubleT),
        addRRef(intT),
        addArray(intT, 10),
        addArray(intT, dim),
        enumT,
        getClassType(s),
        funT,
        addPtrMemb(intT, s, nullptr),
        addArrayNewType(intT, literal(N_INTEGER, "4")),
        addArrayPreType(intT, literal(N_INTEGER, "6"), addArray(intT, 6)),
        tpT,
        getNodeType(literal(N_INTEGER, "7")),
        getQualType(literal(N_INTEGER, "8")),
        getInstType(
            tp, 1, new (AllocTTT) TypeElem *[1] { intT }),
        getInstIdType(
            find_in_hash("X", true), 1, new (AllocTTT) TypeElem *[1] { doubleT }),
        getAutoType(tp),
        getDecltypeType(literal(N_INTEGER, "9"), intT),
        getMemSpecType(intT, MS_DSP),
        addRestrict(addPtr(intT)),
        addPack(tpT, 0),
        addPackShift(addPack(tpT, 0), 2),
        getPackElemType(tp, 3),
        addClos(funT),
        addVolat(addConst(intT)),
    };
    int i = 0;
    for (TypeElem *t : types) {
        char name[16];
        std::snprintf(name, sizeof name, "t%d", i++);
        SmallObject *def = declare(root, ObTypedef, name);
        setTypedefType(def, t);
    }
}

void buildLongChain(TTT &tree, int n) {
    LockCurrentTTT lock(&tree);
    Node *block = CreateCmpdNode();
    for (int i = 0; i < n; ++i)
        AddNode(block, CreateNode(N_RETURN));
    BindNodes(tree.getRoot(), block, 0);
}

namespace {

std::string collected;

void collect(int, const char *format, va_list args) {
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    collected += buffer;
}

// Walks two trees in step from their roots: every pair of entities met is compared once.
class Comparison {
public:
    std::string run(TTT &a, TTT &b) {
        node(a.getRoot(), b.getRoot(), "root");
        block(a.getRootBlock(), b.getRootBlock(), "root block");
        while (failure_.empty() && !work_.empty()) {
            auto [kind, x, y, path] = work_.back();
            work_.pop_back();
            if (kind == 0)
                compareNode(static_cast<Node *>(x), static_cast<Node *>(y), path);
            else if (kind == 1)
                compareObject(static_cast<SmallObject *>(x), static_cast<SmallObject *>(y), path);
            else
                compareBlock(static_cast<BlockTables *>(x), static_cast<BlockTables *>(y), path);
        }
        return failure_;
    }

private:
    struct Item {
        int kind;
        void *a;
        void *b;
        std::string path;
    };

    bool pair(const void *x, const void *y, int kind, const std::string &path) {
        if ((x == nullptr) != (y == nullptr)) {
            fail(path + ": one side is null");
            return false;
        }
        if (x == nullptr)
            return false;
        auto [it, fresh] = seen_.emplace(x, y);
        if (!fresh) {
            if (it->second != y)
                fail(path + ": refers elsewhere");
            return false;
        }
        if (kind >= 0)
            work_.push_back({kind, const_cast<void *>(x), const_cast<void *>(y), path});
        return true;
    }
    void node(Node *x, Node *y, const std::string &path) { pair(x, y, 0, path); }
    void object(SmallObject *x, SmallObject *y, const std::string &path) { pair(x, y, 1, path); }
    void block(BlockTables *x, BlockTables *y, const std::string &path) { pair(x, y, 2, path); }
    void fail(const std::string &text) {
        if (failure_.empty())
            failure_ = text;
    }
    template <class T> void same(T x, T y, const std::string &what) {
        if (!(x == y))
            fail(what + " differs");
    }

    void compareNode(Node *x, Node *y, const std::string &path) {
        std::string at =
            "node " + std::to_string(x->number) + " " + NodeName(x) + " (from " + path + ")";
        std::string self = "node " + std::to_string(x->number);
        same(x->tag, y->tag, at + " tag");
        same(x->exType, y->exType, at + " exType");
        node(x->right, y->right, self + ".right");
        node(x->left, y->left, self + ".left");
        node(x->down, y->down, self + ".down");
        same(x->number, y->number, at + " number");
        same(x->pos.line, y->pos.line, at + " line");
        if (x->tag == N_EMPTY) {
            auto *gx = static_cast<general_type_str *>(x->semantic);
            auto *gy = static_cast<general_type_str *>(y->semantic);
            if (gx != nullptr || gy != nullptr)
                same(printGTS(gx), printGTS(gy), at + " element description");
            if (x->reserve != nullptr || y->reserve != nullptr)
                object(static_cast<SmallObject *>(x->reserve),
                       static_cast<SmallObject *>(y->reserve), at + ".reserve");
            return;
        }
        node(x->up, y->up, self + ".up");
        same(x->state, y->state, at + " state");
        same(x->pos.file, y->pos.file, at + " file");
        same(x->pos.line, y->pos.line, at + " line");
        same(x->pos.col, y->pos.col, at + " col");
        same(x->number, y->number, at + " number");
        same(x->lValue, y->lValue, at + " lvalue");
        same(x->xValue, y->xValue, at + " xvalue");
        type(x->ntype, y->ntype, at + ".ntype");
        word(x, x->semantic, y->semantic, semanticRef(x), at + ".semantic");
        word(x, x->reserve, y->reserve, reserveRef(x), at + ".reserve");
    }

    void word(Node *n, void *x, void *y, NodeRef ref, const std::string &at) {
        switch (ref) {
        case NodeRef::Plain:
            same(uint32_t(uintptr_t(x)), uint32_t(uintptr_t(y)), at);
            break;
        case NodeRef::Node:
            node(static_cast<Node *>(x), static_cast<Node *>(y), at);
            break;
        case NodeRef::Object:
            object(static_cast<SmallObject *>(x), static_cast<SmallObject *>(y), at);
            break;
        case NodeRef::Type:
            type(static_cast<TypeElem *>(x), static_cast<TypeElem *>(y), at);
            break;
        case NodeRef::Block:
            block(static_cast<BlockTables *>(x), static_cast<BlockTables *>(y), at);
            break;
        case NodeRef::Ident:
            text(x != nullptr ? static_cast<XSYM *>(x)->text : nullptr,
                 y != nullptr ? static_cast<XSYM *>(y)->text : nullptr, at);
            break;
        case NodeRef::Text:
            text(static_cast<char *>(x), static_cast<char *>(y), at);
            break;
        case NodeRef::Sized: {
            uint32_t lx = 0, ly = 0;
            if (x != nullptr)
                std::memcpy(&lx, x, 4);
            if (y != nullptr)
                std::memcpy(&ly, y, 4);
            same(lx, ly, at + " length");
            if (lx == ly && lx != 0 && std::memcmp(x, y, lx + 4) != 0)
                fail(at + " bytes differ");
            break;
        }
        case NodeRef::Count:
            (void)n;
            break;
        }
    }

    void text(const char *x, const char *y, const std::string &at) {
        if ((x == nullptr) != (y == nullptr) || (x != nullptr && std::strcmp(x, y) != 0))
            fail(at + " text differs");
    }

    void type(TypeElem *rx, TypeElem *ry, const std::string &at) {
        same(uintptr_t(rx) & TYPE_QUAL_BITS, uintptr_t(ry) & TYPE_QUAL_BITS, at + " qualifiers");
        TypeElem *x = typeElement(rx);
        TypeElem *y = typeElement(ry);
        if (!pair(x, y, -1, at))
            return;
        std::string here = at + "<" + std::to_string(x->tag) + ">";
        same(x->tag, y->tag, here + " tag");
        if (x->tag != y->tag)
            return;
        switch (x->tag) {
        case TT_FUND:
            same(static_cast<FundType *>(x)->code, static_cast<FundType *>(y)->code, here);
            break;
        case TT_MODF:
            same(static_cast<ModfType *>(x)->quals, static_cast<ModfType *>(y)->quals, here);
            type(static_cast<ModfType *>(x)->base, static_cast<ModfType *>(y)->base, here);
            break;
        case TT_ENUM:
        case TT_CLASS:
            same(x->hash, y->hash, here + " hash");
            object(x->tag == TT_ENUM ? static_cast<EnumType *>(x)->object
                                     : static_cast<ClassType *>(x)->object,
                   y->tag == TT_ENUM ? static_cast<EnumType *>(y)->object
                                     : static_cast<ClassType *>(y)->object,
                   here);
            break;
        case TT_ARRAY: {
            auto *ax = static_cast<ArrayType *>(x);
            auto *ay = static_cast<ArrayType *>(y);
            same(ax->count, ay->count, here + " count");
            same(ax->flags, ay->flags, here + " flags");
            node(ax->dim, ay->dim, here + ".dim");
            type(ax->base, ay->base, here);
            break;
        }
        case TT_FUNC: {
            auto *fx = static_cast<FuncType *>(x);
            auto *fy = static_cast<FuncType *>(y);
            same(fx->numPars, fy->numPars, here + " parameters");
            same(fx->linkage, fy->linkage, here + " linkage");
            same(fx->ellipsis, fy->ellipsis, here + " ellipsis");
            type(fx->ret, fy->ret, here + ".ret");
            for (int i = 0; i < fx->numPars && i < fy->numPars; ++i)
                type(fx->pars[i], fy->pars[i], here + ".par");
            break;
        }
        case TT_PTRMEMB:
            type(static_cast<PtrMembType *>(x)->cls, static_cast<PtrMembType *>(y)->cls, here);
            type(static_cast<TypeWithBase *>(x)->base, static_cast<TypeWithBase *>(y)->base, here);
            break;
        case TT_ARRAY_NEW:
            node(static_cast<ArrayNewType *>(x)->dim, static_cast<ArrayNewType *>(y)->dim, here);
            type(static_cast<TypeWithBase *>(x)->base, static_cast<TypeWithBase *>(y)->base, here);
            break;
        case TT_ARRAY_PRE:
            node(static_cast<ArrayPreType *>(x)->bound, static_cast<ArrayPreType *>(y)->bound,
                 here);
            type(static_cast<ArrayPreType *>(x)->calculated,
                 static_cast<ArrayPreType *>(y)->calculated, here + ".calc");
            type(static_cast<TypeWithBase *>(x)->base, static_cast<TypeWithBase *>(y)->base, here);
            break;
        case TT_TEMPL_PAR:
            object(static_cast<TemplParType *>(x)->object, static_cast<TemplParType *>(y)->object,
                   here);
            break;
        case TT_AUTO:
            object(static_cast<AutoType *>(x)->object, static_cast<AutoType *>(y)->object, here);
            break;
        case TT_NODE:
            node(static_cast<NodeType *>(x)->node, static_cast<NodeType *>(y)->node, here);
            break;
        case TT_QUAL:
            node(static_cast<QualType *>(x)->node, static_cast<QualType *>(y)->node, here);
            break;
        case TT_INST: {
            auto *ix = static_cast<InstType *>(x);
            auto *iy = static_cast<InstType *>(y);
            same(ix->numArgs, iy->numArgs, here + " arguments");
            object(ix->object, iy->object, here);
            for (int i = 0; i < ix->numArgs && i < iy->numArgs; ++i)
                type(ix->args[i], iy->args[i], here + ".arg");
            break;
        }
        case TT_INST_ID: {
            auto *ix = static_cast<InstIdType *>(x);
            auto *iy = static_cast<InstIdType *>(y);
            same(ix->numArgs, iy->numArgs, here + " arguments");
            text(ix->ident->text, iy->ident->text, here);
            for (int i = 0; i < ix->numArgs && i < iy->numArgs; ++i)
                type(ix->args[i], iy->args[i], here + ".arg");
            break;
        }
        case TT_DECLTYPE:
            node(static_cast<DecltypeType *>(x)->node, static_cast<DecltypeType *>(y)->node, here);
            type(static_cast<DecltypeType *>(x)->computed, static_cast<DecltypeType *>(y)->computed,
                 here);
            break;
        case TT_MEMSPEC:
            same(static_cast<MemSpecType *>(x)->code, static_cast<MemSpecType *>(y)->code, here);
            type(static_cast<MemSpecType *>(x)->base, static_cast<MemSpecType *>(y)->base, here);
            break;
        case TT_ENFOLDING_SHIFT:
            same(static_cast<EnfoldingTypeWithValue *>(x)->value,
                 static_cast<EnfoldingTypeWithValue *>(y)->value, here + " shift");
            type(static_cast<TypeWithBase *>(x)->base, static_cast<TypeWithBase *>(y)->base, here);
            break;
        case TT_ENFOLDING_ELEM:
            same(static_cast<PackElemType *>(x)->index, static_cast<PackElemType *>(y)->index,
                 here + " index");
            object(static_cast<PackElemType *>(x)->object, static_cast<PackElemType *>(y)->object,
                   here);
            break;
        default: // pointers, references, packs, closures
            type(static_cast<TypeWithBase *>(x)->base, static_cast<TypeWithBase *>(y)->base, here);
            break;
        }
    }

    void compareObject(SmallObject *x, SmallObject *y, const std::string &path) {
        std::string at = std::string("object ") + getObIdentString(x);
        (void)path;
        same(x->kind, y->kind, at + " kind");
        text(x->ident != nullptr ? x->ident->text : nullptr,
             y->ident != nullptr ? y->ident->text : nullptr, at + " name");
        object(x->hashChain, y->hashChain, at + ".chain");
        node(x->backRef, y->backRef, at + ".backRef");
        object(x->hidden, y->hidden, at + ".hidden");
        for (int w = 0; w < ATTRIBUTE_WORDS; ++w) {
            std::string here = at + ".w" + std::to_string(w);
            AttrWord a = x->words[w];
            AttrWord b = y->words[w];
            switch (wordKind(x->kind, w)) {
            case WordKind::Plain:
                same(uint32_t(a), uint32_t(b), here);
                break;
            case WordKind::Object:
                object(reinterpret_cast<SmallObject *>(a), reinterpret_cast<SmallObject *>(b),
                       here);
                break;
            case WordKind::Node:
                node(reinterpret_cast<Node *>(a), reinterpret_cast<Node *>(b), here);
                break;
            case WordKind::Type:
                type(reinterpret_cast<TypeElem *>(a), reinterpret_cast<TypeElem *>(b), here);
                break;
            case WordKind::Block:
                block(reinterpret_cast<BlockTables *>(a), reinterpret_cast<BlockTables *>(b), here);
                break;
            case WordKind::Int64:
                same(a == 0, b == 0, here + " presence");
                if (a != 0 && b != 0)
                    same(*reinterpret_cast<long long *>(a), *reinterpret_cast<long long *>(b),
                         here);
                break;
            case WordKind::Text:
                text(reinterpret_cast<char *>(a), reinterpret_cast<char *>(b), here);
                break;
            case WordKind::CValue:
                same(a == 0, b == 0, here + " presence");
                if (a != 0 && b != 0)
                    same(std::memcmp(reinterpret_cast<char *>(a), reinterpret_cast<char *>(b), 4),
                         0, here);
                break;
            default:
                break;
            }
        }
    }

    void compareBlock(BlockTables *x, BlockTables *y, const std::string &path) {
        same(x->unique, y->unique, path + " unique");
        object(GetTrueOwner(x), GetTrueOwner(y), path + ".owner");
        same(GiveBlockSize(x), GiveBlockSize(y), path + " size");
        for (int i = 0; i < GiveBlockSize(x) && i < GiveBlockSize(y); ++i)
            object(GiveObjectByNum(i, x), GiveObjectByNum(i, y),
                   path + "[" + std::to_string(i) + "]");
        same(x->repr == nullptr, y->repr == nullptr, path + " layout");
        if (x->repr != nullptr && y->repr != nullptr) {
            same(x->repr->innerSize, y->repr->innerSize, path + " inner size");
            BaseClassEntry *ex = x->repr->directBases;
            BaseClassEntry *ey = y->repr->directBases;
            for (; ex != nullptr && ey != nullptr; ex = ex->next, ey = ey->next) {
                object(ex->base, ey->base, path + " base");
                for (int k = 0; k < 7; ++k)
                    same(ex->words[k], ey->words[k], path + " base word");
            }
            same(ex == nullptr, ey == nullptr, path + " base count");
        }
    }

    std::map<const void *, const void *> seen_;
    std::vector<Item> work_;
    std::string failure_;
};

} // namespace

std::string compareTrees(TTT &a, TTT &b) { return Comparison().run(a, b); }

std::string dumpTree(TTT &tree) {
    LockCurrentTTT lock(&tree);
    collected.clear();
    DebugMessageHook previous = DebugMessage;
    DebugMessage = collect;
    PrintTree(tree.getRoot(), 0);
    DebugMessage = previous;
    return collected;
}

} // namespace QOR::IRI::testing
