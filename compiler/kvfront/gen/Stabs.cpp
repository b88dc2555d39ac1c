// The stabs writer of -g.
//
// The record kinds and stab types are those of the stabs format (100 source, 128 local symbol,
// 32 global, 38 static, 36 function, 160 parameter, 192 and 224 block brackets, 68 line, 60
// options, 49 class member, 50 user label); the type descriptors of classes, members, arrays,
// pointers and qualifiers use this front end's own letters. Sizes count 32-bit words, so a char is
// one word. Type numbers come from one counter for the run; every type is described once, by the
// first record that needs it, and a class met inside a descriptor is only numbered there
// (deferred) until a record outside a descriptor describes it.
//
// The debug records of classes and enumerations (state, mark and type number) are kept here,
// keyed by the defining object; they are looked up, never walked, so no output depends on their
// order. Stab strings grow as far as a record needs.

#include "compiler/kvfront/gen/Stabs.h"

#include "compiler/kvfront/decl/ClassLayout.h"
#include "compiler/kvfront/decl/Declarations.h"
#include "compiler/kvfront/descriptors/DebugNames.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/lifetime/SupportObjects.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/numbers/X64.h"
#include "compiler/kvfront/tables/PredefinedNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/TypeChains.h"
#include "compiler/kvfront/tables/TypeCompare.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>

