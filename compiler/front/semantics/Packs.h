// Parameter packs: the walker over a pack expansion and the checks that a pack is used only
// inside an expansion and that an expansion holds a pack.
//
// A PackIterator finds the packs its pattern mentions, checks that they have one length and, on
// each step, binds every pack's parameter to its current element. Packs that an enclosing
// expansion is walking are saved when the walk begins and put back when it ends, so that nested
// expansions over the same pack resume the outer element; an iterator still active when it goes
// restores them itself.

#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TTTContainers.h"
#include "compiler/tree/TypeElem.h"

#include <functional>
#include <utility>
#include <vector>

namespace QOR::IRI {
struct Node;
} // namespace QOR::IRI

namespace QOR::FEC {

enum PurposeE : int32_t { purposeInstantiation = 0, purposeDeduction = 1 };

// The answer of a step past the end of a pack of fixed length.
constexpr int kPackOverrun = 9;

class PackIterator {
public:
    explicit PackIterator(IRI::SmallObject *context = nullptr) : context_(context) {}
    ~PackIterator();
    PackIterator(const PackIterator &) = delete;
    PackIterator &operator=(const PackIterator &) = delete;

    // Start a walk over the packs of a pattern (or over one pack); false when there is nothing
    // to walk, on a length conflict, and when the iterator is already walking.
    bool init(IRI::Node *pattern, PurposeE purpose);
    bool init(IRI::SmallObject *pack, PurposeE purpose);
    bool init(IRI::TypeElem *pattern, PurposeE purpose);
    // The next element: 1, or kPackOverrun when a pack of fixed length is exhausted.
    int next(bool expanded);
    // During deduction: the current element exists, so an open pack is at least that long.
    void addActual(bool, int);
    // Fixes the length of the pack being deduced.
    void finish();
    void setExpansion(bool expanded);
    void restore();
    void clear();
    void clearSoft();

    int size() const { return size_; }
    bool error() const { return error_; }
    bool sizeKnown() const { return sizeKnown_; }
    bool active() const { return active_; }
    bool expanded() const { return expanded_; }
    int getCount() const { return count_; }
    bool end() const { return count_ == size_ - 1; }
    void setContext(IRI::SmallObject *context) { context_ = context; }

private:
    bool commonInit(int shift);
    void setValue(IRI::SmallObject *pack, IRI::PackInfo *info);
    void forget();

    bool active_ = false;
    std::vector<IRI::SmallObject *> packs_;
    std::vector<IRI::PackInfo *> infos_;
    std::vector<std::pair<IRI::SmallObject *, IRI::PackInfo>> saved_;
    int size_ = -1;
    int count_ = -1;
    bool expanded_ = false;
    bool sizeKnown_ = false;
    IRI::PackInfo *openPack_ = nullptr;
    bool error_ = false;
    PurposeE purpose_ = purposeInstantiation;
    IRI::SmallObject *context_;
};

// The pack record of a template parameter pack; for a function parameter pack the one kept for
// context's instance (null without a context).
IRI::PackInfo *findPackInfo(IRI::SmallObject *pack, IRI::SmallObject *context);
// The length of that pack, 0 when it has no body.
int getPackSize(IRI::SmallObject *pack, IRI::SmallObject *context);
// The current element of a function parameter pack, null when it is not being walked.
IRI::SmallObject *getCurrentFunctionParValue(IRI::SmallObject *pack);

// True when the pattern of an expansion mentions a pack, else error 819.
bool checkPackExpansion(IRI::TypeElem *type);
bool checkPackExpansion(IRI::Node *expression);
// False after error 821 when a pack is used outside an expansion.
bool checkNoPackExpansion(IRI::TypeElem *type);
bool checkNoPackExpansion(IRI::Node *expression);

// The type of an array without a bound whose braced list expands packs ({xs...}, {1, xs...}):
// an array whose bound is the expression counting the list's other elements and the elements of
// each expansion's pack, known only in an instance. Null when the list expands no pack.
IRI::TypeElem *packListArrayType(IRI::TypeElem *element, IRI::Node *list);

// Unrolls a pack expansion that stands in a list under its holder, with the iterator started
// over it: for each element a copy of the pattern, rewritten by `rewrite` (element true), goes
// in a new holder before the expansion's. When the packs' length is known the expansion's
// holder goes; otherwise the expansion stays, shifted past the elements made, and its pattern is
// rewritten (element false). False when a rewrite fails.
bool unrollPackExpansion(IRI::Node *holder, IRI::Node *expansion, PackIterator &packs,
                         const std::function<bool(IRI::Node *&tree, bool element)> &rewrite);

} // namespace QOR::FEC
