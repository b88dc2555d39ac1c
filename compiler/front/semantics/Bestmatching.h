// Overload resolution: a Bestmatcher collects the actual arguments and the candidate functions
// (or bare function types of built-in operators), ranks every argument's conversion for every
// candidate and chooses the one best candidate, or reports why there is none.
//
// Candidates are kept in the order they were offered; every comparison and every list of
// candidates follows that order.

#pragma once

#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/FunctionSets.h"
#include "compiler/tree/Ident.h"

#include <string>
#include <vector>

namespace QOR::FEC {

enum BestMatchTypes : int32_t {
    BM_ORDINARY = 0,
    BM_OPERATOR = 1,
    BM_CONVERSION = 2,
    BM_CONSTRUCTOR = 3,
    BM_CALL_OBJECT = 4
};

enum BestMatchCodes : int32_t { BM_FOUND = 0, BM_NO_VIABLE = 1, BM_AMBIGUOUS = 2 };

// One actual argument.
struct ParamInfo {
    IRI::TypeElem *type = nullptr;
    IRI::Node *node = nullptr;
    int bestRank = 7;
};

// One candidate; a null type marks a candidate that is not viable or was eliminated.
struct FuncInfoEx {
    IRI::SmallObject *function = nullptr;
    IRI::SmallObject *via = nullptr;
    IRI::SmallObject *templ = nullptr;
    IRI::TypeElem *type = nullptr;
    // A built-in operator's function type, kept for the messages when type is cleared.
    IRI::TypeElem *builtin = nullptr;
    uint8_t ambiguousConversionUsed = 0;
    int worseSomewhere = 0;
    int defaulted = 0;
    int objectQualification = 0;
    Conv *conversions = nullptr;
};

// The class whose constructors or copy-assignment operators the innermost resolution chooses.
extern IRI::SmallObject *BestMatchingForCopyCtorOfClass;

class Bestmatcher : public FunctionAdder {
public:
    Bestmatcher(BestMatchTypes kind, bool objConst, bool objVolatile, bool objRvalue);
    ~Bestmatcher() override;
    Bestmatcher(const Bestmatcher &) = delete;
    Bestmatcher &operator=(const Bestmatcher &) = delete;

    void setArgsNumber(int n, int required);
    void setArg(int i, IRI::TypeElem *type, IRI::Node *node);
    void setImplicitClass(IRI::SmallObject *cls) { implicitClass_ = cls; }
    void setName(IRI::XSYM *name) { name_ = name; }
    void setDropOnNoViable(bool on) { dropOnNoViable_ = on; }
    // The operand cells of an operator expression, whose types argument-dependent lookup reads.
    void setLookupArguments(IRI::Node *cells) { lookupArguments_ = cells; }
    void setBli(bool on) { bli_ = on; }

    void addFunction(IRI::SmallObject *function, IRI::SmallObject *via) override;
    void addType(IRI::TypeElem *type);

    IRI::SmallObject *run();
    void diagnostics();
    // The whole resolution of a call: arguments, candidates, argument-dependent lookup, the
    // choice, its diagnostics and the completion of the chosen call.
    IRI::SmallObject *ordinaryBestmatching(IRI::Node *funExpr, IRI::Node *callArgs,
                                           IRI::TypeElem *objType, IRI::TypeElem **builtin);
    bool dependent() const { return dependent_; }

    // Collecting the arguments of a call and completing the chosen call.
    int fillActualArguments(IRI::Node *call);
    bool checkActualArguments();
    IRI::SmallObject *checks();
    void treeTyping();
    void addDefaults();

    int getCode() const;
    int getNViables() const { return viableCount_; }
    int getBest() const { return best_; }
    Conv getConv(int i) const;
    const std::vector<FuncInfoEx> &candidates() const { return candidates_; }

    int compareFunctions(int c1, int c2, bool all);
    IRI::TypeElem *getParamType(IRI::SmallObject *f, IRI::TypeElem *type, int i,
                                IRI::SmallObject *via);
    IRI::TypeElem *getHiddenPar(IRI::SmallObject *f, IRI::TypeElem *type);
    IRI::TypeElem *getHiddenPar(int c);
    void releaseCandidates();
    std::string verbalizeCandidate(const FuncInfoEx &candidate);

private:
    void addCandidate(IRI::SmallObject *f, IRI::SmallObject *via, IRI::TypeElem *t);
    void BestMatchErrorCannotFind();
    void BestMatchErrorTypeMismatch();
    void BestMatchErrorAmbiguity();
    bool deduce(FuncInfoEx &c);

