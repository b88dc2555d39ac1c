// The initialiser engine: one object per initialisation, which checks an initialiser against the
// type it initialises and rebuilds it into its converted or fully bracketed form, with the
// constant values of its elements and, for constexpr objects, the object's value image.
//
// A braced list is an AGGREGATE node whose right chain holds one cell per element (the element
// below the cell). A designated element's cell holds a DESIGNATORS node, whose cells hold one
// DESIGNATOR node each (reserve word INDEX or DIR-PTR) and, last, the value.

#pragma once

#include "compiler/front/semantics/Initialisation.h"
#include "compiler/tree/ConstValues.h"
#include "compiler/tree/Node.h"
#include "compiler/tree/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QOR::FEC {

// The dialect switches the engine consults.
namespace feature {
constexpr int cutStrings = 11;
constexpr int completeArrays = 13;
constexpr int uninitialisedConst = 18;
constexpr int tentativeArrays = 27;
constexpr int cDialect = 30;
constexpr int constantInitialisers = 33;
constexpr int flexibleMembers = 43;
constexpr int emptyArrays = 59;
constexpr int msConstants = 74;
constexpr int runTimeAggregates = 89;
constexpr int msCopyInitialisation = 129;
constexpr int compoundLiterals = 141;
constexpr int variableArrays = 147;
constexpr int extraAsWarning = 162;
constexpr int bracedInitialisation = 197;
} // namespace feature

// Where a braced element's value comes from while an aggregate is walked.
struct InitCursor {
    IRI::Node *cell = nullptr; // the next list cell to consume
};

class DataProcess {
public:
    // The entry's settings (see Data.cpp for each entry).
    IRI::Node *declNode = nullptr;
    IRI::Node *contextNode = nullptr;
    IRI::SmallObject *object = nullptr;
    IRI::StorageE storage = IRI::StorageE(0);
    IRI::Node *initRoot = nullptr;
    IRI::TypeElem *targetType = nullptr;
    const char *objectName = nullptr;
    bool mustBeConstant = false;
    bool isConstexpr = false;
    char *image = nullptr; // the constexpr value image, or null
    int imageSize = 0;
    bool trialMode = false;
    bool braced = false;
    bool evaluationMode = false;
    int directInit = 0;
    // The data member whose value is written into the image (it masks a bit-field's value).
    IRI::SmallObject *imageMember = nullptr;
    // The evaluation a constant aggregate belongs to: its elements read that evaluation's
    // parameters and follow its check mode. Null: each element is evaluated on its own.
    CalculateTree *evaluator = nullptr;

    // The placement (Data.cpp).
    int dataManufacture(IRI::Node *declNode, IRI::Node *contextNode,
                        IRI::SmallObject *contextObject);
    bool Place_Complex_Data();
    bool Place_Init_Ordinary();
    void setConstantExpression1();
    // Converts one scalar initialiser (its slot's down node) to the type, computes its value
    // and stores it on the slot; false only for an aggregate target that cannot take it whole.
    bool Check_Init(IRI::TypeElem *type, IRI::Node *slot, int imageOffset);
    void nonConstantnessDetected(const IRI::general_type &value);
    // Makes a zeroed value image of size bytes and attaches it to the object.
    void allocateImage(int size);
    // Writes the value of a scalar into the value image.
    void writeImage(IRI::general_type &value, IRI::TypeElem *type, int imageOffset);

    // The aggregate walk (DataAggregate.cpp). Results: 0 done, 1 error, 2 error after which the
    // partial result is kept.
    int Init_Aggregate_Array(IRI::TypeElem *&type, IRI::Node *&result, IRI::Node *value,
                             InitCursor *outer, IRI::Node *designatorRest, int imageOffset);
    int Init_Aggregate_Member(IRI::TypeElem *type, IRI::Node *&result, IRI::Node *value,
                              InitCursor *outer, IRI::Node *designatorRest, int imageOffset);
    // The cell a value is checked in: outside a trial, a new cell the value moves into.
    IRI::Node *cellForValue(IRI::Node *value) const;
    // The designated index of an [index] component; -1 after an error.
    int64_t processArrayDesignator(IRI::Node *component, int64_t dimension,
                                   IRI::TypeElem *arrayType);
    std::string verbalize() const;

    // The string initialisers (DataStrings.cpp): 0 done, 1 error.
    int initArrayByString(IRI::TypeElem *&type, IRI::Node *&result, IRI::Node *string,
                          int imageOffset);
    IRI::TypeElem *processCompoundLiteral(IRI::Node *literal);

