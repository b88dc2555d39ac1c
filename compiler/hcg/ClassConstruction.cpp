// Class objects built in place: from a constant pattern when the whole initialiser is constant,
// member by member from a braced aggregate, or copied from a single expression of class type.
// Objects built by a constructor call reach the calls of constructors.

#include "compiler/hcg/FunctionGenerator.h"

#include "compiler/app/kernel/Unavailable.h"
#include "compiler/ici/ProcessorSpecific.h"

namespace QOR::HCG {

using IRI::SmallObject;
using IRI::TypeElem;

void FunctionGenerator::generateInitClass(NodeIterator node, NodeIterator init, TypeElem *type,
                                          Ctor ctor, Reg address, int, bool, InitCallback,
                                          ICI::VariableBind bind, TempVariable *temporary,
                                          SmallObject *) {
    if (ctor.object != nullptr)
        notAvailable("constructor calls");
    bool present = static_cast<IRI::Node *>(init) != nullptr;
    if (present && generateTryStaticInit(node, init, type, address, false)) {
        // The pattern holds the whole object.
    } else if (present && init.tag() == IRI::N_AGGREGATE) {
        SmallObject *cls = tt().getClassReal(tt().OBJ(type));
        if (cls == nullptr)
            cls = tt().OBJ(type);
        bool isUnion = tt().getClassMode(cls) == IRI::CM_UNION;
        IRI::BlockTables *members = tt().getClassLocals(cls);
        int count = members != nullptr ? int(tt().giveBlockSize(members)) : 0;
        NodeIterator cell = init;
        for (int i = 0; i < count; ++i) {
            SmallObject *member = tt().giveObjectByNum(i, members);
            NodeIterator next = cell.getRight();
            if (isUnion && static_cast<IRI::Node *>(next) != nullptr && next.state() == 3)
                member = next.reserveObject();
            if (member == nullptr)
                continue;
            int kind = int(tt().getObMode(member));
            bool bitField = kind == IRI::ObBitField;
            if (bitField && tt().getObIdent(member) == nullptr)
                continue;
            if (!bitField && !(kind == IRI::ObVarMemb && tt().getStorage(member) != IRI::ST_STATIC))
                continue;
            TypeElem *memberType = tt().getType(member);
            int space = types().getMemSpec(memberType);
            int charBit = types().getCharBit(space) > 0 ? types().getCharBit(space) : 1;
            int bits =
                bitField ? int(tt().getBitFieldUnitOffset(member)) : int(tt().getOffset(member));
            TypeHelper::TypeSpec s = types().getRValueTypeSpec(memberType, space);
            if (bitField) {
                TypeHelper::Placement p = types().getPlacement(memberType, space);
                ICI::MemorySpec spec(p.size, int(tt().getBitFieldSize(member)),
                                     int(tt().getBitFieldOffset(member)) - bits, p.isSigned, true,
                                     true, space);
                s.spec = highCodeGenerator->processor().getMemorySpecTable()->installSpec(spec);
            }
            NodeIterator element;
            if (static_cast<IRI::Node *>(cell) != nullptr) {
                cell.right();
                if (static_cast<IRI::Node *>(cell) != nullptr)
                    element = cell.getDown();
            }
            IRI::TypeTag tag = tt().NUM(memberType, true);
            if ((tag == IRI::TT_REFERENCE || tag == IRI::TT_RREFERENCE) &&
                static_cast<IRI::Node *>(element) != nullptr &&
                types().determineRefTemporaryType(element, nullptr) != nullptr)
                notAvailable("reference members bound to temporaries");
            SmallObject *inPlace = nullptr;
            if (static_cast<IRI::Node *>(element) != nullptr) {
                IRI::Node *probe = element;
                inPlace = tt().determineInPlaceCtor(&probe, memberType);
                if (inPlace != nullptr && tt().isTrivial(inPlace))
                    inPlace = nullptr;
            }
            generateInit(
                node, element, memberType, Ctor(inPlace, true),
                Result(Result::RegOffset{}, address, createExpr(unsigned(bits / charBit)), s), -1,
                false, nullptr, bind, nullptr, nullptr);
            if (isUnion)
                break;
        }
    } else if (present) {
        Reg source = evaluate(init, edValue).getRegister();
        SmallObject *cls = tt().OBJ(type);
        IRI::ClassRepresentation *repr = cls != nullptr ? tt().giveRepr(cls) : nullptr;
        int space = types().getMemSpec(type);
        int charBit = types().getCharBit(space) > 0 ? types().getCharBit(space) : 1;
        int size = repr != nullptr && tt().NUM(type, true) == IRI::TT_CLASS
                       ? int(tt().getTypeSize(type)) / charBit
                       : types().getPlacement(type, space).size;
        if (size != 0)
            gen().memoryCopy(address, source, createExpr(unsigned(size)), nodePosition(node), 0);
    }
    if (temporary != nullptr)
        addVariableToDestroy(address, temporary, node);
}

} // namespace QOR::HCG
