// Trial parsing: the decisions taken at once at trial points, opening a trial, undoing it
// (symbols rolled back, held diagnostics and checks dropped, inserted lexems turned into
// placeholders, the token layer's state restored) and committing it (records handed to the
// enclosing trial, or at the outermost commit the held diagnostics reported and the held checks
// run, and the buffer rebased).
//
// Postponed mode is on exactly while a trial is open.

#include "compiler/front/parser/TrialParsing.h"
#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/parser/Ambiguity.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/tree/BlockTables.h"

namespace QOR::FEC {

// Answers the parser's try, undo and commit events at its trial points. A try is either settled at
// once with a nonzero answer after peeking at lexems, or opens a Bundle that snapshots the token
// layer and the read position. While Bundles are open, the register and postpone functions at the
// end append to the innermost one. An undo rolls that Bundle back and rewinds the lexems; a commit
// merges it into the one below, or makes it final if it is the outermost. The grammar actions can
// also settle the outermost trial early through forceFor and forceDeclaration.
uint64_t classVirt = 0;

// The settings come from one list, expanded here, in restore() and in the struct itself. A setting
// added to that list is therefore saved and rolled back with no edit here, while state kept
// outside it, like the four assignments below, needs a line in both methods.
void ParserState::update() {
#define TOKEN_LAYER_SETTING(type, name, initial) this->name = FEC::name;
#include "compiler/front/parser/TokenLayerSettings.def"
#undef TOKEN_LAYER_SETTING
    weAreInTemplateHeader = WeAreInTemplateHeader;
    weAreInTemplateDeclaration = WeAreInTemplateDeclaration;
    formalParameter = inFormPar();
    context = saveContextState();
}

// Mirrors update() member by member. It is const because the snapshot belongs to a Bundle and is
// only read when the trial is undone.
void ParserState::restore() const {
#define TOKEN_LAYER_SETTING(type, name, initial) FEC::name = this->name;
#include "compiler/front/parser/TokenLayerSettings.def"
#undef TOKEN_LAYER_SETTING
    WeAreInTemplateHeader = weAreInTemplateHeader;
    WeAreInTemplateDeclaration = weAreInTemplateDeclaration;
    setInFormPar(formalParameter);
    restoreContextState(context);
}

namespace {

// The snapshot taken when a trial opens.
ParserState pState;

// Tokens whose semantic value points to a qualified-identifier record.
bool pointsToQualIdent(int token) {
    switch (token) {
    case TOK_CONVFUNID:
    case TOK_CONSTRUCTOR:
    case TOK_IDENTIFIER:
    case TOK_ACCESSMODIFIER:
    case TOK_EXPLICIT_X:
    case TOK_CONVFUNACCESSDECL:
    case TOK_DESTRUCTOR:
        return true;
    default:
        return false;
    }
}

// Parsing on during the trial can overwrite the qualified-identifier record that the pending
// lookahead refers to, so its contents are saved with the token. For a template instance the
// record is the one below the top, not the one yylval names. Other tokens save nothing, and
// savedQualIdent stays null.
void serveLookahead(Bundle *trial, int token) {
    trial->lookaheadToken = token;
    if (pointsToQualIdent(token)) {
        trial->savedQualIdent = saveQualIdent(yylval.name.qualified);
        // For a destructor name the parser goes on reading from the saved copy itself, so the copy
        // has to live as long as the trial.
        if (token == TOK_DESTRUCTOR)
            yylval.name.qualified = trial->savedQualIdent;
    } else if (token == TOK_TEMPLATE_INSTANCE) {
        trial->savedQualIdent = saveQualIdent(QualStructBelow());
    }
}

// Counterpart of serveLookahead: puts the saved record back in the place its token kind reads from
// and returns the token to be read again. With nothing saved only the token is returned.
int restoreLookaheadValue(Bundle *trial) {
    const int token = trial->lookaheadToken;
    if (trial->savedQualIdent != nullptr) {
        if (token == TOK_TEMPLATE_INSTANCE) {
            restoreQualIdent(QualStructBelow(), trial->savedQualIdent);
        } else {
            yylval.name.qualified = QualStruct();
            restoreQualIdent(QualStruct(), trial->savedQualIdent);
        }
        // Clearing the pointer keeps the releaseSaved() call in Bundle::undo(), which follows,
        // from touching the record a second time.
        trial->savedQualIdent = nullptr;
    }
    return token;
}

// Leaves the pointer null, so it may be called again on the same Bundle, and a recycled Bundle
// does not carry an old record.
void releaseSaved(Bundle *trial) {
    if (trial->savedQualIdent != nullptr)
        releaseQualIdent(trial->savedQualIdent);
    trial->savedQualIdent = nullptr;
}

bool isOneOf(int token, std::initializer_list<int> tokens) {
    for (int t : tokens)
        if (t == token)
            return true;
    return false;
}

// Trial point 3 with "[" read: a bracket whose closing "]" is followed by "=", "." or "[" is a
// designator; any other is the introducer of a lambda, whose captures the token layer then
// hands over as such. The lexems stepped over are given back.
bool lambdaIntroducerFollows() {
    // The opening bracket is already read. Step() only looks at the next lexem, Forget() moves
    // past it and Recall() moves back. An immediately closed "[]" is not claimed as a lambda here,
    // and the caller's feature test decides.
    if (Step()->code == TOK_RBRACKET)
        return false;
    int consumed = 0;
    int depth = 1;
    int code = 0;
    // The scan starts at depth 1 for the bracket already read and gives up after 256 lexems, or at
    // a lexem that cannot stand inside a designator or capture list. For "[a[0]] =" it steps over
    // five lexems, with depth going 1, 2, 1, 0, and then finds "=".
    while (depth > 0 && consumed < 256) {
        code = Step()->code;
        if (code == LEX_EOF || code == TOK_SEMICOLON || code == TOK_LBRACE || code == TOK_RBRACE)
            break;
        if (code == TOK_LBRACKET || code == TOK_PROPERTY_LBRACKET)
            ++depth;
        else if (code == TOK_RBRACKET)
            --depth;
        Forget();
        ++consumed;
    }
    // An unbalanced scan pretends that "=" follows, which makes the answer false. The lexem looked
    // at here was not stepped over, so it is not counted in consumed, and the recalls match the
    // Forget() calls exactly.
    const int after = depth == 0 ? Step()->code : TOK_ASSIGN;
    for (int i = 0; i < consumed; ++i)
        Recall();
    return after != TOK_ASSIGN && after != LEX_DOT && after != TOK_LBRACKET &&
           after != TOK_PROPERTY_LBRACKET && after != TOK_DOT_MEMBER;
}

// Trial point 4: a function declarator was just completed; is a body coming?
int decideFunctionBody(int lookahead) {
    auto isBodyStart = [](int code) {
        return code == TOK_LBRACE || code == TOK_TRY || code == TOK___TRY;
    };
    if (lookahead != TOK_IDENTIFIER && lookahead != TOK_QUALCLASSSPEC &&
        lookahead != TOK_QUALTYPESPEC) {
        if (isBodyStart(lookahead) || lookahead == TOK_SUSP_BODY || lookahead == TOK_EQ_DEFAULT)
            return -1;
        // The chip's function heads stand between the declarator and the body only.
        if (isOneOf(lookahead, {TOK__REGBANK, TOK__INTERRUPT, TOK__TASK, TOK__PRIORITY}))
            return -1;
        if (lookahead == TOK_ASSIGN) {
            const bool deleted = Step()->code == LEX_DELETE;
            return deleted ? -1 : 1;
        }
        return 1;
    }
    int consumed = 0;
    // With "final override {" the lookahead is "final", one lexem is stepped over, and the "{"
    // found next gives -1.
    while (Step()->code == LEX_IDENTIFIER) {
        Forget();
        ++consumed;
    }
    int after = Step()->code;
    bool defaulted = false;
    // The "=" is stepped over to see the word behind it, and it is counted so that the loop below
    // gives it back as well.
    if (after == TOK_ASSIGN) {
        Forget();
        ++consumed;
        const int next = Step()->code;
        defaulted = next == LEX_DELETE || next == LEX_DEFAULT;
    }
    for (int i = 0; i < consumed; ++i)
        Recall();
    return isBodyStart(after) || defaulted ? -1 : 1;
}

} // namespace

int yynotify(short point, int value, YYTryEvent event, int lookahead) {
    return su->yynotify(point, value, event, lookahead);
}

// For a try, 1 or -1 settles the choice without a trial, and 0 means a Bundle was opened and an
// undo or commit will follow. Undo and commit leave before the switch, so they do not depend on
// the trial point.
int SuperLexan::yynotify(short point, int value, int event, int lookahead) {
    if (event == yyUndo) {
        undoTrial(lookahead);
        return 0;
    }
    if (event == yyCommit) {
        commitTrial();
        return 0;
    }
    const int token = lookahead != 0 ? lastToken : 0;
    switch (point) {
    case 1: {
        // Cleared on each probe, so that a "final" found on an earlier class head does not reach
        // this one through ClassHeadProbe_843.
        classVirt = 0;
        const int next = Step()->code;
        if (next == TOK_COLON || next == TOK_LBRACE)
            return 1;
        if (getFeature(featureContextual) && next == LEX_IDENTIFIER && lastId() == NameFinal) {
            // "final" counts as a specifier only when ":" or "{" comes next. It then stays
            // consumed and is passed on through classVirt alone. In "class X final;" it is
            // recalled and remains an ordinary name.
            Forget();
            const int after = Step()->code;
            if (after == TOK_COLON || after == TOK_LBRACE) {
                classVirt = 0x40000;
                SetState(stateClassHeader);
                return 1;
            }
            Recall();
        }
        return -1;
    }
    case 2:
        if (getFeature(featureForStatementTrial))
            break;
        return lookahead != 0 && token != TOK_FOR_LPAREN ? -1 : 1;
    case 3:
        if (lookahead != 0 && token != TOK_LBRACKET)
            return -1;
        if (lookahead != 0 && lambdaIntroducerFollows()) {
            // The token layer is told before the answer is returned, because the lexems that
            // follow must already be delivered as captures.
            inLambdaIntroducer = true;
            return -1;
        }
        return getFeature(featureBracketAfterDeclarator) ? -1 : 1;
    case 4:
        if (!funDecl)
            return 1;
        // The mark serves one decision. Left set, it would make a later point 4 look for a body
        // where no function declarator was completed.
        funDecl = false;
        if (lookahead != 0)
            return decideFunctionBody(token);
        break;
    case 5:
    case 7:
    case 8: {
        // The class's own name just after its definition, with no class current any more,
        // begins no constructor declarator.
        if (point == 7 && CurrentClass() == nullptr)
            return -1;
        const bool parenthesis = lookahead != 0
                                     ? isOneOf(token, {TOK_LPAREN, TOK_EMPTY_PARAMS,
                                                       TOK_VOID_PARAMS, TOK_ELLIPSIS_PARAMS})
                                     : Step()->code == TOK_LPAREN;
        if (parenthesis) {
            // A "(" read before the trial began missed the pre-scan of old-style identifier
            // lists that the trial's own "(" gets: it runs now, over what follows the "(".
            if (point == 8 && lookahead != 0 && token == TOK_LPAREN && trialDepth == 0 &&
                getFeature(featureIdentifierLists) && InDecl() && DeclaratorCompleted == 0) {
                FunctionOrInitializer(true);
                DeclCompleted(1);
            }
            // A parenthesis alone does not tell a declarator from an initialiser or a call, so
            // these points go on to a real trial.
            break;
        }
        if (point == 7)
            SetTypeSpec(1, false);
        return -1;
    }
    case 9:
    case 11:
        if (lookahead != 0 && token == TOK_IDENTIFIER)
            return -1;
        break;
    default:
        break;
    }
    openTrial(point, value, lookahead);
    return 0;
}

// Records everything undoTrial() needs before the parser moves on. The depth test stands first:
// with 200 trials open the next one is fatal, and nothing has been pushed yet.
void SuperLexan::openTrial(short point, int value, int lookahead) {
    // The parser's trial records are a ring: one more open trial than it has slots would
    // overwrite the outermost record.
    if (trialDepth >= TRIAL_SLOTS)
        FatalError(errorParserStackOverflow);
    // This has to come before startPoint is taken from readPoint, since the position recorded
    // below is the one an undo returns to.
    if (lookahead == 0 && trials.empty())
        shiftLookahead();
    Bundle *trial = Bundle::getObject();
    trials.push_back(trial);
    trial->tryPoint = point;
    trial->tryValue = value;
    trial->scopeLevel = CurrentLevel();
    trial->startPoint = readPoint;
    // pState is shared and the next nested trial overwrites it, so the Bundle keeps its own copy.
    pState.update();
    trial->parserState = pState;
    if (lookahead != 0)
        serveLookahead(trial, lastToken);
    ++trialDepth;
    postpone = true;
    // Prepares the context of a possible constructor declarator from the class's own name. A
    // commit publishes it as constructorObject; an undo drops it and resets the type-specifier
    // state.
    if (point == 7) {
        UnqualifiedName(ClassOriginName(CurrentClass()), false, nullptr, nullptr);
        trial->ctorContext = MakeContext(QualStruct(), nullptr);
    }
}

void SuperLexan::undoTrial(int lookahead) {
    if (trials.empty())
        return;
    Bundle *trial = trials.back();
    // Both positions go back to where the trial began, so the same lexems are read again by the
    // other alternative.
    readPoint = trialBase = trial->startPoint;
    // The snapshot goes back before trial->undo(), so what undo() sets, such as the type-specifier
    // state, is not overwritten by it.
    trial->parserState.restore();
    if (lookahead != 0)
        lastToken = restoreLookaheadValue(trial);
    trial->undo();
    trials.pop_back();
    // The pool hands records out as they were disposed, so the Bundle is returned only after
    // undo() has emptied it.
    trial->dispose();
    cleanLexems(readPoint, static_cast<unsigned>(lexems.size()));
    if (--trialDepth == 0)
        postpone = false;
}

// A nested commit reports nothing: its records move to the enclosing Bundle and can still be
// undone there. Only when no trial remains are diagnostics reported, checks run and the consumed
// lexems erased.
void SuperLexan::commitTrial() {
    if (trials.empty())
        return;
    Bundle *trial = trials.back();
    trials.pop_back();
    --trialDepth;
    if (!trials.empty()) {
        trials.back()->add(trial);
    } else {
        trial->commit();
        // The lexems before trialBase are gone, so the other positions shift down with them. With
        // trialBase 12, readPoint 15 and highWater 18 become 3 and 6. A highWater below the base
        // becomes 0.
        eraseLexems(0, trialBase);
        readPoint -= trialBase;
        highWater = highWater > trialBase ? highWater - trialBase : 0;
        trialBase = 0;
        // Bundle::commit() puts back the postponed mode it found, so the mode is ended here, after
        // it.
        postpone = false;
    }
    trial->dispose();
}

// Commits the outermost trial while the inner ones stay open. The caller must have checked that a
// trial exists. Postponed mode stays on as long as another trial remains.
void SuperLexan::drop_front() {
    Bundle *trial = trials.front();
    trials.pop_front();
    trial->commit();
    --trialDepth;
    // Only lexems in front of both positions may go, since open trials still rewind. With
    // startPoint 5 and trialBase 8, five lexems are erased, an inner start of 9 becomes 4 and
    // trialBase becomes 3.
    const unsigned n = trial->startPoint < trialBase ? trial->startPoint : trialBase;
    eraseLexems(0, n);
    for (Bundle *open : trials)
        open->startPoint -= n;
    trialBase -= n;
    readPoint -= n;
    highWater = highWater > n ? highWater - n : 0;
    if (trials.empty())
        postpone = false;
    trial->dispose();
}

int SuperLexan::forceFor() {
    if (trials.empty() || trials.front()->tryPoint != 2)
        return -1;
    // The value is read first because drop_front() disposes the Bundle. A result of -1 means the
    // outermost trial was opened at another point and nothing changed.
    const int value = trials.front()->tryValue;
    drop_front();
    return value;
}

int SuperLexan::forceDeclaration() {
    if (trials.empty() || trials.front()->tryPoint != 11)
        return -1;
    const int value = trials.front()->tryValue;
    drop_front();
    return value;
}

// Drops the records with clear(), not undo(): symbols entered or changed during the trials stay as
// they are, and no held diagnostic or check is carried out.
void SuperLexan::abandonTrials() {
    for (Bundle *trial : trials) {
        trial->clear();
        trial->dispose();
    }
    trials.clear();
    trialDepth = 0;
    postpone = false;
}

void SuperLexan::registerNewSemword(IRI::SmallObject *object, IRI::BlockTables *block) {
    if (!trials.empty())
        trials.back()->newSymbols.push_back({object, block});
}

// Must be called before the object is modified, since the copy taken here is what undo() puts
// back. changedSymbols and savedSymbols grow together, and the same index in both belongs to one
// change.
void SuperLexan::registerSemwordToBeChanged(IRI::SmallObject *object, IRI::BlockTables *block) {
    if (trials.empty())
        return;
    Bundle *trial = trials.back();
    trial->changedSymbols.push_back({object, block});
    trial->savedSymbols.emplace_back();
    IRI::CopyObject(&trial->savedSymbols.back(), object);
}

void SuperLexan::postponeError(int type, int code, const char *file, long line, int col,
                               const char *text) {
    if (trials.empty())
        return;
    Bundle *trial = trials.back();
    // The texts are copied into strings, because the caller's buffers need not last until the
    // outermost commit. Null pointers become empty strings, and only errors and fatals set
    // hasErrors.
    trial->errors.push_back(
        {type, code, file != nullptr ? file : "", line, col, text != nullptr ? text : ""});
    if (type == SHL::mtError || type == SHL::mtFatal)
        trial->hasErrors = true;
}

void Bundle::clear() {
    newSymbols.clear();
    changedSymbols.clear();
    savedSymbols.clear();
    errors.clear();
    accessChecks.clear();
    defaultCtorChecks.clear();
    templateChecks.clear();
    releaseSaved(this);
    ctorContext = nullptr;
    hasErrors = false;
}

void Bundle::undo() {
    // The newest symbol goes first, so each one is the last object when it is destroyed. Its name
    // has to leave the hash chain while the object still exists.
    for (auto it = newSymbols.rbegin(); it != newSymbols.rend(); ++it) {
        if (IRI::getObXIdent(it->object) != nullptr)
            IRI::DelFromHash(it->object, it->block);
        DestroyLastObject(it->object, it->block);
    }
    // Going backwards makes the oldest copy win: an object changed twice in the trial first gets
    // its second copy, then the one from before the first change.
    for (size_t i = changedSymbols.size(); i-- > 0;) {
        IRI::SmallObject *object = changedSymbols[i].object;
        IRI::BlockTables *block = changedSymbols[i].block;
        IRI::SmallObject *saved = &savedSymbols[i];
        if (IRI::getObXIdent(object) == IRI::getObXIdent(saved)) {
            IRI::CopyObject(object, saved);
            continue;
        }
        // The name was changed during the trial. The object is unchained under its present name,
        // then overwritten, then chained under the old one; copying first would lose the name that
        // the removal needs.
        if (IRI::getObXIdent(object) != nullptr)
            IRI::DelFromHash(object, block);
        IRI::CopyObject(object, saved);
        if (IRI::getObXIdent(saved) != nullptr)
            IRI::IncludeInHashChain(block, object);
    }
    newSymbols.clear();
    changedSymbols.clear();
    savedSymbols.clear();
    errors.clear();
    accessChecks.clear();
    defaultCtorChecks.clear();
    templateChecks.clear();
    releaseSaved(this);
    if (ctorContext != nullptr) {
        SetTypeSpec(1, false);
        ctorContext = nullptr;
    }
    // Closes scopes the abandoned alternative left open. A trial opened at level 3 and failing at
    // level 5 takes off two.
    while (CurrentLevel() > scopeLevel)
        takeOffScope();
    hasErrors = false;
}

void Bundle::commit() {
    newSymbols.clear();
    changedSymbols.clear();
    savedSymbols.clear();
    const bool saved = postpone;
    // With the mode still on, what is reported and checked below could be held again instead of
    // carried out.
    postpone = false;
    hasErrors = false;
    IRI::TTTVector<PostponedError> held;
    held.swap(errors);
    for (const PostponedError &e : held)
        MakePostponedError(static_cast<SHL::MessageType>(e.type), ErrorCode(e.code), e.file.c_str(),
                           static_cast<int32_t>(e.line), e.col, e.text.c_str());
    // Each check is copied out and removed before it runs, so the list stays consistent whatever
    // the check does. The last one recorded runs first.
    while (!accessChecks.empty()) {
        AccessCheck check = accessChecks.back();
        accessChecks.pop_back();
        const NestAccess &a = check.access;
        if (check.templ != nullptr) {
            addToTemplateAccessList(a.member, a.context, a.object, check.node, check.templ);
        } else if (check.nested && tryPoint != 11) {
            add_nested_access_list(a.member, a.context, a.object);
        } else if (check.context.kind == 2) {
            // The check runs long after the access was parsed, so the context recorded with it is
            // put back for the duration of the call.
            ContextSentinel inContext(check.context.object, getBlockContextAnyway());
            CheckAccessRights(a.member, check.node, a.context, a.object);
        } else {
            CheckAccessRights(a.member, check.node, a.context, a.object);
        }
    }
    while (!defaultCtorChecks.empty()) {
        DefaultCtorCheck check = defaultCtorChecks.back();
        defaultCtorChecks.pop_back();
        if (check.other == nullptr)
            CheckDefaultCtor(check.object, check.node, check.value, false, nullptr);
        else
            CheckDefaultCtor(check.node, check.other, false);
    }
    while (!templateChecks.empty()) {
        TemplateCheck check = templateChecks.back();
        templateChecks.pop_back();
        addToTemplateCheckList(check.a, check.b);
    }
    postpone = saved;
    releaseSaved(this);
    if (ctorContext != nullptr) {
        constructorObject = ctorContext;
        ctorContext = nullptr;
    }
}

// The child's records go behind the parent's own, which keeps them in order of time, so a later
// undo of the parent takes back the child's changes first.
void Bundle::add(Bundle *child) {
    newSymbols.insert(newSymbols.end(), child->newSymbols.begin(), child->newSymbols.end());
    changedSymbols.insert(changedSymbols.end(), child->changedSymbols.begin(),
                          child->changedSymbols.end());
    for (IRI::SmallObject &saved : child->savedSymbols) {
        savedSymbols.emplace_back();
        IRI::CopyObject(&savedSymbols.back(), &saved);
    }
    errors.insert(errors.end(), child->errors.begin(), child->errors.end());
    accessChecks.insert(accessChecks.end(), child->accessChecks.begin(), child->accessChecks.end());
    defaultCtorChecks.insert(defaultCtorChecks.end(), child->defaultCtorChecks.begin(),
                             child->defaultCtorChecks.end());
    templateChecks.insert(templateChecks.end(), child->templateChecks.begin(),
                          child->templateChecks.end());
    if (child->hasErrors)
        hasErrors = true;
    // Taken out before clear(), which would null it. It is published at once, although the
    // enclosing trial is still open.
    IRI::SmallObject *context = child->ctorContext;
    child->ctorContext = nullptr;
    child->clear();
    if (context != nullptr)
        constructorObject = context;
}

int forceFor() { return su->forceFor(); }
int forceDeclaration() { return su->forceDeclaration(); }

void registerNewSemword(IRI::SmallObject *object, IRI::BlockTables *block) {
    su->registerNewSemword(object, block);
}

void registerSemwordToBeChanged(IRI::SmallObject *object, IRI::BlockTables *block) {
    su->registerSemwordToBeChanged(object, block);
}

void postponeError(int type, int code, const char *file, long line, int col, const char *text) {
    if (su != nullptr)
        su->postponeError(type, code, file, line, col, text);
}

// The context is captured now, because by the time the check runs the parser has moved on. Without
// an open trial nothing is recorded.
void postponeAccessCheck(NestAccess *access, IRI::Node *node, bool nested, IRI::Node *templ) {
    if (su != nullptr && !su->trials.empty())
        su->trials.back()->accessChecks.push_back({*access, node, nested, GetContextEx(), templ});
}

void postponeDefaultCtorCheck(IRI::SmallObject *object, IRI::Node *node, int value,
                              IRI::SmallObject *other) {
    if (su != nullptr && !su->trials.empty())
        su->trials.back()->defaultCtorChecks.push_back({object, node, value, other});
}

void postponeTemplateCheck(IRI::Node *a, IRI::Node *b) {
    if (su != nullptr && !su->trials.empty())
        su->trials.back()->templateChecks.push_back({a, b});
}

} // namespace QOR::FEC
