// The aggregate walk of the initialiser engine: arrays initialised from braced lists, with brace
// elision, C99 designators (an index designator may be followed by further components that reach
// into the element), unsized arrays completed from their highest index, and the elements of a
// level left empty. Class aggregates are walked by the class model.

#include "compiler/front/semantics/DataProcess.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/Options.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/front/lexer/Words.h"
#include "compiler/front/semantics/CompareTypes.h"
#include "compiler/front/semantics/CompareTypesConv.h"
#include "compiler/front/semantics/ConstExpression.h"
#include "compiler/front/semantics/DeclarationServices.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Initialisation.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/CompositeAttributes.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectAttributes.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TypeChains.h"
#include "compiler/tree/TypeQueries.h"
#include "compiler/tree/Verbalize.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace QOR::FEC {

using namespace IRI;

namespace {

bool isDesignation(Node *value) { return value != nullptr && Type(value) == N_DESIGNATORS; }

// A character array's element type takes a string literal as a whole.
bool takesString(TypeElem *arrayType) {
    TypeElem *element = ArrayElemType(arrayType);
    return element != nullptr && NUM(element, true) == TT_FUND &&
           (grpCHAR(element) || grpINTEGER(element));
}

// A data member's offset in the value image, or -1 when none is kept.
int memberOffset(int base, SmallObject *member) {
    return base < 0 ? -1 : base + getInnerOffset(member);
}

// The element offset in the value image, or -1 when none is kept.
int elementOffset(int base, TypeElem *element, int64_t index) {
    if (base < 0)
        return -1;
    const int size = getCValueSize(element);
    if (size <= 0 || index > std::numeric_limits<int>::max() / size)
        return -1;
    return base + int(index) * size;
}

// Keeps the path of the open levels for messages.
class PathLevel {
public:
    explicit PathLevel(std::vector<DataProcess::PathStep> &path) : path_(path) {
        path_.push_back({});
    }
    ~PathLevel() { path_.pop_back(); }
    void set(int64_t index) { path_.back() = {index, nullptr}; }
    void setMember(const char *name) { path_.back() = {-1, name}; }

private:
    std::vector<DataProcess::PathStep> &path_;
};

// An unbraced value that initialises a class sub-object whole: any value of a class that is no
// aggregate, which only its constructors can build, or a value of a type that converts to the
// class (in C, the class itself). Any other value starts brace elision.
bool takesWhole(TypeElem *classType, Node *value) {
    if (!isAggregate(classType))
        return true;
    if (isAnyStringLiteral(value))
        return false;
    TypeElem *source = NType(value) != nullptr ? NType(value) : Tree_Type(value, false);
    if (source == nullptr)
        abortInitialisation();
    ErrorCode code{};
    return CompareTypes(classType, source, nullptr, value, &code, false, false, false).status !=
           CS_NONE;
}

} // namespace

// The cell a value is checked in. Outside a trial the value leaves its list cell for a cell of
// the result; a trial changes no tree (it also runs when constants are evaluated and overloads
// ranked, before the list is placed), so the value stays in its list and the cell only points
// at it.
Node *DataProcess::cellForValue(Node *value) const {
    if (trialMode) {
        Node *cell = CreateNode(N_EMPTY);
        Down(cell) = value;
        return cell;
    }
    if (Up(value) != nullptr && Down(Up(value)) == value)
        Down(Up(value)) = nullptr;
    Up(value) = nullptr;
    return newCell(value);
}

namespace {

// The walked element goes into the cell, which is made when there is none yet.
void placeInNewOrOldCell(Node *&cell, Node *element) {
    if (cell == nullptr)
        cell = newCell(nullptr);
    else if (Down(cell) == nullptr)
        Reserve(cell) = nullptr; // a default constructor placed earlier gives way to the list
    placeInCell(cell, element);
}

// Whether the component is a designator of the kind (a member name or an index); when it is
// not, the error is given at the component (at the declaration when there is none).
bool isDesignatorOf(Node *component, intptr_t kind, Node *declNode) {
    if (component != nullptr && Type(component) == N_DESIGNATOR &&
        intptr_t(ReserveOffset(component)) == kind)
        return true;
    MakeError(errorIllegalDesignator, component != nullptr ? component : declNode);
    return false;
}

// The member name or index expression a designator holds.
Node *designatorOperand(Node *component) {
    return Right(component) != nullptr ? Down(Right(component)) : nullptr;
}

} // namespace

