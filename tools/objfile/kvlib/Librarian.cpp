// The librarian's command line and actions.
//
// Member names are the file names exactly as given (directory included) and are compared as
// they stand. A library is only ever changed by writing a complete new file that replaces it, so
// a failure part way leaves the old library as it was.
#include "tools/objfile/kvlib/Librarian.h"

#include "tools/objfile/ElfFile.h"
#include "tools/objfile/ReplaceFile.h"
#include "tools/outfile/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

void SplitName(const std::string &path, std::string &directory, std::string &base,
               std::string &extension) {
    size_t slash = path.find_last_of("/\\");
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    directory = path.substr(0, start);
    std::string rest = path.substr(start);
    size_t dot = rest.rfind('.');
    base = rest.substr(0, dot);
    extension = dot == std::string::npos ? "" : rest.substr(dot + 1);
}

int FileExist(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

time_t FileTime(const std::string &path) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    struct stat st;
    time_t result = fstat(fd, &st) == 0 ? st.st_mtime : 0;
    close(fd);
    return result;
}

namespace {

// A member's name as shown and extracted: base name, ".", extension, without the directory.
std::string DisplayName(const std::string &stored) {
    std::string directory, base, extension;
    SplitName(stored, directory, base, extension);
    return base + "." + extension;
}

// The names of the members (elements with a non-empty name) with their element indices.
std::vector<std::pair<uint32_t, std::string>> MemberNames(ELF_FILE &library) {
    std::vector<std::pair<uint32_t, std::string>> names;
    Elf32_MemHdr *table = library.GetMemHdr();
    int count = library.LibHdrSize();
    for (int i = 0; table && i < count; ++i)
        if (table[i].mh_namep && *table[i].mh_namep)
            names.emplace_back(uint32_t(i), table[i].mh_namep);
    return names;
}

} // namespace

void LIBRARIAN::Header() { Out << MsgPool[13]; }

void LIBRARIAN::Footer() {
    ReturnCode = 0;
    Out << MsgPool[15];
}

void LIBRARIAN::Help() {
    for (int i = 16; i <= 28; ++i)
        Out << MsgPool[i];
    Out << MsgPool[49];
    for (int i = 29; i <= 34; ++i)
        Out << MsgPool[i];
    Out << MsgPool[56];
}

int LIBRARIAN::GetParameter(std::string &parameter) {
    for (;;) {
        if (InResponse) {
            if (Response.GetWord(parameter))
                return 1;
            Response.Close();
            InResponse = false;
        }
        if (ArgIndex + 1 >= ArgCount) {
            parameter.clear();
            return 0;
        }
        std::string argument = Args[++ArgIndex];
        if (argument.empty() || argument[0] != '@') {
            parameter = argument;
            return 1;
        }
        if (argument == "@") {
            Out << MsgPool[47]; // the parameters after it are not taken
            Failed = true;
            parameter.clear();
            return 0;
        }
        // Words of a response file are never taken as response-file names: no nesting.
        ResponseName = argument.substr(1);
        InResponse = Response.Init(ResponseName) != 0;
    }
}

void LIBRARIAN::ReadParameters(int argc, char **argv) {
    ArgCount = argc;
    Args = argv;
    if (argc <= 1) {
        Mode = HELP;
        return;
    }
    std::string parameter;
    if (!GetParameter(parameter))
        throw LE_CANT_READ_PARAMETER(1);
    if (!parameter.empty() && parameter[0] == '-') {
        switch (parameter.size() > 1 ? parameter[1] : '\0') {
        case 'c':
            Mode = CREATE;
            break;
        case 'a':
            Mode = ADD;
            break;
        case 'l':
            Mode = LIST;
            break;
        case 'd':
            Mode = DELETE;
            break;
        case 'e':
            Mode = EXTRACT;
            break;
        case 'r':
            Mode = REPLACE;
            break;
        case 'h':
        case '?':
            Mode = HELP;
            break;
        case 't':
            Mode = TARGET;
            break;
        default:
            throw LE_UNKNOWN_FLAG(parameter);
        }
        if (!GetParameter(parameter)) {
            if (Mode != HELP)
                throw LE_CANT_READ_PARAMETER(2);
            return;
        }
    } else {
        Mode = LIST;
    }

    LibraryName = parameter;
    std::string directory, base, extension;
    SplitName(LibraryName, directory, base, extension);
    if (extension.empty())
        LibraryName += ".lib";

    while (GetParameter(parameter)) {
        if (Mode == HELP || Mode == TARGET)
            throw LE_UNKNOWN_MODE(Mode);
        if (Mode == CREATE || Mode == ADD || Mode == REPLACE)
            FindFiles(parameter);
        else if (parameter.find_first_of("*?") != std::string::npos) {
            Out << MsgPool[14];
            Failed = true;
        } else {
            // Kept in order and with repeats: extraction takes each name as it comes.
            FileSet.insert(parameter);
            Files.push_back(parameter);
        }
    }
}

