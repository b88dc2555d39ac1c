// The option set of one front-end run.
//
// The application fills an Options object from the command line and hands it to the front end;
// at the start of each compilation the pass driver copies it into the process-wide `options`
// with setOptions(). From then on front-end code reads its options only through the opt...
// accessors below, which read that copy. The few setting accessors change only the copy, so a
// module can switch an option for a stretch of work and restore it.

#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace QOR::FEC {

class Options {
public:
    // Macro name to (value, predefined by the application).
    using DefineMap = std::map<std::string, std::pair<std::string, bool>>;
    using UndefSet = std::set<std::string>;

    Options() { init(); }
    Options(const Options &) = default;
    Options &operator=(const Options &) = default;
    virtual ~Options();

    virtual bool GNUExtensionAllowed() { return true; }
    virtual bool NestedFunctionsAllowed() { return true; }

    // Sets every number and switch to its default; the texts and collections stay.
    void init();

    bool preprocessOnly() const { return doPreprocess_ && !doCompile_; }

    // item (without one trailing ';') joined to a ';'-separated list, in front or at the end.
    static std::string addToSemicolonList(const std::string &list, const std::string &item,
                                          bool inFront);

    const std::string &sourceFilename() const { return sourceFilename_; }
    Options &setSourceFilename(const std::string &v) { return sourceFilename_ = v, *this; }
    const std::string &outputFilename() const { return outputFilename_; }
    Options &setOutputFilename(const std::string &v) { return outputFilename_ = v, *this; }
    const std::string &sourceLanguage() const { return sourceLanguage_; }
    Options &setSourceLanguage(const std::string &v) { return sourceLanguage_ = v, *this; }
    const std::string &messagesLanguage() const { return messagesLanguage_; }
    Options &setMessagesLanguage(const std::string &v) { return messagesLanguage_ = v, *this; }

    // The tree's dialect (0 not chosen, 1 C, 2 C99, 3 C++) and compatibility level (0 default,
    // 1 strict, 2 the maker's dialect), as their numbers.
    int32_t dialect() const { return dialect_; }
    Options &setDialect(int32_t v) { return dialect_ = v, *this; }
    int32_t compatLevel() const { return compatLevel_; }
    Options &setCompatLevel(int32_t v) { return compatLevel_ = v, *this; }

    DefineMap &defines() { return defines_; }
    const DefineMap &defines() const { return defines_; }
    UndefSet &undefs() { return undefs_; }
    const UndefSet &undefs() const { return undefs_; }
    // Warning codes that are neither shown nor counted.
    Options &setQuiets(int32_t code, bool quiet);
    bool getQuiets(int32_t code) const { return quiets_.count(code) != 0; }

    int32_t keywords() const { return keywords_; }
    int32_t libraryNames() const { return libraryNames_; }
    int32_t maxNumberOfErrors() const { return maxNumberOfErrors_; }
    Options &setMaxNumberOfErrors(int32_t v) { return maxNumberOfErrors_ = v, *this; }
    int32_t maxNumberOfWarnings() const { return maxNumberOfWarnings_; }
    Options &setMaxNumberOfWarnings(int32_t v) { return maxNumberOfWarnings_ = v, *this; }
    int32_t tabWidth() const { return tabWidth_; }
    int32_t alignment() const { return alignment_; }

