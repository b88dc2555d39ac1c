// Macro definitions and replacement: compiling replacement lists, collecting arguments,
// expanding, stringizing and pasting (the C standard's 6.10.3).

#include "compiler/front/preprocessor/CPP-macro.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/preprocessor/Preprocessor.h"

#include <iterator>

namespace QOR::FEC {

namespace {

bool isEnd(const Lexem *lexem) {
    return !lexem || lexem->code == LEX_NEW_LINE || lexem->code == LEX_EOF;
}

std::string spell(const Lexem *lexem) {
    const char *text = lexemText(lexem);
    return text ? text : "";
}

void error(ErrorCode code, Lexem *at) { MakeErrorLexem(code, at); }
void warning(ErrorCode code) { MakeWarning(code, nullptr); }

Lexem *marker(int32_t code, const Macro *macro) {
    Lexem *lexem = createLexem(code);
    lexem->setShared(const_cast<Macro *>(macro));
    return lexem;
}

// The string literal spelling an argument, as one lexem whatever its text.
Lexem *stringize(const LexemList &argument) {
    std::string text = StringizedText(argument);
    Lexem *literal = createLexem(LEX_PP_STRING);
    literal->setText(text.c_str());
    if (!argument.empty())
        literal->pos = argument.front()->pos;
    return literal;
}

void copyList(const LexemList &from, LexemList &to) {
    for (const Lexem *lexem : from)
        to.push_back(createLexem(lexem));
}

void freeVector(LexemVector &lexems) {
    for (Lexem *lexem : lexems)
        deleteLexem(lexem);
    lexems.clear();
}

int32_t &plainUses(Lexem *param) { return lexemFile(param); }
int32_t &stringUses(Lexem *param) { return lexemLine(param); }
int32_t &pasteUses(Lexem *param) { return lexemCol(param); }

// A STRINGIZED PARAMETER keeps the spaces flag of its `#` in the add word: the literal that
// replaces it is spaced like the operator, so `L #x` never reads as a wide string.
int32_t &stringSpaces(Lexem *element) { return lexemAdd(element); }
int32_t stringSpaces(const Lexem *element) { return lexemAdd(element); }

} // namespace

bool Macro::areRepListsIdentical(const LexemList &a, const LexemList &b) {
    if (a.size() != b.size())
        return false;
    bool first = true;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        const Lexem *x = *i;
        const Lexem *y = *j;
        if (x->code != y->code || (!first && x->spaces != y->spaces))
            return false;
        first = false;
        bool indexed = x->code >= PP_PARAMETER && x->code <= PP_PASTE;
        if (indexed ? x->len != y->len || x->add != y->add : spell(x) != spell(y))
            return false;
    }
    return true;
}

// Object-like macros.

ObjectLikeMacro::ObjectLikeMacro(const char *name, const char *text) : Macro(name) {
    scannerServices()->parseLexems(text, repList);
}

ObjectLikeMacro::~ObjectLikeMacro() { freeLexemList(repList); }

void ObjectLikeMacro::getRepList(LexemList &list, Input *input) {
    for (Lexem *f = input->front(); !isEnd(f); f = input->front()) {
        input->pop_front();
        checkVaargs(f);
        if (f->code != LEX_PASTE) {
            list.push_back(f);
            continue;
        }
        Lexem *next = input->front();
        if (list.empty() || isEnd(next)) {
            error(errorConcatOperand, f);
            deleteLexem(f);
            continue;
        }
        deleteLexem(f);
        input->pop_front();
        checkVaargs(next);
        Lexem *left = list.back();
        LexemList pasted;
        Concatenate(left, next, &pasted);
        if (pasted.empty()) {
            list.push_back(next);
            continue;
        }
        pasted.front()->spaces = left->spaces;
        list.pop_back();
        deleteLexem(left);
        deleteLexem(next);
        list.splice(list.end(), pasted);
    }
}

void ObjectLikeMacro::define(Input *input) { getRepList(repList, input); }