std::vector<SmallObject *> initialisedMembers(SmallObject *cls) {
    std::vector<SmallObject *> members;
    BlockTables *block = cls != nullptr ? getClassLocals(cls) : nullptr;
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *m = GiveObjectByNum(i, block);
        if (m == nullptr)
            continue;
        const ObModeE kind = getObMode(m);
        if (kind == ObVarMemb && getStorage(m) != ST_STATIC)
            members.push_back(m);
        else if (kind == ObBitField && getObXIdent(m) != nullptr && getObXIdent(m) != NameHidden)
            members.push_back(m);
    }
    return members;
}

int DataProcess::processStructDesignator(Node *component, const std::vector<SmallObject *> &members,
                                         SmallObject *cls, bool *throughAnonymous) {
    if (!isDesignatorOf(component, N_DIR_PTR, declNode))
        return -1;
    Node *nameNode = designatorOperand(component);
    XSYM *name = nameNode != nullptr ? static_cast<XSYM *>(Semantic(nameNode)) : nullptr;
    for (size_t i = 0; name != nullptr && i < members.size(); ++i)
        if (getObXIdent(members[i]) == name)
            return int(i);
    // The class names a member of an anonymous aggregate by an alias that leads to the
    // anonymous member holding it.
    BlockTables *block = cls != nullptr ? getClassLocals(cls) : nullptr;
    for (int k = 0; name != nullptr && throughAnonymous != nullptr && block != nullptr &&
                    k < GiveBlockSize(block);
         ++k) {
        SmallObject *alias = GiveObjectByNum(k, block);
        if (alias == nullptr || getObMode(alias) != ObMou || getObXIdent(alias) != name)
            continue;
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i] == getMouObject(alias)) {
                *throughAnonymous = true;
                return int(i);
            }
    }
    MakeError(errorNotAMember, nameNode != nullptr ? nameNode : component,
              name != nullptr ? name->text : "",
              cls != nullptr && getObIdent(cls) != nullptr ? getObIdent(cls) : "");
    return -1;
}

