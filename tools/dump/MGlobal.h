// kvdump's settings and name tables.
//
// The settings are set by the command line and read by every printer; `AddrWord` and `kv2105`
// are set again for each image, `link` is reset for each file named on the command line (a
// relocation section without a symbol table clears it for the rest of its file), and the DWARF
// reader state lives for one image. The name functions give the empty text for a value that
// has no name, so a listing never indexes a table with a value taken from a file.

#pragma once

#include <cstdint>

class Dwarf_Debug;

struct MGlobal {
    // Sets every setting to its default; each command line starts from them.
    static void reset();

    static int headshow;      // separator and name line before each file and library
    static int dumpshow;      // each section's contents
    static int link;          // section, symbol and string-table links as names
    static int linkOption;    // `link` as the command line left it, restored for each file
    static int fileshow;      // the members of a library
    static int DwarfDump;     // decode DWARF sections; 0 lists them as hexadecimal
    static int ForceAddrWord; // address unit: 0 by file type, 1 bytes, 2 words
    static int AddrWord;      // current address unit: non-zero words, 0 bytes
    static int kv2105;        // generation flag handed to the decoder
    static int mode;          // 1: decode one value instead of printing files
    static unsigned long long toDecode;
    static Dwarf_Debug *Dwarf; // the DWARF reader of the image being printed
    static int DwarfBad;       // building the reader for this image has failed

    struct Ehdr {
        static int show;
        static const char *Class(unsigned value);   // e_ident byte 4
        static const char *Data(unsigned value);    // e_ident byte 5
        static const char *Version(unsigned value); // e_ident byte 6 and e_version
        static const char *Type(uint16_t value);
        static const char *Machine(uint16_t value);
    };
    struct Phdr {
        static int show;
        static const char *Type(uint32_t value);
    };
    struct Shdr {
        static int show;
        static const char *Type(uint32_t value); // null from 12 on
        static const char *const FlagWrite;
        static const char *const FlagAlloc;
        static const char *const FlagExec;
    };
    struct Rel {
        static const char *Type(uint32_t value);
    };
    struct Sym {
        static const char *Bind(unsigned value);
        static const char *Type(unsigned value);
    };
};