    // The class walk (DataAggregate.cpp): one cell per data member and named bit-field, in
    // declaration order; a union has one cell, naming its member when it is not the first.
    // imageOffset is the class object's place in the value image, -1 when none is kept.
    int Init_Aggregate_Class(IRI::TypeElem *type, IRI::Node *&result, IRI::Node *value,
                             InitCursor *outer, IRI::Node *designatorRest, int imageOffset = -1);
    // The member a .name component designates, by its place among the members; -1 after an
    // error.
    // A name of a member of an anonymous union or structure designates the anonymous member
    // that holds it: then throughAnonymous is set, and the same component applies again inside.
    int processStructDesignator(IRI::Node *component,
                                const std::vector<IRI::SmallObject *> &members,
                                IRI::SmallObject *cls, bool *throughAnonymous = nullptr);
    // The members of a class that its list leaves out, built as from an empty list: a class
    // member's empty cell holds the default constructor that builds it, and an array of classes
    // gets one for each element. A reference cannot be left out. 0 done, 1 error.
    int placeLeftOutMembers(const std::vector<IRI::SmallObject *> &members,
                            std::vector<IRI::Node *> &cells, IRI::Node *list, int imageOffset);
    // Walks a sub-object left without initialiser (an array or an aggregate class) as an empty
    // braced list and, outside a trial, places what the walk built in its cell. 0 done, 1 error.
    int walkAsEmptyList(IRI::TypeElem *type, IRI::Node *&cell, int imageOffset);
    // A class object initialised by an expression (C: a value of its own type).
    bool Place_Class_By_Expression();

    // Class objects that constructors build (DataConstructors.cpp): the constructor of a class
    // object, the default constructor of an array's class elements and the checks of the
    // destructor of the class (or of the class elements) the object is, and the default
    // constructor that builds each class element or member a braced list leaves out.
    bool Place_Constructor();
    int Place_Class_By_Conversion(IRI::TypeElem *source);
    // Evaluates a constexpr object's construction by the constructor into its value image.
    void evaluateConstruction(IRI::SmallObject *constructor);
    void Place_Ordinary_Array_Constructor(IRI::SmallObject *cls);
    // member: for a class member left out, the place of its error when it has no default
    // constructor; null for an array element.
    IRI::SmallObject *Place_Element_Default_Constructor(IRI::TypeElem *element,
                                                        IRI::Node *member = nullptr);
    // Evaluates the default construction of a subobject left out of a constexpr object's list
    // into its place in the value image.
    void evaluateDefaultConstruction(IRI::SmallObject *constructor, IRI::TypeElem *type,
                                     int imageOffset);
    void Place_Ordinary_Array_Destructor(IRI::SmallObject *cls);
    void checkDestructor(IRI::TypeElem *type);

    // The element path of the open levels, for messages: an index, or a member's name.
    struct PathStep {
        int64_t index = -1;
        const char *member = nullptr;
    };
    std::vector<PathStep> path;
};

// The list cells of a braced list, in order.
std::vector<IRI::Node *> listCells(IRI::Node *list);
// The value of a list cell: its down node.
inline IRI::Node *cellValue(IRI::Node *cell) { return cell != nullptr ? IRI::Down(cell) : nullptr; }
// A new list cell holding the value.
IRI::Node *newCell(IRI::Node *value);
// Makes the node the cell's down node unless it is already: it leaves the place it had, and
// the cell's old down node is let go.
void placeInCell(IRI::Node *cell, IRI::Node *node);
// An AGGREGATE of the given cells (null cells become empty ones), typed with the type.
IRI::Node *buildAggregate(const std::vector<IRI::Node *> &cells, IRI::TypeElem *type,
                          IRI::Node *reuse);
// Stores a constant value on a node's semantic word.
void storeConstant(IRI::Node *node, const IRI::general_type &value);
// Whether a node is a string literal of any width.
bool isAnyStringLiteral(IRI::Node *node);
// The data members and named bit-fields an aggregate initialiser gives values to, in order.
std::vector<IRI::SmallObject *> initialisedMembers(IRI::SmallObject *cls);
// The abort of an initialisation after a reported error.
[[noreturn]] void abortInitialisation();
// Types the initial value of an object of the target type; a set of overloaded functions is
// resolved against the target. False when the value has an error (already reported).
bool typeInitialValue(IRI::TypeElem *target, IRI::Node *value);

} // namespace QOR::FEC
