// kvlib's texts and numbered diagnostics.
#include "tools/objfile/kvlib/Messages.h"

#include <cstdio>
#include <iostream>

const char *const LBR = "LBR";

const char *const MsgPool[MsgPoolSize] = {
    "Can't read parameter-command.",                                                   // 0
    "Library name is not specified.",                                                  // 1
    "Can't read parameter number %d.",                                                 // 2
    "Unknown command \"%s\".",                                                         // 3
    "File \"%s\" is not a library.",                                                   // 4
    "File \"%s\" is not a library (\"%s\").",                                          // 5
    "File \"%s\" is already in library.",                                              // 6
    "Symbol \"%s\" (file \"%s\") is already in library.",                              // 7
    "Library \"%s\" not found.",                                                       // 8
    "Unknown working mode: %d.",                                                       // 9
    "Can't create temporary file name.",                                               // 10
    "NULL element in file list.",                                                      // 11
    "Error when obtaining file \"%s\" time, set current.",                             // 12
    "\nLibrarian * v1.06",                                                             // 13
    "\nWildcards aren't allowed with this command.",                                   // 14
    "\nWork complete.\n",                                                              // 15
    "\n\nUsage: ",                                                                     // 16
    "kvlib [command] [libname] [filelist]",                                            // 17
    "\n   command  - running mode",                                                    // 18
    "\n   libname  - library name",                                                    // 19
    "\n   filelist - object files list",                                               // 20
    "\nOptions list:",                                                                 // 21
    "\n   -h or -?   - short help (this one)",                                         // 22
    "\n   -l         - list library files",                                            // 23
    "\n   -c         - create library",                                                // 24
    "\n   -a         - add files into library",                                        // 25
    "\n   -d         - delete files from library",                                     // 26
    "\n   -e         - extract files from library",                                    // 27
    "\n   -r         - update files in library",                                       // 28
    "\nNotes:",                                                                        // 29
    "\n   1. Default running command is '-l'.",                                        // 30
    "\n   2. '-c' mode usage will delete old file with the same name.",                // 31
    "\n   3. In '-e' mode all files will be extracted if filelist is not specified .", // 32
    "\n   4. Extracting file deletes old one with the same name.",                     // 33
    "\n   5. In '-d' or '-r' mode it creates a temporary copy of library.\n",          // 34
    "\nCreating library...",                                                           // 35
    "\nNothing to add.",                                                               // 36
    "\nAdding into library: ",                                                         // 37
    " - invalid type, skipped.",                                                       // 38
    " - current file skipped.",                                                        // 39
    "\nLibrary (",                                                                     // 40
    ") content: ",                                                                     // 41
    "\nInternal Error.",                                                               // 42
    "\nExtracting files from ",                                                        // 43
    "\nError during extracting.",                                                      // 44
    "\nCan't find any files: \"",                                                      // 45
    "\n  Found: ",                                                                     // 46
    "\nInvalid parameter.",                                                            // 47
    "can't delete file \"%s\"",                                                        // 48
    "\n   -t         - get target machine from [libname]",                             // 49
    "\nTarget Machine: ",                                                              // 50
    "Unknown",                                                                         // 51
    "KV2103 or KV2104",                                                                // 52
    "KV2105",                                                                          // 53
    "Can't write file \"%s\": %s.",                                                    // 54
    "Can't write into directory \"%s\": %s.",                                          // 55
    "   6. Exit status: 0 when the work is complete (\"Work complete.\"), 1 when an\n"
    "      error ended the run or a file or name given was refused or not handled.\n", // 56
};

std::string FormatText(const char *text, std::initializer_list<std::string> args) {
    std::string result;
    auto next = args.begin();
    for (const char *p = text; *p; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next != args.end()) {
            result += *next++;
            ++p;
        } else {
            result += *p;
        }
    }
    return result;
}

OUT_MESSAGE::OUT_MESSAGE(const char *kind, const char *prefix, unsigned code)
    : OUT_MESSAGE(nullptr, 0, kind, prefix, code) {}

OUT_MESSAGE::OUT_MESSAGE(const char *file, const char *kind, const char *prefix, unsigned code)
    : OUT_MESSAGE(file, 0, kind, prefix, code) {}

OUT_MESSAGE::OUT_MESSAGE(const char *file, unsigned line, const char *kind, const char *prefix,
                         unsigned code)
    : FileName(file ? file : ""), Line(line), Kind(kind), Prefix(prefix), Code(code) {
    CreateInfo();
}