void ObjectLikeMacro::redefine(Input *input) {
    LexemList fresh;
    getRepList(fresh, input);
    if (!areRepListsIdentical(repList, fresh)) {
        if (!getFeature(featurePermissiveRedefinition)) {
            error(errorObjectMacroRedefined, fresh.empty() ? nullptr : fresh.front());
            freeLexemList(fresh);
            return;
        }
        warning(errorObjectMacroRedefined);
    }
    freeLexemList(repList);
    repList.splice(repList.end(), fresh);
}

void ObjectLikeMacro::replace(Preprocessor *, LexemList &out, Input *input, Lexem *nameLexem) {
    out.push_back(marker(PP_MACRO_START, this));
    bool followed = input->front() != nullptr;
    bool first = true;
    for (const Lexem *lexem : repList) {
        Lexem *copy = createLexem(lexem);
        if (first)
            copy->spaces = nameLexem->spaces;
        first = false;
        if (followed)
            copy->pos = FTB::SourcePos(currFileName(), currFileLine(), currLineCol());
        out.push_back(copy);
    }
    out.push_back(marker(PP_MACRO_END, this));
}

// Predefined macros cannot be redefined.

void PredefinedMacro::define(Input *) { error(errorPredefinedRedefined, nullptr); }
void PredefinedMacro::redefine(Input *) { error(errorPredefinedRedefined, nullptr); }
void SpecialPredefinedMacro::define(Input *) { error(errorPredefinedRedefined, nullptr); }
void SpecialPredefinedMacro::redefine(Input *) { error(errorPredefinedRedefined, nullptr); }

void SpecialPredefinedMacro::replace(Preprocessor *pp, LexemList &out, Input *input,
                                     Lexem *nameLexem) {
    compute(repList);
    ObjectLikeMacro::replace(pp, out, input, nameLexem);
}

// Function-like macros.

FunctionLikeMacro::~FunctionLikeMacro() { releaseBody(); }

void FunctionLikeMacro::releaseBody() {
    freeParameters(params);
    LexemVector().swap(params);
    freeLexemList(repList);
}

size_t FunctionLikeMacro::findParameter(const LexemVector &params, const Lexem *lexem) {
    std::string text = spell(lexem);
    for (size_t i = 0; i < params.size(); ++i)
        if (spell(params[i]) == text)
            return i;
    return params.size();
}

void FunctionLikeMacro::freeParameters(LexemVector &params) { freeVector(params); }

void FunctionLikeMacro::freeArguments(ArgumentList &args) {
    for (LexemList &argument : args)
        freeLexemList(argument);
    args.clear();
}

bool FunctionLikeMacro::areParametersIdentical(const LexemVector &a, const LexemVector &b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (spell(a[i]) != spell(b[i]))
            return false;
    return true;
}

void FunctionLikeMacro::getParameters(LexemVector &params, Input *input, bool &variadic) {
    auto take = [input] {
        Lexem *f = input->front();
        input->pop_front();
        return f;
    };
    auto drop = [&take] { deleteLexem(take()); };
    auto addParameter = [&params](Lexem *param) {
        if (FunctionLikeMacro::findParameter(params, param) != params.size()) {
            error(errorDuplicateParameter, param);
            deleteLexem(param);
            throw 0;
        }
        param->pos = FTB::SourcePos(0, 0, 0);
        params.push_back(param);
    };
    auto addEllipsis = [&] {
        Lexem *dots = take();
        Lexem *va = createLexem(LEX_IDENTIFIER);
        va->setText("__VA_ARGS__");
        va->pos = FTB::SourcePos(0, 0, 0);
        deleteLexem(dots);
        params.push_back(va);
        variadic = true;
        Lexem *f = input->front();
        if (!f || f->code != TOK_RPAREN) {
            MakeErrorLexem(errorParameterIdentifierOrEnd, f, ')');
            throw 0;
        }
        drop();
    };
    auto isEllipsis = [](const Lexem *f) {
        return f && (f->code == TOK_ELLIPSIS || f->code == LEX_ELLIPSIS);
    };

    drop(); // (
    Lexem *f = input->front();
    if (f && f->code == TOK_RPAREN) {
        drop();
        return;
    }
    if (isEllipsis(f) && getFeature(featureVariadicMacros))
        return addEllipsis();
    if (!f || f->code != LEX_IDENTIFIER) {
        MakeErrorLexem(errorParameterIdentifierOrEnd, f, ')');
        throw 0;
    }
    for (;;) {
        Lexem *param = take();
        checkVaargs(param);
        addParameter(param);
        f = input->front();
        if (f && f->code == TOK_RPAREN) {
            drop();
            return;
        }
        if (!f || f->code != TOK_COMMA) {
            MakeErrorLexem(errorParameterSeparator, f, ',', ')');
            throw 0;
        }
        drop();
        f = input->front();
        if (isEllipsis(f) && getFeature(featureVariadicMacros))
            return addEllipsis();
        if (!f || f->code != LEX_IDENTIFIER) {
            error(errorParameterIdentifier, f);
            throw 0;
        }
    }
}

