// Whole functions built as trees: a free function with its parameters and block, locals,
// statement chains, scopes and nested scopes, labels and jumps; the unit generated from them
// and dumped, whole or as blocks of instructions. Shared by the tests of function bodies.

#pragma once

#include "compiler/hcg/tests/HcgFixture.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/BaseDerived.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TreeMemory.h"

#include <sstream>
#include <string>
#include <vector>

namespace QOR::HCG::Testing {

inline TypeElem *intT() { return IRI::getFundamentalType(IRI::TP_INT); }
inline TypeElem *voidT() { return IRI::getFundamentalType(IRI::TP_VOID); }

class BodyTest : public HcgTest {
protected:
    // A free function with its parameters; its block holds them and the body's locals.
    SmallObject *function(const char *name, TypeElem *result,
                          const std::vector<std::pair<const char *, TypeElem *>> &parameters) {
        std::vector<IRI::Btype> types;
        for (const auto &p : parameters)
            types.emplace_back(p.second);
        fn_ = IRI::ReserveObject(tree_->getRootBlock(), IRI::ObFun);
        fn_->ident = IRI::find_in_hash(name, true);
        IRI::setFunType(fn_,
                        IRI::addFunType(int(types.size()), result, types.data(), nullptr, false,
                                        false, false, IRI::LK_C, 0, IRI::RQ_NONE, nullptr));
        block_ = IRI::CreateBlockTables(fn_, false);
        IRI::setFunLocals(fn_, block_);
        params_.clear();
        for (const auto &p : parameters) {
            SmallObject *o = IRI::ReserveObject(block_, IRI::ObFormPar);
            o->ident = IRI::find_in_hash(p.first, true);
            IRI::setFormParType(o, p.second);
            params_.push_back(o);
        }
        return fn_;
    }
    // An automatic (or static) variable of the function's block.
    SmallObject *local(const char *name, TypeElem *type, IRI::StorageE storage = IRI::ST_AUTO) {
        SmallObject *o = IRI::ReserveObject(block_, IRI::ObVar);
        o->ident = IRI::find_in_hash(name, true);
        IRI::setVarType(o, type);
        IRI::setVarStorage(o, storage);
        IRI::setVarOwner(o, fn_);
        return o;
    }
    // Statements linked into one chain; answers its first statement.
    static Node *chain(const std::vector<Node *> &statements) {
        for (std::size_t i = 1; i < statements.size(); ++i) {
            statements[i - 1]->down = statements[i];
            statements[i]->up = statements[i - 1];
        }
        return statements.empty() ? nullptr : statements.front();
    }
    // The statements of a scope between its START BLCK and END BLOCK.
    std::vector<Node *> scope(IRI::BlockTables *block, std::vector<Node *> statements) {
        Node *start = IRI::CreateNode(IRI::N_START_BLCK);
        start->reserve = block;
        Node *end = IRI::CreateNode(IRI::N_END_BLOCK);
        end->semantic = start;
        start->semantic = end;
        statements.insert(statements.begin(), start);
        statements.push_back(end);
        return statements;
    }
    // The function's definition with its body, appended to the unit's top level.
    Node *body(std::vector<Node *> body) {
        Node *definition = op(IRI::N_FUN_BODY, nullptr, {nullptr, chain(scope(block_, body))});
        definition->semantic = fn_;
        IRI::setObBackRef(fn_, definition);
        return top(definition);
    }
    // A nested scope's block, owned by a compound object of the enclosing block.
    IRI::BlockTables *nested(IRI::BlockTables *outer) {
        SmallObject *compound = IRI::ReserveObject(outer, IRI::ObCmpd);
        IRI::setCmpdOwner(compound, IRI::GetOwner(outer));
        IRI::BlockTables *inner = IRI::CreateBlockTables(compound, false);
        IRI::setCmpdLocals(compound, inner);
        return inner;
    }
    // A label of the function and its LABEL statement in the scope that starts at start.
    Node *label(const char *name, Node *start) {
        SmallObject *o = IRI::ReserveObject(block_, IRI::ObLabel);
        o->ident = IRI::find_in_hash(name, true);
        Node *n = IRI::CreateNode(IRI::N_LABEL);
        n->semantic = o;
        n->reserve = start;
        IRI::setLabelNode(o, n);
        return n;
    }
    static Node *jumpTo(Node *labelNode, Node *start) {
        Node *n = IRI::CreateNode(IRI::N_GOTO);
        n->semantic = labelNode;
        n->reserve = start;
        return n;
    }
    Node *statement(IRI::NodeTag tag, std::initializer_list<Node *> operands) {
        return op(tag, nullptr, operands);
    }
    Node *ret(Node *value) {
        return value != nullptr ? statement(IRI::N_RETURN, {value}) : statement(IRI::N_RETURN, {});
    }
    Node *assign(SmallObject *o, Node *value) {
        return op(IRI::N_ASSIGN, IRI::getType(o), {ref(o), value});
    }
    Node *less(Node *a, Node *b) { return op(IRI::N_LESS_THAN, intT(), {a, b}); }

