// A types description that holds only the integer widths of a target, for the tests of the
// integer type choice.

#pragma once

#include "compiler/tree/TypesDescription.h"

namespace QOR::FEC::testing {

// int and long of the given widths, long long of 64 bits, every other type of 8.
class Widths : public IRI::TypesDescription {
public:
    Widths(int i, int l) : i(i), l(l) {}
    int getNumFundTypes() override { return IRI::TPCODE_COUNT; }
    TypePlacement getFundTypePlacement(IRI::TPCODE code) override {
        int bits = code == IRI::TP_INT     ? i
                   : code == IRI::TP_LONG  ? l
                   : code == IRI::TP_LLONG ? 64
                                           : 8;
        return {bits / 8, bits / 8, bits};
    }
    std::string getFundTypeName(IRI::TPCODE) override { return ""; }
    TypeInfo getVarPointerPlacement() override { return {4, 4}; }
    TypeInfo getFunPointerPlacement() override { return {4, 4}; }
    TypeInfo getVarMemPtrVarPointerPlacement() override { return {4, 4}; }
    TypeInfo getFunMemPtrVarPointerPlacement() override { return {4, 4}; }
    TypeInfo getClosPlacement() override { return {8, 4}; }
    IRI::TPCODE getCharUnder() override { return IRI::TPCODE(0); }
    IRI::TPCODE getWcharTUnder() override { return IRI::TPCODE(0); }
    IRI::TPCODE getChar16TUnder() override { return IRI::TPCODE(0); }
    IRI::TPCODE getChar32TUnder() override { return IRI::TPCODE(0); }
    IRI::TPCODE getBoolUnder() override { return IRI::TPCODE(0); }
    int getCharBit() override { return 8; }
    void load(IRI::Stream &) override {}
    void save(IRI::Stream &) override {}
    TypesDescription *clone() override { return new Widths(*this); }

private:
    int i, l;
};

} // namespace QOR::FEC::testing
