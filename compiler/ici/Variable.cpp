// Variables: construction and the dump lines of variables and their initialiser elements.

#include "compiler/ici/Variable.h"

namespace QOR::ICI {

namespace {

// The .def files list their codes densely from 0, in order.
constexpr const char *kBindNames[] = {
#define VARIABLE_BIND(enumerator, code, name) name,
#include "compiler/ici/VariableBinds.def"
#undef VARIABLE_BIND
};

constexpr const char *kKindNames[] = {
#define INIT_KIND(enumerator, code, name) name,
#include "compiler/ici/InitKinds.def"
#undef INIT_KIND
};

template <std::size_t N>
const char *nameAt(const char *const (&names)[N], int code, const char *error) {
    return code >= 0 && std::size_t(code) < N ? names[code] : error;
}

const char *bindName(VariableBind bind) { return nameAt(kBindNames, bind, "ERROR TYPE"); }
const char *kindName(InitKind kind) { return nameAt(kKindNames, kind, "ERROR INIT KIND"); }

} // namespace

void InitElement::dump(std::ostream &out) const {
    out << '\t' << kindName(kind_);
    if (kind_ == ikReference)
        out << ", " << target_ << ", value: ";
    out << ", " << value_ << ", type: " << unsigned(type_) << ", memSpec: " << unsigned(spec_)
        << '\n';
}

Variable::Variable(MMF::Arena &arena, const std::string &name, VariableBind bind, int size,
                   int alignment)
    : bind_(bind), name_(name), size_(size), alignment_(alignment), init_(arena),
      definedBlocks_(arena) {}

void Variable::shareDefinedBlocks(const DefinedBlockLog *log) {
    if (log == sharedLog_)
        return;
    if (sharedLog_ != nullptr) {
        // Moving to another log: what the old one gave becomes the variable's own.
        std::vector<Expr> held = getDefinedBlocks();
        definedBlocks_.clear();
        for (Expr label : held)
            definedBlocks_.emplace_back(log->size(), label);
    }
    sharedLog_ = log;
    sharedFrom_ = log != nullptr ? log->size() : 0;
}

std::vector<Expr> Variable::getDefinedBlocks() const {
    std::vector<Expr> labels;
    labels.reserve(definedBlockCount());
    auto own = definedBlocks_.begin();
    for (std::size_t i = sharedFrom_; i < sharedEnd(); ++i) {
        for (; own != definedBlocks_.end() && own->first <= i; ++own)
            labels.push_back(own->second);
        labels.push_back((*sharedLog_)[i]);
    }
    for (; own != definedBlocks_.end(); ++own)
        labels.push_back(own->second);
    return labels;
}

std::size_t Variable::definedBlockCount() const {
    return definedBlocks_.size() + (sharedEnd() - sharedFrom_);
}

void Variable::dump(std::ostream &out) const {
    out << std::dec << "Variable: " << name_ << ", " << bindName(bind_) << ", size:" << size_
        << ", align:" << alignment_;
    if (volatile_)
        out << ", volatile";
    if (register_)
        out << ", inReg";
    if (pointer_)
        out << ", pointer";
    out << ", reg: " << unsigned(reg_) << ",offset: " << unsigned(offset_)
        << ",offsetHint: " << unsigned(offsetHint_) << '\n';
    for (const InitElement &element : init_)
        element.dump(out);
}

void VarTable::dumpAll(std::ostream &out) const {
    for (int i = 1; i <= numVariables(); ++i)
        variables_[std::size_t(i)]->dump(out);
}

} // namespace QOR::ICI