int DataProcess::Init_Aggregate_Class(TypeElem *type, Node *&result, Node *value, InitCursor *outer,
                                      Node *rest, int imageOffset) {
    if (!trialMode && refuseInitListObject(type, value != nullptr ? value : declNode))
        return 1;
    if (!isAggregate(type)) {
        if (!trialMode)
            MakeError(errorNotAggregate, value != nullptr ? value : declNode, verbalize().c_str());
        return 1;
    }
    SmallObject *cls = OBJ(Btype(type));
    const bool isUnion = getClassMode(cls) == CM_UNION;
    const std::vector<SmallObject *> members = initialisedMembers(cls);
    const size_t slots = isUnion ? (members.empty() ? 0 : 1) : members.size();
    PathLevel level(path);

    std::vector<Node *> cells;
    SmallObject *chosen = nullptr; // the union member that holds the value
    if (result != nullptr && Type(result) == N_AGGREGATE) {
        cells = listCells(result);
        if (isUnion && State(result) == NS_PTR_TO_TABLE)
            chosen = static_cast<SmallObject *>(Reserve(result));
    }

    InitCursor own;
    InitCursor *cursor = outer;
    const bool bracedLevel = value != nullptr && Type(value) == N_AGGREGATE;
    if (bracedLevel) {
        own.cell = Right(value);
        cursor = &own;
        braced = true;
    } else if (outer == nullptr) {
        MakeError(errorIllegalArrayInitializer, value != nullptr ? value : declNode,
                  verbalize().c_str());
        return 1;
    }

    int outcome = 0;
    auto place = [&](size_t m, Node *direct, Node *more) -> int {
        TypeElem *memberType = getType(members[m]);
        if (!isUnion && isArray(memberType) && SIZ(memberType) == 0 &&
            (direct != nullptr || more != nullptr ||
             (cursor->cell != nullptr && !isDesignation(cellValue(cursor->cell))))) {
            // A flexible array member has no elements to initialise.
            Node *at = direct != nullptr ? direct
                       : more != nullptr ? Down(more)
                                         : cellValue(cursor->cell);
            if (!trialMode)
                MakeError(errorUnsizedArrayInitialization, at != nullptr ? at : declNode);
            return 1;
        }
        if (cells.size() < slots)
            cells.resize(slots, nullptr);
        const size_t c = isUnion ? 0 : m;
        if (isUnion) {
            if (chosen != nullptr && chosen != members[m])
                cells[0] = nullptr; // the last designated member wins
            chosen = members[m];
        }
        level.setMember(getObIdent(members[m]));
        Node *cell = cells[c];
        SmallObject *const outerMember = imageMember;
        imageMember = members[m];
        const int r = Init_Aggregate_Member(getType(members[m]), cell, direct, cursor, more,
                                            memberOffset(imageOffset, members[m]));
        imageMember = outerMember;
        cells[c] = cell;
        if (isUnion && imageOffset >= 0 && image != nullptr && imageOffset + 4 <= imageSize) {
            // The image's first word names the union's active member.
            const int32_t word = unionMemberWord(members[m]);
            std::memcpy(image + imageOffset, &word, sizeof word);
        }
        return r;
    };
    auto designated = [&](Node *component) -> int {
        bool throughAnonymous = false;
        const int m = processStructDesignator(Down(component), members, cls, &throughAnonymous);
        if (m < 0)
            return -1;
        if (throughAnonymous) {
            const int r = place(size_t(m), nullptr, component);
            if (r == 1)
                return -1;
            if (r == 2)
                outcome = 2;
            return m;
        }
        Node *next = Right(component);
        if (next == nullptr) {
            MakeError(errorIllegalDesignator, Down(component));
            return -1;
        }
        const int r = Right(next) == nullptr ? place(size_t(m), cellValue(next), nullptr)
                                             : place(size_t(m), nullptr, next);
        if (r == 1)
            return -1;
        if (r == 2)
            outcome = 2;
        return m;
    };

    size_t next = 0;
    bool unionDone = false;
    if (rest != nullptr) {
        const int m = designated(rest);
        if (m < 0)
            return 1;
        next = size_t(m) + 1;
        unionDone = isUnion;
    }
    while (cursor->cell != nullptr) {
        Node *current = cursor->cell;
        Node *item = cellValue(current);
        if (isDesignation(item)) {
            if (!bracedLevel)
                break; // the braced level that owns the list applies it
            cursor->cell = Right(current);
            const int m = designated(Right(item));
            if (m < 0)
                return 1;
            next = size_t(m) + 1;
            unionDone = isUnion;
            continue;
        }
        if (next >= members.size() || unionDone)
            break;
        const int r = place(next, nullptr, nullptr);
        if (r == 1)
            return 1;
        if (r == 2)
            outcome = 2;
        ++next;
        unionDone = isUnion;
        if (cursor->cell == current)
            break; // nothing was consumed
    }

    level.set(-1);
    if (bracedLevel && cursor->cell != nullptr) {
        Node *extra = cellValue(cursor->cell);
        Node *at = extra != nullptr ? extra : value;
        if (isUnion) {
            if (trialMode)
                return 1;
            MakeError(errorUnionInitializers, at);
        } else if (getFeature(feature::extraAsWarning)) {
            MakeWarning(errorExtraInitializer, at, verbalize().c_str());
        } else {
            MakeError(errorExtraInitializer, at, verbalize().c_str());
        }
    }
    cells.resize(slots, nullptr);
    if (!isUnion && placeLeftOutMembers(members, cells, value, imageOffset) == 1)
        return 1;
    if (!trialMode) {
        result = buildAggregate(cells, type, value != nullptr ? value : result);
        if (isUnion && chosen != nullptr && chosen != members.front()) {
            State(result) = NS_PTR_TO_TABLE;
            Reserve(result) = chosen;
        }
    }
    return outcome;
}

