// The slash-style option syntax of the command-line parser.
//
// An option word begins with '-' or '/'. Names are matched by the longest table name that
// begins the rest of the word, so options without arguments can follow one another in one word
// (-lp). An argument is glued to its option (-Sfile, -S:file) or is the next word when that is
// no option word (-S file). A category-prefix entry lets one word hold several options of a
// family without repeating the family's name (-Wab for -Wa -Wb).
//
// On Linux a word beginning with '/' is often a path. Such a word is an option word only when
// the whole of it reads as options of the tables; otherwise (/home/u/x.cpp, /tmp/kvcc1.cc) it is
// a plain argument. Words beginning with '-' are always option words.

#pragma once

#include "compiler/base/shell/CommandLineParser.h"

namespace QOR::SHL {

class MscStyleParser : public CommandLineParser {
public:
    MscStyleParser(const Parameter *table, unsigned count) : CommandLineParser(table, count) {}
    ~MscStyleParser() override;

    bool parse(int argc, char **argv) override;

    static bool isCategoryPrefix(const Parameter *entry) {
        return entry->flags & categoryPrefixFlag;
    }

protected:
    bool handleUnknownOption(const std::string &text) override;

    void parseArgument(const std::string &word) override;
    bool isOption(const std::string &word) const override;
    void splitOptionString(const std::string &word, std::string &prefix,
                           std::string &optionText) const override;
    const Parameter *findFirstOption(const std::string &prefix, const std::string &optionText,
                                     const EntryList &entries, Span &span) const override;
    const Parameter *findNextOption(const std::string &prefix, const std::string &optionText,
                                    const EntryList &entries, Span &span) const override;
    int extractArgument(std::string &argument, const Parameter *option,
                        const std::string &optionText, Span &span,
                        const std::string &candidate) const override;
    std::string getModifier(const std::string &optionText, Span &span) const override;
    std::string getOptionalModifier(const Parameter *option, const std::string &optionText,
                                    Span &span) const override;

    // The entry whose name, behind the current category's name, begins text; the longest wins.
    const Parameter *findOption(const std::string &text, const EntryList &entries,
                                Span &span) const;
    const Parameter *findCategory(const std::string &text, const EntryList &entries) const;

private:
    // True when the option text of a '/' word is made of options from end to end.
    bool readsAsOptions(const std::string &optionText) const;

    // Set for each option word by findFirstOption; matching state, hence mutable.
    mutable const Parameter *currentCategory_ = nullptr;
};

} // namespace QOR::SHL
