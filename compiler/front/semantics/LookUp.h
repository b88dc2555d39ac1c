// Name lookup: the declaration a name denotes, in four layers.
//
// 1. One block: the objects of a name, newest first, each classified by the kind of name wanted
//    (FindInScope, CheckResult).
// 2. A class and its bases, with dominance and ambiguity (FindMemberInt and its wrappers).
// 3. A namespace and the namespaces its using-directives nominate (FindInOrdinalBlockInt).
// 4. The scope display, innermost scope first (FindId).
// Only the reporting wrappers turn an ambiguity or an unknown name into a diagnostic.
#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TTTContainers.h"

#include <cstdint>
#include <vector>

namespace QOR::IRI {
struct BlockTables;
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

struct Lexem;

// Search kinds: what a name may denote here.
enum SearchKind : int {
    SK_ANY = 0,        // a class or enumeration only when nothing else has the name
    SK_ORDINARY = 1,   // no class, enumeration or label
    SK_CLASS = 2,      // a class or enumeration, or a typedef naming a class
    SK_CLASS_ONLY = 3, // a class or enumeration; a typedef ends the search
    SK_LABEL = 4,
    SK_QUALIFIER = 5, // before "::"
    SK_ENUM = 6,
    SK_NO_CLASSES = 7, // ordinary, and class scopes are skipped
};

// Verdicts of CheckResult.
enum Verdict : int {
    V_REJECT = 0,
    V_ACCEPT = 1,
    V_OTHER_KIND = 2,
    V_STOP = 4,
    V_IF_ALONE = 5,
};

extern int LastCheckResult;
extern IRI::SmallObject *ambObject1;
extern IRI::SmallObject *ambObject2;
extern int stop_accmod;

struct AmbigInfo {
    IRI::SmallObject *first;
    IRI::SmallObject *second;
};
void saveAmbigInfo(AmbigInfo &info);
void restoreAmbigInfo(const AmbigInfo &info);
IRI::SmallObject *getOriginTypedef();
IRI::SmallObject *getOriginAccmod();
void clearOriginTypedef();
void setAccStop(int n);
bool GetTemplParsVisible();
void SetTemplParsVisible(bool on);

class TemplParsVisibleSentinel {
public:
    explicit TemplParsVisibleSentinel(bool on) : saved_(GetTemplParsVisible()) {
        SetTemplParsVisible(on);
    }
    TemplParsVisibleSentinel(const TemplParsVisibleSentinel &) = delete;
    TemplParsVisibleSentinel &operator=(const TemplParsVisibleSentinel &) = delete;
    ~TemplParsVisibleSentinel() { SetTemplParsVisible(saved_); }

private:
    bool saved_;
};

// The candidates of a member lookup: each declaration once, ordered by creation (the number of
// the block it was found in, then its place there), so that the order and the first candidate
// do not depend on where objects lie in memory.
class MemberSet {
public:
    // origin is what the lookup recorded for object (the access declaration it came through);
    // null records object itself.
    void insert(IRI::SmallObject *object, IRI::BlockTables *block,
                IRI::SmallObject *origin = nullptr);
    void erase(size_t i);
    void sort();
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    IRI::SmallObject *operator[](size_t i) const { return items_[i].object; }
    IRI::SmallObject *origin(size_t i) const { return items_[i].origin; }

private:
    struct Item {
        IRI::SmallObject *object;
        IRI::SmallObject *origin;
        int32_t blockNumber;
        int32_t slot;
    };
    std::vector<Item> items_;
};

void InitLookUp();

IRI::SmallObject *PassAccmods(IRI::SmallObject *object);
IRI::SmallObject *FindInScopeInt(IRI::BlockTables *block, IRI::SmallObject *start, IRI::XSYM *name,
                                 int skipMode, bool allowFromInner, bool skipAccess);
IRI::SmallObject *FindInScope(IRI::BlockTables *block, IRI::XSYM *name, int kind, bool record,
                              bool allowFromInner, bool skipCtorDtor, bool skipAccess);
int CheckResult(IRI::SmallObject *&object, int kind, bool record);
IRI::SmallObject *FindAnyInScope(IRI::BlockTables *block, IRI::XSYM *name);
IRI::SmallObject *FindFunctionInScope(IRI::BlockTables *block, IRI::XSYM *name);

void FindMemberIntSet(IRI::BlockTables *block, IRI::XSYM *name, int kind, MemberSet &set,
                      bool record);
IRI::SmallObject *FindMemberInt(IRI::BlockTables *block, IRI::XSYM *name, int kind, int &out,
                                bool ambiguityAllowed, bool change);
IRI::SmallObject *FindMember(IRI::SmallObject *cls, IRI::XSYM *name, IRI::Node *node,
                             bool ambiguityAllowed, bool change, int kind);
IRI::SmallObject *FindMemberPrev(IRI::SmallObject *cls, IRI::XSYM *name, int *out,
                                 bool ambiguityAllowed, int kind, bool change);
IRI::SmallObject *FindMemberOrCtor(IRI::SmallObject *cls, IRI::XSYM *name, int *out,
                                   bool ambiguityAllowed, int kind, bool change);
IRI::SmallObject *FindInnerClass(IRI::SmallObject *cls, IRI::XSYM *name, bool ambiguityAllowed,
                                 IRI::SmallObject **raw);
IRI::SmallObject *ChangeResult(IRI::SmallObject *object, int kind);
int member_domination(IRI::SmallObject *m1, IRI::SmallObject *m2, IRI::SmallObject *lookupClass);
bool TryInjected(IRI::XSYM *name, IRI::SmallObject *base, int kind, MemberSet &set,
                 IRI::BlockTables *where);

IRI::SmallObject *FindInOrdinalBlockInt(IRI::BlockTables *block, IRI::XSYM *name, int kind,
                                        int &out, IRI::TTTVector<IRI::SmallObject *> *functions,
                                        bool foundBefore, bool skipAccess);
IRI::SmallObject *FindInOrdinalBlock(IRI::SmallObject *ns, IRI::XSYM *name, int kind,
                                     IRI::TTTVector<IRI::SmallObject *> *functions,
                                     bool skipAccess);
IRI::SmallObject *FindInOrdinalBlockAver(IRI::SmallObject *ns, IRI::XSYM *name, int kind,
                                         IRI::TTTVector<IRI::SmallObject *> *functions, int *out);
IRI::SmallObject *FindInOrdinalBlockPrev(IRI::SmallObject *ns, IRI::XSYM *name, int kind,
                                         IRI::TTTVector<IRI::SmallObject *> *functions, int *out);
void FindInOrdinalBlockSet(IRI::SmallObject *ns, IRI::XSYM *name, int kind,
                           IRI::TTTVector<IRI::SmallObject *> *functions);
IRI::SmallObject *FindInOrdinalBlockInt1(IRI::BlockTables *block, IRI::XSYM *name, int kind,
                                         int &out,
                                         const IRI::TTTVector<IRI::SmallObject *> &nominated,
                                         IRI::TTTVector<IRI::SmallObject *> *functions);
IRI::SmallObject *FindId(IRI::XSYM *name, int kind, int &out, bool ambiguityAllowed,
                         IRI::TTTVector<IRI::SmallObject *> *functions, bool checkLocal,
                         IRI::SmallObject **classOut);

void AmbiguityError(bool useNode, IRI::Node *node);
void AmbiguityErrorLexem(Lexem *lexem);

IRI::SmallObject *CurrentClassName(IRI::XSYM *name);
IRI::XSYM *ClassOriginName(IRI::SmallObject *cls);
IRI::SmallObject *ClassOrigin(IRI::SmallObject *cls);
IRI::SmallObject *FindEnumConstInEnum(IRI::XSYM *name, IRI::SmallObject *enumeration);
bool sameNamespaceObject(IRI::SmallObject *a, IRI::SmallObject *b);
// The same identifier: one record, or two records of one text.
bool sameName(IRI::XSYM *a, IRI::XSYM *b);

} // namespace QOR::FEC