int DataProcess::placeLeftOutMembers(const std::vector<SmallObject *> &members,
                                     std::vector<Node *> &cells, Node *list, int imageOffset) {
    Node *at = list != nullptr ? list : initRoot != nullptr ? initRoot : declNode;
    for (size_t m = 0; m < members.size() && m < cells.size(); ++m) {
        if (cells[m] != nullptr)
            continue;
        TypeElem *memberType = getType(members[m]);
        if (grpREFERENCE(memberType)) {
            if (!trialMode)
                MakeError(errorReferenceValueInitialized, at);
            return 1;
        }
        if (isArray(memberType)) {
            // Only the class elements of a sized array need anything; a ranking trial changes
            // no tree and leaves them, as it leaves the elements of a braced array.
            if (trialMode || SIZ(memberType) <= 0 || !classCLASS(ArrayTermType(memberType)))
                continue;
            if (walkAsEmptyList(memberType, cells[m], memberOffset(imageOffset, members[m])) == 1)
                return 1;
        } else if (image != nullptr && classCLASS(memberType) && isAggregate(memberType)) {
            // A constexpr object's aggregate member is walked, so that its image holds the
            // values its own members take.
            if (walkAsEmptyList(memberType, cells[m], memberOffset(imageOffset, members[m])) == 1)
                return 1;
        } else if (SmallObject *constructor = Place_Element_Default_Constructor(memberType, at)) {
            if (!trialMode) {
                cells[m] = CreateNode(N_EMPTY);
                Reserve(cells[m]) = constructor;
            }
            evaluateDefaultConstruction(constructor, memberType,
                                        memberOffset(imageOffset, members[m]));
        }
    }
    return 0;
}

int DataProcess::walkAsEmptyList(TypeElem *type, Node *&cell, int imageOffset) {
    Node *built = nullptr;
    InitCursor none;
    const int result =
        isArray(type) ? Init_Aggregate_Array(type, built, nullptr, &none, nullptr, imageOffset)
                      : Init_Aggregate_Class(type, built, nullptr, &none, nullptr, imageOffset);
    if (result == 1)
        return 1;
    if (!trialMode && built != nullptr)
        placeInNewOrOldCell(cell, built);
    return 0;
}

int64_t DataProcess::processArrayDesignator(Node *component, int64_t dimension,
                                            TypeElem *arrayType) {
    if (!isDesignatorOf(component, N_INDEX, declNode))
        return -1;
    Node *expression = designatorOperand(component);
    int64_t index = 0;
    if (expression == nullptr ||
        integralConstExpression(expression, &index, false, nullptr) != ICE_CONSTANT) {
        MakeError(errorConstantExpressionRequired, expression != nullptr ? expression : component);
        return -1;
    }
    // The whole 64-bit value is checked before it is used as an element index.
    if (index < 0 || (dimension > 0 && index >= dimension) ||
        index > int64_t(std::numeric_limits<int32_t>::max())) {
        const std::string text =
            object != nullptr ? std::string(getObIdent(object) != nullptr ? getObIdent(object) : "")
                              : VerbalizeType(arrayType, false, false, false);
        MakeError(errorIndexOutOfBound, expression, text.c_str());
        return -1;
    }
    return index;
}

