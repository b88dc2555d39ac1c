// The command-line application of the front end.

#include "compiler/driver/FeStarterApp.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace QOR {

namespace {

// Every front-end option is compatible with every other and carries bit 28.
constexpr uint32_t kFrontEndOption = 0x10000000;
constexpr uint32_t kAll = ~0u;
constexpr uint32_t kRequired = kFrontEndOption | SHL::CommandLineParser::argumentFlag;
constexpr uint32_t kOptional = kFrontEndOption | SHL::CommandLineParser::optionalArgumentFlag;
constexpr uint32_t kNone = kFrontEndOption;

int32_t decimal(const std::string &text) { return static_cast<int32_t>(std::atol(text.c_str())); }

constexpr const char *kHelpLines[] = {
    "-S<src_file> : process source file 'src_file'",
    "-O[out_file] : set output file name to 'out_file'",
    "-Ia<file>    : include 'file' after end of source",
    "-Ib<file>    : include 'file' before end of source",
    "-I<ipath>    : search the path 'ipath' when looking for #include files",
    "-A<opt_file> : include the options from the file 'opt_file' in the command line",
    "-Dname[=text]: #define preprocessor macro 'name' to the value 'text'",
    "-Uname       : #undef preprocessor macro 'name'",
    "-u           : #undef all preprocessor macro",
    "-p           : run the preprocessor only, instead of a full compilation",
    "-c           : include source comments in the preprocessor output",
    "-pl          : generate #line directives in the preprocessor output",
    "-C<codepage> : treat source file code page as 'codepage'",
    "-E<max_err>  : end compilation when error count reaches 'max_err'",
    "-W<max_warn> : end compilation when warning count reaches 'max_warn'",
    "-wd<warn_num>: supress warning 'warn_num'",
    "-w           : supress all warnings",
    "-M<codepage> : generate messages using 'codepage' code page",
    "-q           : complex error level codes",
    "-l           : create library IR module",
    "-Tc          : compile as C source code",
    "-Tc99        : compile as C99 source code ",
    "-Tp          : compile as C++ source code",
    "-Tp98        : compile as C++ source code (1998-2003 standard mode)",
    "-?           : display list of compiler options with descriptions",
};

} // namespace

const char FeStarterApp::optSource[] = "S";
const char FeStarterApp::optOutput[] = "O";
const char FeStarterApp::optListing[] = "L";
const char FeStarterApp::optIncludePath[] = "I";
const char FeStarterApp::optIncludeFileBefore[] = "Ib";
const char FeStarterApp::optIncludeFileAfter[] = "Ia";
const char FeStarterApp::optPreprocessOnly[] = "p";
const char FeStarterApp::optKeepComments[] = "c";
const char FeStarterApp::optLineNumbers[] = "pl";
const char FeStarterApp::optSourceCharSet[] = "C";
const char FeStarterApp::optMaxErrors[] = "E";
const char FeStarterApp::optMaxWarns[] = "W";
const char FeStarterApp::optSuppressWarns[] = "w";
const char FeStarterApp::optMessagesCharSet[] = "M";
const char FeStarterApp::optTrivialErrorCodes[] = "q";
const char FeStarterApp::optOldStatics[] = "s";
const char FeStarterApp::optOldStyle[] = "Xo";
const char FeStarterApp::optHelp[] = "?";
const char FeStarterApp::optUseOptionsFile[] = "A";
const char FeStarterApp::optDefine[] = "D";
const char FeStarterApp::optUndefine[] = "U";
const char FeStarterApp::optLibrary[] = "l";
const char FeStarterApp::optUndefineAll[] = "u";
const char FeStarterApp::optDialectC[] = "Tc";
const char FeStarterApp::optDialectC99[] = "Tc99";
const char FeStarterApp::optDialectCpp[] = "Tp";
const char FeStarterApp::optDialectCpp98[] = "Tp98";
const char FeStarterApp::optCompatLevelANSI[] = "ta";
const char FeStarterApp::optCompatLevelPN[] = "ti";
const char FeStarterApp::optSpecificWarning[] = "wd";

