// kvlib's texts and numbered diagnostics.
//
// Every text kvlib prints stands in one table, MsgPool. A diagnostic is a header (a line end,
// the level word, "LBR" and a three-digit code) followed by a body made from a table text with
// its arguments in place of the %s and %d markers; each diagnostic of kvlib is a class of its own.
#pragma once

#include "tools/objfile/ElfError.h"

#include <initializer_list>
#include <ostream>
#include <string>

// Entries 54 and 55 report the system's reason when a file or a directory cannot be written;
// entry 56 is the help's note on the exit status.
constexpr int MsgPoolSize = 57;
extern const char *const MsgPool[MsgPoolSize];

// The program's code prefix.
extern const char *const LBR;

// `text` with each %s or %d replaced by the next argument, in order.
std::string FormatText(const char *text, std::initializer_list<std::string> args);

// A numbered message: a header built once at construction and a body.
class OUT_MESSAGE {
public:
    OUT_MESSAGE(const char *kind, const char *prefix, unsigned code);
    OUT_MESSAGE(const char *file, const char *kind, const char *prefix, unsigned code);
    OUT_MESSAGE(const char *file, unsigned line, const char *kind, const char *prefix,
                unsigned code);

    // Writes the header and the body to standard output.
    void PrintMsg() const;
    const std::string &GetInfo() const { return Info; }
    const std::string &GetText() const { return Text; }

protected:
    void CreateInfo();

    std::string FileName; // empty when the message concerns no file
    unsigned Line = 0;
    const char *Kind;
    const char *Prefix;
    unsigned Code;
    std::string Info; // the header
    std::string Text; // the body
};

std::ostream &operator<<(std::ostream &out, const OUT_MESSAGE &message);

// A diagnostic of kvlib.
class LBR_MESSAGE : public OUT_MESSAGE {
public:
    LBR_MESSAGE(const char *kind, unsigned code);
    LBR_MESSAGE(const char *file, const char *kind, unsigned code);
    LBR_MESSAGE(const char *file, unsigned line, const char *kind, unsigned code);
};

struct LE_CANT_FIND_OUT_TIME : LBR_MESSAGE {
    explicit LE_CANT_FIND_OUT_TIME(const std::string &file);
};
struct LE_CANT_READ_PARAMETER : LBR_MESSAGE {
    explicit LE_CANT_READ_PARAMETER(int number);
};
struct LE_UNKNOWN_FLAG : LBR_MESSAGE {
    explicit LE_UNKNOWN_FLAG(const std::string &parameter);
};
struct LE_NOT_LIBRARY : LBR_MESSAGE {
    explicit LE_NOT_LIBRARY(const std::string &file);
    LE_NOT_LIBRARY(const std::string &file, const ELF_ERROR &error);
};
struct LE_REPLACE_FILE : LBR_MESSAGE {
    explicit LE_REPLACE_FILE(const std::string &file);
};
struct LE_NAME_CONFLICT : LBR_MESSAGE {
    LE_NAME_CONFLICT(const std::string &file, const std::string &symbol);
};
struct LE_NO_LIBRARY : LBR_MESSAGE {
    explicit LE_NO_LIBRARY(const std::string &library);
};
struct LE_CANT_DELETE_FILE : LBR_MESSAGE {
    explicit LE_CANT_DELETE_FILE(const std::string &file);
};
// A file that the system refuses to write, with its reason (strerror).
struct LE_CANT_WRITE_FILE : LBR_MESSAGE {
    LE_CANT_WRITE_FILE(const std::string &file, const std::string &reason);
};
struct LE_CANT_WRITE_DIRECTORY : LBR_MESSAGE {
    LE_CANT_WRITE_DIRECTORY(const std::string &directory, const std::string &reason);
};
struct LE_UNKNOWN_MODE : LBR_MESSAGE {
    explicit LE_UNKNOWN_MODE(unsigned mode);
};
struct LE_CANT_GENERATE_NAME : LBR_MESSAGE {
    LE_CANT_GENERATE_NAME();
};