void LIBRARIAN::FindFiles(const std::string &pattern) {
    glob_t found;
    int result = glob(pattern.c_str(), GLOB_MARK, nullptr, &found);
    if (result != 0 || found.gl_pathc == 0) {
        // A name that matches no file is not silently dropped, nor taken as done.
        Out << MsgPool[45] << pattern << "\"";
        Failed = true;
    } else {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            std::string name = found.gl_pathv[i];
            if (FileSet.insert(name).second)
                Files.push_back(name);
        }
    }
    globfree(&found);
}

void LIBRARIAN::Action() {
    if (Mode == HELP)
        return Help();
    // A library is written over a regular file or through a link to one, never over another
    // node (a device, a FIFO, a directory), which is refused before anything reads it.
    bool writes = Mode == CREATE || Mode == ADD || Mode == DELETE || Mode == REPLACE;
    if (writes && kvfile::replaceableBy(LibraryName) == kvfile::Replacement::Refuse)
        throw LE_CANT_WRITE_FILE(LibraryName, "not a regular file");
    LibraryExists = FileExist(LibraryName);
    if (LibraryExists) {
        try {
            ELF_FILE library(LibraryName.c_str(), ELF_CMD_READ);
            if (library.Kind() != 2)
                throw LE_NOT_LIBRARY(LibraryName);
        } catch (const ELF_ERROR &error) {
            if (Mode != CREATE)
                throw LE_NOT_LIBRARY(LibraryName, error);
        }
    }
    switch (Mode) {
    case CREATE:
        Create();
        Add();
        break;
    case ADD:
        Add();
        break;
    case LIST:
        List();
        break;
    case DELETE:
        Delete();
        break;
    case EXTRACT:
        Extract();
        break;
    case REPLACE:
        Replace();
        break;
    case TARGET:
        GetTargetMachine(true);
        break;
    default:
        throw LE_UNKNOWN_MODE(Mode);
    }
}

// The old file stays until the new library replaces it, so a create that fails leaves it whole.
void LIBRARIAN::Create() {
    std::string directory = DirectoryOf(ResolveLink(LibraryName));
    if (access(directory.c_str(), W_OK | X_OK) != 0) {
        int error = errno;
        if (LibraryExists)
            throw LE_CANT_DELETE_FILE(LibraryName);
        throw LE_CANT_WRITE_DIRECTORY(directory, std::strerror(error));
    }
    Out << MsgPool[35] << LibraryName;
    LibraryExists = false;
}

// A library is changed by writing a new file in its directory that replaces it: the library (when
// it is there) and the directory must be writable before anything is done.
void LIBRARIAN::CheckWritable() {
    std::string target = ResolveLink(LibraryName);
    if (LibraryExists && access(target.c_str(), W_OK) != 0)
        throw LE_CANT_WRITE_FILE(LibraryName, std::strerror(errno));
    std::string directory = DirectoryOf(target);
    if (access(directory.c_str(), W_OK | X_OK) != 0)
        throw LE_CANT_WRITE_DIRECTORY(directory, std::strerror(errno));
}

void LIBRARIAN::WriteLibrary(ELF_FILE &library) {
    try {
        library.Update(ELF_CMD_WRITE);
    } catch (const ELF_ERROR_TEMPNAME &) {
        throw LE_CANT_GENERATE_NAME();
    } catch (const ELF_ERROR_SYSTEM &error) {
        throw LE_CANT_WRITE_FILE(error.Path, error.Reason);
    }
}