const SHL::Parameter FeStarterApp::opts[] = {
    {optSource, kRequired, kAll, "source-file", "process <source-file>"},
    {optOutput, kOptional, kAll, "output-file", "set output file name"},
    {optListing, kOptional, kAll, "listing-file", "set listing file name"},
    {optIncludePath, kRequired, kAll, "include-path",
     "search the path <include-path> when looking for #include files"},
    {optLibrary, kNone, kAll, nullptr, "create library module"},
    {optPreprocessOnly, kNone, kAll, nullptr,
     "run the preprocessor only, instead of a full compilation"},
    {optKeepComments, kNone, kAll, nullptr, "include source comments in the preprocessor output"},
    {optLineNumbers, kNone, kAll, nullptr, "generate #line directives in the preprocessor output"},
    {optSourceCharSet, kRequired, kAll, "codepage", "treat source file code page as <codepage>"},
    {optMaxErrors, kRequired, kAll, "number", "end compilation when error count reaches <number>"},
    {optMaxWarns, kRequired, kAll, "number", "end compilation when warning count reaches <number>"},
    {optSuppressWarns, kNone, kAll, nullptr, "supress all warnings"},
    {optMessagesCharSet, kRequired, kAll, "codepage",
     "generate messages using <codepage> code page"},
    {optIncludeFileBefore, kRequired, kAll, "file", "include <file> before start of source"},
    {optIncludeFileAfter, kRequired, kAll, "file", "include <file> after end of source"},
    {optUseOptionsFile, kRequired, kAll, "file", "use <file> as options source"},
    {optDefine, kRequired, kAll, "macro[=value]", "define <macro> with optional <value>"},
    {optUndefine, kRequired, kAll, "macro", "undefine specified command line <macro>"},
    {optUndefineAll, kNone, kAll, nullptr, "undefine all command line macros"},
    {optTrivialErrorCodes, kNone, kAll, nullptr, "produce trivial error level codes"},
    {optOldStatics, kNone, kAll, nullptr, "warn about old-style static object definitions"},
    {optOldStyle, kNone, kAll, nullptr, "support old-style C rules"},
    {optHelp, kNone, kAll, nullptr, "display list of compiler options with descriptions"},
    {optDialectC, kNone, kAll, nullptr, "treat as C"},
    {optDialectC99, kNone, kAll, nullptr, "treat as C99"},
    {optDialectCpp, kNone, kAll, nullptr, "treat as C++"},
    {optDialectCpp98, kNone, kAll, nullptr, "treat as C++, compatible with 1998-2003 standard"},
    {optCompatLevelANSI, kNone, kAll, nullptr, "strict accordance to standard"},
    {optCompatLevelPN, kNone, kAll, nullptr, "Pelorin dialect"},
    {optSpecificWarning, kRequired, kAll, "NNNNN", "supress specific warning"},
    {nullptr, 0, 0, nullptr, nullptr},
};

FeStarterApp::FeStarterApp(SHL::ReportMessage *sink, const std::string &includePathVariable)
    : MscStyleParser(opts, 0), frontEnd_(sink, nullptr, nullptr),
      includePathVariable_(includePathVariable) {
    options_.setModuleType(0);
    options_.defines().emplace("__KV__", std::make_pair(std::string("1"), true));
    options_.defines().emplace("__KV2103__", std::make_pair(std::string("1"), true));
    options_.setSkipAsmComments(false);
}

FeStarterApp::~FeStarterApp() = default;

bool FeStarterApp::parse(int argc, char **argv) {
    if (argc == 1) {
        mode_ = helpMode;
        return true;
    }
    options_.setStoreOutput(false);
    return MscStyleParser::parse(argc, argv);
}