    // The functions of the unit, without source positions.
    std::string functions(HighCodeGenerator::Options options = noDebug()) {
        generator_ = std::make_unique<HighCodeGenerator>(
            tree_.get(), runChunks(), *mangler_, instGenerator_, *processor_, pragmas_, options);
        ICI::CompilationUnit *unit = generator_->generate();
        std::ostringstream out;
        for (ICI::Function *f : unit->getFunctions())
            f->dumpAll(out, nullptr);
        return out.str();
    }

    // The blocks of the functions, one line per block with its labels and successors, then its
    // instructions without positions; the start and end blocks left out.
    std::string blocks(HighCodeGenerator::Options options = noDebug()) {
        return blocksOf(functions(options));
    }
    static std::string blocksOf(const std::string &dump) {
        std::istringstream lines(dump);
        std::string text;
        bool successors = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Function: ", 0) == 0) {
                text += line.substr(10, line.find(',') - 10) + ":\n";
            } else if (line.rfind("Block labels: ", 0) == 0) {
                text += line.substr(14) + "\n";
            } else if (line == "Successor edges:") {
                successors = true;
            } else if (line == "--- end of edges ---") {
                successors = false;
            } else if (successors && line.rfind("from \"", 0) == 0) {
                std::size_t to = line.find(" to ");
                text += "  -> " + line.substr(to + 4, line.rfind(',') - to - 4) + "\n";
            } else if (line.rfind("*s", 0) == 0 && line.find("\tNOP\t") == std::string::npos) {
                std::size_t type = line.find(" t");
                line = line.substr(type + 1);
                for (char &c : line)
                    if (c == '\t')
                        c = ' ';
                if (line.size() >= 6 && line.compare(line.size() - 6, 6, " {} {}") == 0)
                    line.resize(line.size() - 6);
                text += "  " + line + "\n";
            }
        }
        return text;
    }
    // A member function of the class with its object parameter "this" and parameters p0, p1...;
    // ctorDtor 1 marks a constructor, 2 a destructor.
    static SmallObject *memberFunction(SmallObject *cls, const char *name, TypeElem *result,
                                       int ctorDtor = 0, std::vector<IRI::Btype> parameters = {},
                                       IRI::StorageE storage = IRI::ST_MEMBER) {
        SmallObject *f = IRI::ReserveObject(IRI::getClassLocals(cls), IRI::ObFunMemb);
        f->ident = IRI::find_in_hash(name, true);
        IRI::BlockTables *block = IRI::InitFunction(f, 0, cls);
        if (ctorDtor != 0)
            IRI::setFunMembCtorDtor(f, ctorDtor);
        IRI::setFunMembType(f, IRI::addFunType(int(parameters.size()), result,
                                               parameters.empty() ? nullptr : parameters.data(),
                                               nullptr, false, false, false, IRI::LK_CPP, 0,
                                               IRI::RQ_NONE, nullptr));
        IRI::setFunMembOwner(f, cls);
        AllTTT::setStorage(f, storage);
        SmallObject *self = IRI::ReserveObject(block, IRI::ObFormPar);
        self->ident = IRI::find_in_hash("this", true);
        IRI::setFormParType(self, IRI::addPtr(IRI::getClassType(cls)));
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            SmallObject *p = IRI::ReserveObject(block, IRI::ObFormPar);
            p->ident = IRI::find_in_hash(("p" + std::to_string(i)).c_str(), true);
            IRI::setFormParType(p, parameters[i]);
        }
        return f;
    }
    // The class's layout record, made on first use.
    static IRI::ClassRepresentation *layout(SmallObject *cls) {
        IRI::ClassRepresentation *repr = IRI::GiveRepr(cls, nullptr);
        if (repr == nullptr) {
            repr = new (IRI::place_forever(sizeof(IRI::ClassRepresentation)))
                IRI::ClassRepresentation{};
            IRI::SetRepr(cls, repr);
        }
        return repr;
    }
    // Makes b the only direct base of cls, public and unambiguous, at the offset in bits.
    static void directBase(SmallObject *cls, SmallObject *b, int bits) {
        auto *e = new (IRI::place_forever(sizeof(IRI::BaseClassEntry))) IRI::BaseClassEntry{};
        e->base = b;
        e->words[0] = IRI::AttrWord(bits);
        layout(cls)->directBases = e;
        IRI::add_base_derived(b, cls);
        IRI::BDHashElem *path = IRI::find_base_derived(b, cls);
        path->staticOffset = bits;
        path->unambiguity[0] = 1;
        path->publicAccess = IRI::AC_PUBLIC;
    }

    SmallObject *fn_ = nullptr;
    IRI::BlockTables *block_ = nullptr;
    std::vector<SmallObject *> params_;
};

} // namespace QOR::HCG::Testing