LIBRARIAN::Reference LIBRARIAN::FirstMachine(ELF_FILE &library) {
    Reference reference;
    if (ELF *first = library.NextElf(nullptr)) {
        reference.Machine = first->GetEhdr()->e_machine;
        reference.Known = true;
    }
    return reference;
}

void LIBRARIAN::Add() {
    CheckWritable();
    std::unique_ptr<ELF_FILE> library;
    Reference reference;
    try {
        if (LibraryExists) {
            library = std::make_unique<ELF_FILE>(LibraryName.c_str(), ELF_CMD_RDWR);
            reference = FirstMachine(*library);
        } else {
            library = std::make_unique<ELF_FILE>(LibraryName.c_str(), ELF_CMD_WRITE);
            library->NewLhdr();
        }
    } catch (const ELF_ERROR &error) {
        throw LE_NOT_LIBRARY(LibraryName, error);
    }

    // A new library is always written, so that even one with no members is a valid library.
    if (Files.empty()) {
        Out << MsgPool[36];
        if (!LibraryExists)
            WriteLibrary(*library);
        return;
    }
    Out << MsgPool[37];
    int skipped = 0;
    if (AddFiles(*library, reference, skipped) > 0 || !LibraryExists)
        WriteLibrary(*library);
    // The library holds the files that could be added; a file refused is not a success.
    if (skipped > 0)
        Failed = true;
}

int LIBRARIAN::AddFiles(ELF_FILE &library, Reference &reference, int &skipped) {
    int added = 0;
    std::unordered_set<std::string> present;
    for (const auto &member : MemberNames(library))
        present.insert(member.second);
    for (const std::string &name : Files) {
        ++skipped; // until the file is in
        if (present.count(name)) {
            Out << LE_REPLACE_FILE(name);
            continue;
        }
        time_t date = FileTime(name);
        if (date == 0) {
            Out << LE_CANT_FIND_OUT_TIME(name);
            date = time(nullptr);
        }
        Out << "\n" << name;

        std::unique_ptr<ELF> object;
        try {
            object = std::make_unique<ELF>(name.c_str(), ELF_CMD_READ);
        } catch (const ELF_ERROR_TYPE &) {
            Out << MsgPool[38];
            continue;
        } catch (const ELF_ERROR &) {
            Out << MsgPool[39];
            continue;
        }
        try {
            unsigned short machine = object->GetEhdr()->e_machine;
            if (!reference.Known) {
                reference.Machine = machine;
                reference.Known = true;
            } else if (machine != reference.Machine) {
                Out << LibraryName;
                PrintTargetMachine(reference.Machine);
                Out << name;
                PrintTargetMachine(machine);
                Out << MsgPool[39];
                continue;
            }
            library.AddElf(object.get(), date);
            present.insert(name);
            ++added;
            --skipped;
        } catch (const ELF_ERROR_AMBIGUITY &conflict) {
            Out << " - " << LE_NAME_CONFLICT(name, conflict.SymbolName);
        } catch (const ELF_ERROR &) {
            Out << MsgPool[39];
        }
    }
    return added;
}

void LIBRARIAN::List() {
    if (!LibraryExists)
        throw LE_NO_LIBRARY(LibraryName);
    try {
        ELF_FILE library(LibraryName.c_str(), ELF_CMD_READ);
        Out << MsgPool[40] << LibraryName << MsgPool[41];
        Elf32_MemHdr *table = library.GetMemHdr();
        int number = 0;
        for (const auto &[index, name] : MemberNames(library)) {
            const Elf32_MemHdr &entry = table[index];
            time_t date = entry.mh_date;
            std::string when = std::ctime(&date);
            when.erase(when.find_last_not_of('\n') + 1);
            std::string shown = DisplayName(name);
            std::vector<char> line(shown.size() + when.size() + 64);
            std::snprintf(line.data(), line.size(), "%3d : %12s : %7d : %s", ++number,
                          shown.c_str(), int(entry.mh_size), when.c_str());
            Out << "\n" << line.data();
        }
    } catch (const ELF_ERROR &) {
        Out << MsgPool[42];
        Failed = true;
    }
}

