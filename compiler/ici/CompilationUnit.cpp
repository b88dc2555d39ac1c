// The compilation unit and its functions: creation, the external references, labels, frame-slot
// variables and the high-code text dump.

#include "compiler/ici/CompilationUnit.h"

#include "compiler/base/files/FileTable.h"
#include "compiler/ici/InstGenerator.h"
#include "compiler/ici/SourceComments.h"

#include <cstring>
#include <memory>

namespace QOR::ICI {

void ExternalReference::dump(std::ostream &out) const {
    out << name << ' ' << (isLabel ? '1' : '0') << " 0\n";
}

Function::Function(MMF::Arena &arena, const std::string &name, FunctionBind bind,
                   InstGenerator &generator)
    : name_(name), locals_(arena), params_(arena), bind_(bind), exprTab_(arena) {
    cfg_ = CFG::CreateCFG(arena.getChunkPool(), generator, this);
}

CFG *Function::replaceCFG(CFG *graph) {
    CFG *previous = cfg_;
    cfg_ = graph;
    return previous;
}

Variable *Function::getVariable(Expr e) {
    if (e == 0 || !exprTab_.isLocal(e))
        return nullptr;
    int slot = exprTab_.getLocalIndex(e);
    if (slot >= 1)
        return locals_.getVariable(slot);
    return params_.getVariable(-slot);
}

const char *functionLabelText(const Function &function) {
    Expr label = function.getFuncLabel();
    return label == 0 ? "" : function.exprTable()->getLabel(label);
}

void Function::dumpAll(std::ostream &out, CommentsOutputState *state) const {
    out << std::dec << "\n***********************************\n"
        << "Function: " << name_
        << ", label: " << (funcLabel_ == 0 ? "-- no label --" : exprTab_.getLabel(funcLabel_))
        << "\n\n";
    out << (leaf_ ? "leaf\n\n" : "not leaf\n\n");
    out << "Expression table\n";
    exprTab_.dump(out);
    out << "Parameters table\n";
    params_.dumpAll(out);
    out << "Variables table\n";
    locals_.dumpAll(out);
    cfg_->dumpAll(out, state);
    out << "********* end of function *********\n";
    out.flush();
}

CompilationUnit *CompilationUnit::CreateCU(MMF::ChunkPool &pool) {
    auto arena = std::make_unique<MMF::Arena>(pool);
    CompilationUnit *unit = new (*arena) CompilationUnit(*arena);
    arena.release();
    return unit;
}

CompilationUnit::CompilationUnit(MMF::Arena &arena)
    : ArenaObjectComplex(arena), functions_(arena), single_(arena), globals_(arena),
      debugInfo_(arena), exprTab_(arena), externalRefs_(arena),
      externalNames_(0, std::hash<std::string_view>(), std::equal_to<std::string_view>(), arena) {}

void CompilationUnit::addNewFunction(Function *function) {
    functions_.push_back(function);
    function->setCompilationUnit(this);
}

void CompilationUnit::singleOut(Function *function) {
    single_.clear();
    singled_ = function != nullptr;
    if (singled_)
        single_.push_back(function);
}

void CompilationUnit::addExternRefs(ExternalReference reference) {
    if (externalNames_.count(reference.name) != 0)
        return;
    std::size_t length = reference.name.size();
    char *text = static_cast<char *>(getArena().allocate(length + 1, false));
    std::memcpy(text, reference.name.c_str(), length + 1);
    externalNames_.insert(std::string_view(text, length));
    externalRefs_.push_back(std::move(reference));
}

std::string CompilationUnit::createNewLabel() { return "L" + std::to_string(++labelCounter_); }

void CompilationUnit::dumpExternRefs(std::ostream &out) const {
    out << "--- external references ---\n";
    for (const ExternalReference &reference : externalRefs_)
        reference.dump(out);
    out << "--- end of external references ---\n";
}

void CompilationUnit::dumpAll(std::ostream &out) const {
    std::stack<SrcPos> positions;
    SrcPos current{-1, 0}, wanted{-1, 0};
    const FTB::FileTable *files = debugInfo_.getFileTable();
    std::unique_ptr<CommentsOutputState> state;
    if (files != nullptr)
        state = std::make_unique<CommentsOutputState>(exprTab_, *files, positions, current, wanted);
    out << std::dec << "========= Begin Compilation Unit =========\n";
    dumpExternRefs(out);
    globals_.dumpAll(out);
    for (const Function *function : functions_)
        function->dumpAll(out, state.get());
    out << "\n======= Global File Table =======\n";
    if (files == nullptr) {
        out << "No File Table.";
    } else {
        for (unsigned i = 0; i < files->size(); ++i)
            out << "file: " << i << ", " << (*files)[int(i)].fullPath() << '\n';
    }
    out << "======= end of Global File Table =======\n";
    out << "\n======= Global Expression Table =======\n";
    exprTab_.dump(out);
    out << "======= end of Global Expression Table =======\n";
    out << "\n======= Debug Info =======\n";
    debugInfo_.dumpDebugInfo(out);
    out << "======= End of Debug Info =======\n";
    out << "========= End of Compilation Unit ========\n";
    out.flush();
}

} // namespace QOR::ICI
