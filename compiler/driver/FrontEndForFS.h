// The front end over the tree and over the file system.
//
// FrontEndWithTTT gives the kernel a tree: it installs the chip's fundamental types in a tree
// and stores a finished tree as a module file. FrontEndForFS binds the kernel's hooks to the
// include-file stack, to a message sink and to an optional listing file: it opens the main
// source and the headers, counts the messages and writes the listing.

#pragma once

#include "compiler/base/kernel/Options.h"
#include "compiler/base/shell/MessageTranslator.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/driver/FrontEnd.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace QOR::IRI {
class TTT;
class TypesDescriptionImpl;
} // namespace QOR::IRI
namespace QOR::TUF {
class Module;
}

namespace QOR {

// The chip's fundamental types as kvcpp installs them: sizes and alignments in chars, a char
// being one 32-bit word. The caller owns the new description.
IRI::TypesDescriptionImpl *makeDefaultTypes();

class FrontEndWithTTT : public FEC::FrontEnd {
public:
    class Options : public FEC::Options {
    public:
        int32_t moduleType() const { return moduleType_; }
        Options &setModuleType(int32_t type) { return moduleType_ = type, *this; }

    private:
        int32_t moduleType_ = 0; // 0 ordinary module, 1 library module
    };

    // Installs the default description of the fundamental types for kernel 0 when the tree has
    // none yet; C and C99 represent bool as int.
    void setTypesTable(IRI::TTT *tree, const FEC::Options *options);

    // Writes a module to a new module file; OFILE::OFileErr goes on to the caller.
    static void store(TUF::Module *module, const char *fileName);

    // Compiles into a tree of this layer's own and stores it as a module file when the options
    // ask for it; answers the result word (its severity alone with -q).
    int doCompile(const Options *options, const char *sourceFileName);
    int compile(const Options *options, const char *sourceFileName);

    // The module name of a source: the file name without its directories (a "/" or a "\" ends
    // a directory) and without what follows its last ".".
    static std::string moduleName(const std::string &sourceFileName);
    // The name cut at its last "." (the whole name when it has none).
    static std::string cutExtension(const std::string &name);
};

class FrontEndForFS : public FrontEndWithTTT {
public:
    class Options : public FrontEndWithTTT::Options {
    public:
        // Lists separated by ";".
        const std::string &includesAtBegin() const { return includesAtBegin_; }
        const std::string &includesAtEnd() const { return includesAtEnd_; }
        const std::string &systemPaths() const { return systemPaths_; }
        const std::string &userPaths() const { return userPaths_; }
        void addToIncludesAtBegin(const std::string &file);
        void addToIncludesAtEnd(const std::string &file);
        void addToSystemPaths(const std::string &path);
        // In front: the path given last is searched first.
        void addToUserPaths(const std::string &path);

    private:
        std::string includesAtBegin_;
        std::string includesAtEnd_;
        std::string systemPaths_;
        std::string userPaths_;
    };

    struct Statistic {
        int32_t warnings = 0;
        int32_t errors = 0;
        int32_t fatals = 0;
    };

    // Without a sink, one over standard error and standard output is created and owned.
    FrontEndForFS(SHL::ReportMessage *sink, const Options *options, std::ostream *listing);
    ~FrontEndForFS() override;

    // Compiles into the given tree (kvcpp's path) or, without one, into a tree of its own.
    int compile(const Options *options, IRI::TTT *tree);

    void setOptions(const Options *options) { options_ = options; }
    const Options *options() const { return options_; }
    // Stores the listing stream and writes its column header.
    void setListing(std::ostream *listing);
    const Statistic &statistic() const { return statistic_; }

    void handleOpenModule(const char *fileName, int32_t moduleType) override;
    void handleCloseModule() override;
    std::string handleFindModule(const char *fileName, int32_t moduleType) override;
    void handleMessage(SHL::MessageType type, int32_t code, const char *file, int32_t line,
                       int32_t col, const char *format, va_list args) override;
    void handleCurrentLine() override;
    virtual void translateMessage(char *text, unsigned length);
    virtual void displayMessage(SHL::MessageType type, const char *text);

    void openMainSource(const char *fileName, const Options *options);
    void openSystemHeader(const char *fileName, const Options *options);
    void openUserHeader(const char *fileName, const Options *options);

    static void reportMessage(SHL::MessageType type, const char *format, va_list args);

private:
    const Options *options_;
    std::ostream *listing_;
    SHL::ReportMessage *sink_;
    bool ownsSink_;
    SHL::DefaultMessageTranslator *translator_ = nullptr;
    Statistic statistic_;
};

} // namespace QOR