void FunctionLikeMacro::getRepList(LexemVector &params, LexemList &list, Input *input) {
    LexemList raw;
    for (Lexem *f = input->front(); !isEnd(f); f = input->front()) {
        input->pop_front();
        raw.push_back(f);
    }
    // Parameter uses.
    for (Lexem *&lexem : raw) {
        if (lexem->code != LEX_IDENTIFIER)
            continue;
        size_t index = findParameter(params, lexem);
        if (index == params.size()) {
            checkVaargs(lexem);
            continue;
        }
        Lexem *use = createLexem(PP_PARAMETER);
        use->pos = lexem->pos;
        use->spaces = lexem->spaces;
        use->len = static_cast<int32_t>(index);
        ++plainUses(params[index]);
        deleteLexem(lexem);
        lexem = use;
    }
    // `#` before a parameter.
    for (auto it = raw.begin(); it != raw.end();) {
        if ((*it)->code != LEX_INNER_HASH) {
            ++it;
            continue;
        }
        bool hashSpaces = (*it)->spaces;
        deleteLexem(*it);
        it = raw.erase(it);
        if (it != raw.end() && (*it)->code == PP_PARAMETER) {
            (*it)->code = PP_STRINGIZED_PARAMETER;
            stringSpaces(*it) = hashSpaces ? 1 : 0;
            --plainUses(params[(*it)->len]);
            ++stringUses(params[(*it)->len]);
        } else {
            error(errorStringizeOperand, it != raw.end() ? *it : nullptr);
        }
    }
    // `##` at either end.
    auto trim = [&raw](bool atFront) {
        bool reported = false;
        while (!raw.empty() && (atFront ? raw.front() : raw.back())->code == LEX_PASTE) {
            Lexem *paste = atFront ? raw.front() : raw.back();
            if (!reported)
                error(errorConcatAtEdge, paste);
            reported = true;
            deleteLexem(paste);
            atFront ? raw.pop_front() : raw.pop_back();
        }
    };
    trim(true);
    trim(false);
    // The remaining `##` and their operands.
    auto toPasted = [&params](Lexem *lexem) {
        if (lexem->code != PP_PARAMETER)
            return;
        lexem->code = PP_PASTED_PARAMETER;
        --plainUses(params[lexem->len]);
        ++pasteUses(params[lexem->len]);
    };
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        if ((*it)->code != LEX_PASTE || (it != raw.begin() && (*std::prev(it))->code == PP_PASTE))
            continue;
        (*it)->code = PP_PASTE;
        if (it != raw.begin())
            toPasted(*std::prev(it));
        if (std::next(it) != raw.end())
            toPasted(*std::next(it));
    }
    list.splice(list.end(), raw);
}

void FunctionLikeMacro::define(Input *input) {
    try {
        getParameters(params, input, variadic);
    } catch (int) {
        freeParameters(params);
        variadic = false;
        throw;
    }
    getRepList(params, repList, input);
}

