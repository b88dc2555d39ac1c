// The table-driven command-line parser.
//
// A program describes its options in tables of Parameter records; the parser walks the words of
// the command line, finds the options in every option word, takes and checks their arguments,
// tracks required, modal and mutually incompatible options, and reports every event and every
// problem through a virtual handler. Handlers answer true to go on and false for an error; an
// error makes parse() fail but does not stop it, so one run reports every error of a command
// line. How a word is recognised as an option word and how names and arguments are found in it
// is left to a derived class (MscStyleParser).
//
// Words added while the parse runs (appendToCommandLine, appendFileToCommandLine) are parsed
// after the words already in the list. Every word remembers the options file it came from, so
// that options files naming one another in a cycle are caught instead of read for ever.

#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace QOR::SHL {

// One entry of an option table; a table ends with an entry whose name is null.
struct Parameter {
    const char *name;
    uint32_t flags;
    uint32_t mask;
    // Allowed values of an enumerated argument or modifier, separated by '|'; otherwise the
    // argument's name in help texts.
    const char *values;
    const char *description;
};

class CommandLineParser {
public:
    using EntryList = std::vector<const Parameter *>;
    // (where the current option's name begins, where the part it uses ends) in the option text.
    using Span = std::pair<unsigned, unsigned>;

    static constexpr unsigned endOfWord = ~0u;
    static constexpr const char *defaultProgramName = "<program-name>";

    // Bits of Parameter::flags.
    static constexpr uint32_t argumentTypeMask = 0xFF;
    static constexpr uint32_t enumeratedType = 1;
    static constexpr uint32_t integerType = 2;
    static constexpr uint32_t realType = 3;
    static constexpr uint32_t requiredFlag = 0x100;
    static constexpr uint32_t modalFlag = 0x200;
    static constexpr uint32_t optionalArgumentFlag = 0x400;
    static constexpr uint32_t argumentFlag = 0x800;
    static constexpr uint32_t modifierFlag = 0x1000;
    static constexpr uint32_t optionalModifierFlag = 0x2000;
    static constexpr uint32_t caseInsensitiveFlag = 0x4000;
    static constexpr uint32_t categoryPrefixFlag = 0x8000;
    static constexpr uint32_t singleArgumentFlag = 0x10000;
    static constexpr uint32_t noArgumentFlag = 0x20000;
    static constexpr uint32_t plainArgumentFlag = 0x40000000;

    CommandLineParser(const Parameter *table, unsigned count);
    virtual ~CommandLineParser();

    // True when the command line was accepted.
    virtual bool parse(int argc, char **argv);
    virtual void help(std::ostream &out) const;

    const Parameter *modalOption() const { return modalOption_; }
    const std::string &programName() const { return programName_; }

    // Adds the words of text, split as a command line, at the end of the word list.
    void appendToCommandLine(const std::string &text);
    // Adds the words of an options file at the end of the word list. A file that cannot be
    // opened or read, or that is already being read by the options files that led to it, is
    // reported on standard error and makes the parse fail; the answer is then false.
    bool appendFileToCommandLine(const std::string &fileName);

    // Text operations.
    static bool isInteger(const std::string &text);
    static bool isReal(const std::string &text);
    static bool isEnumerator(const std::string &text, const Parameter *entry);
    static std::string strip(const std::string &text);
    static std::string space(const std::string &text);
    static std::string toupper(const std::string &text);
    static void splitStringLikeCommandLine(const std::string &text,
                                           std::vector<std::string> &words);
    std::string getDefaultModifier(const Parameter *entry) const;

    // Flag predicates.
    static bool hasEnumeratedArgument(const Parameter *p) { return argumentType(p) == 1; }
    static bool hasIntegerArgument(const Parameter *p) { return argumentType(p) == 2; }
    static bool hasRealArgument(const Parameter *p) { return argumentType(p) == 3; }
    static bool isRequired(const Parameter *p) { return p->flags & requiredFlag; }
    static bool isModal(const Parameter *p) { return p->flags & modalFlag; }
    static bool hasOptionalArgument(const Parameter *p) { return p->flags & optionalArgumentFlag; }
    static bool hasArgument(const Parameter *p) { return p->flags & argumentFlag; }
    static bool hasModifier(const Parameter *p) { return p->flags & modifierFlag; }
    static bool hasOptionalModifier(const Parameter *p) { return p->flags & optionalModifierFlag; }
    static bool isCaseInsensitive(const Parameter *p) { return p->flags & caseInsensitiveFlag; }
    static bool hasProgramSingleArgument(const Parameter *p) {
        return p->flags & singleArgumentFlag;
    }
    static bool hasProgramNoArgument(const Parameter *p) { return p->flags & noArgumentFlag; }
    static bool isArgument(const Parameter *p) { return p->flags & plainArgumentFlag; }
    // Two entries are compatible when their masks share a bit.
    static bool isCompatible(const Parameter *a, const Parameter *b) {
        return (a->mask & b->mask) != 0;
    }

protected:
    // Adds a table's entries in front of those of earlier tables, each list in the reverse of
    // table order.
    void acceptParameters(const Parameter *table);

