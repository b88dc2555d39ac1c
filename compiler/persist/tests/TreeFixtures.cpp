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

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace QOR::IRI::testing {

void describeTypes(TTT &tree) { describeKernel(tree); }

namespace {

// Takes a fresh object of the given kind from the block and names it through the shared hash of
// identifiers. A null name leaves the object's identifier as ReserveObject made it. The caller
// fills in the attributes of that kind afterwards.
SmallObject *declare(BlockTables *block, ObModeE kind, const char *name) {
    SmallObject *o = ReserveObject(block, kind);
    if (name != nullptr)
        o->ident = find_in_hash(name, true);
    return o;
}

// The value stays as text: "2.5" is interned with PutIdent and not converted to a number. The type
// depends on one test, so an N_FLOAT gets double and any other tag gets int. A literal(N_BOOL,
// "true") therefore carries the type int.
Node *literal(NodeTag tag, const char *text) {
    Node *n = CreateNode(tag);
    n->state = NS_PART_DEFINED;
    n->semantic = PutIdent(text);
    n->ntype = getFundamentalType(tag == N_FLOAT ? TP_DOUBLE : TP_INT);
    return n;
}

// Builds a literal whose bytes are counted instead of ending in a zero, so the text may be any raw
// bytes. The record is a four-byte length followed by the bytes: "hi\n" gives the length 3 and a
// record of 7 bytes. Comparison::word reads the same layout under NodeRef::Sized, and the two must
// change together.
Node *sized(NodeTag tag, const char *text) {
    Node *n = CreateNode(tag);
    auto length = uint32_t(std::strlen(text));
    auto *record = static_cast<char *>(Malloc(length + 4));
    std::memcpy(record, &length, 4);
    std::memcpy(record + 4, text, length);
    n->semantic = record;
    return n;
}

// The state NS_PTR_TO_TABLE goes with an object in the semantic word. The node is marked as an
// lvalue whatever the object is, also for a function as in the callee of the fixture's call.
Node *dataRef(SmallObject *o, TypeElem *type) {
    Node *n = CreateNode(N_DATA_REF);
    n->state = NS_PTR_TO_TABLE;
    n->semantic = o;
    n->ntype = type;
    n->lValue = true;
    return n;
}

} // namespace

// Declares a class in the block and gives it its own type. A negative innerSize leaves the class
// without a representation, while 0 still creates one with an inner size of zero. Code that later
// asks for the representation, as the fixture does for D, has to pass a size that is not negative.
SmallObject *makeClass(BlockTables *block, const char *name, ClassMode mode, int32_t innerSize) {
    SmallObject *cls = declare(block, ObClass, name);
    setClassMode(cls, mode);
    InitClass(cls);
    setClassType(cls, createClassType(cls));
    if (innerSize >= 0) {
        // place_forever hands out bare storage, so the constructor is run in place on it. Nothing
        // here deletes the representation; the class keeps the pointer.
        auto *repr = static_cast<ClassRepresentation *>(place_forever(sizeof(ClassRepresentation)));
        new (repr) ClassRepresentation();
        repr->innerSize = innerSize;
        SetRepr(cls, repr);
    }
    return cls;
}

// The member goes into the block of the class itself, and its owner is set as well, so the link
// can be followed both ways. The class must have been through makeClass first, because its block
// of locals is used here.
SmallObject *makeMember(SmallObject *cls, const char *name, TypeElem *type) {
    SmallObject *m = declare(getClassLocals(cls), ObVarMemb, name);
    setVarMembType(m, type);
    setVarMembOwner(m, cls);
    return m;
}

void buildFixture(TTT &tree) {
    // The helpers below, such as CreateNode and find_in_hash, take no tree argument and work on
    // the current one. The lock makes this tree current until the function returns.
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
    // The value needs more than 32 bits: 0x1234 stands above the low half 0x56789abc. If it passed
    // through a 32-bit word on its way to an image and back, the upper part would be lost and
    // compareObject would report the difference under WordKind::Int64.
    long long value = 0x123456789abcLL;
    setCnstValueInt(c, PlaceForeverX64(&value));
    setCnstStorage(c, ST_NAMESPACE_DEFINITION);
    // The constant value of an int variable is its four raw bytes, here those of 40. It is copied
    // in with memcpy because the storage is a plain char array.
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
    // InitFunction was told of one parameter, and that parameter is object 0 of the block it
    // returns. It is therefore looked up and given its name and type, not declared a second time.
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
    // This is the statement g = p + 2: the left operand of the assignment refers to g, and the
    // right one is the sum of p and the literal.
    CreateBinTree(assign, dataRef(g, intT),
                  CreateBinTree(plus, dataRef(p, intT), literal(N_INTEGER, "2")));
    AddNode(body, assign);
    Node *labelNode = CreateNode(N_LABEL);
    labelNode->semantic = label;
    // Label object and label node refer to each other, and the label also names its function. The
    // jump below points at the node and not at the object, which is why its state is
    // NS_PTR_TO_TREE. It stands before the label in the body, so a reader of the list meets the
    // reference before its target.
    setLabelNode(label, labelNode);
    setLabelOwner(label, f);
    Node *jump = CreateNode(N_GOTO);
    jump->state = NS_PTR_TO_TREE;
    jump->semantic = labelNode;
    AddNode(body, jump);
    AddNode(body, labelNode);
    Node *ret = CreateNode(N_RETURN);
    // The return statement names the function it leaves in its semantic word; the returned value,
    // g, is its operand.
    ret->semantic = f;
    AddNode(body, CreateUnTree(ret, dataRef(g, intT)));
    Node *call = CreateNode(N_FUN_CALL);
    call->ntype = intT;
    Node *callee = dataRef(f, funT);
    Node *argument = literal(N_INTEGER, "5");
    Node *arguments = CreateInitList(N_LIST);
    AddListNode(arguments, argument, false);
    CreateBinTree(call, callee, arguments);
    // The argument's up link leads to the element of the list that holds it. That link exists only
    // after AddListNode has put the argument in the list, so this line cannot move above that
    // call.
    argument->up->reserve = f; // the argument's copy constructor, as an object of the tree
    AddNode(body, call);
    // The position set earlier is a local variable whose address was handed over. Clearing the
    // pointer here keeps it from outliving the function and lets the nodes made from now on do
    // without that position.
    CurrentPosPtr(nullptr);
    setObBackRef(f, body);
    BindNodes(tree.getRoot(), body, 0);

    // A structure with bit-fields and a class derived from it.
    SmallObject *s = makeClass(root, "S", CM_STRUCT, 8);
    SmallObject *m = makeMember(s, "m", intT);
    SmallObject *bits = declare(getClassLocals(s), ObBitField, "bits");
    setBitFieldType(bits, getFundamentalType(TP_UINT));
    setBitFieldOwner(bits, s);
    setBitFieldExpr(bits, literal(N_INTEGER, "3"));
    SmallObject *d = makeClass(root, "D", CM_CLASS, 8);
    setClassNumBase(d, 1);
    SetObjectByNum(0, getClassLocals(d), s);
    // makeClass created this representation because D was given a size of 8. The list of direct
    // bases hangs from it, and compareBlock reads the list from the block's repr.
    ClassRepresentation *repr = GiveRepr(d, nullptr);
    auto *entry = static_cast<BaseClassEntry *>(place_forever(sizeof(BaseClassEntry)));
    entry->base = s;
    // Words 0 and 6 are the first and the last of the seven that compareBlock goes through, so a
    // copy that drops either end of the range shows up as a difference.
    entry->words[0] = 4;
    entry->words[6] = 9;
    repr->directBases = entry;
    // The relation between S and D has to be added before it can be looked up: the next line
    // writes straight through the result of find_base_derived. The base is thus recorded in three
    // places, namely object 0 of D's block, the list of direct bases and this relation.
    add_base_derived(s, d);
    find_base_derived(s, d)->staticOffset = 16;

    // An enumeration with one enumerator.
    SmallObject *en = declare(root, ObEnum, "E");
    // The type is made from the enumeration's object and then stored back in that object. The
    // enumerator refers to both, and the enumeration to its first enumerator. These links form
    // cycles, which a walk over the tree has to break by remembering what it has met.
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
    // For the wide kinds the text is given as raw bytes and the length counts bytes, not
    // characters: "Qq" is stored with length 2 and "xyzw" with length 4.
    AddNode(literals, sized(N_STRING16, "Qq"));
    AddNode(literals, sized(N_CHAR32, "xyzw"));
    // An aggregate initialiser whose elements carry their descriptions and objects.
    Node *aggregate = CreateNode(N_AGGREGATE);
    aggregate->state = NS_PTR_TO_TABLE;
    aggregate->reserve = g;
    // The triplet hangs its three operands on a chain of holder nodes, reached as right,
    // right->right and right->right->right of the aggregate. The descriptions and objects set
    // below go on these holders and not on the operands, so the chain must be built first.
    CreateTripletTree(aggregate, literal(N_INTEGER, "1"), dataRef(g, intT),
                      literal(N_INTEGER, "3"));
    // Word 0 of a description gives its kind, and the kind decides what the other words mean. Here
    // word 1 is the text of a number. For CT_POINTER below, the words are a base kind, the base
    // object and a text; for CT_PTRMEMB they are the class and the member.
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
    // The reserve word of a holder refers to an object of the tree. The first element has c and
    // the third has f, while the second is left without one, so elements of both sorts occur in
    // one aggregate.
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
    // The same tag is used as for the node above, and the state tells the two apart. Under
    // NS_PTR_TO_TABLE the semantic word is an object; here it is the number 77, and following it
    // as an address would read memory that belongs to nothing.
    plain->state = NS_NOT_DEFINED;
    plain->semantic = reinterpret_cast<void *>(uintptr_t(77));
    AddNode(literals, plain);
    // The literals are bound to the body, and the extras later to the literals. The root is thus
    // the start of a chain of three groups, and a walk that begins there reaches them all.
    BindNodes(body, literals, 1);

    // Three function types that differ only in their exception lists stay three types.
    for (Node *exceptions : {literal(N_BOOL, "true"), literal(N_INTEGER, "0")}) {
        TypeElem *thrown =
            addFunType(1, intT, pars, nullptr, false, false, false, LK_CPP, 0, RQ_NONE, exceptions);
        // The typedefs keep the types reachable from the root block. The one made with the literal
        // "true" is called nx and the one made with "0" is called nx0; funT, with no exception
        // list at all, is the third type.
        SmallObject *holder = declare(root, ObTypedef, exceptions->tag == N_BOOL ? "nx" : "nx0");
        setTypedefType(holder, thrown);
    }

    // A namespace that the root block nominates, as an inline namespace.
    SmallObject *ns = declare(root, ObNamsp, "N");
    setNamspLocals(ns, CreateBlockTables(ns, false));
    setNamspOwner(ns, nullptr);
    // The last argument is the flag that makes the nomination inline. compareBlock reads it back
    // through GiveNamespace, which counts namespaces from 1, unlike the objects of a block, which
    // count from 0.
    AddNamespace(root, ns, true);

    // Parameter packs of each kind: types, function parameters and values.
    SmallObject *typePack = declare(root, ObTypedef, "Ts");
    // The kind of a pack body decides what its elements are: types for EK_TYPES, nodes for
    // EK_VALUES and objects for function parameters. Comparison::packBody casts the elements by
    // this kind, so an element of another sort would be read as the wrong structure.
    auto *typeBody = new (AllocTTT) PackBody(EK_TYPES, true, 2);
    typeBody->elements[0] = ObjectTreeOrType(intT);
    typeBody->elements[1] = ObjectTreeOrType(addPtr(doubleT));
    auto *typePackInfo = new (AllocTTT) PackInfo(typeBody, -1);
    setTypedefPackInfo(typePack, typePackInfo);
    setTypedefPackInfo(declare(root, ObTypedef, "Ts2"), typePackInfo); // as an object copy has it
    auto *parameters = new (AllocTTT) PackBody(EK_FUNCTION_PARAMETERS, false, 1);
    // The parameter p becomes an element of a pack, and p itself is then given that pack. The pair
    // is a cycle: following p leads to the pack and from there back to p.
    parameters->elements[0].value = p;
    auto *parameterPack = new (AllocTTT) PackInfo(parameters, 0);
    parameterPack->second = 1;
    setFormParPackInfo(p, parameterPack);
    SmallObject *valuePack = declare(root, ObVar, "vs");
    setVarType(valuePack, intT);
    auto *values = new (AllocTTT) PackBody(EK_VALUES, false, 1);
    values->elements[0] = ObjectTreeOrType(literal(N_INTEGER, "11"));
    setVarPackInfo(valuePack, new (AllocTTT) PackInfo(values, -2));
    Node *packNode = CreateNode(N_PACKINFO);
    // The node refers to the body directly, without a PackInfo in between. The same body is also
    // reached through the PackInfo that Ts and Ts2 share, so it has several users in one tree.
    packNode->semantic = typeBody;

    // A lambda under analysis.
    Node *lambdaNode = CreateNode(N_LAMBDA);
    auto *lambda = new (AllocTTT) LambdaDescriptor();
    lambda->owner = f;
    lambda->word = 5;
    lambda->count = 1;
    lambda->captures.emplace_back(g, LCM_BY_REFERENCE);
    lambda->captures.emplace_back(p, LCM_BY_COPY);
    // The words of a lambda have fixed kinds: words 0 and 2 are nodes, words 1 and 3 are objects,
    // and last is a type. Comparison::lambda casts them in just this way, so a word must be given
    // the kind that belongs to its place. Word 2 is not set here.
    lambda->words[0] = reinterpret_cast<uintptr_t>(literal(N_INTEGER, "12"));
    lambda->words[1] = reinterpret_cast<uintptr_t>(c);
    lambda->words[3] = reinterpret_cast<uintptr_t>(f);
    lambda->last = funT;
    lambdaNode->semantic = lambda;
    Node *extras = CreateCmpdNode();
    AddNode(extras, packNode);
    AddNode(extras, lambdaNode);
    BindNodes(literals, extras, 1);

    // Constant values that hold references: pointers (to an object, and into a value block),
    // a member pointer, an array of pointers, a class and a union with pointer members.
    TypeElem *intP = addPtr(intT);
    // Builds the image of a pointer value, nine words in the order in which Comparison::value
    // reads them. Word 0 is the kind of base, word 5 the base itself, words 3 and 6 are types,
    // word 7 is a value block and word 8 a tree; words 1, 2 and 4 are plain numbers. The image
    // must have room for nine words, and clearing it first gives a fixed value to whatever lies
    // behind them.
    auto pointerTo = [&](uintptr_t kind, uintptr_t base, char *block) {
        auto *v = static_cast<char *>(place_forever(POINTER_IMAGE_SIZE));
        std::memset(v, 0, POINTER_IMAGE_SIZE);
        uintptr_t w[9] = {kind,
                          uintptr_t(-4),
                          4,
                          0,
                          7,
                          base,
                          reinterpret_cast<uintptr_t>(intT),
                          reinterpret_cast<uintptr_t>(block),
                          0};
        std::memcpy(v, w, sizeof w);
        return v;
    };
    // A value block is a header of eight bytes followed by the value. The header holds the length
    // of the value, 4, in bytes 0 to 3 and the byte 1 at offset 4; the value 40 starts at offset
    // 8. Several pointers below share this one block, and a faithful copy has to keep it a single
    // block.
    auto *block = static_cast<char *>(place_forever(8 + 4));
    uint32_t blockLength = 4;
    std::memcpy(block, &blockLength, 4);
    block[4] = 1;
    std::memcpy(block + 8, &forty, 4);
    // Declares a variable in the root block with a constant value. The value must be laid out as
    // its type demands, because a reader finds the references inside it from the type alone.
    auto valued = [&](const char *name, TypeElem *type, char *value) {
        SmallObject *v = declare(root, ObVar, name);
        setVarType(v, type);
        setVarCValue(v, value);
        return v;
    };
    // pg reaches its target through the base object g and has no block. The next value, pt, does
    // the reverse: its base word is 0 and it carries the block.
    valued("pg", intP, pointerTo(GT_BASE_OBJECT, reinterpret_cast<uintptr_t>(g), nullptr));
    valued("pt", intP, pointerTo(15, 0, block));
    auto *memberValue = static_cast<char *>(place_forever(PTRMEMB_IMAGE_SIZE));
    // A member pointer is four words: the class, the member, an offset and an inner offset. The
    // last is -1, with all bits set, so it also shows whether a word survives with its sign.
    uintptr_t mw[4] = {reinterpret_cast<uintptr_t>(s), reinterpret_cast<uintptr_t>(m), 8,
                       uintptr_t(-1)};
    std::memcpy(memberValue, mw, sizeof mw);
    valued("pm", addPtrMemb(intT, s, nullptr), memberValue);
    // The elements of the array lie back to back, the second one starting POINTER_IMAGE_SIZE bytes
    // in. It refers to the same block as pt, so this block is reached from inside an array as
    // well.
    auto *pair = static_cast<char *>(place_forever(2 * POINTER_IMAGE_SIZE));
    std::memcpy(pair, pointerTo(GT_BASE_OBJECT, reinterpret_cast<uintptr_t>(c), nullptr),
                POINTER_IMAGE_SIZE);
    std::memcpy(pair + POINTER_IMAGE_SIZE, pointerTo(15, 0, block), POINTER_IMAGE_SIZE);
    valued("pp", addArray(intP, 2), pair);
    // struct P { int *p; S s; } and union U { int i; int *q; }, with q active.
    const int pSize = POINTER_IMAGE_SIZE + 8 + 4; // and a tail the members leave
    SmallObject *pc = makeClass(root, "P", CM_STRUCT, pSize);
    makeMember(pc, "p", intP);
    makeMember(pc, "s", getClassType(s));
    auto *pValue = static_cast<char *>(place_forever(unsigned(pSize)));
    // The fill comes before the pointer is copied in, and the pointer then overwrites the first
    // part. What is left at 0x5a is the 8 bytes of the member s and the 4 bytes of the tail.
    // Without the fill those bytes would have no set value, yet the comparison reads them.
    std::memset(pValue, 0x5a, unsigned(pSize));
    std::memcpy(pValue, pointerTo(GT_BASE_OBJECT, reinterpret_cast<uintptr_t>(g), nullptr),
                POINTER_IMAGE_SIZE);
    valued("pv", getClassType(pc), pValue);
    SmallObject *uc = makeClass(root, "U", CM_UNION, 4 + POINTER_IMAGE_SIZE);
    makeMember(uc, "i", intT);
    SmallObject *uq = makeMember(uc, "q", intP);
    auto *uValue = static_cast<char *>(place_forever(4 + POINTER_IMAGE_SIZE));
    // A union value starts with four bytes naming the active member, followed by that member's
    // value. The name is the low 32 bits of the address of the member's object: an object at
    // 0x7f0012345678 would give 0x12345678. The number is thus bound to this tree, and a copy with
    // objects at other addresses must hold another number.
    auto active = int32_t(uint32_t(reinterpret_cast<uintptr_t>(uq)));
    std::memcpy(uValue, &active, 4);
    std::memcpy(uValue + 4, pointerTo(15, 0, block), POINTER_IMAGE_SIZE);
    valued("uv", getClassType(uc), uValue);
    // Object descriptions of initialiser elements: one in a value block, one in an object.
    auto *inBlock = new (AllocTTT) general_type_str();
    inBlock->words[0] = CT_OBJECT;
    inBlock->words[1] = reinterpret_cast<uintptr_t>(intT);
    inBlock->words[2] = 0;
    inBlock->words[3] = reinterpret_cast<uintptr_t>(block);
    auto *inObject = new (AllocTTT) general_type_str();
    inObject->words[0] = CT_OBJECT;
    inObject->words[1] = reinterpret_cast<uintptr_t>(g);
    inObject->words[2] = 4;
    inObject->words[4] = reinterpret_cast<uintptr_t>(uq);
    Node *objects = CreateNode(N_AGGREGATE);
    CreateTripletTree(objects, literal(N_INTEGER, "21"), literal(N_INTEGER, "22"),
                      literal(N_INTEGER, "23"));
    // Again the descriptions go on the holders of the chain. The third holder is left without a
    // description, so the list also has a plain element.
    objects->right->semantic = inBlock;
    objects->right->right->semantic = inObject;
    AddNode(extras, objects);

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
    // The name comes from the position in the list, from t0 for the plain pointer to t24 for the
    // last entry, with funT as t7. An entry put into the middle renames those behind it. The
    // sixteen characters are enough for the letter, any int and the closing zero.
    for (TypeElem *t : types) {
        char name[16];
        std::snprintf(name, sizeof name, "t%d", i++);
        SmallObject *def = declare(root, ObTypedef, name);
        setTypedefType(def, t);
    }
}

// Makes a block of n return statements that follow one another as siblings; with n of zero or less
// the block stays empty. A walk that calls itself for the next sibling would go n calls deep here,
// while one that keeps its own list of work does not.
void buildLongChain(TTT &tree, int n) {
    LockCurrentTTT lock(&tree);
    Node *block = CreateCmpdNode();
    for (int i = 0; i < n; ++i)
        AddNode(block, CreateNode(N_RETURN));
    BindNodes(tree.getRoot(), block, 0);
}

// Makes eight expressions, four tags in two states each, and puts the same mark in the initialiser
// holder of each one. newInitialiserMarks later finds those places again.
void buildNewExpressions(TTT &tree, int32_t mark) {
    LockCurrentTTT lock(&tree);
    Node *block = CreateCmpdNode();
    for (NodeTag tag : {N_NEW, N_GLOBAL_NEW, N_NEW_ARRAY, N_GLOBAL_NEW_ARRAY})
        for (int32_t state : {NS_PASS3_DONE, NS_PASS1_DONE}) {
            // Both operands are null, but the two holders are still made, and the second one,
            // right->right, is the initialiser's.
            Node *n = CreateBinTree(CreateNode(tag), nullptr, nullptr);
            n->state = state;
            // The mark is a number kept in a pointer field, not an object to follow. The cast
            // through intptr_t keeps the sign, so a mark of -1 fills the whole word with ones.
            n->right->right->reserve = reinterpret_cast<void *>(intptr_t(mark));
            AddNode(block, n);
        }
    BindNodes(tree.getRoot(), block, 0);
}

// Returns the addresses of the reserve fields, not their contents, so the caller can read a mark
// or change it in place. The addresses hold as long as the nodes exist. The order follows the
// stack: what lies below a node comes before what lies to its right.
std::vector<void **> newInitialiserMarks(TTT &tree) {
    std::vector<void **> marks;
    std::vector<Node *> work = {tree.getRoot()};
    while (!work.empty()) {
        Node *n = work.back();
        work.pop_back();
        if (isNewForm(n))
            marks.push_back(&newInitialiserHolder(n)->reserve);
        // right and down alone are followed, since left and up lead back to nodes already visited.
        // There is no record of visited nodes, so adding one of those links would make the loop
        // endless.
        for (Node *next : {n->right, n->down})
            if (next != nullptr)
                work.push_back(next);
    }
    return marks;
}

// Removes each four-byte occurrence of value from the range and returns how many were removed. The
// search moves byte by byte, so a match need not be aligned, and the pattern has the byte order of
// the machine. The end of the range must not lie beyond the end of the vector.
size_t dropWords(std::vector<uint8_t> &bytes, size_t from, size_t to, uint32_t value) {
    uint8_t pattern[4];
    std::memcpy(pattern, &value, 4);
    size_t dropped = 0;
    for (size_t at = from; at + 4 <= to;) {
        if (std::memcmp(bytes.data() + at, pattern, 4) != 0) {
            ++at;
            continue;
        }
        // After the erase the following bytes have moved to this place, so the position stays and
        // the end of the range comes down by 4. Take a range of 12 bytes holding the words A, A, B
        // with A as the value: both matches are found at offset 0, the end goes from 12 to 8 to 4,
        // and the result is 2.
        bytes.erase(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
        to -= 4;
        ++dropped;
    }
    return dropped;
}

namespace {

// The message hook has no argument for a caller's own data, so collect and dumpTree share this
// string. Only one dump can be under way at a time.
std::string collected;

// Stands in for the message hook during a dump. The first argument is ignored, and a single
// message longer than 4095 characters is cut at that length before it is appended.
void collect(int, const char *format, va_list args) {
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    collected += buffer;
}

// Walks two trees in step from their roots: every pair of entities met is compared once.
class Comparison {
public:
    // Queues the roots and works through the list until it is empty or a first difference is
    // found; an empty result means that none was. The members are not reset, so each run needs a
    // fresh Comparison, as compareTrees provides. Nodes, objects and blocks go through the list
    // and not through nested calls, so a long chain of siblings does not use up the stack.
    std::string run(TTT &a, TTT &b) {
        LockCurrentTTT lock(&a); // sizes of values are read through a's description
        same(a.getNodeCounter(), b.getNodeCounter(), "node counter");
        node(a.getRoot(), b.getRoot(), "root");
        block(a.getRootBlock(), b.getRootBlock(), "root block");
        while (failure_.empty() && !work_.empty()) {
            // The item is copied out of the list, since pop_back destroys it and the calls below
            // push new ones. The last one pushed is taken first, so the root block is handled
            // before the root node.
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
        // Tells which type the two pointers had: 0 for nodes, 1 for objects and 2 for blocks. The
        // numbers are those passed by node, object and block and tested in run.
        int kind;
        void *a;
        void *b;
        std::string path;
    };

    // Records that x corresponds to y and returns true only at the first meeting, when the caller
    // still has to look inside. Two nulls are equal and need no look. If x was met before, its
    // partner must be the same y: an x first paired with one node and later with another is
    // reported as referring elsewhere. This checks sharing as well as content, and it ends the
    // walk on cycles.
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
        // A kind of -1 means that nothing is queued. The callers that pass it, type and
        // valueBlock, compare the contents themselves as soon as true comes back.
        if (kind >= 0)
            work_.push_back({kind, const_cast<void *>(x), const_cast<void *>(y), path});
        return true;
    }
    void node(Node *x, Node *y, const std::string &path) { pair(x, y, 0, path); }
    void object(SmallObject *x, SmallObject *y, const std::string &path) { pair(x, y, 1, path); }
    void block(BlockTables *x, BlockTables *y, const std::string &path) { pair(x, y, 2, path); }
    // Keeps the first difference and drops later ones, because a comparison goes on to its end
    // after a mismatch and what follows is often a result of the first.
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
        // Links are named by the number of the node they leave and not by the whole path to it, so
        // the text does not grow along a chain.
        std::string self = "node " + std::to_string(x->number);
        same(x->tag, y->tag, at + " tag");
        same(x->exType, y->exType, at + " exType");
        node(x->right, y->right, self + ".right");
        node(x->left, y->left, self + ".left");
        node(x->down, y->down, self + ".down");
        same(x->number, y->number, at + " number");
        same(x->pos.line, y->pos.line, at + " line");
        // An N_EMPTY node is a holder in an operand list. Its semantic word is an element
        // description and its reserve word an object or a mark, so it gets its own treatment and
        // leaves before the general code reads these words by tag and state.
        if (x->tag == N_EMPTY) {
            auto *gx = static_cast<general_type_str *>(x->semantic);
            auto *gy = static_cast<general_type_str *>(y->semantic);
            // Descriptions contain addresses, which differ between two trees, so their printed
            // form is compared. Those of kind CT_OBJECT are also followed part by part just below,
            // because they can lead to a value block.
            if (gx != nullptr || gy != nullptr)
                same(printGTS(gx), printGTS(gy), at + " element description");
            if (gx != nullptr && gy != nullptr && gx->words[0] == CT_OBJECT)
                objectElement(gx->words, gy->words, at + " object element");
            // The initialiser's holder is the second one of a new expression, two steps to the
            // right of it, so two steps to the left lead back. If this is that holder, its reserve
            // word is a number and is compared as such; treated as an object it would be followed
            // as an address.
            Node *owner = x->left != nullptr ? x->left->left : nullptr;
            if (owner != nullptr && isNewForm(owner) && newInitialiserHolder(owner) == x)
                same(x->reserve, y->reserve, at + " initialiser mark");
            else if (x->reserve != nullptr || y->reserve != nullptr)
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
        // What the word holds is worked out from the node by semanticRef, and reserveRef does the
        // same for the reserve word. The cast in word depends on that answer.
        word(x, x->semantic, y->semantic, semanticRef(x), at + ".semantic");
        word(x, x->reserve, y->reserve, reserveRef(x), at + ".reserve");
    }

    void word(Node *n, void *x, void *y, NodeRef ref, const std::string &at) {
        switch (ref) {
        case NodeRef::Plain:
            // A plain word counts as a 32-bit value, so the upper half of the pointer-sized field
            // is left out of the comparison.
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
            // A missing record counts as length 0 and so equals an empty one. The bytes are looked
            // at only when both lengths agree and are not zero, which also keeps memcmp away from
            // a null pointer; lx + 4 takes in the length field itself.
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
        case NodeRef::Lambda:
            lambda(static_cast<LambdaDescriptor *>(x), static_cast<LambdaDescriptor *>(y), at);
            break;
        case NodeRef::Pack:
            packBody(static_cast<PackBody *>(x), static_cast<PackBody *>(y), at);
            break;
        }
    }

    void text(const char *x, const char *y, const std::string &at) {
        // A null text and an empty one are different. strcmp is reached only when both sides are
        // present.
        if ((x == nullptr) != (y == nullptr) || (x != nullptr && std::strcmp(x, y) != 0))
            fail(at + " text differs");
    }

    void type(TypeElem *rx, TypeElem *ry, const std::string &at) {
        // Qualifiers sit in the low bits of the pointer to the type and are not part of the
        // element. They are compared on every visit, ahead of pair, because the same element can
        // be met once with them and once without; after the first meeting pair would skip it.
        same(uintptr_t(rx) & TYPE_QUAL_BITS, uintptr_t(ry) & TYPE_QUAL_BITS, at + " qualifiers");
        TypeElem *x = typeElement(rx);
        TypeElem *y = typeElement(ry);
        // The pair is recorded before the parts are entered, so a type that leads back to itself
        // through its parts ends here. Types are compared by direct recursion, while the nodes and
        // objects they mention are only queued.
        if (!pair(x, y, -1, at))
            return;
        std::string here = at + "<" + std::to_string(x->tag) + ">";
        same(x->tag, y->tag, here + " tag");
        // The casts below take both elements to be of x's kind, so going on with different tags
        // would read y as the wrong structure.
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
            node(fx->exceptions, fy->exceptions, here + ".exceptions");
            // The loop stops at the shorter list. The unequal counts have been reported above, and
            // reading past the end of one list would add nothing but a bad access.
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
        // This branch takes the type to be a TypeWithBase with nothing else to compare. A new tag
        // whose type has other fields, or no base, needs a case of its own.
        default: // pointers, references, packs, closures
            type(static_cast<TypeWithBase *>(x)->base, static_cast<TypeWithBase *>(y)->base, here);
            break;
        }
    }

    void compareObject(SmallObject *x, SmallObject *y, const std::string &path) {
        // Messages name the object itself, so the path by which it was reached is not used.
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
            // The meaning of an attribute word depends on the kind of object and on the word's
            // place. wordKind gives it, and the cast in each case follows from that answer.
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
                // The word is the address of a 64-bit number, or 0 if there is none. Presence is
                // compared first, then the numbers themselves in full width, such as the
                // 0x123456789abc of the fixture's constant c.
                same(a == 0, b == 0, here + " presence");
                if (a != 0 && b != 0)
                    same(*reinterpret_cast<long long *>(a), *reinterpret_cast<long long *>(b),
                         here);
                break;
            case WordKind::Text:
                text(reinterpret_cast<char *>(a), reinterpret_cast<char *>(b), here);
                break;
            case WordKind::CValue:
                // The bytes of a constant value do not describe themselves. The type of each
                // object is passed along so that value can find the references inside.
                value(getType(x), getType(y), reinterpret_cast<char *>(a),
                      reinterpret_cast<char *>(b), here);
                break;
            case WordKind::Pack: {
                auto *px = reinterpret_cast<PackInfo *>(a);
                auto *py = reinterpret_cast<PackInfo *>(b);
                same(px == nullptr, py == nullptr, here + " presence");
                if (px != nullptr && py != nullptr) {
                    same(px->index, py->index, here + " index");
                    same(px->second, py->second, here + " second");
                    packBody(px->body, py->body, here + ".body");
                }
                break;
            }
            default:
                break;
            }
        }
    }

    void lambda(LambdaDescriptor *x, LambdaDescriptor *y, const std::string &at) {
        same(x == nullptr, y == nullptr, at + " presence");
        if (x == nullptr || y == nullptr)
            return;
        object(x->owner, y->owner, at + ".owner");
        same(x->word, y->word, at + " word");
        same(x->count, y->count, at + " count");
        node(reinterpret_cast<Node *>(x->words[0]), reinterpret_cast<Node *>(y->words[0]),
             at + ".w0");
        object(reinterpret_cast<SmallObject *>(x->words[1]),
               reinterpret_cast<SmallObject *>(y->words[1]), at + ".w1");
        node(reinterpret_cast<Node *>(x->words[2]), reinterpret_cast<Node *>(y->words[2]),
             at + ".w2");
        object(reinterpret_cast<SmallObject *>(x->words[3]),
               reinterpret_cast<SmallObject *>(y->words[3]), at + ".w3");
        type(static_cast<TypeElem *>(x->last), static_cast<TypeElem *>(y->last), at + ".type");
        same(x->captures.size(), y->captures.size(), at + " captures");
        for (size_t i = 0; i < x->captures.size() && i < y->captures.size(); ++i) {
            object(x->captures[i].first, y->captures[i].first, at + " capture");
            same(x->captures[i].second, y->captures[i].second, at + " capture mode");
        }
    }

    // Bodies are not entered in seen_, so one that is shared is compared again for each user. This
    // still ends, because elements that are nodes or objects are queued through pair, and types
    // are stopped by it.
    void packBody(PackBody *x, PackBody *y, const std::string &at) {
        same(x == nullptr, y == nullptr, at + " presence");
        if (x == nullptr || y == nullptr)
            return;
        same(x->kind, y->kind, at + " kind");
        same(x->flag, y->flag, at + " flag");
        same(x->elements.size(), y->elements.size(), at + " size");
        for (size_t i = 0; i < x->elements.size() && i < y->elements.size(); ++i) {
            void *a = x->elements[i].value;
            void *b = y->elements[i].value;
            if (x->kind == EK_TYPES)
                type(static_cast<TypeElem *>(a), static_cast<TypeElem *>(b), at + "[t]");
            else if (x->kind == EK_VALUES)
                node(static_cast<Node *>(a), static_cast<Node *>(b), at + "[v]");
            else
                object(static_cast<SmallObject *>(a), static_cast<SmallObject *>(b), at + "[o]");
        }
    }

    void objectElement(const uintptr_t *x, const uintptr_t *y, const std::string &at) {
        object(reinterpret_cast<SmallObject *>(x[4]), reinterpret_cast<SmallObject *>(y[4]),
               at + " active member");
        same(x[2], y[2], at + " offset");
        // This call can be made for either form of description. Without a block both pointers are
        // null, pair returns false, and word 1 is never used as a type; the test below then
        // compares it as the object that it is.
        valueBlock(reinterpret_cast<TypeElem *>(x[1]), reinterpret_cast<TypeElem *>(y[1]),
                   reinterpret_cast<char *>(x[3]), reinterpret_cast<char *>(y[3]), at);
        if (x[3] == 0)
            object(reinterpret_cast<SmallObject *>(x[1]), reinterpret_cast<SmallObject *>(y[1]),
                   at + " object");
    }

    // A value block of the evaluator: header and value; each pair of blocks is compared once.
    void valueBlock(TypeElem *tx, TypeElem *ty, char *x, char *y, const std::string &at) {
        // Recording the pair first also ends the recursion when a pointer inside a block leads
        // back to the same block.
        if (!pair(x, y, -1, at + " block"))
            return;
        type(tx, ty, at + " block type");
        // Five bytes are compared, the length and the byte after it. The value starts at offset 8;
        // the three bytes in between are not part of the comparison, and the fixture does not set
        // them.
        same(std::memcmp(x, y, 5), 0, at + " block header");
        value(tx, ty, x + 8, y + 8, at + " block");
    }

    // Two constant values of the types, part by part as their types lay them out.
    void value(TypeElem *tx, TypeElem *ty, const char *x, const char *y, const std::string &at) {
        same(x == nullptr, y == nullptr, at + " presence");
        if (x == nullptr || y == nullptr || tx == nullptr || ty == nullptr)
            return;
        int size = getCValueSize(tx);
        same(size, getCValueSize(ty), at + " size");
        if (size <= 0 || size != getCValueSize(ty))
            return;
        if (grpPOINTER(tx) || grpREFERENCE(tx)) {
            uintptr_t a[9], b[9];
            // The words are copied out because a value may start at any offset. The member of a
            // union lies 4 bytes in, which is not aligned for an eight-byte word.
            std::memcpy(a, x, sizeof a);
            std::memcpy(b, y, sizeof b);
            for (int k : {0, 1, 2, 4})
                same(a[k], b[k], at + " pointer word " + std::to_string(k));
            type(reinterpret_cast<TypeElem *>(a[3]), reinterpret_cast<TypeElem *>(b[3]), at);
            type(reinterpret_cast<TypeElem *>(a[6]), reinterpret_cast<TypeElem *>(b[6]), at);
            // Word 0 decides what word 5 is: an object for GT_BASE_OBJECT, otherwise a number.
            // Only an object may be followed, and only a number may be compared directly between
            // two trees.
            if (a[0] == GT_BASE_OBJECT)
                object(reinterpret_cast<SmallObject *>(a[5]), reinterpret_cast<SmallObject *>(b[5]),
                       at + " base");
            else
                same(a[5], b[5], at + " base word");
            valueBlock(reinterpret_cast<TypeElem *>(a[6]), reinterpret_cast<TypeElem *>(b[6]),
                       reinterpret_cast<char *>(a[7]), reinterpret_cast<char *>(b[7]), at);
            node(reinterpret_cast<Node *>(a[8]), reinterpret_cast<Node *>(b[8]), at + " tree");
        } else if (grpPTRMEMB(tx)) {
            uintptr_t a[4], b[4];
            std::memcpy(a, x, sizeof a);
            std::memcpy(b, y, sizeof b);
            object(reinterpret_cast<SmallObject *>(a[0]), reinterpret_cast<SmallObject *>(b[0]),
                   at + " class");
            object(reinterpret_cast<SmallObject *>(a[1]), reinterpret_cast<SmallObject *>(b[1]),
                   at + " member");
            same(a[2], b[2], at + " offset");
            same(a[3], b[3], at + " inner offset");
        } else if (grpUNION(tx)) {
            // The active member is named by the low bits of its object.
            std::vector<SmallObject *> px = classValueParts(OBJ(Btype(tx)));
            std::vector<SmallObject *> py = classValueParts(OBJ(Btype(ty)));
            // The two numbers come from addresses in different trees and may differ in equal
            // values. Each is therefore looked up among the members of its own union, and the
            // positions must match: if ax names member 1 of the first union, ay must name member 1
            // of the second.
            int32_t ax, ay;
            std::memcpy(&ax, x, 4);
            std::memcpy(&ay, y, 4);
            SmallObject *mx = nullptr, *my = nullptr;
            for (size_t i = 0; i < px.size() && i < py.size(); ++i)
                if (int32_t(uint32_t(reinterpret_cast<uintptr_t>(px[i]))) == ax) {
                    mx = px[i];
                    my = py[i];
                }
            // A number that names no member of the first union is a difference too. Once the
            // members agree, the value behind the four bytes is compared by the type of the active
            // one.
            if (mx == nullptr || int32_t(uint32_t(reinterpret_cast<uintptr_t>(my))) != ay)
                fail(at + " active member differs");
            else
                value(getType(mx), getType(my), x + 4, y + 4, at + "." + getObIdentString(mx));
        } else if (grpARRAY(tx) || grpCLASS(tx)) {
            std::vector<ValuePart> px = valueParts(tx);
            std::vector<ValuePart> py = valueParts(ty);
            same(px.size(), py.size(), at + " parts");
            // Holds the end of the last part visited, which relies on the parts coming in rising
            // order of offset. For the fixture's P it ends at POINTER_IMAGE_SIZE + 8, and the last
            // 4 bytes, filled with 0x5a, are compared raw. With no parts it stays 0 and the whole
            // value is compared that way.
            int covered = 0;
            for (size_t i = 0; i < px.size() && i < py.size(); ++i) {
                same(px[i].offset, py[i].offset, at + " part offset");
                value(px[i].type, py[i].type, x + px[i].offset, y + px[i].offset,
                      at + "[" + std::to_string(i) + "]");
                covered = px[i].offset + px[i].size;
            }
            if (std::memcmp(x + covered, y + covered, size_t(size - covered)) != 0)
                fail(at + " bytes no part covers differ");
        } else if (std::memcmp(x, y, size_t(size)) != 0) {
            fail(at + " bytes differ");
        }
    }

    void compareBlock(BlockTables *x, BlockTables *y, const std::string &path) {
        same(GiveNamespaceNum(x), GiveNamespaceNum(y), path + " namespaces");
        for (int i = 1; i <= GiveNamespaceNum(x) && i <= GiveNamespaceNum(y); ++i) {
            bool fx = false, fy = false;
            object(GiveNamespace(x, i, &fx), GiveNamespace(y, i, &fy), path + " namespace");
            same(fx, fy, path + " namespace flag");
        }
        same(x->unique, y->unique, path + " unique");
        object(GetTrueOwner(x), GetTrueOwner(y), path + ".owner");
        same(GiveBlockSize(x), GiveBlockSize(y), path + " size");
        // The position in the block is part of what is compared: the same objects in another order
        // are a difference.
        for (int i = 0; i < GiveBlockSize(x) && i < GiveBlockSize(y); ++i)
            object(GiveObjectByNum(i, x), GiveObjectByNum(i, y),
                   path + "[" + std::to_string(i) + "]");
        same(x->repr == nullptr, y->repr == nullptr, path + " layout");
        if (x->repr != nullptr && y->repr != nullptr) {
            same(x->repr->innerSize, y->repr->innerSize, path + " inner size");
            BaseClassEntry *ex = x->repr->directBases;
            BaseClassEntry *ey = y->repr->directBases;
            // Both lists of bases are walked together and the loop ends with the shorter one. If
            // the other still has an entry at that point, the check after the loop reports the
            // count.
            for (; ex != nullptr && ey != nullptr; ex = ex->next, ey = ey->next) {
                object(ex->base, ey->base, path + " base");
                for (int k = 0; k < 7; ++k)
                    same(ex->words[k], ey->words[k], path + " base word");
            }
            same(ex == nullptr, ey == nullptr, path + " base count");
        }
    }

    // Maps each entity of the first tree to its partner in the second. It is filled by pair alone
    // and lasts for one run.
    std::map<const void *, const void *> seen_;
    std::vector<Item> work_;
    std::string failure_;
};

} // namespace

// Returns an empty string for equal trees, otherwise the first difference found, such as "node
// counter differs".
std::string compareTrees(TTT &a, TTT &b) { return Comparison().run(a, b); }

// Prints the tree through the normal dump code and catches its messages in a string. The shared
// buffer is emptied first, so nothing from an earlier dump remains, and the result is a copy that
// a later dump does not change.
std::string dumpTree(TTT &tree) {
    LockCurrentTTT lock(&tree);
    collected.clear();
    DebugMessageHook previous = DebugMessage;
    DebugMessage = collect;
    PrintTree(tree.getRoot(), 0);
    // The former hook goes back in as soon as the printing is done, so later messages take their
    // usual way and are not added to the buffer.
    DebugMessage = previous;
    return collected;
}

} // namespace QOR::IRI::testing
