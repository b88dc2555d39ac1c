// Diagnostics of overload resolution: one message saying why a resolution found no best
// candidate, read from the counters and records that admission and ranking left behind.
// The list of equally good candidates is built in a growing string, one candidate per line.

#include "compiler/front/semantics/Bestmatching.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

namespace {
const char *nameText(XSYM *name) { return name != nullptr ? name->text : ""; }
} // namespace

std::string Bestmatcher::verbalizeCandidate(const FuncInfoEx &candidate) {
    if (candidate.function != nullptr)
        return VerbalizeObject(candidate.function, false, false, false);
    // A built-in operator: its function type written as a declaration of the operator's name.
    Btype type(candidate.builtin);
    std::string text = VerbalizeType(getRetType(type), false, false, false);
    text += " ";
    text += nameText(name_);
    text += "(";
    for (int i = 0; i < getNumPars(type); ++i) {
        if (i > 0)
            text += ", ";
        text += VerbalizeType(IRI::getParamType(type, i), false, false, false);
    }
    return "built-in " + text + ")";
}

void Bestmatcher::diagnostics() {
    if (best_ >= 0) {
        const FuncInfoEx &c = candidates_[size_t(best_)];
        if (getFeature(23) && !args_.empty() && getEllipsis(Btype(c.type)) &&
            getNumPars(Btype(c.type)) == 0)
            MakeWarning(errorParameterCount, nullptr, nameText(name_));
        return;
    }
    if (errorNode_ == nullptr)
        errorNode_ = setNode_ != nullptr    ? setNode_
                     : callNode_ != nullptr ? callNode_
                     : !args_.empty()       ? args_[0].node
                                            : nullptr;
    if (offered_ == 0) {
        if (kind_ != BM_OPERATOR)
            MakeError(errorUndefinedIdentifier, errorNode_, nameText(name_));
        return;
    }
    if (candidates_.empty() && arityRejections_ == offered_) {
        MakeError(errorParameterCount, errorNode_, nameText(name_));
        return;
    }
    if (viableCount_ == 0 && candidates_.size() != 1)
        BestMatchErrorCannotFind();
    else if (viableCount_ == 0)
        BestMatchErrorTypeMismatch();
    else
        BestMatchErrorAmbiguity();
}

void Bestmatcher::BestMatchErrorCannotFind() {
    std::string text = nameText(name_);
    if (setNode_ != nullptr && templateArgs_ != nullptr)
        text = VerbalizeIncompleteTemplFun(static_cast<SmallObject *>(Semantic(setNode_)),
                                           templateArgs_, false, false);
    if (setNode_ != nullptr && Type(setNode_) == N_MEMBER_CONV) {
        // A conversion function is written with the type it converts to.
        auto *target = static_cast<TypeElem *>(Semantic(setNode_));
        text += " ";
        if (target != nullptr)
            text += VerbalizeType(target, false, false, false);
    } else {
        text += "(";
        for (size_t i = 0; i < args_.size(); ++i) {
            if (i > 0)
                text += ",";
            if (args_[i].type != nullptr)
                text += VerbalizeType(args_[i].type, false, false, false);
        }
        text += ")";
    }
    MakeError(errorNoMatchForCall, errorNode_, text.c_str());
}

void Bestmatcher::BestMatchErrorTypeMismatch() {
    const FuncInfoEx &c = candidates_[0];
    std::string T = verbalizeCandidate(c);
    if (c.function != nullptr && isFunctionTemplate(c.function)) {
        MakeError(errorFunctionTemplateInstantiation, funExpr_, T.c_str());
        return;
    }
    // The object's qualifiers rule the candidate out before any argument is ranked, so the
    // argument records below say nothing more.
    if (c.objectQualification == -1) {
        MakeError(errorImpliedObjectMismatch, setNode_, T.c_str());
        return;
    }
    // A conversion function called by name that converts to no type the class has one for:
    // no function of the name fits, as when there are several.
    if (conversionMode_) {
        BestMatchErrorCannotFind();
        return;
    }
    for (size_t i = 0; i < args_.size(); ++i)
        if (c.conversions[i].rank == 7 || c.conversions[i].ambiguous) {
            if (ctorCallInBody_)
                MakeError(errorDefaultArgumentMismatch, args_[i].node, int(i + 1), T.c_str());
            else
                MakeError(errorParameterTypeMismatch, errorNode_, int(i + 1), T.c_str());
            return;
        }
}

void Bestmatcher::BestMatchErrorAmbiguity() {
    std::string list;
    for (const FuncInfoEx &c : candidates_)
        if (c.type != nullptr)
            list += "\n    " + verbalizeCandidate(c);
    list += "\n";
    MakeError(errorNoBestCandidate, errorNode_, list.c_str());
}

} // namespace QOR::FEC