namespace kvfront {

// ResetStabs leaves this pointer alone, so a function installed here stays in use from one run to
// the next.
int32_t (*StabSlotIndex)(Object cls, Object function) = nullptr;

namespace {

// Stab types.
constexpr int StabSource = 100, StabLocal = 128, StabGlobal = 32, StabStatic = 38,
              StabFunction = 36, StabParameter = 160, StabBlockBegin = 192, StabBlockEnd = 224,
              StabLine = 68, StabOptions = 60, StabObject = 56, StabMember = 49, StabLabel = 50;

// The debug record of a class or an enumeration.
constexpr int32_t MarkDeferred = 17, Described = 2;
// Only mark and number steer the code below. Number 0 means the object has not been met. A class
// with a number is waiting for its description while mark is MarkDeferred, is being described
// while mark is 0, and is finished when mark is Described.
struct DebugRecord {
    int32_t state = 0;
    int32_t mark = 0;
    int32_t reserved = 0;
    int32_t number = 0;
};

// The last number given out. Since newNumber increments before it returns, the first type is 1 and
// 0 stays free to mean "no number".
int32_t typeCounter = 0;
// Indexed by tp-code, with void at 0. An entry of 0 means that the type's record has not been
// written in this run.
int32_t baseTypes[15] = {};
// References into this map are held across calls that insert more entries, as classStab does
// around describeClass. That works because std::map does not move its elements; a container that
// relocates them on insertion would break it.
std::map<Object, DebugRecord> debugRecords;
// Set by FunctionStab and read by placedStabn, so a function's record has to come before its line
// and block records.
std::string functionSymbol;
int32_t blockLevel = 0;

// Pieces of debug records carry this in their value word.
constexpr int32_t StabPieceMark = -68;

int32_t newNumber() { return ++typeCounter; }

std::string number(int32_t n) { return std::to_string(n); }

// The basic types: the record's format takes the number, then the size in words and in bits.
struct BaseType {
    const char *format;
    int32_t words;
};
// Indexed by tp-code, so the rows must keep this order. BaseTypeStab passes number, words and bits
// to every format, and a format with fewer conversions ignores the rest: long with number 9 gives
// "long:t9=bs2;0;64;", while float with number 11 gives "float:t11=R1;1;".
const BaseType baseTypeFormats[15] = {
    {"void:t%d=bs%d;0;%d;", 0},
    {"char:t%d=bsc%d;0;%d;", 1},
    {"signed char:t%d=bsc%d;0;%d;", 1},
    {"unsigned char:t%d=buc%d;0;%d;", 1},
    {"short:t%d=bs%d;0;%d;", 1},
    {"unsigned short:t%d=bu%d;0;%d;", 1},
    {"int:t%d=bs%d;0;%d;", 1},
    {"unsigned int:t%d=bu%d;0;32;", 1},
    {"long:t%d=bs%d;0;%d;", 2},
    {"unsigned long:t%d=bu%d;0;%d;", 2},
    {"bool:t%d=bu%d;0;%d;", 1},
    {"wchar_t:t%d=bu%d;0;%d;", 1},
    {"float:t%d=R1;%d;", 1},
    {"double:t%d=R2;%d;", 2},
    {"long double:t%d=R2;%d;", 2},
};
// The order in which the header numbers the basic types.
constexpr int32_t headerOrder[] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 12, 13, 14, 10, 11};

void stab(const std::string &string, int type, int other, int desc, const char *value) {
    PutStabs(string.c_str(), type, other, desc, value);
}

// A numeric record whose value is the distance of a new code label from the function's symbol,
// and the label placed right after it.
void placedStabn(int type, int desc) {
    Label *label = NewLabel();
    int32_t n = LabelNumber(label);
    FreeLabel(label);
    PutStabnB(type, 0, desc, ("L" + number(n) + "-" + functionSymbol).c_str());
    PutLabelRecord(n);
}

// Serves members and base list entries alike. The letters are u for access 1, o for 2 and i for 3;
// with no access set, a member of a class declared with tpClass gets i, and one of a struct or
// union gets u.
char accessLetter(Object member, Object cls) {
    switch (getAccess(member)) {
    case 1:
        return 'u';
    case 2:
        return 'o';
    case 3:
        return 'i';
    default:
        // A member without an access of its own has the default of its class key.
        return cls != nullptr && getStorage(cls) == tpClass ? 'i' : 'u';
    }
}

// The object whose debug record stands for a class: the class that its block belongs to.
Object classKey(Object cls) {
    Object owner = getBlockOwnerOr(cls);
    return owner != nullptr && objKind(owner) == 9 ? owner : cls;
}

// Decides whether a class can be described at all. On null, classStab answers 0 and typeString
// writes a cross reference by name in place of a number.
ClassLayout *definedLayout(Object cls) {
    if (cls == nullptr || objKind(cls) != 9 || getForward(cls) != 0 || getBlock(cls) == nullptr)
        return nullptr;
    return static_cast<ClassLayout *>(GetClassLayout(cls));
}

bool isUnion(Object cls) { return getStorage(cls) == tpUnion; }

// Declared early because the calls form a circle: a class description writes its members, their
// descriptors go through typeString, and that asks for class numbers again. Passing true for
// deferring breaks the circle, since it hands out a number and writes nothing.
int32_t classStab(Object cls, bool deferring);

// Each enumerator adds "name:value," and the list closes with a semicolon, so two of them give
// "red:0,green:1,;" with the last comma kept. An enumerator without a value cell is written as 0.
void appendEnumerators(std::string &out, Object enumeration) {
    for (Object e = FirstEnumerator(enumeration); e != nullptr && objKind(e) == 14;
         e = NextEnumerator(e)) {
        const x64 *value = cellPtr<x64>(e, EnumeratorValueCell);
        char text[X64TOA_BUFFER_SIZE];
        x64 zero{};
        x64toa(value != nullptr ? value : &zero, text);
        out += std::string(getName(e) != nullptr ? getName(e) : "") + ":" + text + ",";
        // An enumerator that names itself as its successor ends the list; without this test the
        // loop would not stop.
        if (NextEnumerator(e) == e)
            break;
    }
    out += ";";
}

// The return type of a function or prototype object, after const and volatile.
TypeChain bareReturn(Object function) {
    TypeChain type = getType(function);
    if (type != nullptr)
        SkipCV(&type);
    return type;
}

bool isThisParameter(Object parameter) {
    const char *name = parameter != nullptr ? getName(parameter) : nullptr;
    return name != nullptr && std::strcmp(name, "__this") == 0;
}

void typeString(std::string &out, TypeChain type);

// The descriptor of reference to the type.
void referenceString(std::string &out, TypeChain type) {
    TypeChain reference = PrefixType(tpReference, type);
    typeString(out, reference);
    FreeType(reference);
}

// Walks the chain from the outside in. Each modifier takes a new number and leaves the text open
// for the next element, and a final type closes it: with char as 2 and 15 numbers used, a pointer
// to const char becomes "16=*17=c2". A basic type or enumeration that has no record yet puts its
// own out first, since the string being built here is written only when its caller is done.
void typeString(std::string &out, TypeChain type) {
    while (type != nullptr) {
        TpWord code = type[0];
        if (code == tpConst || code == tpVolatile || code == 17) {
            out += number(newNumber()) + "=" + (code == tpVolatile ? "v" : "c");
        } else if (IsReferenceCode(code)) {
            // The order of these tests matters: the plain pointer branch further down takes
            // whatever the terminal and member pointer tests have let through.
            out += number(newNumber()) + "=&";
        } else if (IsPointerCode(code) && !IsMemberPointerCode(code) && IsTerminalCode(code)) {
            // A pointer code that ends a chain points to nothing the chain says: void.
            out += number(newNumber()) + "=*" + number(BaseTypeStab(0));
            return;
        } else if (IsMemberPointerCode(code)) {
            // The pointer takes its number before the class can take one. With the counter at 20
            // and a class not yet numbered, the text is "21=@22@", the counter is then moved to
            // 24, and the next type gets 25. The member's own type follows from the rest of the
            // chain.
            int32_t n = newNumber();
            out +=
                number(n) + "=@" + number(classStab(reinterpret_cast<Object>(type[1]), true)) + "@";
            // The two numbers after the one written are skipped.
            typeCounter += 2;
        } else if (IsPointerCode(code)) {
            out += number(newNumber()) + "=*";
        } else if (code == tpArray) {
            int32_t dimension = static_cast<int32_t>(type[1]);
            int32_t n = newNumber();
            // An array without a dimension is described as a pointer to its element type.
            if (dimension == 0) {
                out += number(n) + "=*";
            } else {
                // A second cursor looks ahead for the element's size, so that the loop's own
                // cursor still stands on the array when it advances. With int as 7, dimension 3
                // and an element of 2 words, the text is "=ar7;3;6;".
                TypeChain element = type;
                NextTypeElem(&element);
                int32_t words = StorageSize(element, nullptr);
                out += number(n) + "=ar" + number(BaseTypeStab(tpInt)) + ";" + number(dimension) +
                       ";" + number(dimension * words) + ";";
            }
        } else if (code == tpFunction) {
            // The return type comes from the function object and not from the rest of this chain,
            // which is why the walk ends here. A null function is written as an empty list
            // returning void.
            auto *function = reinterpret_cast<Object>(type[1]);
            out += number(newNumber()) + "=f";
            AppendParamList(out, function);
            typeString(out, function != nullptr ? getType(function) : nullptr);
            return;
        } else if (code <= tpLDouble || code == tpVoid) {
            out += number(BaseTypeStab(static_cast<int32_t>(code)));
            return;
        } else if (code == tpEnum) {
            out += number(EnumStab(reinterpret_cast<Object>(type[1])));
            return;
        } else if (IsClassCode(code)) {
            auto *cls = reinterpret_cast<Object>(type[1]);
            // A class with a layout is only numbered here, even if it is new, because a full
            // description would put other records in the middle of the caller's work. One without
            // a layout takes a new number at each mention and is referred to by name.
            if (definedLayout(cls) != nullptr) {
                out += number(classStab(cls, true));
            } else {
                out += number(newNumber()) + "=x" + (code == tpUnion ? "u" : "c") + DebugName(cls);
            }
            return;
        } else {
            // A dependent or unknown element names no type the debugger could show.
            out += number(BaseTypeStab(0));
            return;
        }
        NextTypeElem(&type);
    }
    // Reached with a null chain, or when the chain runs out after a modifier; void then closes the
    // descriptor.
    out += number(BaseTypeStab(0));
}

// The record of a class's enumeration member: its own new number and its enumerators.
void enumMemberStab(Object member, Object cls) {
    int32_t n = newNumber();
    DebugRecord &record = debugRecords[member];
    record.number = n;
    record.state = record.mark = Described;
    record.reserved = 0;
    std::string string = std::string("e") + accessLetter(member, cls) + ":" +
                         (getName(member) != nullptr ? getName(member) : "") + ":T" + number(n);
    appendEnumerators(string, member);
    stab(string, StabMember, 0, 0, "0");
}

bool isCompanionName(const char *name) { return std::strcmp(name, "FICT") == 0; }

// Asked only for static members; a non-static member with one of these names still gets its
// record.
bool isTableName(const char *name) {
    return std::strcmp(name, PredefinedName(Pn::VtblFor)->text) == 0 ||
           std::strcmp(name, PredefinedName(Pn::VbaseFor)->text) == 0;
}

// The string is built from f, the access letter, v or s, the name, the parameter list and the
// return type. A public static function f without parameters that returns int, numbered 7, gives
// "fus:f:()7". Implicit members and those without an owner are left out.
void memberFunctionStab(Object member, Object cls) {
    if (getObjByte(member, MemberImplicitByte) != 0 || getOwner(member) == nullptr)
        return;
    const char *name = getName(member);
    bool isVirtual = getStorage(member) == 7, isStatic = getStorage(member) == 3;
    std::string string = std::string("f") + accessLetter(member, cls);
    if (isVirtual)
        string += "v";
    else if (isStatic)
        string += "s";
    // The tilde is added only when the name does not start with one, so it is not doubled.
    string += getKind7Byte22(member) == 2 && name[0] != '~' ? ":~" : ":";
    string += std::string(name) + ":";
    AppendParamList(string, member);
    int32_t special = getKind7Byte22(member);
    // For these two kinds the member's type is not consulted and void is written as the return
    // type.
    if (special == 1 || special == 2)
        string += number(BaseTypeStab(0));
    else
        typeString(string, getType(member));
    int other = 0, desc = 0;
    if (isVirtual) {
        int32_t slot = StabSlotIndex != nullptr ? StabSlotIndex(cls, member) : 0;
        // A negative slot, the answer for no slot, is written as 0, just like a missing callback.
        other = slot > 0 ? slot : 0;
        ClassLayout *layout = definedLayout(cls);
        // The bit offset of the table pointer is rounded down to a whole word but stays in bits:
        // 72 becomes 64. Without a table pointer the field stays 0.
        if (layout != nullptr && layout->vtablePointer != nullptr)
            desc = getOffset(layout->vtablePointer) / 32 * 32;
    }
    const char *mangled = getModName(member);
    stab(string, StabMember, other, desc, mangled != nullptr ? mangled : "");
}

void memberStab(Object member, Object cls) {
    const char *name = getName(member);
    std::string string;
    switch (objKind(member)) {
    case 2: {
        if (name == nullptr)
            return;
        // The value is passed on as text; a constant without a recorded value is written as "0".
        Node *record = ConstantRecordOf(member);
        const char *value = record != nullptr && record->object != nullptr
                                ? static_cast<const char *>(record->object)
                                : "0";
        stab(std::string("c") + accessLetter(member, cls) + ":" + name + ":", StabMember, 0, 0,
             value);
        return;
    }
    case 3: {
        if (name == nullptr || *name == '\0' || isCompanionName(name))
            return;
        bool isStatic = getStorage(member) == 3;
        if (isStatic && isTableName(name))
            return;
        string = std::string("m") + accessLetter(member, cls) + ":" + name + ":";
        typeString(string, getType(member));
        // A static member has no place in the object, so its value is its assembler name. For
        // others the bit offset is turned into a word index, so 96 becomes 3.
        if (isStatic) {
            const char *mangled = getModName(member);
            stab(string, StabMember, 0, 0, mangled != nullptr ? mangled : "");
        } else {
            stab(string, StabMember, getOffset(member) / 32, 0, "0");
        }
        return;
    }
    case 4: {
        if (name == nullptr || *name == '\0')
            return;
        string = std::string("m") + accessLetter(member, cls) + ":" + name + ":";
        typeString(string, getType(member));
        // The field is described as the bit-field operand packs it: its width times 64 plus
        // its bit offset in its word.
        int32_t offset = getOffset(member), width = cellInt(member, 7);
        stab(string, StabMember, offset / 32, width * 64 + offset % 32, "0");
        return;
    }
    case 7:
        if (name != nullptr)
            memberFunctionStab(member, cls);
        return;
    case 11:
        if (name == nullptr)
            return;
        string = std::string("t") + accessLetter(member, cls) + ":" + name + ":";
        typeString(string, getType(member));
        stab(string, StabMember, 0, 0, "0");
        return;
    case 13:
        enumMemberStab(member, cls);
        return;
    case 24: {
        // The record holds only the text "owner::name" of the object in cell 5; either half is
        // empty when its name is missing.
        Object named = cellPtr<Cell>(member, 5);
        Object owner = named != nullptr ? getOwner(named) : nullptr;
        const char *ownerName = owner != nullptr && getName(owner) != nullptr ? getName(owner) : "";
        const char *namedName = named != nullptr && getName(named) != nullptr ? getName(named) : "";
        stab(std::string("a") + accessLetter(member, cls) + ":" + ownerName + "::" + namedName,
             StabMember, 0, 0, "0");
        return;
    }
    default:
        return;
    }
}

// The members of the class block in order, after its base entries.
template <class Visit> void forEachMember(Object cls, Visit visit) {
    Block block = getBlock(cls);
    int32_t first = static_cast<int32_t>(getObjUByte(cls, 36));
    // The count is read once, so an object added to the block during the walk is not visited.
    // Empty slots are skipped.
    int32_t count = static_cast<int32_t>(getObjWord110(block));
    for (int32_t i = first; i < count; ++i)
        if (Object member = GiveObject(i, block))
            visit(member);
}

Object baseClass(const BaseListNode *node) { return classKey(node->base); }

// Works in two phases. Bases and member types are described first, because their records must not
// fall between this class's block brackets. Inside the brackets classes are asked for with
// deferring on, which yields a number without opening another description.
void describeClass(Object cls, ClassLayout *layout, DebugRecord &record) {
    for (const BaseListNode *node = layout->directBases; node != nullptr; node = node->next)
        classStab(baseClass(node), false);
    for (const BaseListNode *node = layout->virtualBases; node != nullptr; node = node->next)
        classStab(baseClass(node), false);
    // For a function this covers the return type only; a class seen first in a parameter list is
    // numbered there and stays deferred. A member that refers back to this class finds its number
    // already set, so the recursion ends.
    forEachMember(cls, [](Object member) {
        int32_t kind = objKind(member);
        if (kind == 3 || kind == 4 || kind == 7)
            PrepareTypeStabs(getType(member));
    });
    // The class size is kept in bits: 96 gives 3 words, and the record reads "=s3", or "=u3" for a
    // union.
    int32_t words = cellInt(cls, 8) / 32;
    stab(std::string(DebugName(cls)) + ":T" + number(record.number) + "=" +
             (isUnion(cls) ? "u" : "s") + number(words),
         StabLocal, 0, 0, "0");
    PutStabnB(StabBlockBegin, 0, 0, "");
    // A direct base carries -1 and its own offset. A virtual base below carries the position of
    // the virtual base pointer instead, together with its index in the list, counted from 0.
    for (const BaseListNode *node = layout->directBases; node != nullptr; node = node->next)
        stab(std::string("b") + accessLetter(node->base, cls) + ":" +
                 number(classStab(baseClass(node), true)),
             StabMember, -1, node->offset, "0");
    int32_t vbasePosition =
        layout->vbasePointer != nullptr ? getOffset(layout->vbasePointer) / 32 * 32 : 0;
    int32_t index = 0;
    for (const BaseListNode *node = layout->virtualBases; node != nullptr; node = node->next)
        stab(std::string("b") + accessLetter(node->base, cls) + ":" +
                 number(classStab(baseClass(node), true)),
             StabMember, vbasePosition, index++, "0");
    forEachMember(cls, [cls](Object member) { memberStab(member, cls); });
    PutStabnB(StabBlockEnd, 0, 0, "");
}

// Returns the class's number and, unless deferring, makes sure that its description is written. A
// class without a layout answers 0 and leaves no entry in the map.
int32_t classStab(Object cls, bool deferring) {
    ClassLayout *layout = definedLayout(cls);
    if (layout == nullptr)
        return 0;
    cls = classKey(cls);
    DebugRecord &record = debugRecords[cls];
    // A deferred class passes this test even though it has a number. If a descriptor gave it 22
    // earlier, a later call outside a descriptor keeps 22 and writes the description under it.
    if (record.mark != MarkDeferred && record.number != 0)
        return record.number;
    if (record.number == 0)
        record.number = newNumber();
    if (deferring) {
        record.mark = MarkDeferred;
        return record.number;
    }
    // Numbered and not deferred: a class asked for again while its own members are prepared
    // answers its number from here on.
    record.mark = 0;
    describeClass(cls, layout, record);
    DebugRecord &described = debugRecords[cls];
    described.state = described.mark = Described;
    described.reserved = 0;
    return described.number;
}

// The buffer starts at 260 bytes and doubles for as long as getcwd reports ERANGE. Any other
// failure gives an empty directory name, and the header is still written.
std::string currentDirectory() {
    std::string directory(260, '\0');
    while (getcwd(directory.data(), directory.size()) == nullptr) {
        if (errno != ERANGE)
            return "";
        directory.resize(directory.size() * 2);
    }
    // Cuts the buffer at the terminator that getcwd wrote; otherwise the string would carry its
    // unused zero bytes along.
    directory.resize(std::strlen(directory.c_str()));
    return directory;
}

} // namespace

