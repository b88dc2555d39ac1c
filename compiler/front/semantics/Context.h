// Qualified-identifier records and declaration contexts.
//
// While the token layer reads a name, the classification collects what it learns in the current
// qualified-identifier record: the qualifiers before "::", the final identifier, the member
// context and the tree built for the name. A nested construct (a template argument list, the
// operand of decltype) opens a level of its own, so the records form a fixed stack of 17 levels;
// each level also keeps the few token-layer flags that must not leak into the nested construct.
// Every fixed stack here is checked: a push beyond its bound ends the compilation with fatal
// 332 instead of writing past it.
//
// The module also keeps the lambdas being defined, the position where the current declaration
// began, the snapshot a trial parse restores, and the operations that switch the declaration
// context (sentinels, qualified declarators, out-of-class definitions, replayed bodies).
#pragma once

#include "compiler/front/semantics/ClassifierServices.h"
#include "compiler/front/semantics/LookUp.h"
#include "compiler/front/semantics/ParserServices.h"
#include "compiler/tree/TreeForward.h"

#include <cstdint>

namespace QOR::IRI {
struct LambdaDescriptor;
}

namespace QOR::FEC {

constexpr int kQualifierSlots = 256;
constexpr int kQualLevels = 17;
constexpr int kParseStates = 32;
constexpr int kTemplateBalances = 17;
constexpr int kLambdaLevels = 17;

// The keyword before a name, in the token layer's numbering.
enum ElaboratedSpec : int32_t {
    ES_NONE = 0,
    ES_TYPENAME = 1,
    ES_UNION = 2,
    ES_STRUCT = 3,
    ES_CLASS = 4,
    ES_ENUM = 5,
};

struct QualIdent {
    QualIdent *poolLink = nullptr;
    int32_t count = 0;
    IRI::SmallObject *qualifiers[kQualifierSlots] = {};
    IRI::XSYM *name = nullptr;
    IRI::Node *qualNode = nullptr;
    int32_t file = 0;
    int32_t line = 0;
    int32_t column = 0;
    bool isMember = false;
    IRI::SmallObject *scope = nullptr;
    IRI::TypeElem *objectType = nullptr;
    IRI::Node *node = nullptr;
    int32_t elaborated = ES_NONE;
    int32_t lookupCode = 0;
    AmbigInfo ambiguity = {};
    IRI::SmallObject *lastDeclared = nullptr;
    IRI::XSYM *specialName = nullptr;
    int32_t dependentParts = 0;

    // The last qualifier, or null for an unqualified name.
    IRI::SmallObject *lastQualifier() const { return count > 0 ? qualifiers[count - 1] : nullptr; }
};

// The trial-parse snapshot: the level-scoped bit stacks and the tops of the stacks.
struct ContextState {
    uint32_t wasTypeSpecStack;
    uint64_t afterOperatorStack;
    uint64_t afterOperator2Stack;
    uint64_t fromTypename;
    int32_t qualTop;
    int32_t gStateTop;
    int32_t ldTop;

    void update();
    void restore() const;
};

// The flag that the name follows the template keyword of a member selection.
extern int32_t AfterOperator2;
// The parameter (or data member) whose default argument (or initialiser) is being processed.
extern IRI::SmallObject *defaultProcessing;
extern bool memInitProcessing;

// ---- Records ----

QualIdent *QualStruct();
QualIdent *getSavedQualStruct();
int qualLevel();
void SaveQualification();
void RestoreQualification();
void SwapQualification();
void AddQualification(IRI::SmallObject *qualifier, IRI::SmallObject *declared);
bool AddQualificationWithCheck(IRI::SmallObject *qualifier, IRI::SmallObject *declared);
void AddQualifiedName(IRI::XSYM *name);
void setElaborated(int32_t elaborated);
bool InUsing();
// True while the declaration being parsed is the outermost one: no nested level is open.
bool InDeclTopmost();

// ---- Levels ----

void DecTemplateHeaderLevel();
// A class body is read outside any template header, also one defined in a template parameter
// declaration (an error): Suspend at its opening brace, Resume after its close. A declaration
// given up by the error recovery forgets what it suspended.
void SuspendTemplateHeader();
void ResumeTemplateHeader();
void ForgetSuspendedTemplateHeaders();
void pushFromTypename(bool);
void popFromTypename();
uint64_t getTopmostState();

// ---- Lambdas ----

void newLambdaLevel(IRI::LambdaDescriptor *descriptor);
void decLambdaLevel();
IRI::LambdaDescriptor *currentLambdaDescriptor();
int currentLambdaLevel();
IRI::LambdaDescriptor *lambdaScope(int index);

// ---- Declaration coordinates ----

struct DeclCoord {
    int32_t line = 0;
    int32_t column = 0;
    bool locked = false;
};
extern DeclCoord currentDeclCoord;
void UnlockDeclCoord();

// ---- Context switching ----

bool checkQualification(IRI::SmallObject *qualifier, IRI::XSYM *name, IRI::SmallObject *&found);
void makeSuspendedContext(IRI::SmallObject *function);
void removeSuspendedContext();

// A context sentinel that also enters the scope of its object when that is not the function
// being defined.
class ContextExSentinel {
public:
    explicit ContextExSentinel(IRI::SmallObject *object);
    ContextExSentinel(const ContextExSentinel &) = delete;
    ContextExSentinel &operator=(const ContextExSentinel &) = delete;
    ~ContextExSentinel();

private:
    ContextSentinel sentinel_;
    bool entered_ = false;
};

} // namespace QOR::FEC