    // Handlers.
    virtual bool handleOption(const Parameter *option, const std::string &argument);
    virtual bool handleArgument(const Parameter *entry, const std::string &word);
    virtual bool handleEndOfParsing() = 0;
    virtual bool handleStartOfParsing();
    virtual bool handleWrongOption(const Parameter *option, const std::string &argument);
    virtual bool handleUnknownOption(const std::string &text);
    virtual bool handleMissedOptions(const EntryList &missed);
    virtual bool handleIncompatibleOptions(const Parameter *earlier, const Parameter *later);
    virtual bool handleMissedArgument(const Parameter *entry);
    virtual bool handleExtraArgument(const std::string &word);
    virtual void printHeader(std::ostream &out) const;
    virtual void printFooter(std::ostream &out) const;

    // The option syntax, supplied by a derived class.
    virtual void parseArgument(const std::string &word) = 0;
    virtual bool isOption(const std::string &word) const = 0;
    virtual void splitOptionString(const std::string &word, std::string &prefix,
                                   std::string &optionText) const = 0;
    virtual const Parameter *findFirstOption(const std::string &prefix,
                                             const std::string &optionText,
                                             const EntryList &entries, Span &span) const = 0;
    virtual const Parameter *findNextOption(const std::string &prefix,
                                            const std::string &optionText, const EntryList &entries,
                                            Span &span) const = 0;
    virtual int extractArgument(std::string &argument, const Parameter *option,
                                const std::string &optionText, Span &span,
                                const std::string &candidate) const = 0;
    virtual std::string getModifier(const std::string &optionText, Span &span) const = 0;
    virtual std::string getOptionalModifier(const Parameter *option, const std::string &optionText,
                                            Span &span) const = 0;

    // Steps of the parse.
    void init();
    bool doParse();
    void parseOption(const std::string &word, const std::string &next, bool &nextConsumed);
    bool checkOption(const Parameter *option, const std::string &argument);
    void buildRequiredList(EntryList &required) const;
    void removeIncompatible(EntryList &required, const EntryList &seen);
    void removeFromRequiredList(EntryList &required, const Parameter *option);
    const Parameter *findIncompatible(const Parameter *option, const EntryList &list) const;
    void setProgramName(const std::string &name);

    const EntryList &options() const { return options_; }
    const EntryList &plainArgumentEntries() const { return arguments_; }
    const EntryList &modalEntries() const { return modals_; }
    bool atFirstOptionWord() const { return firstWord_; }

private:
    static uint32_t argumentType(const Parameter *p) { return p->flags & argumentTypeMask; }
    // Records a handler's answer: false sets the error flag.
    bool note(bool handlerResult);

    // A word of the command line and the options file it came from (-1: the command line).
    struct Word {
        std::string text;
        int origin;
    };
    // An options file read in this parse, the file whose words named it (-1: the command line).
    struct OptionsFile {
        std::string name;
        uint64_t device;
        uint64_t inode;
        int parent;
    };

    void appendWords(const std::vector<std::string> &words);

    EntryList options_;
    EntryList arguments_;
    EntryList modals_;
    EntryList required_;
    EntryList seen_;
    const Parameter *modalOption_ = nullptr;
    bool firstWord_ = true;
    bool error_ = false;
    unsigned argumentCount_ = 0;
    unsigned count_;
    std::string programName_ = defaultProgramName;
    std::vector<Word> words_;
    std::vector<OptionsFile> optionsFiles_;
    // The origin of the word being parsed; words it adds share it.
    int currentOrigin_ = -1;
};

} // namespace QOR::SHL
