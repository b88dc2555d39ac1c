// The front end over the tree and over the file system.

#include "compiler/driver/FrontEndForFS.h"

#include "compiler/base/kernel/CurrentFileStack.h"
#include "compiler/persist/ModuleFile.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypesDescription.h"

#include <cstdio>
#include <iomanip>
#include <iostream>
#include <memory>

namespace QOR {

namespace {

using Entry = IRI::TypesDescriptionImpl::FundamentalEntry;

// The chip's fundamental types: sizes and alignments in chars, a char being one 32-bit word.
// std::nullptr_t (code 24) is laid out by the description like a data pointer.
const struct {
    // The row's position is its type code, so a row added or moved renumbers those after it. The
    // bits are value bits, not storage: short has 16 but fills one 32-bit char.
    const char *name;
    int32_t size, alignment, bits;
} fundamentalTypes[IRI::TPCODE_COUNT - 1] = {
    {"none", 0, 0, 0},
    {"void", 0, 0, 0},
    {"char", 1, 1, 8},
    {"signed char", 1, 1, 8},
    {"unsigned char", 1, 1, 8},
    {"short", 1, 1, 16},
    {"unsigned short", 1, 1, 16},
    {"int", 1, 1, 32},
    {"unsigned int", 1, 1, 32},
    {"long", 2, 2, 64},
    {"unsigned long", 2, 2, 64},
    {"long long", 2, 2, 64},
    {"unsigned long long", 2, 2, 64},
    {"bool", 1, 1, 32},
    {"wchar_t", 1, 1, 16},
    {"char16_t", 1, 1, 16},
    {"char32_t", 1, 1, 32},
    {"float", 1, 1, 32},
    {"double", 2, 2, 64},
    {"long double", 2, 2, 64},
    {"Bit", 1, 1, 1},
    {"_Complex float", 8, 4, 32},
    {"_Complex double", 16, 4, 64},
    {"_Complex long double", 16, 4, 64},
};

} // namespace

// The entries and the holder are locals, so the new description may read them only while it is
// constructed.
IRI::TypesDescriptionImpl *makeDefaultTypes() {
    Entry entries[IRI::TPCODE_COUNT];
    for (int code = 0; code < IRI::TPCODE_COUNT - 1; ++code) {
        const auto &row = fundamentalTypes[code];
        entries[code] = {{row.size, row.alignment, row.bits}, const_cast<char *>(row.name)};
    }
    entries[IRI::TP_NULLPTR] = {{1, 1, 32}, const_cast<char *>("std::nullptr_t")};
    IRI::TypesDescriptionImpl::DataHolder data{};
    data.numFundTypes = IRI::TPCODE_COUNT;
    data.entries = entries;
    data.charUnder = IRI::TP_SCHAR;
    data.wcharTUnder = IRI::TP_INT;
    data.char16TUnder = IRI::TP_UINT;
    data.char32TUnder = IRI::TP_UINT;
    data.boolUnder = IRI::TP_UINT;
    data.varPointer = {1, 1};
    data.funPointer = {1, 1};
    data.memberVarPointer = {1, 1};
    data.memberFunPointer = {3, 1};
    // This is the storage unit that the sizes count, not the 8 value bits of the char row: long
    // takes 2 * 32 = 64 bits.
    data.charBit = 32;
    data.closure = {0, 0};
    return new IRI::TypesDescriptionImpl(&data);
}

std::string FrontEndWithTTT::cutExtension(const std::string &name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FrontEndWithTTT::moduleName(const std::string &sourceFileName) {
    size_t slash = sourceFileName.find_last_of("/\\");
    std::string base =
        slash == std::string::npos ? sourceFileName : sourceFileName.substr(slash + 1);
    // The directories go first because cutExtension looks at the whole string: "lib.d/main" ends
    // as "main", while cutting first would leave "lib".
    return cutExtension(base);
}

// determineDialect keeps its first answer, so this call, made before the kernel's compile, already
// settles the dialect that compile writes into the tree. A description already in the tree is left
// as it is.
void FrontEndWithTTT::setTypesTable(IRI::TTT *tree, const FEC::Options *options) {
    if (tree->getTypesDescription() != nullptr)
        return;
    std::unique_ptr<IRI::TypesDescriptionImpl> types(makeDefaultTypes());
    if (determineDialect(options) != 3)
        types->correctionForC();
    tree->setTypesDescription(types.release(), 0);
}

// The module stays the caller's: it is attached only for the writing and detached before the file
// object is destroyed, after a save and after an OFileErr alike.
void FrontEndWithTTT::store(TUF::Module *module, const char *fileName) {
    std::unique_ptr<OFILE::OUFile> file(
        new OFILE::OUFile(fileName, OFILE::OUFile::createNew, nullptr, nullptr));
    file->attach(module, true);
    try {
        file->commit(false, false);
        file->save(nullptr);
    } catch (const OFILE::OFileErr &error) {
        file->detach(module, true);
        throw OFILE::OFileErr(error);
    }
    file->detach(module, true);
}

int FrontEndWithTTT::doCompile(const Options *options, const char *sourceFileName) {
    auto *tree = new IRI::TTT();
    IRI::LockCurrentTTT lock(tree);
    setTypesTable(tree, options);
    int result = FEC::FrontEnd::compile(options, tree, sourceFileName);
    // Only the low byte is tested: 0x0201 has severity 1, a warning, and is still stored if the
    // options ask for it, while severity 2 or 3 discards the tree.
    if (hasErrors(result)) {
        delete tree;
    } else if (options->doCompile() && options->storeOutput()) {
        std::unique_ptr<TUF::Module> module(new TUF::Module(tree, options->moduleType()));
        module->addLabel(new TUF::ToolLabel(2, 0x10000, "", static_cast<uint32_t>(result)));
        module->setName(
            moduleName(sourceFileName != nullptr ? sourceFileName : options->sourceFilename())
                .c_str());
        store(module.get(), options->outputFilename().c_str());
    }
    return options->errorLevel() ? getShortResult(result) : getFullResult(result);
}

namespace {

// A fatal message without a position, through the kernel's message handling.
void reportFatal(int32_t code, const char *format, ...) {
    va_list args;
    va_start(args, format);
    FEC::FrontEnd::compiler->handleMessage(SHL::mtFatal, code, nullptr, 0, 0, format, args);
    va_end(args);
}

} // namespace

int FrontEndWithTTT::compile(const Options *options, const char *sourceFileName) {
    try {
        return doCompile(options, sourceFileName);
    } catch (const IRI::Fatal &fatal) {
        reportFatal(fatal.GetCode(), "cannot open output file '%s'",
                    fatal.GetText() != nullptr ? fatal.GetText() : "");
        // The code goes above the severity byte: code 5 gives 5 * 256 + 3 = 1283, from which
        // getShortResult takes 3 again.
        return options->errorLevel() ? fatalError : fatal.GetCode() * 256 + fatalError;
    } catch (const OFILE::OFileErr &error) {
        reportFatal(-1, "cannot save output file '%s'", error.why());
        // hasErrors also holds for this value, because its low byte is 255. errorLevel does not
        // change it.
        return -1;
    }
}

void FrontEndForFS::Options::addToIncludesAtBegin(const std::string &file) {
    includesAtBegin_ = addToSemicolonList(includesAtBegin_, file, false);
}

void FrontEndForFS::Options::addToIncludesAtEnd(const std::string &file) {
    includesAtEnd_ = addToSemicolonList(includesAtEnd_, file, false);
}

void FrontEndForFS::Options::addToSystemPaths(const std::string &path) {
    systemPaths_ = addToSemicolonList(systemPaths_, path, false);
}

void FrontEndForFS::Options::addToUserPaths(const std::string &path) {
    // True puts the new path before those already in the list: after "a" and then "b", "b" is
    // searched first. The three other lists pass false.
    userPaths_ = addToSemicolonList(userPaths_, path, true);
}

// ownsSink_ is decided from the parameter before the body replaces sink_, so the destructor can
// tell the two cases apart. A given sink is only stored here, not called.
FrontEndForFS::FrontEndForFS(SHL::ReportMessage *sink, const Options *options,
                             std::ostream *listing)
    : options_(options), listing_(listing), sink_(sink), ownsSink_(sink == nullptr) {
    if (ownsSink_)
        sink_ = new SHL::DefaultReportMessage(std::cerr, std::cout);
}

FrontEndForFS::~FrontEndForFS() {
    // A sink this object does not own may already be gone (the application's sink is destroyed
    // before the front end), so only an owned sink is touched.
    if (ownsSink_)
        delete sink_;
    delete translator_;
}

int FrontEndForFS::compile(const Options *options, IRI::TTT *tree) {
    if (options != nullptr)
        options_ = options;
    if (sink_->getTranslator() == nullptr) {
        translator_ = new SHL::DefaultMessageTranslator(options_->messagesLanguage());
        sink_->setTranslator(translator_);
    }
    // Without a tree, the layer below makes one and turns tree and file errors into results. With
    // one, nothing is stored here and exceptions pass to the caller.
    if (tree == nullptr)
        return FrontEndWithTTT::compile(options_, nullptr);
    // The given tree must already be the current one, because openMainSource takes the file names
    // from get_ttt(); KVCppStarterApp::run sees to that with set_ttt.
    setTypesTable(tree, options_);
    return FEC::FrontEnd::compile(options_, tree, nullptr);
}

void FrontEndForFS::setListing(std::ostream *listing) {
    listing_ = listing;
    // The widths match handleCurrentLine: "source" right-aligned in 11 starts after five blanks,
    // where each line's text starts too. A null stream switches the listing off.
    if (listing_ != nullptr)
        *listing_ << std::setw(5) << "stmt" << std::setw(4) << "lvl" << std::setw(11) << "source"
                  << "\n\n";
}

void FrontEndForFS::handleOpenModule(const char *fileName, int32_t moduleType) {
    switch (moduleType) {
    case mainModule:
        openMainSource(fileName, options_);
        break;
    case systemHeader:
        openSystemHeader(fileName, options_);
        break;
    case userHeader:
        openUserHeader(fileName, options_);
        break;
    default:
        break;
    }
}

// The stack is owned through the global fileStack until handleCloseModule deletes it. An earlier
// stack must be closed first, since the pointer is simply overwritten.
void FrontEndForFS::openMainSource(const char *fileName, const Options *options) {
    auto *stack =
        new FEC::FrontEndFileStack(fileName, *IRI::TTT::get_ttt()->getFileNames(),
                                   options->includesAtBegin(), options->includesAtEnd(),
                                   FST::IncludeSearch{options->userPaths(), options->systemPaths(),
                                                      options->ignoreStandardPlaces()});
    FEC::fileStack = stack;
    stack->setSystemPaths(options->systemPaths());
    stack->setUserPaths(options->userPaths());
    stack->setProcessSystemPathsFlag(options->ignoreStandardPlaces());
}

void FrontEndForFS::openSystemHeader(const char *fileName, const Options *) {
    FEC::fileStack->includeSystemFile(fileName);
}

void FrontEndForFS::openUserHeader(const char *fileName, const Options *) {
    FEC::fileStack->includeUserFile(fileName);
}

void FrontEndForFS::handleCloseModule() {
    FEC::fileStack->decludeFile();
    // The size falls below zero once the main source itself is closed, not when a header returns
    // to it. The pointer is then cleared so that handleFindModule sees that no source is open.
    if (FEC::fileStack->size() < 0) {
        delete FEC::fileStack;
        FEC::fileStack = nullptr;
    }
}

std::string FrontEndForFS::handleFindModule(const char *fileName, int32_t moduleType) {
    if (FEC::fileStack == nullptr)
        return "";
    if (moduleType == systemHeader)
        return FEC::fileStack->findSystemFile(fileName);
    if (moduleType == userHeader)
        return FEC::fileStack->findUserFile(fileName);
    return "";
}

void FrontEndForFS::handleMessage(SHL::MessageType type, int32_t code, const char *file,
                                  int32_t line, int32_t col, const char *format, va_list args) {
    // Counted before the sink runs, so the statistic holds even if report throws. Other types are
    // reported but not counted.
    if (type == SHL::mtWarning)
        ++statistic_.warnings;
    else if (type == SHL::mtError)
        ++statistic_.errors;
    else if (type == SHL::mtFatal)
        ++statistic_.fatals;
    sink_->report(type, code, file, line, col, format, args);
}

void FrontEndForFS::handleCurrentLine() {
    FEC::FrontEnd::handleCurrentLine();
    if (listing_ == nullptr || currLineBuf == nullptr)
        return;
    *listing_ << std::setw(5) << currentLine << std::setw(4) << currentLevel + 1 << "     "
              << currLineBuf << '\n';
}

void FrontEndForFS::translateMessage(char *, unsigned) {}

void FrontEndForFS::displayMessage(SHL::MessageType type, const char *text) {
    if (type == SHL::mtWarning)
        std::cout << text << std::endl;
    else if (type == SHL::mtError || type == SHL::mtFatal)
        std::cerr << text << std::endl;
}

// Bypasses the sink and the statistic: the text goes straight to standard error, whatever the
// type. The kernel's reportMessage with a position is a separate function, hidden by this name.
void FrontEndForFS::reportMessage(SHL::MessageType, const char *format, va_list args) {
    std::vfprintf(stderr, format, args);
    std::fflush(stderr);
}

} // namespace QOR
