// The replay of stored template bodies and the queue of instantiations waiting for the end of
// the unit.
//
// A replay runs a nested parse over the stored tokens, which start with the header token of the
// stored body; that header is given the instance as its function, so the body rule defines the
// instance. Everything the replay changes (scopes, parameter bindings and visibility, pass
// numbers, template depth) is put back when it ends, also by an exception; the destructor closes
// what an abandoned replay left open and skips the rest of its tokens.

#include "compiler/front/semantics/TemplatesBodies.h"

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Lexem.h"
#include "compiler/front/lexer/LexemCodes.h"
#include "compiler/front/lexer/Suspended.h"
#include "compiler/front/semantics/AccessRights.h"
#include "compiler/front/semantics/Neighbours.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"

#include <iterator>

namespace QOR::FEC {

using namespace IRI;

std::vector<std::pair<SmallObject *, SmallObject *>> BodyLexemSentinel::DelayedInstantiation;
SmallObject *BodyLexemSentinel::Original = nullptr;
SmallObject *BodyLexemSentinel::Immediate = nullptr;

SmallObject *getBodyLexemOriginal() { return BodyLexemSentinel::Original; }

namespace {

bool isFunctionKind(const SmallObject *o) {
    return o != nullptr && (o->kind == ObFun || o->kind == ObFunMemb || o->kind == ObFunConv);
}

// The owner chains of valid trees are short; the bound keeps a damaged one from recursing away.
constexpr int kDepthLimit = 256;

// Restores the pass numbers and the template depth however the replayed parse ends.
class ReplayState {
public:
    ReplayState() : passNo_(PassNo), passNo1_(PassNo1), depth_(WeAreInTemplateDeclaration) {
        PassNo = 1;
        PassNo1 = 1;
    }
    ~ReplayState() {
        PassNo = passNo_;
        PassNo1 = passNo1_;
        WeAreInTemplateDeclaration = depth_;
    }
    ReplayState(const ReplayState &) = delete;
    ReplayState &operator=(const ReplayState &) = delete;

private:
    int32_t passNo_;
    int32_t passNo1_;
    int32_t depth_;
};

void makeContext(BodyLexemSentinel &s, SmallObject *obj, int depth) {
    if (obj == nullptr || depth > kDepthLimit) {
        AddScope(DisplayScope(0));
        return;
    }
    makeContext(s, getMembOwner(obj), depth + 1);
    if (isTemplate(obj)) {
        s.sentinel.SaveInst(obj);
        SwitchTemplateParameters(obj, 1);
    }
    AddScope(obj);
}

void destroyContext(SmallObject *obj, int depth) {
    if (obj != nullptr && depth <= kDepthLimit) {
        destroyContext(getMembOwner(obj), depth + 1);
        if (isTemplate(obj))
            SwitchTemplateParameters(obj, 0);
    }
    RemoveScope(false);
}

// The statement tree the instance's body is built into.
Node *startBody(SmallObject *instance, SmallObject *original) {
    if (Node *tree = getObBackRef(instance))
        return clone_tree(tree, true, true);
    Node *body = CreateNode(N_FUN_BODY);
    if (Node *at = getObBackRef(original))
        Pos(body) = Pos(at);
    return CreateBinTree(body, nullptr, nullptr);
}

} // namespace

BodyLexemSentinel::BodyLexemSentinel(SmallObject *templ, SmallObject *instance)
    : instance(instance), sentinel(false) {
    if (instance != nullptr && getBodyLexem(instance) != nullptr && PassNo1 <= 1 &&
        instance != Immediate) {
        delayed = true;
        DelayedInstantiation.emplace_back(templ, instance);
    }
}

BodyLexemSentinel::~BodyLexemSentinel() {
    if (Original != nullptr && contextLevel_ >= 0) {
        // The replay did not finish: the scopes its parse opened inside the context, then the
        // context; the unread rest of the body goes up to its end-of-input token.
        while (CurrentLevel() > contextLevel_)
            RemoveScope(false);
        if (isTemplate(Original))
            SwitchTemplateParameters(Original, 0);
        DestroyContext(getMembOwner(Original));
        if (parserQueries.step != nullptr && parserQueries.forget != nullptr)
            for (Lexem *lexem = parserQueries.step(); lexem != nullptr && lexem->code != LEX_EOF;
                 lexem = parserQueries.step())
                parserQueries.forget();
        if (parserQueries.forget != nullptr)
            parserQueries.forget();
        Original = nullptr;
    }
}

void BodyLexemSentinel::MakeContext(SmallObject *obj) { makeContext(*this, obj, 0); }

void BodyLexemSentinel::DestroyContext(SmallObject *obj) { destroyContext(obj, 0); }

void BodyLexemSentinel::DelayInstantiation(SmallObject *templ, SmallObject *inst) {
    if (PassNo1 <= 1)
        DelayedInstantiation.emplace_back(templ, inst);
}

void BodyLexemSentinel::Parse() {
    if (Original == nullptr || instance == nullptr)
        return;
    // The parser installs itself at every compilation; only the lower layers' programs lack it.
    if (parserQueries.parse == nullptr)
        notAvailable("the replay of template bodies without the parser");
    SmallObject *owner = getMembOwner(Original);
    MakeContext(owner);
    contextLevel_ = CurrentLevel();
    if (getBodyLexem(instance) == nullptr)
        setBodyLexem(instance, getBodyLexem(Original));
    renameParameters(Original, instance);

    // The stored tokens go in front of the input, and an end-of-input token right behind them
    // ends the nested parse there.
    LexemList &input = suspended_buffer.list;
    const std::size_t before = input.size();
    SwitchSuspended(instance);
    auto end = input.begin();
    std::advance(end, input.size() - before);
    input.insert(end, createLexem(LEX_EOF));

    if (isTemplate(Original))
        SwitchTemplateParameters(Original, 1);
    setObBackRef(instance, startBody(instance, Original));
    prototype = true;
    if (Lexem *header = parserQueries.step())
        header->setShared(instance);
    {
        ReplayState state;
        if (getBlock(instance) == nullptr)
            InitFunction(instance, 0, nullptr);
        ++WeAreInTemplateDeclaration;
        createAccessList(Original, false);
        parserQueries.parse();
    }
    if (getObMode(Original) == ObFun && isTemplate(Original))
        SwitchTemplateParameters(Original, 0);
    DestroyContext(owner);
    sentinel.restoreInst();
    contextLevel_ = -1;
    Original = nullptr;
}

void renameParameters(SmallObject *tmpl, SmallObject *inst) {
    if (!isFunctionKind(tmpl) || !isFunctionKind(inst))
        return;
    BlockTables *block = getBlock(inst);
    if (block == nullptr)
        return;
    TypeElem *type = getType(tmpl);
    int count = type != nullptr && NUM(type, true) == TT_FUNC ? getNumPars(type) : 0;
    if (tmpl->kind != ObFun && getStorage(tmpl) != ST_STATIC)
        ++count;
    for (int i = 1; i <= count; ++i) {
        SmallObject *from = FunctionParam(tmpl, i);
        SmallObject *to = FunctionParam(inst, i);
        if (from == nullptr || to == nullptr || getObXIdent(to) == getObXIdent(from))
            continue;
        if (getObXIdent(to) != nullptr)
            DelFromHash(to, block);
        setObXIdent(to, getObXIdent(from));
        if (getObXIdent(to) != nullptr)
            IncludeInHashChain(block, to);
    }
}

InstanceScopeSentinel::InstanceScopeSentinel(SmallObject *instance)
    : context_(instance, getBlockContextAnyway()) {
    AddScope(instance);
}

InstanceScopeSentinel::~InstanceScopeSentinel() { RemoveScope(false); }

} // namespace QOR::FEC