void FunctionLikeMacro::redefine(Input *input) {
    LexemVector freshParams;
    LexemList freshList;
    bool freshVariadic = false;
    Lexem *f = input->front();
    try {
        if (!f || f->code != TOK_LPAREN || f->spaces)
            throw 0; // an object-like definition cannot match (1013 was reported)
        getParameters(freshParams, input, freshVariadic);
    } catch (int) {
        freeParameters(freshParams);
        throw;
    }
    getRepList(freshParams, freshList, input);
    bool sameParams = areParametersIdentical(params, freshParams) && variadic == freshVariadic;
    if (sameParams && areRepListsIdentical(repList, freshList)) {
        freeParameters(params);
        freeLexemList(repList);
        params.swap(freshParams);
        repList.splice(repList.end(), freshList);
        return;
    }
    if (sameParams)
        error(errorFunctionMacroRedefined, freshList.empty() ? nullptr : freshList.front());
    else
        error(errorMacroParametersRedefined, nullptr);
    freeParameters(freshParams);
    freeLexemList(freshList);
}

void FunctionLikeMacro::defineEmptyMacro(int32_t n) {
    LexemList list;
    list.push_back(createLexem(TOK_LPAREN));
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0)
            list.push_back(createLexem(TOK_COMMA));
        Lexem *param = createLexem(LEX_IDENTIFIER);
        param->setText(("x" + std::to_string(i)).c_str());
        list.push_back(param);
    }
    list.push_back(createLexem(TOK_RPAREN));
    list.push_back(createLexem(LEX_NEW_LINE));
    Input input(list);
    define(&input);
}

void FunctionLikeMacro::getArguments(Preprocessor *pp, ArgumentList &args, Input *input,
                                     bool allowEmpty) {
    bool noEmptySlots = getFeature(featureNoEmptyArgumentSlots);
    bool emptyAllowed = getFeature(featureEmptyArguments);
    int depth = 0;
    LexemList current;
    // A line end inside the list is white space: the lexem after it is spaced, so that `a` and
    // `b` on two lines never join into one word.
    bool afterLineEnd = false;
    for (;;) {
        Lexem *f = input->front();
        if (!f) {
            error(errorUnterminatedArguments, nullptr);
            break;
        }
        if (f->code == LEX_EOF) {
            error(errorUnterminatedArguments, f);
            break;
        }
        input->pop_front();
        if (f->code == LEX_NEW_LINE) {
            deleteLexem(f);
            afterLineEnd = true;
            continue;
        }
        // A replacement that ends inside the argument list: its marker is applied here, never
        // copied into an argument.
        if (f->code == PP_MACRO_START || f->code == PP_MACRO_END) {
            pp->applyMarker(f);
            deleteLexem(f);
            continue;
        }
        f->spaces = f->spaces || afterLineEnd;
        afterLineEnd = false;
        // A directive line inside the list is not executed: its `#` is an ordinary lexem of the
        // argument and must not begin a directive when the replacement is rescanned.
        if (f->code == LEX_STARTING_HASH)
            f->code = LEX_INNER_HASH;
        if (f->code == TOK_LPAREN) {
            ++depth;
        } else if (f->code == TOK_RPAREN) {
            if (depth == 0) {
                deleteLexem(f);
                break;
            }
            --depth;
        } else if (f->code == TOK_COMMA && depth == 0 &&
                   !(variadic && args.size() + 1 == params.size())) {
            if (!noEmptySlots)
                args.emplace_back();
            if (!current.empty()) {
                if (noEmptySlots)
                    args.emplace_back();
                args.back().splice(args.back().end(), current);
            } else if (!emptyAllowed) {
                warning(warningEmptyMacroArgument);
            }
            deleteLexem(f);
            continue;
        }
        current.push_back(f);
    }
    if (!current.empty()) {
        args.emplace_back();
        args.back().splice(args.back().end(), current);
    } else if (!args.empty()) {
        if (!emptyAllowed)
            warning(warningEmptyMacroArgument);
        args.emplace_back();
    } else if (allowEmpty && emptyAllowed) {
        args.emplace_back();
    }
}

