// Assembler statements: the text goes unchanged into one inline-assembly instruction in a block
// of its own, with each object the text names paired with the expression that denotes it: a
// frame slot, a label or a number. The chip back end puts the expressions' texts in place of the
// names. A local whose frame slot the text uses is kept in memory, a function or global it names
// is declared as used, and a label it names gets an edge from the statement. A local aligned
// above the frame's two words that a text names keeps a frame slot of its own alignment in the
// frame (its offset a multiple of it) rather than an address found at run time, which no text
// could name.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/AsmNames.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace QOR::HCG {

using IRI::SmallObject;

namespace {

void gatherAssemblyNames(NodeIterator node, std::set<SmallObject *> &names) {
    for (NodeIterator x = node; isNode(x); x.down()) {
        if (x.tag() == IRI::N_ASM)
            if (const auto *named = static_cast<const IRI::AsmNames *>(x.semantic()))
                names.insert(named->objects(), named->objects() + named->count);
        for (NodeIterator s = x.getRight(); isNode(s); s.right())
            gatherAssemblyNames(s.getDown(), names);
    }
}

} // namespace

bool FunctionGenerator::namedInAssembly(SmallObject *object) {
    if (assemblyNames == nullptr) {
        assemblyNames = std::make_unique<std::set<SmallObject *>>();
        auto *definition = static_cast<IRI::Node *>(tt().getObBackRef(functionObject));
        for (NodeIterator s = NodeIterator(definition).getRight(); isNode(s); s.right())
            gatherAssemblyNames(s.getDown(), *assemblyNames);
    }
    return assemblyNames->contains(object);
}

void FunctionGenerator::generateAsm(NodeIterator statement) {
    setCurrentBlock(newBlock(), statement, true, true);
    ICI::Block *own = currentBlock;
    const auto *names = static_cast<const IRI::AsmNames *>(statement.semantic());
    std::vector<ICI::InlineAsmSubst> pairs;
    if (names != nullptr)
        pairs.reserve(names->count);
    auto label = [&](const std::string &name) {
        return exprs().installLabel(name.c_str(), nullptr);
    };
    auto value = [&](SmallObject *object) -> Expr {
        int kind = int(tt().getObMode(object));
        int storage = int(tt().getStorage(object));
        switch (kind) {
        case IRI::ObVarMemb:
            if (storage != IRI::ST_STATIC)
                return 0;
            [[fallthrough]];
        case IRI::ObVar:
        case IRI::ObFormPar: {
            if (ICI::Variable *variable = getVariable(object)) {
                // A named local keeps its frame slot (see namedInAssembly's use).
                if (frameAligned.contains(variable))
                    throw std::logic_error("a local named in assembly has no frame offset");
                return storage == IRI::ST_STATIC ? label(variable->getName())
                                                 : variable->getOffset();
            }
            auto &globals = highCodeGenerator->variables();
            if (globals.contains(object) && globals[object] != nullptr)
                return label(globals[object]->getName());
            if (!globals.contains(object))
                globals[object] = nullptr;
            return label(highCodeGenerator->mangler().mangle(object));
        }
        case IRI::ObCnst:
            return exprs().installNumber(tt().getCnstValueString(object).c_str());
        case IRI::ObFun:
        case IRI::ObFunMemb:
            if (!highCodeGenerator->functions().contains(object))
                highCodeGenerator->functions()[object] = nullptr;
            return label(highCodeGenerator->mangler().mangle(object));
        case IRI::ObEnumConst:
            return exprs().installNumber(tt().getEnumConstValueString(object).c_str());
        case IRI::ObLabel: {
            ICI::Block *&target = labels[object];
            if (target == nullptr)
                target = newBlock(
                    (unit().createNewLabel() + "__label__" + tt().getObIdent(object)).c_str());
            function->getCFG()->addEdge(own, target, ICI::edgeNormal);
            return target->getFirstLabel();
        }
        default:
            return 0;
        }
    };
    for (std::size_t i = 0; names != nullptr && i < names->count; ++i) {
        SmallObject *object = names->objects()[i];
        const char *identifier = tt().getObIdent(object);
        Expr expression = value(object);
        checkAddressOfVariable(expression);
        pairs.emplace_back(identifier != nullptr ? identifier : "", expression);
    }
    const char *text = names != nullptr && names->text != nullptr ? names->text : "";
    gen().inlineAsm(text, pairs, nodePosition(statement), 0);
    setCurrentBlock(newBlock(), statement, true, true);
}

} // namespace QOR::HCG