    bool doCompile() const { return doCompile_; }
    Options &setDoCompile(bool v) { return doCompile_ = v, *this; }
    bool ignoreStandardPlaces() const { return ignoreStandardPlaces_; }
    bool isCharUnsigned() const { return isCharUnsigned_; }
    bool genDebugInfo() const { return genDebugInfo_; }
    bool errorLevel() const { return errorLevel_; }
    Options &setErrorLevel(bool v) { return errorLevel_ = v, *this; }
    bool exceptions() const { return exceptions_; }
    Options &setExceptions(bool v) { return exceptions_ = v, *this; }
    bool inlines() const { return inlines_; }
    bool keepComments() const { return keepComments_; }
    Options &setKeepComments(bool v) { return keepComments_ = v, *this; }
    bool genLineNumbers() const { return genLineNumbers_; }
    Options &setGenLineNumbers(bool v) { return genLineNumbers_ = v, *this; }
    bool GNUExtensions() const { return GNUExtensions_; }
    Options &setGNUExtensions(bool v) { return GNUExtensions_ = v, *this; }
    bool oldStyle() const { return oldStyle_; }
    Options &setOldStyle(bool v) { return oldStyle_ = v, *this; }
    bool doPreprocess() const { return doPreprocess_; }
    Options &setDoPreprocess(bool v) { return doPreprocess_ = v, *this; }
    bool storeOutput() const { return storeOutput_; }
    Options &setStoreOutput(bool v) { return storeOutput_ = v, *this; }
    bool genProfileInfo() const { return genProfileInfo_; }
    bool genRTTI() const { return genRTTI_; }
    Options &setGenRTTI(bool v) { return genRTTI_ = v, *this; }
    bool translateComments() const { return translateComments_; }
    bool translateKeywords() const { return translateKeywords_; }
    bool translateLibraryNames() const { return translateLibraryNames_; }
    bool translateUserNames() const { return translateUserNames_; }
    bool translate() const { return translate_; }
    bool undefAll() const { return undefAll_; }
    Options &setUndefAll(bool v) { return undefAll_ = v, *this; }
    bool visualOutput() const { return visualOutput_; }
    bool warnOldStatics() const { return warnOldStatics_; }
    Options &setWarnOldStatics(bool v) { return warnOldStatics_ = v, *this; }
    bool warnings() const { return warnings_; }
    Options &setWarnings(bool v) { return warnings_ = v, *this; }
    bool oldStandard() const { return oldStandard_; }
    Options &setOldStandard(bool v) { return oldStandard_ = v, *this; }
    bool skipAsmComments() const { return skipAsmComments_; }
    Options &setSkipAsmComments(bool v) { return skipAsmComments_ = v, *this; }

private:
    std::string sourceFilename_;
    std::string outputFilename_;
    std::string sourceLanguage_;
    std::string messagesLanguage_;
    int32_t dialect_;
    int32_t compatLevel_;
    DefineMap defines_;
    UndefSet undefs_;
    std::set<int32_t> quiets_;
    int32_t keywords_;
    int32_t libraryNames_;
    int32_t maxNumberOfErrors_;
    int32_t maxNumberOfWarnings_;
    int32_t tabWidth_;
    int32_t alignment_;
    bool doCompile_;
    bool ignoreStandardPlaces_;
    bool isCharUnsigned_;
    bool genDebugInfo_;
    bool errorLevel_;
    bool exceptions_;
    bool inlines_;
    bool keepComments_;
    bool genLineNumbers_;
    bool GNUExtensions_;
    bool oldStyle_;
    bool doPreprocess_;
    bool storeOutput_;
    bool genProfileInfo_;
    bool genRTTI_;
    bool translateComments_;
    bool translateKeywords_;
    bool translateLibraryNames_;
    bool translateUserNames_;
    bool translate_;
    bool undefAll_;
    bool visualOutput_;
    bool warnOldStatics_;
    bool warnings_;
    bool oldStandard_;
    bool skipAsmComments_;
};

// The process-wide copy that the accessors read; it holds the defaults until setOptions().
extern Options options;

void setOptions(const Options *given);

Options::DefineMap &optDefines();
Options::UndefSet &optUndefs();
int32_t optKeywords();
int32_t optLibraryNames();
int32_t optMaxErrors();
int32_t optMaxWarnings();
int32_t optTabWidth();
bool optCompile();
bool optDebugInfo();
bool optErrorlevel();
bool optExceptions();
bool optInlines();
bool optKeepComments();
void optSetKeepComments(bool on);
bool optLineNumbers();
bool optOldStyle();
void optSetOldStyle(bool on);
bool optPreprocess();
bool hoptPutLinesTogether();
bool optProfileInfo();
bool optRTTI();
bool optTranslateComments();
bool optTranslateKeywords();
bool optTranslateLibraryNames();
bool optTranslateUserNames();
bool optTranslate();
bool optUndefAll();
bool optVisualOutput();
bool optWarnOldStatics();
bool optWarnings();
void optSetWarnings(bool on);
bool optGNUExtensions();
void optSetGNUExtensions(bool on);
bool optSkipAsmComments();
void optSetSkipAsmComments(bool on);
int32_t optAlignment();
const char *optSrcFile();
const char *optOutFile();
const char *optMessages();
const char *optLanguage();
bool optQuiets(int32_t code);
bool hoptToRussian();

} // namespace QOR::FEC
