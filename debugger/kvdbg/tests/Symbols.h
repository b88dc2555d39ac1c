// The symbol tests' program: the nested-call program of Program.h with C++ debug entries in
// the kit's word model (byte sizes four to a word, addresses in words).
//
// main.c: base types, pointers, enums, typedef chains, qualifiers, an array, a structure with
// bit-fields and a pointer to itself, a union, a class with a static member, namespace N with
// a global, the globals at 0x1000 and main with a local, a late local (start scope 6) and an
// inner block [0x116, 0x11C). f.c: f(int n) and, inside namespace N, g(int *p, int m) with m in
// AR3. Frame bases are AR7 + 0x100; the tests write the values where the descriptions point.
#pragma once

#include "debugger/kvdbg/DwarfNames.h"
#include "debugger/kvdbg/tests/Program.h"

namespace kvdbgtest {

namespace dw = dbgdw;

using attr::addr;
using attr::block;
using attr::data;
using attr::flag;
using attr::name;
using attr::ref;

// Builds the debug entries that the symbol tests are run against. Small helpers encode location
// expressions and wrap them in entries, mainEntries and fEntries assemble these into one set per
// unit, and symbolProgram hangs both sets on the nested-call program. Type references go by label,
// so an entry may refer to one that comes later, as member next does with the structure's pointer
// type. Addresses and offsets here must agree with the words the tests write: gs at 0x1010 plus
// offset 5 puts next at 0x1015.
inline Bytes opAddr(uint32_t a) { return Bytes().u8(0x03).u32(a); }
// The offset is signed and relative to the function's frame base, so opFbreg(1) is 0x8103 when the
// base is 0x8102.
inline Bytes opFbreg(int32_t o) { return Bytes().u8(0x91).sleb(o); }
// Adds an unsigned offset to the address of the enclosing object, which is how a member is
// located.
inline Bytes opPlus(uint32_t o) { return Bytes().u8(0x23).uleb(o); }
// The register number is part of the operation byte, 0x77 for register 7, so this form reaches
// registers 0 to 31 and just the offset follows.
inline Bytes opBreg(unsigned r, int32_t o) { return Bytes().u8(0x70 + r).sleb(o); }
// Names the register itself as the variable's home: there is no offset, and no memory is read for
// the value.
inline Bytes opReg(unsigned r) { return Bytes().u8(0x50 + r); }
// DW_OP_bregx as DWARF has it and kvasm writes it: the register, then the offset.
inline Bytes opBregx(unsigned r, int32_t o) { return Bytes().u8(0x92).uleb(r).sleb(o); }

// The size is in bytes even though addresses count words: 4 is one word and 8 is two.
inline Die baseType(int label, const char *n, unsigned encoding, unsigned size) {
    return {dw::TAG_base_type,
            {name(n), data(dw::AT_encoding, encoding), data(dw::AT_byte_size, size)},
            {},
            label};
}
// For entries that consist of nothing but a reference to another type: pointers and the const and
// volatile qualifiers.
inline Die typed(unsigned tag, int label, int target) {
    return {tag, {ref(dw::AT_type, target)}, {}, label};
}
inline Die typedefOf(int label, const char *n, int target) {
    return {dw::TAG_typedef, {name(n), ref(dw::AT_type, target)}, {}, label};
}
inline Die global(const char *n, int type, uint32_t at, bool external = true) {
    return {dw::TAG_variable,
            {name(n), ref(dw::AT_type, type), flag(dw::AT_external, external),
             block(dw::AT_location, opAddr(at))}};
}
// Carries no label, since no other entry refers to a variable.
inline Die local(const char *n, int type, const Bytes &location) {
    return {dw::TAG_variable, {name(n), ref(dw::AT_type, type), block(dw::AT_location, location)}};
}
// The attributes equal those of a local, and the tag alone makes the difference: main's variables
// do not turn up in its signature, which still reads void.
inline Die parameter(const char *n, int type, const Bytes &location) {
    return {dw::TAG_formal_parameter,
            {name(n), ref(dw::AT_type, type), block(dw::AT_location, location)}};
}
// The offset is in words, unlike the byte size of the type that holds the member.
inline Die memberOf(const char *n, int type, uint32_t offset) {
    return {dw::TAG_member,
            {name(n), ref(dw::AT_type, type), block(dw::AT_data_member_location, opPlus(offset))}};
}
// bitOffset counts from the most significant bit of the 32-bit word, so the field's lowest bit is
// 32 - bitOffset - bitSize. For mid that is 32 - 20 - 8 = 4, giving bits 4 to 11; lo ends up at
// bit 0 and neg at bit 28.
inline Die bitField(const char *n, int type, uint32_t offset, unsigned bitOffset,
                    unsigned bitSize) {
    return {dw::TAG_member,
            {name(n), ref(dw::AT_type, type), data(dw::AT_byte_size, 4),
             data(dw::AT_bit_offset, bitOffset), data(dw::AT_bit_size, bitSize),
             block(dw::AT_data_member_location, opPlus(offset))}};
}
// The high address is the first one after the function. The frame base is computed from register 7
// at the moment of the stop, so a frame's locals resolve correctly only with that frame's own
// register value.
inline Die function(const char *n, uint32_t low, uint32_t high, int returnType,
                    std::vector<Die> children) {
    Die d{dw::TAG_subprogram,
          {name(n), addr(dw::AT_low_pc, low), addr(dw::AT_high_pc, high), flag(dw::AT_external),
           block(dw::AT_frame_base, opBreg(7, 0x100))},
          std::move(children)};
    // A negative returnType leaves the attribute out, which is how a void function is described;
    // the labels start at 1, so none can be mistaken for it.
    if (returnType >= 0)
        d.attrs.push_back(ref(dw::AT_type, returnType));
    return d;
}

// A label has to be unique within one unit only: both units use kInt for their own int entry. The
// numbers need not follow the order of the entries, as kLongDouble shows.
enum Label {
    kInt = 1,
    kUnsigned,
    kLongLong,
    kFloat,
    kDouble,
    kIntPtr,
    kBool,
    kColor,
    kTypedefInt,
    kTypedefInt2,
    kConstInt,
    kVolatileInt,
    kIntArray,
    kStruct,
    kStructPtr,
    kUnion,
    kClass,
    kNamespace,
    kLongDouble,
};

inline std::vector<Die> mainEntries() {
    // S fills its 24 bytes as six words: a in word 0, the three bit-fields sharing word 1, arr in
    // words 2 to 4 and next in word 5. The static member count has a fixed address instead of an
    // offset, so it is found without an object. The globals must not overlap: gs covers 0x1010 to
    // 0x1015, gsp follows at 0x1016, and gun takes 0x1018 and 0x1019. A change to a size or
    // address here also needs a change to the values in the tests.
    std::vector<Die> d = {
        baseType(kInt, "int", 5, 4),
        baseType(kUnsigned, "unsigned int", 7, 4),
        baseType(kLongLong, "long long", 5, 8),
        baseType(kFloat, "float", 4, 4),
        baseType(kDouble, "double", 4, 8),
        baseType(kLongDouble, "long double", 4, 16),
        typed(dw::TAG_pointer_type, kIntPtr, kInt),
        baseType(kBool, "bool", 2, 4),
        {dw::TAG_enumeration_type,
         {name("Color"), data(dw::AT_byte_size, 4)},
         {{dw::TAG_enumerator, {name("red"), data(dw::AT_const_value, 0)}},
          {dw::TAG_enumerator, {name("green"), data(dw::AT_const_value, 1)}},
          {dw::TAG_enumerator, {name("blue"), data(dw::AT_const_value, 2)}}},
         kColor},
        typedefOf(kTypedefInt, "Int", kInt),
        typedefOf(kTypedefInt2, "Int2", kTypedefInt),
        typed(dw::TAG_const_type, kConstInt, kInt),
        typed(dw::TAG_volatile_type, kVolatileInt, kInt),
        {dw::TAG_array_type,
         {ref(dw::AT_type, kInt)},
         {{dw::TAG_subrange_type, {data(dw::AT_count, 3)}}},
         kIntArray},
        {dw::TAG_structure_type,
         {name("S"), data(dw::AT_byte_size, 24)},
         {memberOf("a", kInt, 0), bitField("lo", kUnsigned, 1, 28, 4),
          bitField("mid", kUnsigned, 1, 20, 8), bitField("neg", kInt, 1, 0, 4),
          memberOf("arr", kIntArray, 2), memberOf("next", kStructPtr, 5)},
         kStruct},
        typed(dw::TAG_pointer_type, kStructPtr, kStruct),
        {dw::TAG_union_type,
         {name("U"), data(dw::AT_byte_size, 8)},
         {memberOf("i", kInt, 0), memberOf("d", kDouble, 0)},
         kUnion},
        {dw::TAG_class_type,
         {name("C"), data(dw::AT_byte_size, 4)},
         {memberOf("x", kInt, 0),
          {dw::TAG_member,
           {name("count"), ref(dw::AT_type, kInt), flag(dw::AT_external),
            block(dw::AT_location, opAddr(0x1030))}}},
         kClass},
        {dw::TAG_KR_namespace, {name("N")}, {global("nv", kInt, 0x1031)}, kNamespace},
        global("gi", kInt, 0x1000),
        global("gu", kUnsigned, 0x1001),
        global("gll", kLongLong, 0x1002),
        global("gf", kFloat, 0x1004),
        global("gd", kDouble, 0x1005),
        global("gp", kIntPtr, 0x1007),
        global("gb", kBool, 0x1008),
        global("ge", kColor, 0x1009),
        global("gt", kTypedefInt2, 0x100A),
        global("gc", kConstInt, 0x100B),
        global("gv", kVolatileInt, 0x100C),
        global("ga", kIntArray, 0x100D),
        global("gs", kStruct, 0x1010),
        global("gsp", kStructPtr, 0x1016),
        global("gun", kUnion, 0x1018),
        global("gobj", kClass, 0x101A),
        global("shadow", kInt, 0x101B),
        function("main", 0x110, 0x11C, kInt,
                 {local("local", kInt, opFbreg(0)),
                  local("shadow", kInt, opFbreg(1)),
                  {dw::TAG_variable,
                   {name("late"), ref(dw::AT_type, kInt), data(dw::AT_start_scope, 6),
                    block(dw::AT_location, opFbreg(2))}},
                  {dw::TAG_lexical_block,
                   {addr(dw::AT_low_pc, 0x116), addr(dw::AT_high_pc, 0x11C)},
                   {local("inner", kInt, opFbreg(3))}}}),
    };
    return d;
}

inline std::vector<Die> fEntries() {
    // This unit repeats the base types it needs, as references stay within a unit, and has neither
    // floating types nor main's globals. g's p is described by register 7 plus 0x101, one word
    // past the frame base, so the register form of the location is exercised along with the
    // frame-relative one used for n.
    return {
        baseType(kInt, "int", 5, 4),
        baseType(kUnsigned, "unsigned int", 7, 4),
        typed(dw::TAG_pointer_type, kIntPtr, kInt),
        function("f", 0x200, 0x20A, -1, {parameter("n", kInt, opFbreg(0))}),
        {dw::TAG_KR_namespace,
         {name("N")},
         {function("g", 0x300, 0x30A, kInt,
                   {parameter("p", kIntPtr, opBregx(7, 0x101)), parameter("m", kInt, opReg(3))})}},
    };
}

// The nested-call program with these entries: main.c and f.c are C++ units.
inline Program symbolProgram(const std::string &dir) {
    Program p = nestedCalls(dir);
    p.units[0].language = 4;
    // The entries assigned below already describe main, so the program's own entry for it is
    // switched off; otherwise the function would be described twice.
    p.units[0].functions[0].inInfo = false;
    p.units[0].dies = mainEntries();
    p.units[1].language = 4;
    // Both f and g are described by fEntries, g inside its namespace, so the flag is cleared for
    // all functions of the unit.
    for (Function &f : p.units[1].functions)
        f.inInfo = false;
    p.units[1].dies = fEntries();
    return p;
}

} // namespace kvdbgtest
