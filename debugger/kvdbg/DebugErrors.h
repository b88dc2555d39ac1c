// The debugger core's exceptions and the program events that describe a stop.
//
// Every class belongs to the chip-debug interface's `DEBUG_EXCEPTION` family and is thrown by
// value; callers tell them apart by class and show them by `what()`. `DEBUG_NO_ENTRY` is the
// core's "not found" answer, turned into a `DEBUG_ERROR` wherever a caller outside the core could
// see it. `DEBUG_ERROR_FOREIGN` carries the text of a failure of another family (object file,
// DWARF reader, emulator) that the engine caught at its boundary. Program events are not thrown:
// the engine keeps the last one as the description of the last stop.
#pragma once

#include "emulator/ChipDebug.h"

#include <cstdint>
#include <string>

class DBG_BREAKPOINT;

class DEBUG_NO_ENTRY : public DEBUG_EXCEPTION {
public:
    const char *what() const override { return "no such entry"; }
};

#define KV_DEBUG_ERROR(name, base, text)                                                           \
    class name : public base {                                                                     \
    public:                                                                                        \
        const char *what() const override { return text; }                                         \
    };
#include "debugger/kvdbg/DebugErrors.def"
#undef KV_DEBUG_ERROR

// "missing '" + the expected character + "'".
class DEBUG_ERROR_EXPR_EXPECTED : public DEBUG_ERROR_EXPR {
public:
    explicit DEBUG_ERROR_EXPR_EXPECTED(char expected);
    const char *what() const override { return text; }

    char text[20];
};

// "can't find variable '" + at most 32 characters of the name + "'".
class DEBUG_ERROR_EXPR_VAR : public DEBUG_ERROR_EXPR {
public:
    explicit DEBUG_ERROR_EXPR_VAR(const char *name);
    const char *what() const override { return text; }

    char text[56];
};

// Two objects matched one name. The texts are lent (`ownsTexts` 0) or owned by the exception.
class DEBUG_ERROR_AMBIGUITY : public DEBUG_ERROR {
public:
    DEBUG_ERROR_AMBIGUITY(const char *first, const char *second, int owns = 0)
        : firstText(first), secondText(second), ownsTexts(owns) {}
    DEBUG_ERROR_AMBIGUITY(const DEBUG_ERROR_AMBIGUITY &other);
    DEBUG_ERROR_AMBIGUITY &operator=(const DEBUG_ERROR_AMBIGUITY &) = delete;
    ~DEBUG_ERROR_AMBIGUITY() override;
    const char *what() const override { return "Ambiguity search results"; }

    const char *firstText;
    const char *secondText;
    int ownsTexts;
};

// A data member found through two base classes: each text is scope "::" name, owned.
class DEBUG_ERROR_AMBIGUITY_CONST : public DEBUG_ERROR_AMBIGUITY {
public:
    DEBUG_ERROR_AMBIGUITY_CONST(const char *firstScope, const char *secondScope, const char *name);
};

// A failure of another family, caught at the engine's boundary, with that failure's text.
class DEBUG_ERROR_FOREIGN : public DEBUG_ERROR {
public:
    explicit DEBUG_ERROR_FOREIGN(std::string text) : text(std::move(text)) {}
    const char *what() const override { return text.c_str(); }

    std::string text;
};

// ---------------------------------------------------------------------------------------------
// Program events: the kinds are the chip's stop-event kinds.

class DEBUG_PROG_EVENT {
public:
    DEBUG_PROG_EVENT(int kind, uint32_t address) : kind(kind), address(address) {}
    virtual ~DEBUG_PROG_EVENT() = default;
    virtual const char *what() const = 0;

    int kind;
    uint32_t address;
};

class DEBUG_PROG_BREAK : public DEBUG_PROG_EVENT {
public:
    DEBUG_PROG_BREAK(uint32_t address, DBG_BREAKPOINT *breakpoint)
        : DEBUG_PROG_EVENT(1, address), breakpoint(breakpoint) {}
    const char *what() const override { return "breakpoint reached"; }

    DBG_BREAKPOINT *breakpoint; // null: the chip stopped where the table has none
};

class DEBUG_PROG_BAD_INSTRUCTION : public DEBUG_PROG_EVENT {
public:
    DEBUG_PROG_BAD_INSTRUCTION(uint32_t address, const char *text)
        : DEBUG_PROG_EVENT(2, address), text(text) {}
    const char *what() const override { return text ? text : "illegal korchip instruction"; }

    const char *text; // the chip event's own text, or null
};

class DEBUG_PROG_STEPSTOP : public DEBUG_PROG_EVENT {
public:
    explicit DEBUG_PROG_STEPSTOP(uint32_t address) : DEBUG_PROG_EVENT(3, address) {}
    const char *what() const override { return "step completed"; }
};

class DEBUG_PROG_USER_BREAK : public DEBUG_PROG_EVENT {
public:
    explicit DEBUG_PROG_USER_BREAK(uint32_t address) : DEBUG_PROG_EVENT(4, address) {}
    const char *what() const override { return "user break"; }
};