bool FeStarterApp::handleOption(const SHL::Parameter *option, const std::string &argument) {
    const char *name = option->name;
    if (name == optSource) {
        options_.setSourceFilename(argument);
    } else if (name == optOutput) {
        options_.setStoreOutput(true);
        options_.setOutputFilename(argument);
    } else if (name == optListing) {
        listingRequested_ = true;
        listingFileName_ = argument;
    } else if (name == optIncludePath) {
        options_.addToUserPaths(argument);
    } else if (name == optLibrary) {
        options_.setModuleType(1);
    } else if (name == optPreprocessOnly) {
        options_.setDoCompile(false).setDoPreprocess(true);
    } else if (name == optKeepComments) {
        options_.setKeepComments(true);
    } else if (name == optLineNumbers) {
        options_.setGenLineNumbers(true).setDoCompile(false).setDoPreprocess(true);
    } else if (name == optSourceCharSet) {
        options_.setSourceLanguage(argument);
    } else if (name == optMaxErrors) {
        options_.setMaxNumberOfErrors(decimal(argument));
    } else if (name == optMaxWarns) {
        options_.setMaxNumberOfWarnings(decimal(argument));
    } else if (name == optSuppressWarns) {
        options_.setWarnings(false);
    } else if (name == optMessagesCharSet) {
        options_.setMessagesLanguage(argument);
    } else if (name == optIncludeFileBefore) {
        options_.addToIncludesAtBegin(argument);
    } else if (name == optIncludeFileAfter) {
        options_.addToIncludesAtEnd(argument);
    } else if (name == optUseOptionsFile) {
        return appendFileToCommandLine(argument);
    } else if (name == optDefine) {
        size_t at = argument.find('=');
        if (at == std::string::npos)
            at = argument.find('#');
        std::string macro = strip(argument.substr(0, at));
        std::string value =
            at == std::string::npos ? std::string() : strip(argument.substr(at + 1));
        options_.defines().emplace(macro, std::make_pair(value, false));
    } else if (name == optUndefine) {
        options_.undefs().insert(argument);
    } else if (name == optUndefineAll) {
        options_.setUndefAll(true);
    } else if (name == optTrivialErrorCodes) {
        options_.setErrorLevel(true);
    } else if (name == optOldStatics) {
        options_.setWarnOldStatics(true);
    } else if (name == optOldStyle) {
        options_.setOldStyle(true);
    } else if (name == optHelp) {
        mode_ = helpMode;
    } else if (name == optDialectC) {
        options_.setDialect(1);
    } else if (name == optDialectC99) {
        options_.setDialect(2);
    } else if (name == optDialectCpp) {
        options_.setDialect(3);
    } else if (name == optDialectCpp98) {
        options_.setDialect(3).setOldStandard(true);
    } else if (name == optCompatLevelANSI) {
        options_.setCompatLevel(1);
    } else if (name == optCompatLevelPN) {
        options_.setCompatLevel(2);
    } else if (name == optSpecificWarning) {
        options_.setQuiets(decimal(argument), true);
    }
    return true;
}

bool FeStarterApp::handleArgument(const SHL::Parameter *, const std::string &word) {
    if (options_.sourceFilename().empty())
        options_.setSourceFilename(word);
    return false;
}

bool FeStarterApp::handleEndOfParsing() {
    const std::string stem = FrontEndWithTTT::cutExtension(options_.sourceFilename());
    if (options_.outputFilename().empty())
        options_.setOutputFilename(stem + (options_.preprocessOnly() ? ".i" : ".ir"));
    if (listingRequested_) {
        if (listingFileName_.empty())
            listingFileName_ = stem + ".lst";
        listing_ =
            std::make_unique<std::ofstream>(listingFileName_, std::ios::out | std::ios::trunc);
        // A listing that cannot be written is not worth stopping the compilation for.
        if (!*listing_) {
            reportRunMessage(SHL::mtWarning, 0, "Cannot open listing file '%s'",
                             listingFileName_.c_str());
            listing_.reset();
        }
    }
    if (!includePathVariable_.empty()) {
        if (const char *value = std::getenv(includePathVariable_.c_str()))
            options_.addToSystemPaths(value);
    }
    makeListingHeader();
    frontEnd_.setListing(listing_.get());
    return true;
}

void FeStarterApp::reportRunMessage(SHL::MessageType type, int32_t code, const char *format,
                                    const char *argument) {
    struct Report {
        static void to(FrontEndForFS &frontEnd, SHL::MessageType type, int32_t code,
                       const char *format, ...) {
            va_list args;
            va_start(args, format);
            frontEnd.handleMessage(type, code, nullptr, 0, 0, format, args);
            va_end(args);
        }
    };
    Report::to(frontEnd_, type, code, format, argument);
}

int FeStarterApp::run(IRI::TTT *tree) {
    if (mode_ == helpMode) {
        help(std::cout);
        return 0;
    }
    if (mode_ == compileMode)
        return compile(tree);
    return 0;
}

int FeStarterApp::compile(IRI::TTT *tree) { return frontEnd_.compile(&options_, tree); }

void FeStarterApp::help(std::ostream &out) const {
    printHeader(out);
    for (const char *line : kHelpLines)
        out << line << '\n';
    printFooter(out);
}

void FeStarterApp::printHeader(std::ostream &) const {}

void FeStarterApp::printFooter(std::ostream &) const {}

void FeStarterApp::logo(std::ostream &out) {
    out << "C/C++ FE Compiler"
        << ", Version 3.0\n";
    out << "built on " << __DATE__ << " " << __TIME__ << "\n";
    out << "Copyright (c) Arventa. All rights reserved.\n";
}

void FeStarterApp::makeListingHeader() {
    if (listing_ != nullptr)
        *listing_ << "Pelorin C++ Frontend Compiler v2.0\n\n";
}

void FeStarterApp::makeListingFooter() {}

void FeStarterApp::reportMessage(SHL::MessageType, const char *format, va_list args) {
    std::vfprintf(stderr, format, args);
    std::fflush(stderr);
}

} // namespace QOR
