// A fixture for the table tests: fresh name table and scope display, captured messages with the
// type and object texts installed, and helpers that build the records a declaration would.
#pragma once

#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/expr/TypeNames.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/tables/TypeChains.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kvfront::testing_tables {

class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMessages();
        ResetTables();
        ResetProgram();
        InitScopes();
        InstallTypeNames();
        XWarn = 1;
        ::testing::internal::CaptureStdout();
    }
    void TearDown() override {
        std::string rest = ::testing::internal::GetCapturedStdout();
        if (HasFailure())
            std::fputs(rest.c_str(), stderr);
        FreeAllBlocks();
    }
    std::string printed() {
        std::string out = ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        return out;
    }
    // Test chains live in table memory, which outlives the test.
    static TypeChain chain(std::initializer_list<TpWord> words) {
        auto *c = static_cast<TypeChain>(TableAlloc(words.size() * sizeof(TpWord)));
        std::copy(words.begin(), words.end(), c);
        return c;
    }
    static TpWord word(const void *p) { return reinterpret_cast<TpWord>(p); }

    // A class declared in the current block, with its own block opened and closed again.
    static Object declareClass(const char *name, TpWord key = tpClass) {
        Object cls = DeclareObject(FindOrAddName(name), 9);
        setStorage(cls, static_cast<int32_t>(key));
        NewTableBlock(cls);
        return cls;
    }
    // Makes cls derive from base: a copy of the base's record as the leading entry of its block.
    static void addBase(Object cls, Object base) {
        Object entry = NewObject(getBlock(cls), 9);
        CopyObjectData(entry, base);
        incObjByte36(cls);
    }
    // A function object with the given parameter types in its own block.
    static Object makeFunction(int32_t kind, const char *name, TypeChain result,
                               std::initializer_list<TypeChain> parameters, bool ellipsis = false) {
        Object f = NewObject(CurrentBlock(), kind);
        setCellPtr(f, 1, name != nullptr ? FindOrAddName(name) : nullptr);
        setType(f, result);
        Block block = NewBlock(f, true);
        setBlock(f, block);
        for (TypeChain p : parameters) {
            Object parameter = NewObject(block, 5);
            setType(parameter, p);
        }
        setNumPars(f, static_cast<int32_t>(parameters.size()));
        setEllipsis(f, ellipsis ? 1 : 0);
        return f;
    }
};

} // namespace kvfront::testing_tables
