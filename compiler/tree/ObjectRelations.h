// Relations between objects through their blocks: walks over a class's member and base entries,
// tests applied to a class and its bases, friendship between classes and the friend entries of
// member functions, the blocks of classes and functions, template questions and template-header
// copies, and the small records the tree keeps beside its objects (conversion results and
// property records).
//
// A class's block starts with its ClassNumBase base entries (copies of the base classes, or
// BaseStub objects for dependent bases); the members follow. A function's block holds the
// implicit object parameter (non-static member and conversion functions), the parameters, the
// friend entries and then the other locals.
#pragma once

#include "compiler/tree/Object.h"
#include "compiler/tree/TypeElem.h"

#include <cstdint>

namespace QOR::IRI {

struct BlockTables;

// Iteration kinds of ClassIterator: 0 every entry, 1 the members, 2 to 4 the base entries.
enum IterationKindsE : int32_t {
    IK_ALL = 0,
    IK_MEMBERS = 1,
    IK_BASES = 2,
    IK_DIRECT_BASES = 3,
    IK_ALL_BASES = 4,
};

// Walks the entries of one class's block; it never enters the blocks of base classes.
class ClassIterator {
public:
    struct DataHolder {
        BlockTables *block;
        int32_t next;
        int32_t end;
    };

    ClassIterator(SmallObject *cls, IterationKindsE kind);
    ClassIterator(const ClassIterator &) = delete;
    ClassIterator &operator=(const ClassIterator &) = delete;
    ~ClassIterator();

    SmallObject *operator*() const { return current_; }
    ClassIterator &operator++();

private:
    DataHolder *data_ = nullptr;
    IterationKindsE kind_;
    SmallObject *current_;
};

// 1 when every visited entry passes test, else 0. Mode 1 tests the class's own members, mode 0
// those of the class and all its bases, mode 3 the direct base entries, mode 4 all base entries
// depth first; mode 2 only requires every base entry at every depth to be a class.
int ProcessClass(SmallObject *cls, int mode, bool (*test)(SmallObject *));

// Friends. A class's friend table has room for FRIEND_TABLE_ROOM classes at first and grows.
constexpr int FRIEND_TABLE_ROOM = 16;
void AddClassFriends(SmallObject *friendClass, SmallObject *cls);
int getClassNumFriends(SmallObject *cls);
SmallObject *getClassFriend(SmallObject *cls, int i); // i from 1
SmallObject *getFriend(SmallObject *fun, int i);      // i from 1
void FormFriend(SmallObject *fun, SmallObject *friendClass, SmallObject *owner, bool clearBackRef);
void SetOneFriend(SmallObject *cls, SmallObject *friendClass);
void SetFriends(SmallObject *cls);

// Blocks.
void InitClass(SmallObject *cls);
BlockTables *InitFunction(SmallObject *fun, int count, SmallObject *owner);
BlockTables *getFriendBlock(SmallObject *cls);

// Templates.
bool isFunctionByTemplate(SmallObject *o);
bool isClassByTemplate(SmallObject *o);
bool isTemplate(SmallObject *o);
bool isFunctionTemplate(SmallObject *o);
bool isPartialSpec(SmallObject *o);
bool isTrueFunctionByTemplate(SmallObject *o);
bool isTrueClassByTemplate(SmallObject *o);
bool fromTemplate(SmallObject *o);
bool isRequiredEntity(SmallObject *o);
// The identifier text of the template an instance came from, else the object's own; null when
// there is none.
const char *getPureIdent(SmallObject *o);
bool isInTemplate(SmallObject *o);
bool isLocalEntity(SmallObject *o);
bool isTemplateParameter(SmallObject *o);
bool isTemplateTypeParameter(SmallObject *o);
bool isTemplateBaseDerived(SmallObject *base, SmallObject *cls, SmallObject **out);
bool getExport(SmallObject *o);
int GetTemplateParameters(SmallObject *o);
SmallObject *GetTemplateParameter(SmallObject *o, int i); // i from 1
SmallObject *CopyTemplateHeader(SmallObject *header, BlockTables *block);
void setTemplInstName(SmallObject *inst);

// Counters.
int getNumStatics();
void setNumStatics(int n);
SmallObject *getCurrentClassTTT();
// The class being defined, asked when a member function without owner is spelled; the front end
// points it at its own current class.
extern SmallObject *(*getCurrentClass)();

// The handle of the current tree's fundamental type of the code.
Btype CreateType(TPCODE code);

// The answer of an implicit-conversion check.
enum ConvStatus : int32_t { CS_IDENTITY = 0, CS_CONVERTIBLE = 1, CS_NONE = 2, CS_UNKNOWN = 3 };

struct Conv {
    Conv() = default;
    Conv(ConvStatus status, SmallObject *function, TypeElem *type, bool ambiguous)
        : status(status), ambiguous(ambiguous), function(function), type(type) {}

    bool operator==(ConvStatus s) const { return status == s; }
    bool operator!=(ConvStatus s) const { return status != s; }

    ConvStatus status = CS_UNKNOWN;
    uint8_t ambiguous = 0;
    uint8_t kind = 1; // 1 implicit, 2 forced explicit
    uint8_t rank = 0;
    SmallObject *function = nullptr; // the conversion function or converting constructor
    TypeElem *type = nullptr;        // the temporary's or intermediate type
    SmallObject *overloadChoice = nullptr;
    void *overloadChoiceInfo = nullptr;
};

// The property record of a data member or reference object: three nodes, six one-bit flags and
// the two 64-bit values the module file stores with them.
struct PropertyInfo {
    Node *nodes[3] = {nullptr, nullptr, nullptr};
    uint8_t flags = 0; // bits 0 to 5
    int64_t values[2] = {0, 0};
};

} // namespace QOR::IRI
