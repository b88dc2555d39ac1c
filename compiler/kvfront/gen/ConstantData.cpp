// Constants as data: the text of a folded value for a data item and the item of each operand
// type.
//
// Every data item goes into the line buffer, after the data head that PutDataLabel buffers.

#include "compiler/kvfront/driver/Driver.h"
#include "compiler/kvfront/gen/DataDefinitions.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/numbers/F80.h"
#include "compiler/kvfront/tables/NameEncoding.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <string>

namespace kvfront {

namespace {

// The label of an unnamed static array made by folding a string literal: the label of the
// string's own data, defined on first use. Those are written at once, ahead of the buffered
// data that refer to them.
const char *unnamedArrayLabel(Object object) {
    auto *string = cellPtr<Node>(object, 7);
    if (string == nullptr || (string->kind != 43 && string->kind != 97))
        return nullptr;
    DefineStringLiteral(string);
    return static_cast<const char *>(string->object);
}

std::string addressText(const ConstValue &value) {
    std::string name;
    if (value.object != nullptr) {
        // A named constant has no external name, but its data has the label AssemblerName
        // makes from its name.
        if (objKind(value.object) == 2 || getModName(value.object) != nullptr ||
            LocalStaticLabel(value.object) != nullptr)
            name = AssemblerName(value.object);
        else if (const char *label = unnamedArrayLabel(value.object))
            name = label;
    }
    return value.offset != 0 ? name + "+" + std::to_string(value.offset) : name;
}

std::string integerText(const x64 &value, TpWord code, const Node *place) {
    char buffer[X64TOA_BUFFER_SIZE];
    std::string text = x64toa(&value, buffer);
    if (IsCharCode(code)) {
        x64 low{}, high{};
        itox64(&low, code == tpSChar ? -128 : 0);
        itox64(&high, 255);
        if (x64cmp(&value, &low) < 0 || x64cmp(&value, &high) > 0) {
            SourcePlace at = NodePlace(place);
            Warning(95, &at, text.c_str());
        }
    }
    if (IsFloatingCode(code))
        text += ".0";
    return text;
}

} // namespace

std::string ConstantText(const ConstValue &value, TypeChain type, const Node *node) {
    TypeChain bare = type;
    TpWord code = SkipCV(&bare);
    switch (value.kind) {
    case IntegerConstant:
        return integerText(value.integer, code, node);
    case FloatingConstant: {
        if (!IsIntegralOrEnumCode(code)) {
            bool literal =
                node != nullptr && (node->kind == 42 || node->kind == 73 || node->kind == 74);
            if (literal && node->object != nullptr)
                return static_cast<const char *>(node->object);
            char buffer[F80TOA_BUFFER_SIZE];
            return f80toa(buffer, "%e", value.floating);
        }
        x64 integer{};
        if (f80tox64(&integer, value.floating) != 0) {
            char buffer[F80TOA_BUFFER_SIZE];
            SourcePlace at = NodePlace(node);
            Warning(237, &at, f80toa(buffer, "%e", value.floating));
        }
        return integerText(integer, code, node);
    }
    case AddressConstant:
        return addressText(value);
    default:
        return "0";
    }
}

int32_t PutValueByType(TpWord code, const char *text) {
    switch (code) {
    case tpChar:
    case tpSChar:
    case tpUChar:
        PutDirectiveValueB(7, text);
        return 32;
    case tpShort:
    case tpUShort:
    case tpInt:
    case tpUInt:
    case tpBool:
    case tpWChar:
    case tpEnum:
        PutDirectiveValueB(6, text);
        return 32;
    case tpLong:
    case tpULong:
        PutDirectiveValueB(5, text);
        return 64;
    case tpFloat:
        PutDirectiveValueB(50, text);
        return 32;
    case tpDouble:
    case tpLDouble:
        PutDirectiveValueB(51, text);
        return 64;
    default:
        if (IsPointerCode(code) || IsReferenceCode(code)) {
            PutDirectiveTextB(29, text);
            return 32;
        }
        return 0;
    }
}

void PutConstantData(TypeChain type, const ConstValue &value, const Node *node) {
    TypeChain bare = type;
    TpWord code = SkipCV(&bare);
    if ((IsPointerCode(code) || IsReferenceCode(code)) &&
        (value.kind != AddressConstant || value.object == nullptr)) {
        // A plain integer as an address: its word in unsigned decimal.
        int64_t number = value.kind == AddressConstant ? value.offset : 0;
        if (value.kind == IntegerConstant) {
            int32_t low = 0;
            x64tol(&value.integer, &low);
            number = low;
        }
        PutDirectiveValueB(6, std::to_string(static_cast<uint32_t>(number)).c_str());
        return;
    }
    PutValueByType(code, ConstantText(value, type, node).c_str());
}

} // namespace kvfront