    BestMatchTypes kind_;
    int argCount_ = -1;
    int required_ = -1;
    std::vector<ParamInfo> args_;
    // Grows with every admitted candidate, so no count of offers can overrun it.
    std::vector<FuncInfoEx> candidates_;
    int objectQualification_;
    bool objectRvalue_;
    IRI::SmallObject *implicitClass_ = nullptr;
    IRI::XSYM *name_ = nullptr;
    // A resolution without viable candidates returns quietly, leaving the messages to the caller.
    bool dropOnNoViable_ = false;
    bool constructorMode_ = false;
    int best_ = -1;
    int viableCount_ = 0;
    int arityRejections_ = 0;
    int offered_ = 0;
    // Where the diagnostics are reported; chosen when the first one is given.
    IRI::Node *errorNode_ = nullptr;
    IRI::Node *funExpr_ = nullptr;
    IRI::Node *callNode_ = nullptr;
    IRI::Node *lookupArguments_ = nullptr;
    IRI::Node *setNode_ = nullptr;
    IRI::Node *templateArgs_ = nullptr;
    // The object a qualified callee's qualifier names and the type of the object expression:
    // what the access checks of the chosen call are made against.
    IRI::SmallObject *namingObject_ = nullptr;
    IRI::TypeElem *objType_ = nullptr;
    // The arguments are the elements of one braced initializer list.
    bool bli_ = false;
    bool dependent_ = false;
    bool lookupStopper_ = false;
    bool conversionMode_ = false;
    bool ctorCallInBody_ = false;
    IRI::SmallObject *savedCopyClass_;
};

// ---- Ranking ----

int CalculateDifference(IRI::TypeElem *P, IRI::TypeElem *A, IRI::Node *N, Conv *out,
                        bool userConversions);
int CompareICS(IRI::TypeElem *P1, IRI::TypeElem *P2, IRI::TypeElem *A, IRI::Node *N,
               IRI::SmallObject *F1, IRI::SmallObject *F2, bool reversed, bool refBinding);
int ICS_base_derived(IRI::SmallObject *C1, IRI::SmallObject *C2);
IRI::TypeElem *getFunctionAddressType(IRI::SmallObject *f);

// ---- Entry points ----

IRI::SmallObject *ConvBestmatching(IRI::TypeElem *sourceType, IRI::TypeElem *target,
                                   BestMatchCodes *code, Conv *conv, IRI::Node *sourceNode,
                                   bool allowExplicit);
IRI::SmallObject *ConstrBestmatching(IRI::TypeElem *argType, IRI::TypeElem *classType,
                                     IRI::Node *argNode, bool report, bool allowExplicit,
                                     BestMatchCodes *code, Conv *conv);
IRI::SmallObject *initListConstrBestmatching(IRI::TypeElem *classType, IRI::Node *list,
                                             bool allowExplicit, BestMatchCodes *code, Conv *conv);
// The two forms of a call: the functions of an overload chain, or those a callee expression
// names. Both throw the error-type exception when nothing is chosen and the call does not
// depend on template parameters.
IRI::SmallObject *BestMatching(IRI::SmallObject *chain, IRI::Node *callArgs, IRI::TypeElem *objType,
                               bool objConst, bool objVolatile, bool objRvalue);
IRI::SmallObject *BestMatching(IRI::Node *funExpr, IRI::Node *callArgs, IRI::TypeElem *objType,
                               bool objConst, bool objVolatile, bool objRvalue);
IRI::SmallObject *ExplicitConvBestmatching(IRI::Node *call, IRI::SmallObject *cls,
                                           IRI::TypeElem *target, IRI::TypeElem *objType,
                                           bool objConst, bool objVolatile, bool objRvalue);
IRI::SmallObject *assOpBestmatching(IRI::TypeElem *argType, IRI::SmallObject *cls,
                                    IRI::Node *argNode, BestMatchCodes *code);
IRI::SmallObject *defCtorBestmatching(IRI::SmallObject *cls, BestMatchCodes *code);

// Whether a class has initializer-list constructors, and whether a constructor is one. Both
// answer false on purpose: the front end does not resolve initializer-list constructors (it
// knows no std::initializer_list class), so a braced list always goes to the choice among all
// the constructors with the list's elements as the arguments.
bool hasListCtors(IRI::SmallObject *cls);
bool isListCtor(IRI::SmallObject *f);

} // namespace QOR::FEC
