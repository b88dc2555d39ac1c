// The command-line application of the front end: its 30 options, the output and listing file
// names, the listing file, the chip's predefined macros, the help text, and the choice between
// help and compilation.

#pragma once

#include "compiler/base/shell/MscStyleParser.h"
#include "compiler/driver/FrontEndForFS.h"

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

namespace QOR {

class FeStarterApp : public SHL::MscStyleParser {
public:
    static constexpr int32_t helpMode = 0;
    static constexpr int32_t compileMode = 1;

    static const char optSource[], optOutput[], optListing[], optIncludePath[],
        optIncludeFileBefore[], optIncludeFileAfter[], optPreprocessOnly[], optKeepComments[],
        optLineNumbers[], optSourceCharSet[], optMaxErrors[], optMaxWarns[], optSuppressWarns[],
        optMessagesCharSet[], optTrivialErrorCodes[], optOldStatics[], optOldStyle[], optHelp[],
        optUseOptionsFile[], optDefine[], optUndefine[], optLibrary[], optUndefineAll[],
        optDialectC[], optDialectC99[], optDialectCpp[], optDialectCpp98[], optCompatLevelANSI[],
        optCompatLevelPN[], optSpecificWarning[];
    static const SHL::Parameter opts[];

    FeStarterApp(SHL::ReportMessage *sink, const std::string &includePathVariable);
    ~FeStarterApp() override;

    bool parse(int argc, char **argv) override;
    void help(std::ostream &out) const override;

    virtual int run(IRI::TTT *tree);
    virtual void logo(std::ostream &out);
    virtual int compile(IRI::TTT *tree);
    virtual void makeListingHeader();
    virtual void makeListingFooter();

    static void reportMessage(SHL::MessageType type, const char *format, va_list args);

    int32_t mode() const { return mode_; }
    FrontEndForFS::Options &frontEndOptions() { return options_; }
    const FrontEndForFS::Options &frontEndOptions() const { return options_; }
    FrontEndForFS &frontEnd() { return frontEnd_; }
    const std::string &listingFileName() const { return listingFileName_; }

protected:
    bool handleOption(const SHL::Parameter *option, const std::string &argument) override;
    bool handleArgument(const SHL::Parameter *entry, const std::string &word) override;
    bool handleEndOfParsing() override;
    void printHeader(std::ostream &out) const override;
    void printFooter(std::ostream &out) const override;

    // Reports a problem of the run itself (not of the source) through the front end's sink.
    void reportRunMessage(SHL::MessageType type, int32_t code, const char *format,
                          const char *argument);

private:
    int32_t mode_ = compileMode;
    FrontEndForFS frontEnd_;
    FrontEndForFS::Options options_;
    bool listingRequested_ = false;
    std::string listingFileName_;
    std::string includePathVariable_;
    std::unique_ptr<std::ofstream> listing_;
};

} // namespace QOR
