// What the type foundations use of the class layout: the layout record of a class, laid out on
// first use, and the words of it that they read.

#pragma once

#include "compiler/tree/BlockTables.h"

#include <cstdint>

namespace QOR::FEC {

// The layout record the class layout makes: the tree's record with the words only the front
// end reads. Sizes and alignments are in bits.
struct LayoutRecord : IRI::ClassRepresentation {
    int32_t size = 0;
    int32_t nonVirtualSize = 0;
    bool isAggregate = true;
    int32_t requiredAlign = 1;
    int32_t packedAlign = 1;
    int32_t nvRequiredAlign = 1;
    int32_t nvPackedAlign = 1;
    int32_t vptrOffset = 0;
    IRI::SmallObject *primaryBaseEntry = nullptr;
    // The special members that represent the class, set at its completion: destructor,
    // default constructor, copy and move constructors, copy and move assignments; and whether
    // more than one constructor can be called without arguments.
    IRI::SmallObject *destructor = nullptr;
    IRI::SmallObject *defaultConstructor = nullptr;
    IRI::SmallObject *copyCtor = nullptr;
    IRI::SmallObject *moveCtor = nullptr;
    IRI::SmallObject *copyAssign = nullptr;
    IRI::SmallObject *moveAssign = nullptr;
    bool manyDefaultCtors = false;
};

// Lays the class out now and answers its size in bits; -1 when it cannot be laid out.
int32_t do_class_offsets(IRI::SmallObject *cls);
// The class's layout record, laid out on first use; null when the class has none.
IRI::ClassRepresentation *GiveRepr(IRI::SmallObject *cls);
// The words of a layout record: the destructor (null when none), and the alignment
// and packed alignment in bits.
IRI::SmallObject *getReprDestructor(IRI::ClassRepresentation *repr);
// The default constructor the layout record names; null when the class has none.
IRI::SmallObject *getReprDefaultConstructor(IRI::ClassRepresentation *repr);
int32_t getReprAlignment(IRI::ClassRepresentation *repr);
int32_t getReprPackedAlignment(IRI::ClassRepresentation *repr);
// Whether the layout found the class an aggregate.
bool getReprAggregate(IRI::ClassRepresentation *repr);
// The implicit destructor of a laid-out class, made virtual by a virtual destructor of a base:
// it takes over that destructor's slots, or gets a new slot of the class's own.
void addImplicitVirtualDestructor(IRI::SmallObject *cls, IRI::SmallObject *dtor);
// The base/derived records of a class being laid out: path counts and access (1), offsets (2);
// the queries of a record's offsets (-1 without a record), and the base entry of a direct base.
void fill_base_derived1(IRI::SmallObject *derived);
void fill_base_derived2(IRI::SmallObject *derived);
// The table offsets (3) of the bases whose offset is still unset, once the class has its table.
void fill_base_derived3(IRI::SmallObject *derived);
int get_nonvirt_offset(IRI::SmallObject *derived, IRI::SmallObject *base);
int get_static_offset(IRI::SmallObject *derived, IRI::SmallObject *base);
// The offset of a base class in a derived class's value image; -1 when there is none.
int get_inner_offset(IRI::SmallObject *derived, IRI::SmallObject *base);
IRI::SmallObject *isDirectBase(IRI::SmallObject *base, IRI::SmallObject *derived);
// An offset rounded up to a multiple of an alignment, and the alignment of a member from the
// packing value and the member's natural and required alignments.
int64_t adjustOffset(int64_t offset, int64_t align);
int32_t calculateAlignment(int32_t pack, int32_t natural, int32_t required);

} // namespace QOR::FEC