void FunctionLikeMacro::replace(Preprocessor *pp, LexemList &out, Input *input, Lexem *nameLexem) {
    ArgumentList args;
    getArguments(pp, args, input, !params.empty());
    if (args.size() != params.size()) {
        if (!args.empty() && !args.front().empty()) {
            if (getFeature(featurePermissiveRedefinition))
                warning(errorMacroArgumentCount);
            else
                error(errorMacroArgumentCount, args.front().front());
        } else {
            error(errorMacroArgumentCount, nullptr);
        }
    }
    size_t present = std::min(args.size(), params.size());

    ArgumentList expanded(params.size());
    std::vector<Lexem *> stringized(params.size(), nullptr);
    for (size_t i = 0; i < present; ++i) {
        if (plainUses(params[i]) > 0) {
            LexemList copy;
            copyList(args[i], copy);
            Input argument(copy);
            pp->preprocess(expanded[i], &argument);
        }
        if (stringUses(params[i]) > 0)
            stringized[i] = stringize(args[i]);
    }

    LexemList result;
    bool first = true;
    for (const Lexem *element : repList) {
        size_t index = static_cast<size_t>(element->len);
        size_t before = result.size();
        switch (element->code) {
        case PP_STRINGIZED_PARAMETER:
            // A missing argument leaves a placemarker, so that a `##` beside it still has its
            // operand; one that no paste consumes is dropped below.
            result.push_back(index < present ? createLexem(stringized[index])
                                             : createLexem(LEX_NO_LEXEM));
            result.back()->spaces = stringSpaces(element) != 0;
            break;
        case PP_PASTED_PARAMETER:
            if (index < present && !args[index].empty()) {
                copyList(args[index], result);
            } else {
                Lexem *placemarker = createLexem(LEX_NO_LEXEM);
                placemarker->pos = element->pos;
                result.push_back(placemarker);
            }
            if (result.size() > before)
                (*std::next(result.begin(), static_cast<long>(before)))->spaces = element->spaces;
            break;
        case PP_PARAMETER:
            if (index < present && !expanded[index].empty()) {
                copyList(expanded[index], result);
                (*std::next(result.begin(), static_cast<long>(before)))->spaces = element->spaces;
            }
            break;
        default:
            result.push_back(createLexem(element));
            break;
        }
        if (first && result.size() > before)
            (*std::next(result.begin(), static_cast<long>(before)))->spaces = nameLexem->spaces;
        first = false;
    }

    // Pasting, left to right, so chains a ## b ## c paste in order. With featureCommentPaste a
    // paste that makes a comment introducer keeps the comment as a lexem.
    struct KeepComments {
        bool saved = optKeepComments();
        KeepComments() {
            if (getFeature(featureCommentPaste))
                optSetKeepComments(true);
        }
        ~KeepComments() { optSetKeepComments(saved); }
    } keepComments;
    for (auto it = result.begin(); it != result.end();) {
        if ((*it)->code != PP_PASTE) {
            ++it;
            continue;
        }
        if (it == result.begin() || std::next(it) == result.end()) {
            deleteLexem(*it);
            it = result.erase(it);
            continue;
        }
        Lexem *left = *std::prev(it);
        Lexem *right = *std::next(it);
        bool leftSpaces = left->spaces;
        LexemList pasted;
        Concatenate(left, right, &pasted);
        if (!pasted.empty())
            pasted.front()->spaces = leftSpaces;
        deleteLexem(*it);
        auto after = result.erase(std::prev(it), std::next(it, 2));
        deleteLexem(left);
        deleteLexem(right);
        if (pasted.empty() && after != result.end()) {
            if ((*after)->code == PP_PASTE) {
                Lexem *placemarker = createLexem(LEX_NO_LEXEM);
                placemarker->spaces = leftSpaces;
                pasted.push_back(placemarker);
            } else {
                (*after)->spaces = (*after)->spaces || leftSpaces;
            }
        }
        result.splice(after, pasted);
        it = after;
    }
    // Placemarkers that no paste consumed stand for nothing.
    for (auto it = result.begin(); it != result.end();) {
        if ((*it)->code == LEX_NO_LEXEM) {
            deleteLexem(*it);
            it = result.erase(it);
        } else {
            ++it;
        }
    }

    if (Lexem *next = input->front())
        for (Lexem *lexem : result)
            lexem->pos = next->pos;

    out.push_back(marker(PP_MACRO_START, this));
    out.splice(out.end(), result);
    out.push_back(marker(PP_MACRO_END, this));
    freeArguments(args);
    freeArguments(expanded);
    for (Lexem *literal : stringized)
        if (literal)
            deleteLexem(literal);
}

} // namespace QOR::FEC
