// Stand-ins for the parts of the intermediate code not built yet: the block orders and
// critical-edge splitting, the dominator trees, constant evaluation and folding, and the source
// lines written as comments. Every operation that needs them fails; a unit without a file table
// writes no source comments and so needs none of them.

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/SourceComments.h"

namespace QOR::ICI {

namespace {

constexpr const char *kOrders = "the block orders of the intermediate code";
constexpr const char *kDominators = "the dominator trees of the intermediate code";
constexpr const char *kFolding = "the constant folding of the intermediate code";
constexpr const char *kComments = "the source-line comments of the intermediate code";

} // namespace

KV_STAND_IN int CFG::makeOrder() { notAvailable(kOrders); }
KV_STAND_IN void CFG::findInfiniteLoops() { notAvailable(kOrders); }
KV_STAND_IN void CFG::splitCriticalEdges(InstGenerator &) { notAvailable(kOrders); }

KV_STAND_IN bool CFG::calculateDominators() { notAvailable(kDominators); }
KV_STAND_IN bool CFG::calculatePostDominators() { notAvailable(kDominators); }
KV_STAND_IN void CFG::dumpDominators(std::ostream &, bool) { notAvailable(kDominators); }

KV_STAND_IN void Operation::eval(std::vector<CnsValue> &, ExprTab *, const TypesTable &) const {
    notAvailable(kFolding);
}
KV_STAND_IN bool Operation::fold(std::vector<CnsValue> &, InstGenerator &, OperationList::iterator,
                                 ExprTab *, const TypesTable &) {
    notAvailable(kFolding);
}
KV_STAND_IN bool HC::HighCodeOperation::fold(std::vector<CnsValue> &, InstGenerator &,
                                             OperationList::iterator, ExprTab *,
                                             const TypesTable &) {
    notAvailable(kFolding);
}

KV_STAND_IN CommentsOutputState::CommentsOutputState(const ExprTab &t, const FTB::FileTable &f,
                                                     std::stack<SrcPos> &s, std::ifstream &i,
                                                     SrcPos &c, SrcPos &w)
    : table(t), files(f), stack(s), in(i), current(c), wanted(w) {
    notAvailable(kComments);
}
KV_STAND_IN void srcOutput(std::ostream &, const Operation *, CommentsOutputState *) {
    notAvailable(kComments);
}
KV_STAND_IN void sourceOutput(std::ostream &, const FTB::FileTable &, std::stack<SrcPos> &,
                              std::ifstream &, SrcPos &, SrcPos &) {
    notAvailable(kComments);
}
KV_STAND_IN void srcLineOutput(std::ostream &, std::istream &, int &) { notAvailable(kComments); }

} // namespace QOR::ICI