// The map is keyed by object pointers, so an entry left from an earlier run could answer for a new
// object at the same address.
void ResetStabs() {
    typeCounter = 0;
    for (int32_t &n : baseTypes)
        n = 0;
    debugRecords.clear();
    functionSymbol.clear();
    blockLevel = 0;
}

void WriteStabHeader(const char *sourceName) {
    const char *source = sourceName != nullptr ? sourceName : "";
    PutDirectiveTextB(37, source);
    std::string directory = currentDirectory();
    PutStabs(directory.c_str(), StabSource, 0, 0, "0");
    PutStabIndexB(directory.c_str(), StabSource, 0, 0, 0);
    PutStabs(source, StabSource, 0, 2, "0");
    PutStabIndexB(source, StabSource, 0, 2, 0);
    PutStabs("", StabObject, 0, 0, "0");
    PutStabs("", StabObject, 0, 0, "0");
    PutStabIndexB("", StabObject, 0, 0, 0);
    PutStabIndexB("", StabObject, 0, 0, 0);
    PutStabs("g;V=2.0", StabOptions, 0, 0, "0");
    // On a fresh counter this gives the basic types the numbers 1 to 15: void is 1, char 2, int 7
    // and wchar_t 15. A type that already has a number keeps it and writes nothing.
    for (int32_t code : headerOrder)
        BaseTypeStab(code);
}