// One element from the cursor's next cell, from the value a designator ended with (direct), or
// through the remaining components of a designator (rest: the component cell to apply next).
int DataProcess::Init_Aggregate_Member(TypeElem *type, Node *&cell, Node *direct,
                                       InitCursor *cursor, Node *rest, int imageOffset) {
    // An empty cell of a list built before (a list walked again) stands for a subobject left
    // without initialiser, which the level that owns it builds as any other left out.
    if (rest == nullptr && direct == nullptr && cursor != nullptr && cursor->cell != nullptr &&
        cellValue(cursor->cell) == nullptr) {
        cursor->cell = Right(cursor->cell);
        if (grpREFERENCE(type)) {
            if (!trialMode)
                MakeError(errorReferenceValueInitialized, declNode);
            return 1;
        }
        return 0;
    }
    // A designator's value without braces for an array or class starts brace elision: the
    // subobject takes the value and then the elements after the designator. The value's cell is
    // chained to the rest of the list while the subobject takes its elements.
    Node *directCell = direct != nullptr ? Up(direct) : nullptr;
    if (rest == nullptr && cursor != nullptr && directCell != nullptr &&
        Down(directCell) == direct && Right(directCell) == nullptr && Type(direct) != N_AGGREGATE &&
        ((isArray(type) && !(isAnyStringLiteral(direct) && takesString(type))) ||
         (classCLASS(type) && !takesWhole(type, direct)))) {
        InitCursor chained;
        chained.cell = directCell;
        Right(directCell) = cursor->cell;
        const int r = Init_Aggregate_Member(type, cell, nullptr, &chained, nullptr, imageOffset);
        Right(directCell) = nullptr;
        if (chained.cell != directCell)
            cursor->cell = chained.cell;
        return r;
    }
    if (isArray(type)) {
        Node *existing = cell != nullptr ? Down(cell) : nullptr;
        Node *value = direct;
        InitCursor *from = nullptr;
        if (rest != nullptr) {
            from = cursor;
        } else if (direct != nullptr) {
            if (Type(direct) != N_AGGREGATE && !(isAnyStringLiteral(direct) && takesString(type))) {
                MakeError(errorIllegalArrayInitializer, direct, verbalize().c_str());
                return 1;
            }
        } else {
            value = cellValue(cursor->cell);
            if (value != nullptr &&
                (Type(value) == N_AGGREGATE || (isAnyStringLiteral(value) && takesString(type)))) {
                cursor->cell = Right(cursor->cell);
            } else {
                value = nullptr;
                from = cursor;
            }
        }
        TypeElem *walked = type;
        Node *result = existing;
        const int r = Init_Aggregate_Array(walked, result, value, from, rest, imageOffset);
        if (r == 1)
            return 1;
        if (!trialMode && result != nullptr)
            placeInNewOrOldCell(cell, result);
        return r;
    }
    if (classCLASS(type)) {
        Node *existing = cell != nullptr ? Down(cell) : nullptr;
        Node *value = direct;
        InitCursor *from = nullptr;
        Node *whole = nullptr; // an expression of the class's own type
        if (rest != nullptr) {
            from = cursor;
        } else if (direct != nullptr) {
            if (Type(direct) != N_AGGREGATE) {
                if (!takesWhole(type, direct)) {
                    MakeError(errorIllegalArrayInitializer, direct, verbalize().c_str());
                    return 1;
                }
                whole = direct;
            }
        } else {
            value = cellValue(cursor->cell);
            if (value != nullptr && Type(value) == N_AGGREGATE) {
                cursor->cell = Right(cursor->cell);
            } else if (value != nullptr && !isDesignation(value) && takesWhole(type, value)) {
                cursor->cell = Right(cursor->cell);
                whole = value;
            } else {
                value = nullptr;
                from = cursor;
            }
        }
        if (whole != nullptr) {
            Node *slot = cellForValue(whole);
            Check_Init(type, slot, imageOffset);
            cell = slot;
            return 0;
        }
        Node *result = existing;
        const int r = Init_Aggregate_Class(type, result, value, from, rest, imageOffset);
        if (r == 1)
            return 1;
        if (!trialMode && result != nullptr)
            placeInNewOrOldCell(cell, result);
        return r;
    }
    if (rest != nullptr) {
        MakeError(errorIllegalDesignator, Down(rest));
        return 1;
    }
    Node *value = direct;
    if (value == nullptr && cursor != nullptr && cursor->cell != nullptr) {
        value = cellValue(cursor->cell);
        cursor->cell = Right(cursor->cell);
    }
    if (value == nullptr) {
        if (grpREFERENCE(type)) {
            MakeError(errorReferenceValueInitialized, declNode);
            return 1;
        }
        return 0;
    }
    while (Type(value) == N_AGGREGATE) {
        const bool single = HowManyInits(value) == 1 && cellValue(Right(value)) != nullptr;
        if (!optOldStyle() || !single) {
            MakeError(errorAggregateInitializer, value, verbalize().c_str());
            return 2;
        }
        MakeWarning(errorAggregateInitializer, value, verbalize().c_str());
        value = Down(Right(value));
    }
    if (trialMode) {
        // The value is typed where it stands; its place may hold a new node afterwards.
        Node *home = Up(value) != nullptr && Down(Up(value)) == value ? Up(value) : nullptr;
        if (!typeInitialValue(type, value))
            abortInitialisation();
        value = home != nullptr && Down(home) != nullptr ? Down(home) : value;
    }
    Node *slot = cellForValue(value);
    if (!trialMode && !typeInitialValue(type, value))
        abortInitialisation();
    Check_Init(type, slot, imageOffset);
    cell = slot;
    return 0;
}

