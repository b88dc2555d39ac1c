// The declaration actions around initialisers that need conversions and constant values:
// default arguments (checked for local names and converted to their parameter's type) and
// static_assert declarations.

#include "compiler/front/semantics/Initialisation.h"

#include "compiler/app/kernel/Diagnostics.h"
#include "compiler/front/lexer/TreeString.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/Context.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/Table.h"
#include "compiler/front/semantics/Templates.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/front/semantics/Types2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <string>

namespace QOR::FEC {

using namespace IRI;

// ---- Default arguments ----

namespace {

Node *checkParamThunkIter(Node *node) {
    if (Type(node) != N_DATA_REF)
        return node;
    auto *object = static_cast<SmallObject *>(Semantic(node));
    if (object == nullptr)
        return node;
    const ObModeE kind = getObMode(object);
    const bool local =
        kind == ObVar && (getVarStorage(object) == ST_AUTO || getVarStorage(object) == ST_REGISTER);
    if (local || kind == ObFormPar) {
        const char *name = getObIdent(object);
        MakeError(errorLocalInDefaultArgument, node, name != nullptr ? name : "");
    }
    return node;
}

} // namespace

void check_param_thunk(Node *defaultTree) {
    if (defaultTree != nullptr)
        for_all(defaultTree, checkParamThunkIter, false);
}

Node *ProcessParamThunk(SmallObject *parameter, Node *defaultTree) {
    if (parameter == nullptr || defaultTree == nullptr)
        return defaultTree;
    GlobVarSentinel<bool, &defaultProcessing> processing(true);
    GlobVarSentinel<uneval, &unevaluatedContext> unevaluated(1);
    check_param_thunk(defaultTree);
    TypeElem *target = getType(parameter);
    try {
        TypeElem *source = Tree_Type(defaultTree, false);
        if (TypeDependent(defaultTree) || (target != nullptr && CheckObjectTypeForTemplate(target)))
            return defaultTree;
        if (source == nullptr || target == nullptr)
            return nullptr;
        ErrorCode code{};
        const Conv conv =
            CompareTypes(target, source, nullptr, defaultTree, &code, false, false, false);
        if (conv.status == CS_NONE) {
            MakeError(errorCannotConvert, defaultTree,
                      VerbalizeType(target, false, false, false).c_str(),
                      VerbalizeType(source, false, false, false).c_str());
            return nullptr;
        }
        if (conv.status == CS_IDENTITY && EQTypes(target, source))
            return defaultTree;
        return InsertSoftConversion(defaultTree, target, false);
    } catch (const Btype &) {
        return nullptr;
    }
}

// ---- static_assert ----

namespace {

bool isAssertMessage(Node *message) {
    if (message == nullptr)
        return false;
    const NodeTag tag = Type(message);
    return tag == N_STRING || tag == N_WSTRING || tag == N_STRING16 || tag == N_STRING32;
}

// The characters of a narrow message; the text of a wider one is left to its reader.
std::string messageText(Node *message) {
    if (message == nullptr || Type(message) != N_STRING || Semantic(message) == nullptr)
        return "";
    const auto *record = static_cast<const TreeString *>(Semantic(message));
    const int32_t length = GetStringLen(record);
    std::string text(GetString(record), size_t(length > 0 ? length : 0));
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

bool nonNull(const general_type &value) {
    for (uintptr_t word : value._82.value.words)
        if (word != 0)
            return true;
    for (uintptr_t word : value._82.ptr.words)
        if (word != 0)
            return true;
    return false;
}

} // namespace

Node *processStaticAssert(Node *condition, Node *message) {
    if (!isAssertMessage(message))
        MakeError(errorStaticAssertMessage, message != nullptr ? message : condition);
    if (condition == nullptr)
        return nullptr;
    Node *converted = CreateForcedTypeConversion(getFundamentalType(TP_BOOL), condition);
    general_type value;
    try {
        value = iCalculateTree(converted, false, false, nullptr, nullptr, false);
        if (value.kind == CT_NONE)
            value = iCalculateTree(condition, false, false, nullptr, nullptr, false);
    } catch (const Btype &) {
        return nullptr;
    }
    bool holds = true;
    switch (value.kind) {
    case CT_INTEGER:
        holds = value._82.value.integer != 0;
        break;
    case CT_POINTER:
    case CT_PTRMEMB:
        holds = nonNull(value);
        break;
    case CT_DEPENDENT: {
        Node *assertion = CreateBinTree(CreateNode(N_STATIC_ASSERT), converted, message);
        SmallObject *cls = CurrentClass();
        if (cls != nullptr && ClassBody()) {
            SmallObject *kept = ReserveObject(CurrentScope(), ObStaticAssert);
            setObBackRef(kept, assertion);
            setMembOwner(kept, cls);
            return nullptr;
        }
        return assertion;
    }
    default:
        // No usable value, and every kind the assertion cannot test (floating values among
        // them), is no constant expression convertible to bool.
        MakeError(errorStaticAssertNotConstant, condition);
        return nullptr;
    }
    if (!holds)
        MakeError(errorStaticAssertFailed, condition, messageText(message).c_str());
    return nullptr;
}

} // namespace QOR::FEC