// "\n", then "\"file\"(line): " or "\"file\": " when there is a file, then "KIND LBRnnn: ".
void OUT_MESSAGE::CreateInfo() {
    Info = "\n";
    if (!FileName.empty()) {
        Info += "\"" + FileName + "\"";
        Info += Line ? "(" + std::to_string(Line) + "): " : std::string(": ");
    }
    char code[16];
    std::snprintf(code, sizeof code, "%03u", Code);
    Info += std::string(Kind) + " " + Prefix + code + ": ";
}

void OUT_MESSAGE::PrintMsg() const { std::cout << *this; }

std::ostream &operator<<(std::ostream &out, const OUT_MESSAGE &message) {
    out << message.GetInfo() << message.GetText();
    return out.flush();
}

LBR_MESSAGE::LBR_MESSAGE(const char *kind, unsigned code) : OUT_MESSAGE(kind, LBR, code) {}

LBR_MESSAGE::LBR_MESSAGE(const char *file, const char *kind, unsigned code)
    : OUT_MESSAGE(file, kind, LBR, code) {}

LBR_MESSAGE::LBR_MESSAGE(const char *file, unsigned line, const char *kind, unsigned code)
    : OUT_MESSAGE(file, line, kind, LBR, code) {}

LE_CANT_FIND_OUT_TIME::LE_CANT_FIND_OUT_TIME(const std::string &file) : LBR_MESSAGE("WARNING", 1) {
    Text = FormatText(MsgPool[12], {file});
}

LE_CANT_READ_PARAMETER::LE_CANT_READ_PARAMETER(int number) : LBR_MESSAGE("ERROR", 401) {
    Text = number == 1   ? MsgPool[0]
           : number == 2 ? MsgPool[1]
                         : FormatText(MsgPool[2], {std::to_string(number)});
}

LE_UNKNOWN_FLAG::LE_UNKNOWN_FLAG(const std::string &parameter) : LBR_MESSAGE("ERROR", 402) {
    Text = FormatText(MsgPool[3], {parameter});
}

LE_NOT_LIBRARY::LE_NOT_LIBRARY(const std::string &file) : LBR_MESSAGE("ERROR", 403) {
    Text = FormatText(MsgPool[4], {file});
}

LE_NOT_LIBRARY::LE_NOT_LIBRARY(const std::string &file, const ELF_ERROR &error)
    : LBR_MESSAGE("ERROR", 404) {
    Text = FormatText(MsgPool[5], {file, error.Message()});
}

LE_REPLACE_FILE::LE_REPLACE_FILE(const std::string &file) : LBR_MESSAGE("ERROR", 405) {
    Text = FormatText(MsgPool[6], {file});
}

LE_NAME_CONFLICT::LE_NAME_CONFLICT(const std::string &file, const std::string &symbol)
    : LBR_MESSAGE("ERROR", 406) {
    Text = FormatText(MsgPool[7], {symbol, file});
}

LE_NO_LIBRARY::LE_NO_LIBRARY(const std::string &library) : LBR_MESSAGE("ERROR", 407) {
    Text = FormatText(MsgPool[8], {library});
}

LE_CANT_DELETE_FILE::LE_CANT_DELETE_FILE(const std::string &file) : LBR_MESSAGE("ERROR", 408) {
    Text = FormatText(MsgPool[48], {file});
}

LE_CANT_WRITE_FILE::LE_CANT_WRITE_FILE(const std::string &file, const std::string &reason)
    : LBR_MESSAGE("ERROR", 409) {
    Text = FormatText(MsgPool[54], {file, reason});
}

LE_CANT_WRITE_DIRECTORY::LE_CANT_WRITE_DIRECTORY(const std::string &directory,
                                                 const std::string &reason)
    : LBR_MESSAGE("ERROR", 410) {
    Text = FormatText(MsgPool[55], {directory, reason});
}

LE_UNKNOWN_MODE::LE_UNKNOWN_MODE(unsigned mode) : LBR_MESSAGE("INTERNAL", 801) {
    Text = FormatText(MsgPool[9], {std::to_string(mode)});
}

LE_CANT_GENERATE_NAME::LE_CANT_GENERATE_NAME() : LBR_MESSAGE("INTERNAL", 802) {
    Text = MsgPool[10];
}