int DataProcess::Init_Aggregate_Array(TypeElem *&type, Node *&result, Node *value,
                                      InitCursor *outer, Node *rest, int imageOffset) {
    TypeElem *element = ArrayElemType(type);
    const int64_t dimension = SIZ(type);
    PathLevel level(path);

    // A string literal for the whole array.
    if (value != nullptr && isAnyStringLiteral(value) && takesString(type))
        return initArrayByString(type, result, value, imageOffset);

    // The cells placed so far at this level (a designator may come back to them); a string
    // placed earlier is split into its characters first.
    std::vector<Node *> cells;
    if (result != nullptr && isAnyStringLiteral(result))
        changeStringForMemberwise(result, int(dimension));
    if (result != nullptr && Type(result) == N_AGGREGATE)
        for (Node *c : listCells(result))
            cells.push_back(c);

    InitCursor own;
    InitCursor *cursor = outer;
    const bool bracedLevel = value != nullptr && Type(value) == N_AGGREGATE;
    if (bracedLevel) {
        own.cell = Right(value);
        cursor = &own;
        braced = true;
        // A braced string: "char s[] = {"abc"}".
        Node *first = cellValue(own.cell);
        if (first != nullptr && isAnyStringLiteral(first) && takesString(type) && cells.empty()) {
            own.cell = Right(own.cell);
            const int r = initArrayByString(type, result, first, imageOffset);
            if (r == 0 && own.cell != nullptr) {
                if (getFeature(feature::extraAsWarning))
                    MakeWarning(errorExtraInitializer, cellValue(own.cell), verbalize().c_str());
                else
                    MakeError(errorExtraInitializer, cellValue(own.cell), verbalize().c_str());
            }
            return r;
        }
    } else if (outer == nullptr) {
        MakeError(errorIllegalArrayInitializer, value != nullptr ? value : declNode,
                  verbalize().c_str());
        return 1;
    }

    int outcome = 0;
    int64_t index = 0;
    int64_t highest = int64_t(cells.size()) - 1;
    auto place = [&](int64_t i, Node *direct, Node *more) -> int {
        if (i >= int64_t(cells.size()))
            cells.resize(size_t(i + 1), nullptr);
        level.set(i);
        Node *cell = cells[size_t(i)];
        const int r = Init_Aggregate_Member(element, cell, direct, cursor, more,
                                            elementOffset(imageOffset, element, i));
        cells[size_t(i)] = cell;
        if (i > highest)
            highest = i;
        return r;
    };

    // The remaining components of a designator that reached this level from outside.
    if (rest != nullptr) {
        const int64_t i = processArrayDesignator(Down(rest), dimension, type);
        if (i < 0)
            return 1;
        Node *next = Right(rest);
        const int r =
            Right(next) == nullptr ? place(i, cellValue(next), nullptr) : place(i, nullptr, next);
        if (r == 1)
            return 1;
        index = i + 1;
    }

    while (cursor->cell != nullptr) {
        Node *current = cursor->cell;
        Node *item = cellValue(current);
        if (isDesignation(item)) {
            if (!bracedLevel)
                break; // the braced level that owns the list applies it
            cursor->cell = Right(current);
            Node *component = Right(item);
            const int64_t i = processArrayDesignator(cellValue(component), dimension, type);
            if (i < 0)
                return 1;
            Node *next = component != nullptr ? Right(component) : nullptr;
            if (next == nullptr) {
                MakeError(errorIllegalDesignator, item);
                return 1;
            }
            const int r = Right(next) == nullptr ? place(i, cellValue(next), nullptr)
                                                 : place(i, nullptr, next);
            if (r == 1)
                return 1;
            if (r == 2)
                outcome = 2;
            index = i + 1;
            continue;
        }
        if (dimension > 0 && index >= dimension)
            break;
        const int r = place(index, nullptr, nullptr);
        if (r == 1)
            return 1;
        if (r == 2)
            outcome = 2;
        ++index;
        if (cursor->cell == current)
            break; // nothing was consumed
    }

    level.set(-1);
    if (bracedLevel && cursor->cell != nullptr) {
        Node *extra = cellValue(cursor->cell);
        if (getFeature(feature::extraAsWarning))
            MakeWarning(errorExtraInitializer, extra != nullptr ? extra : value,
                        verbalize().c_str());
        else
            MakeError(errorExtraInitializer, extra != nullptr ? extra : value, verbalize().c_str());
    }

    if (dimension == 0) {
        const int64_t count = highest + 1;
        if (count == 0 && !getFeature(feature::emptyArrays)) {
            MakeError(errorArrayWithoutElements, value != nullptr ? value : declNode);
            return 1;
        }
        type = addArray(element, int(count));
    }
    const int64_t total = dimension > 0 ? dimension : highest + 1;
    if (int64_t(cells.size()) < total)
        cells.resize(size_t(total), nullptr);
    if (!trialMode) {
        // A row left without an initialiser is walked as an empty list, so that its class
        // elements get their default constructors too.
        if (isArray(element) && classCLASS(ArrayTermType(element)))
            for (int64_t i = 0; i < total; ++i)
                if (cells[size_t(i)] == nullptr &&
                    walkAsEmptyList(element, cells[size_t(i)],
                                    elementOffset(imageOffset, element, i)) == 1)
                    return 1;
        // In a constexpr object's image, an aggregate element left out takes the values its
        // members take from an empty list.
        if (image != nullptr && classCLASS(element) && isAggregate(element))
            for (int64_t i = 0; i < total; ++i)
                if (cells[size_t(i)] == nullptr &&
                    walkAsEmptyList(element, cells[size_t(i)],
                                    elementOffset(imageOffset, element, i)) == 1)
                    return 1;
        // The elements are destroyed with the array, by their class's destructor.
        if (classCLASS(element))
            checkDtor(getClassReal(OBJ(Btype(delQuals(element)))), declNode);
        // A class element left without an initialiser is built by its class's default
        // constructor, which its empty cell holds.
        if (std::find(cells.begin(), cells.end(), nullptr) != cells.end())
            if (SmallObject *constructor = Place_Element_Default_Constructor(element))
                for (size_t i = 0; i < cells.size(); ++i)
                    if (cells[i] == nullptr) {
                        cells[i] = CreateNode(N_EMPTY);
                        Reserve(cells[i]) = constructor;
                        evaluateDefaultConstruction(
                            constructor, element, elementOffset(imageOffset, element, int64_t(i)));
                    }
        result = buildAggregate(cells, type, value != nullptr ? value : result);
    }
    return outcome;
}

} // namespace QOR::FEC
