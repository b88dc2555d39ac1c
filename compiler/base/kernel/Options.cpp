// The option set of one front-end run and the accessors of its process-wide copy.

#include "compiler/base/kernel/Options.h"

namespace QOR::FEC {

// One process-wide option set is held here, and the free functions below read or change it by
// forwarding to its members. setOptions replaces the whole object at once, names and collections
// included, so a value changed through a setting accessor lasts until the next such copy.
// References and text pointers handed out by the accessors point into this object rather than to
// copies.
Options options;

Options::~Options() = default;

// The number and switch members have no initialisers of their own and the constructor relies on
// this function, so a new one must be given its default here or it starts indeterminate.
// Preprocessing and compiling both start on, which makes preprocessOnly() false by default.
void Options::init() {
    dialect_ = 0;
    compatLevel_ = 0;
    keywords_ = 0;
    libraryNames_ = 0;
    maxNumberOfErrors_ = 25;
    maxNumberOfWarnings_ = 100000;
    tabWidth_ = 1;
    alignment_ = 0;
    doCompile_ = true;
    ignoreStandardPlaces_ = false;
    isCharUnsigned_ = false;
    genDebugInfo_ = false;
    errorLevel_ = false;
    exceptions_ = true;
    inlines_ = true;
    keepComments_ = false;
    genLineNumbers_ = false;
    GNUExtensions_ = false;
    oldStyle_ = false;
    doPreprocess_ = true;
    storeOutput_ = false;
    genProfileInfo_ = false;
    genRTTI_ = true;
    translateComments_ = false;
    translateKeywords_ = false;
    translateLibraryNames_ = false;
    translateUserNames_ = false;
    translate_ = false;
    undefAll_ = false;
    visualOutput_ = false;
    warnOldStatics_ = false;
    warnings_ = true;
    oldStandard_ = false;
    skipAsmComments_ = true;
}

// With list "a;b" and item "c;" the result is "a;b;c", or "c;a;b" in front. An empty item returns
// the list unchanged, and an empty list returns the item alone, without a separator. Only one
// trailing ';' is dropped, so "c;;" still ends in one.
std::string Options::addToSemicolonList(const std::string &list, const std::string &item,
                                        bool inFront) {
    if (item.empty())
        return list;
    std::string copy = item;
    if (copy.back() == ';')
        copy.pop_back();
    if (list.empty())
        return copy;
    return inFront ? copy + ";" + list : list + ";" + copy;
}

// The codes form a set, so silencing a code twice or releasing one that was never silenced has no
// further effect.
Options &Options::setQuiets(int32_t code, bool quiet) {
    if (quiet)
        quiets_.insert(code);
    else
        quiets_.erase(code);
    return *this;
}

// A null pointer keeps the current options. Otherwise the copy is complete, so later changes to
// the caller's object are not seen until it is passed again.
void setOptions(const Options *given) {
    if (given != nullptr)
        options = *given;
}

Options::DefineMap &optDefines() { return options.defines(); }
Options::UndefSet &optUndefs() { return options.undefs(); }
int32_t optKeywords() { return options.keywords(); }
int32_t optLibraryNames() { return options.libraryNames(); }
int32_t optMaxErrors() { return options.maxNumberOfErrors(); }
int32_t optMaxWarnings() { return options.maxNumberOfWarnings(); }
int32_t optTabWidth() { return options.tabWidth(); }
bool optCompile() { return options.doCompile(); }
bool optDebugInfo() { return options.genDebugInfo(); }
bool optErrorlevel() { return options.errorLevel(); }
bool optExceptions() { return options.exceptions(); }
bool optInlines() { return options.inlines(); }
bool optKeepComments() { return options.keepComments(); }
void optSetKeepComments(bool on) { options.setKeepComments(on); }
bool optLineNumbers() { return options.genLineNumbers(); }
bool optOldStyle() { return options.oldStyle(); }
void optSetOldStyle(bool on) { options.setOldStyle(on); }
bool optPreprocess() { return options.doPreprocess(); }
// False only when both preprocessing and compiling are off.
bool hoptPutLinesTogether() { return optPreprocess() || optCompile(); }
bool optProfileInfo() { return options.genProfileInfo(); }
bool optRTTI() { return options.genRTTI(); }
bool optTranslateComments() { return options.translateComments(); }
bool optTranslateKeywords() { return options.translateKeywords(); }
bool optTranslateLibraryNames() { return options.translateLibraryNames(); }
bool optTranslateUserNames() { return options.translateUserNames(); }
bool optTranslate() { return options.translate(); }
bool optUndefAll() { return options.undefAll(); }
bool optVisualOutput() { return options.visualOutput(); }
bool optWarnOldStatics() { return options.warnOldStatics(); }
bool optWarnings() { return options.warnings(); }
void optSetWarnings(bool on) { options.setWarnings(on); }
bool optGNUExtensions() { return options.GNUExtensions(); }
void optSetGNUExtensions(bool on) { options.setGNUExtensions(on); }
bool optSkipAsmComments() { return options.skipAsmComments(); }
void optSetSkipAsmComments(bool on) { options.setSkipAsmComments(on); }
int32_t optAlignment() { return options.alignment(); }
// The pointer belongs to the string inside the process-wide options, so it must not be kept across
// a setOptions call or a change of that name. The three accessors after it follow the same rule.
const char *optSrcFile() { return options.sourceFilename().c_str(); }
const char *optOutFile() { return options.outputFilename().c_str(); }
const char *optMessages() { return options.messagesLanguage().c_str(); }
const char *optLanguage() { return options.sourceLanguage().c_str(); }
bool optQuiets(int32_t code) { return options.getQuiets(code); }
// The answer is constant and does not depend on the messages language.
bool hoptToRussian() { return true; }

} // namespace QOR::FEC