void BuildStabsTypeTable(const char *sourceName) { WriteStabHeader(sourceName); }

// A code outside the table is treated as void instead of being used as an index.
int32_t BaseTypeStab(int32_t tpCode) {
    int32_t index = tpCode == tpVoid ? 0 : tpCode;
    if (index < 0 || index > tpLDouble)
        index = 0;
    if (baseTypes[index] != 0)
        return baseTypes[index];
    int32_t n = baseTypes[index] = newNumber();
    const BaseType &base = baseTypeFormats[index];
    char text[80];
    // For int with number 7 this gives "int:t7=bs1;0;32;". Even a ten-digit number leaves every
    // row well within the buffer.
    std::snprintf(text, sizeof text, base.format, n, base.words, base.words * 32);
    PutStabs(text, StabLocal, 0, 0, "0");
    return n;
}

// A missing enumeration is treated as int. The record differs from a member enumeration's in its
// "=e": number 31 gives "Color:T31=ered:0,green:1,;".
int32_t EnumStab(Object enumeration) {
    if (enumeration == nullptr)
        return BaseTypeStab(tpInt);
    DebugRecord &record = debugRecords[enumeration];
    if (record.number != 0)
        return record.number;
    int32_t n = record.number = newNumber();
    record.state = record.mark = Described;
    record.reserved = 0;
    std::string string = std::string(DebugName(enumeration)) + ":T" + number(n) + "=e";
    appendEnumerators(string, enumeration);
    stab(string, StabLocal, 0, 0, "0");
    return n;
}