std::unique_ptr<ELF_FILE> LIBRARIAN::KeptMembers() {
    std::unique_ptr<ELF_FILE> old;
    try {
        old = std::make_unique<ELF_FILE>(LibraryName.c_str(), ELF_CMD_READ);
    } catch (const ELF_ERROR_FILE &) {
        throw LE_NO_LIBRARY(LibraryName);
    }
    // The new library takes the old one's name only when it is written whole.
    auto fresh = std::make_unique<ELF_FILE>(LibraryName.c_str(), ELF_CMD_WRITE);
    fresh->NewLhdr();
    for (const auto &[index, name] : MemberNames(*old))
        if (FileSet.count(name) == 0)
            fresh->AddElf(old->GetElf(index), time(nullptr));
    return fresh;
}

void LIBRARIAN::Delete() {
    if (!LibraryExists)
        throw LE_NO_LIBRARY(LibraryName);
    CheckWritable();
    WriteLibrary(*KeptMembers());
}

void LIBRARIAN::Extract() {
    if (!LibraryExists)
        throw LE_NO_LIBRARY(LibraryName);
    try {
        ELF_FILE library(LibraryName.c_str(), ELF_CMD_READ);
        Out << MsgPool[43] << LibraryName;
        for (const auto &[index, name] : MemberNames(library)) {
            if (Files.empty())
                ExtractMember(library, index, name);
            for (const std::string &file : Files)
                if (Match(file, name, false))
                    ExtractMember(library, index, name);
        }
    } catch (const ELF_ERROR &) {
        Out << MsgPool[44];
        Failed = true;
    }
}

void LIBRARIAN::ExtractMember(ELF_FILE &library, uint32_t index, const std::string &name) {
    std::string target = DisplayName(name);
    // The name comes from the library file: it must name a file in this directory.
    if (target.empty() || target == "." || target == "..") {
        Out << "\n" << name << MsgPool[39];
        Failed = true;
        return;
    }
    Out << "\n" + name + " --> " + target; // one write per member
    try {
        library.ExtractToFile(library.GetElf(index), target.c_str());
    } catch (const ELF_ERROR_SYSTEM &error) {
        Out << LE_CANT_WRITE_FILE(target, error.Reason);
        Failed = true;
    } catch (const ELF_ERROR &) {
        Out << MsgPool[44];
        Failed = true;
    }
}

// The library changes once, as a whole: the kept members and the new files go into one new
// library, written only when every file could be added, so that no member is lost.
void LIBRARIAN::Replace() {
    if (!LibraryExists)
        throw LE_NO_LIBRARY(LibraryName);
    CheckWritable();
    std::unique_ptr<ELF_FILE> library = KeptMembers();
    Reference reference = FirstMachine(*library);
    if (Files.empty()) {
        Out << MsgPool[36];
    } else {
        Out << MsgPool[37];
        int skipped = 0;
        AddFiles(*library, reference, skipped);
        if (skipped > 0) {
            Failed = true;
            return;
        }
    }
    WriteLibrary(*library);
}

unsigned short LIBRARIAN::GetTargetMachine(bool print) {
    if (!LibraryExists)
        throw LE_NO_LIBRARY(LibraryName);
    unsigned short machine = 0;
    try {
        ELF_FILE library(LibraryName.c_str(), ELF_CMD_READ);
        if (ELF *first = library.NextElf(nullptr))
            machine = first->GetEhdr()->e_machine;
    } catch (const ELF_ERROR &) {
        Out << MsgPool[42];
        Failed = true;
        machine = 0;
    }
    if (print)
        PrintTargetMachine(machine);
    return machine;
}

void LIBRARIAN::PrintTargetMachine(unsigned short machine) {
    Out << MsgPool[50];
    Out << (machine == EM_KV_GEN1    ? MsgPool[52]
            : machine == EM_KV_CORE3 ? MsgPool[53]
                                     : MsgPool[51]);
    Out << "\n";
}

int LIBRARIAN::Match(const std::string &pattern, const std::string &member, bool directories) {
    std::string patternDirectory, patternBase, patternExtension;
    std::string memberDirectory, memberBase, memberExtension;
    SplitName(pattern, patternDirectory, patternBase, patternExtension);
    SplitName(member, memberDirectory, memberBase, memberExtension);
    return patternExtension == memberExtension && patternBase == memberBase &&
           (!directories || patternDirectory == memberDirectory);
}
