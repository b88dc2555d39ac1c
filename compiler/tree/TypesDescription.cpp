// The fundamental-types description of one processor kernel and its stored form.

#include "compiler/tree/TypesDescription.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace QOR::IRI {

// Writes the value as four bytes, lowest first, whatever the host's byte order: 0x12345678 goes
// out as 78 56 34 12. getInt must reassemble them in the same order.
void StreamHelper::putInt(unsigned v) {
    unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
    stream_->write(bytes, 4);
}

int StreamHelper::getInt() {
    unsigned char bytes[4] = {};
    stream_->read(bytes, 4);
    // Each byte is widened to uint32_t before its shift, because a byte promoted to int could be
    // shifted into the sign bit. A negative number stored through putInt comes back unchanged.
    return static_cast<int>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                            uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

namespace {

constexpr unsigned VERSION_SIZE = 36; // the version text with its terminating zero

// Returns a new[] copy that the caller must delete[]. A null name stays null, so an entry without
// a name remains distinct from one with an empty name.
char *copyName(const char *name) {
    if (name == nullptr)
        return nullptr;
    std::size_t n = std::strlen(name);
    char *copy = new char[n + 1];
    std::memcpy(copy, name, n + 1);
    return copy;
}

[[noreturn]] void incorrect() { throw std::runtime_error("incorrect type description"); }

// n bytes of text from the stream, read in pieces so that a damaged length cannot make one huge
// allocation before the stream runs dry.
std::string readText(Stream &stream, uint32_t n) {
    std::string text;
    char piece[4096];
    while (n > 0) {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes.
        unsigned take = n < sizeof piece ? n : unsigned(sizeof piece);
        stream.read(piece, take);
        text.append(piece, take);
        n -= take;
    }
    return text;
}

} // namespace

TypesDescriptionImpl::TypesDescriptionImpl() : data_{} {
    data_.charUnder = data_.wcharTUnder = data_.char16TUnder = data_.char32TUnder =
        data_.boolUnder = TP_NONE;
}

// Makes a deep copy: the member-wise copy first takes over d's entries pointer, which is then
// replaced so that the two descriptions never share an array or a name. A negative count is
// treated as 0.
TypesDescriptionImpl::TypesDescriptionImpl(const DataHolder *d) : data_(*d) {
    int n = d->numFundTypes > 0 ? d->numFundTypes : 0;
    data_.numFundTypes = n;
    data_.entries = n > 0 ? new FundamentalEntry[std::size_t(n)]() : nullptr;
    try {
        for (int i = 0; i < n; ++i) {
            // The null pointer type's entry is computed from the data pointer instead of being
            // copied: a pointer of size 8 with charBit 8 gives 64 bits.
            if (i == TP_NULLPTR) {
                data_.entries[i].placement = {d->varPointer.size, d->varPointer.alignment,
                                              d->varPointer.size * d->charBit};
                data_.entries[i].name = copyName("std::nullptr_t");
            } else {
                data_.entries[i].placement = d->entries[i].placement;
                data_.entries[i].name = copyName(d->entries[i].name);
            }
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the entries built
        // so far are released here. The array was value-initialised, so names not reached yet are
        // null and delete[] ignores them.
        freeEntries();
        throw;
    }
}

TypesDescriptionImpl::~TypesDescriptionImpl() { freeEntries(); }

void TypesDescriptionImpl::freeEntries() {
    if (data_.entries != nullptr) {
        for (int i = 0; i < data_.numFundTypes; ++i)
            delete[] data_.entries[i].name;
        delete[] data_.entries;
    }
    // Clearing the pointer and the count makes a repeated call harmless and lets load refill the
    // object.
    data_.entries = nullptr;
    data_.numFundTypes = 0;
}

TypesDescription::TypePlacement TypesDescriptionImpl::getFundTypePlacement(TPCODE code) {
    return hasEntry(code) ? data_.entries[code].placement : TypePlacement{0, 0, 0};
}

std::string TypesDescriptionImpl::getFundTypeName(TPCODE code) {
    if (!hasEntry(code) || data_.entries[code].name == nullptr)
        return std::string();
    return data_.entries[code].name;
}

TypesDescription *TypesDescriptionImpl::clone() { return new TypesDescriptionImpl(&data_); }

// Gives bool the size, alignment and bits of int but keeps its name. The underlying type becomes
// int even when either entry is absent.
void TypesDescriptionImpl::correctionForC() {
    if (hasEntry(TP_BOOL) && hasEntry(TP_INT))
        data_.entries[TP_BOOL].placement = data_.entries[TP_INT].placement;
    data_.boolUnder = TP_INT;
}

// The order of fields here is the stored format, and load must read them in the same order. The
// char16_t and char32_t underlying types and the closure placement are not written, since load
// derives them.
void TypesDescriptionImpl::save(Stream &stream) {
    StreamHelper out(&stream);
    out.putInt(VERSION_SIZE);
    stream.write(VERSION, VERSION_SIZE);
    out.putInt(unsigned(data_.numFundTypes));
    out.putInt(unsigned(data_.charUnder));
    out.putInt(unsigned(data_.wcharTUnder));
    out.putInt(unsigned(data_.boolUnder));
    for (const TypeInfo &info :
         {data_.varPointer, data_.funPointer, data_.memberVarPointer, data_.memberFunPointer}) {
        out.putInt(unsigned(info.size));
        out.putInt(unsigned(info.alignment));
    }
    out.putInt(unsigned(data_.charBit));
    for (int i = 0; i < data_.numFundTypes; ++i) {
        const FundamentalEntry &e = data_.entries[i];
        out.putInt(unsigned(e.placement.size));
        out.putInt(unsigned(e.placement.alignment));
        out.putInt(unsigned(e.placement.bits));
        // A null name is stored as length 0 and loads as an empty string; getFundTypeName returns
        // an empty string for both.
        unsigned n = e.name != nullptr ? unsigned(std::strlen(e.name)) : 0;
        out.putInt(n);
        if (n > 0)
            stream.write(e.name, n);
    }
}

void TypesDescriptionImpl::load(Stream &stream) {
    StreamHelper in(&stream);
    if (in.getInt() != int(VERSION_SIZE))
        incorrect();
    char version[VERSION_SIZE];
    stream.read(version, VERSION_SIZE);
    if (std::memcmp(version, VERSION, VERSION_SIZE) != 0)
        incorrect();

    DataHolder d{};
    d.numFundTypes = in.getInt();
    d.charUnder = TPCODE(in.getInt());
    d.wcharTUnder = TPCODE(in.getInt());
    d.boolUnder = TPCODE(in.getInt());
    for (TypeInfo *info :
         {&d.varPointer, &d.funPointer, &d.memberVarPointer, &d.memberFunPointer}) {
        info->size = in.getInt();
        info->alignment = in.getInt();
    }
    d.charBit = in.getInt();
    if (d.numFundTypes < 0)
        incorrect();

    // Entries are gathered first so that a stream that fails part-way leaves this description
    // as it was and loses nothing.
    struct Loaded {
        TypePlacement placement;
        std::string name;
    };
    std::vector<Loaded> loaded;
    for (int i = 0; i < d.numFundTypes; ++i) {
        Loaded e;
        e.placement.size = in.getInt();
        e.placement.alignment = in.getInt();
        e.placement.bits = in.getInt();
        e.name = readText(stream, uint32_t(in.getInt()));
        loaded.push_back(std::move(e));
    }

    freeEntries();
    data_ = d;
    // The count restarts at 0 and grows with each entry filled, so it never exceeds the array, and
    // freeEntries can clean up if copying a name throws.
    data_.numFundTypes = 0;
    data_.entries = loaded.empty() ? nullptr : new FundamentalEntry[loaded.size()]();
    for (const Loaded &e : loaded) {
        FundamentalEntry &entry = data_.entries[data_.numFundTypes++];
        entry.placement = e.placement;
        entry.name = copyName(e.name.c_str());
    }

    // Candidates are tried in the listed order and the first with enough bits wins, so this must
    // run after the entries are filled. With a 16-bit unsigned int and a 32-bit unsigned long, a
    // request for 32 gives TP_ULONG; if none is wide enough the result is TP_NONE.
    auto smallestUnsigned = [this](int bits) {
        for (TPCODE c : {TP_UCHAR, TP_USHORT, TP_UINT, TP_ULONG, TP_ULLONG})
            if (hasEntry(c) && data_.entries[c].placement.bits >= bits)
                return c;
        return TP_NONE;
    };
    data_.char16TUnder = smallestUnsigned(16);
    data_.char32TUnder = smallestUnsigned(32);
    data_.closure = data_.funPointer;
}

} // namespace QOR::IRI