int32_t ClassStab(Object cls) { return classStab(cls, false); }

// Has to run before the caller builds its descriptor, because typeString only numbers a class.
// Pointers, arrays and qualifiers are stepped over, so a pointer to a class also gets that class
// described.
void PrepareTypeStabs(TypeChain type) {
    while (type != nullptr) {
        TpWord code = type[0];
        if (IsMemberPointerCode(code)) {
            // The walk goes on after this, since the type of the member pointed to may name a
            // further class.
            ClassStab(reinterpret_cast<Object>(type[1]));
        } else if (code == tpFunction) {
            auto *function = reinterpret_cast<Object>(type[1]);
            // Continues with the return type in place of the rest of the chain. Parameters are not
            // looked at here; FunctionStab prepares those of its own function itself.
            type = function != nullptr ? getType(function) : nullptr;
            continue;
        } else if (code <= tpLDouble || code == tpVoid) {
            BaseTypeStab(static_cast<int32_t>(code));
            return;
        } else if (code == tpEnum) {
            EnumStab(reinterpret_cast<Object>(type[1]));
            return;
        } else if (IsClassCode(code)) {
            ClassStab(reinterpret_cast<Object>(type[1]));
            return;
        } else if (IsTerminalCode(code)) {
            return;
        }
        NextTypeElem(&type);
    }
}

