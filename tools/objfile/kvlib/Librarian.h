// The librarian: kvlib's command line, with response files and file-name patterns, and its seven
// actions over a library: create, add, list, delete, extract, replace and target machine.
//
// Every step reports through the output sink; a diagnostic that ends the run is thrown as an
// LBR_MESSAGE; a step that meets a failure it reports itself, or refuses a file or name it was
// given, sets Failed and goes on. The exit status is 0 exactly when the run reached its footer
// ("Work complete.").
#pragma once

#include "tools/objfile/kvlib/Output.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class ELF_FILE;

// Splits a file name into its directory (up to the last "/" or "\", included), its base name and
// its extension (after the last "." of the rest; empty without one).
void SplitName(const std::string &path, std::string &directory, std::string &base,
               std::string &extension);
// 1 when the file exists.
int FileExist(const std::string &path);
// The file's modification time, or 0 when it cannot be opened or its status read.
time_t FileTime(const std::string &path);

class LIBRARIAN {
public:
    // The modes, numbered as the commands select them.
    enum { CREATE = 1, ADD, LIST, DELETE, EXTRACT, REPLACE, HELP, TARGET };

    void Header();
    void ReadParameters(int argc, char **argv);
    void Action();
    void Footer();
    void Help();
    int RetCode() const { return ReturnCode; }

    int GetParameter(std::string &parameter);
    void FindFiles(const std::string &pattern);

    void Create();
    void Add();
    void List();
    void Delete();
    void Extract();
    void Replace();
    unsigned short GetTargetMachine(bool print);
    void PrintTargetMachine(unsigned short machine);
    // 1 when base names and extensions agree (and directories, when asked); case-sensitive.
    int Match(const std::string &pattern, const std::string &member, bool directories);

    LOCAL_OUT Out;
    std::vector<std::string> Files;
    std::unordered_set<std::string>
        FileSet; // the names in Files, for finding repeats and kept members
    unsigned Mode = 0;
    bool LibraryExists = false;
    std::string LibraryName;
    int ReturnCode = 1;
    // Set by a step that met a failure, or refused a file or name given, and went on or ended by
    // itself: the run then ends without the footer and with exit status 1.
    bool Failed = false;

private:
    // The reference machine of an add: the first member's, or none yet.
    struct Reference {
        bool Known = false;
        unsigned short Machine = 0;
    };
    static Reference FirstMachine(ELF_FILE &library);
    void CheckWritable();
    // Adds the files of `Files` to the library; the result is the number added, and `skipped`
    // counts those that were not.
    int AddFiles(ELF_FILE &library, Reference &reference, int &skipped);
    // A new library under the library's name holding the members that `Files` does not name.
    std::unique_ptr<ELF_FILE> KeptMembers();
    void ExtractMember(ELF_FILE &library, uint32_t index, const std::string &name);
    void WriteLibrary(ELF_FILE &library);

    int ArgCount = 0;
    char **Args = nullptr;
    int ArgIndex = 0;
    bool InResponse = false;
    std::string ResponseName;
    R_FILER Response;
};
