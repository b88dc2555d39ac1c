// Helpers of the kvdump tests.

#include "tools/dump/tests/DumpFixture.h"

#include "tools/objfile/ElfFile.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace dumptest {

std::string words(const std::vector<uint32_t> &values, unsigned encoding) {
    std::string bytes;
    for (uint32_t value : values)
        for (int i = 0; i < 4; ++i) {
            const int shift = encoding == ELFDATA2MSB ? 24 - 8 * i : 8 * i;
            bytes += static_cast<char>(value >> shift & 0xFF);
        }
    return bytes;
}

std::string half(uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string word(uint32_t value) { return words({value}); }

void patch(const std::string &path, size_t offset, const std::string &bytes) {
    std::string contents = readFile(path);
    if (offset + bytes.size() > contents.size())
        contents.resize(offset + bytes.size());
    contents.replace(offset, bytes.size(), bytes);
    writeFile(path, contents);
}

void writeImage(const std::string &path, const Image &image) {
    ELF elf(path.c_str(), ELF_CMD_WRITE);
    Elf32_Ehdr *ehdr = elf.NewEhdr(EM_KV_GEN1);
    ehdr->e_ident[EI_DATA] = image.encoding;
    ehdr->e_type = image.type;
    ehdr->e_entry = image.entry;
    if (!image.segments.empty()) {
        Elf32_Phdr *table = elf.NewPhdr(image.segments.size());
        for (size_t i = 0; i < image.segments.size(); ++i)
            table[i] = image.segments[i];
    }
    std::vector<ELF_SCN *> made;
    for (const Section &section : image.sections) {
        ELF_SCN *scn = elf.NewScn();
        Elf32_Shdr &shdr = scn->Shdr;
        shdr.sh_type = section.type;
        shdr.sh_addr = section.addr;
        shdr.sh_link = section.link;
        shdr.sh_info = section.info;
        shdr.sh_addralign = 4;
        const bool bits = section.type == SHT_PROGBITS || section.type == SHT_NOBITS;
        if (section.flags != ~0u)
            shdr.sh_flags = section.flags;
        else if (bits)
            shdr.sh_flags = Elf32_Word(ELF::sectionFlagsFromName(section.name.c_str()));
        ELF_DATA *data = scn->NewData();
        if (section.type == SHT_NOBITS) {
            data->Type = ELF_T_BYTE;
            data->Size = section.size;
            data->Align = 4;
        } else {
            data->Assign(section.bytes.data(), Elf32_Word(section.bytes.size()), section.kind,
                         section.kind == ELF_T_BYTE ? 4 : 8);
        }
        made.push_back(scn);
    }
    for (size_t i = 0; i < made.size(); ++i)
        if (!image.sections[i].name.empty())
            made[i]->AttachName(image.sections[i].name.c_str());
    elf.Update(ELF_CMD_WRITE);
}

void writeLibrary(const TempDir &dir, const std::string &name,
                  const std::vector<std::string> &members, std::time_t date) {
    // Members are named by the path they are opened with: open them from their directory.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.str());
    try {
        ELF_FILE library(name.c_str(), ELF_CMD_WRITE);
        library.NewLhdr();
        for (const std::string &member : members) {
            ELF image(member.c_str(), ELF_CMD_READ);
            library.AddElf(&image, date);
        }
        library.Update(ELF_CMD_WRITE);
    } catch (...) {
        std::filesystem::current_path(previous);
        throw;
    }
    std::filesystem::current_path(previous);
}

Result kvdump(const std::vector<std::string> &arguments) {
    const char *kit = std::getenv("KORVANE");
    if (!kit)
        throw std::runtime_error("KORVANE is not set");
    const std::string program = std::string(kit) + "/bin/kvdump";
    char outName[] = "/tmp/kvdump-out-XXXXXX";
    char errName[] = "/tmp/kvdump-err-XXXXXX";
    const int out = mkstemp(outName);
    const int err = mkstemp(errName);
    if (out < 0 || err < 0)
        throw std::runtime_error("cannot make output files");

    std::vector<char *> argv;
    argv.push_back(const_cast<char *>("kvdump"));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        dup2(out, 1);
        dup2(err, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(out);
    close(err);
    Result run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(outName);
    run.err = readFile(errName);
    std::remove(outName);
    std::remove(errName);
    return run;
}

std::string normal(const std::string &text, const TempDir &dir) {
    std::string result = text;
    for (size_t at = result.find(dir.str()); at != std::string::npos;
         at = result.find(dir.str(), at))
        result.replace(at, dir.str().size(), "$WORK");
    return result;
}

std::string hostCommand(const std::string &command) {
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen((command + " 2>/dev/null").c_str(), "r"),
                                                pclose);
    if (!pipe)
        return "";
    std::string output;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe.get()))
        output.append(buffer.data(), n);
    const int status = pclose(pipe.release());
    return status == 0 ? output : "";
}

} // namespace dumptest