void TypeString(std::string &out, TypeChain type) { typeString(out, type); }

// Writes up to two special entries, then the named ones, each ended by a comma. ":a:" describes a
// reference to a class result that has a layout, and ":h:" the __this parameter of a non-static
// member function.
void AppendParamList(std::string &out, Object function) {
    out += "(";
    if (function == nullptr) {
        out += ")";
        return;
    }
    TypeChain result = bareReturn(function);
    if (result != nullptr && IsClassCode(result[0]) &&
        definedLayout(reinterpret_cast<Object>(result[1])) != nullptr) {
        out += ":a:";
        referenceString(out, getType(function));
        out += ",";
    }
    int32_t count = getNumPars(function), first = 1;
    // Parameters count from 1. Once __this has been written as ":h:", the loop starts at 2 so that
    // it does not appear twice.
    if (objKind(function) == 7 && getStorage(function) != 3 &&
        isThisParameter(FunctionParam(function, 1))) {
        out += ":h:";
        typeString(out, getType(FunctionParam(function, 1)));
        out += ",";
        first = 2;
    }
    for (int32_t n = first; n <= count; ++n) {
        Object parameter = FunctionParam(function, n);
        if (parameter == nullptr)
            continue;
        out += std::string(getName(parameter) != nullptr ? getName(parameter) : "") + ":";
        typeString(out, getType(parameter));
        out += ",";
    }
    // Without an ellipsis the last comma turns into the bracket, as in "(a:7)"; with one the comma
    // stays, as in "(a:7,)". A list without entries is "()" either way. Reading the last character
    // is valid because the opening bracket was appended above.
    if (getEllipsis(function) == 0 && out.back() == ',')
        out.back() = ')';
    else
        out += ")";
}

void TypedefStab(const char *name, TypeChain type) {
    PrepareTypeStabs(type);
    std::string string = std::string(name != nullptr ? name : "") + ":t";
    typeString(string, type);
    stab(string, StabLocal, 0, 0, "0");
}

// The result and parameter types are prepared first, so their records stand before this one.
// Static and inline functions get f and others F; an int function with number 31 and no parameters
// ends in ":F31=f()7".
void FunctionStab(Object function, const char *assemblerName) {
    TypeChain result = getType(function);
    PrepareTypeStabs(result);
    int32_t count = getNumPars(function);
    for (int32_t n = 1; n <= count; ++n)
        if (Object parameter = FunctionParam(function, n))
            PrepareTypeStabs(getType(parameter));
    bool local = getStorage(function) == 3 || getInline(function) != 0;
    std::string string =
        std::string(DebugName(function)) + ":" + (local ? "f" : "F") + number(newNumber()) + "=f";
    AppendParamList(string, function);
    typeString(string, result);
    bool member = objKind(function) == 7 && getObjByte(function, MemberImplicitByte) == 0;
    const char *name = assemblerName != nullptr ? assemblerName : "";
    stab(string, StabFunction, member ? 1 : 0, 0, name);
    PutStabIndexB(name, StabFunction, 0, 0, 0);
    // placedStabn measures from this name, so from here on lines and blocks belong to this
    // function.
    functionSymbol = name;
    blockLevel = 0;
}

void VariableStab(Object object, bool external, TypeChain type, bool inFunction,
                  const char *value) {
    PrepareTypeStabs(type);
    // Being inside a function outweighs external, both for the letter here and for the stab type
    // below.
    char letter = inFunction ? 'V' : external ? 'G' : 'S';
    int stabType = inFunction ? StabLocal : external ? StabGlobal : StabStatic;
    std::string name = DebugName(object);
    std::string string = name + ":" + letter;
    typeString(string, type);
    int other = objKind(object) == 3 ? 1 : 0;
    int desc = inFunction && getStorage(object) == 4 ? 1 : 0;
    std::string text = value != nullptr ? std::string(value) : "_" + name;
    stab(string, stabType, other, desc, text.c_str());
}

// Unnamed objects and temporaries get no record. The descriptor follows the colon with no letter
// between, as in "n:7" for an int.
void LocalStab(const char *name, TypeChain type, int32_t frameOffset) {
    if (name == nullptr || IsTemporaryName(name))
        return;
    PrepareTypeStabs(type);
    std::string string = std::string(name) + ":";
    typeString(string, type);
    Label *label = NewLabel();
    // The record carries the number of the label placed right behind it, which ties the local to
    // that point in the code. The label is freed last because its number is read twice.
    stab(string, StabLocal, LabelNumber(label), 0, number(frameOffset).c_str());
    PutLabelRecord(LabelNumber(label));
    FreeLabel(label);
}

void ParamStab(Object parameter) {
    TypeChain type = getType(parameter);
    PrepareTypeStabs(type);
    std::string string =
        std::string(getName(parameter) != nullptr ? getName(parameter) : "") + ":p";
    typeString(string, type);
    stab(string, StabParameter, 0, 0, number(getOffset(parameter)).c_str());
}

void PutLabelStab(const char *labelName, const char *labelText) {
    PutStabs(labelName != nullptr ? labelName : "", StabLabel, 0, 0, labelText);
}

void PutLineStab(const Node *statement) { placedStabn(StabLine, statement->line); }

// The line record comes first. The level is passed before it is raised, so the outermost block is
// 0 and a block inside it is 1.
void PutBlockBeginStab(const Node *block) {
    PutLineStab(block);
    placedStabn(StabBlockBegin, blockLevel++);
}

void PutBlockEndStab(const Node *) {
    // Lowered before use, so that an end carries the level of its begin: two nested blocks give 0,
    // 1, 1, 0. The test keeps an extra end from going below 0.
    if (blockLevel > 0)
        --blockLevel;
    placedStabn(StabBlockEnd, blockLevel);
}

Node *MakeStabPiece(char *text, const Node *place) {
    Node *piece = MakePiece(text, place);
    piece->valueCode = StabPieceMark;
    return piece;
}

// The mark counts only on a node of kind 2 and mode 2; the same value word in another node does
// not make it a debug piece. Null is accepted and answers false.
bool IsStabPiece(const Node *node) {
    return node != nullptr && node->kind == 2 && node->mode == 2 &&
           node->valueCode == StabPieceMark;
}

} // namespace kvfront
