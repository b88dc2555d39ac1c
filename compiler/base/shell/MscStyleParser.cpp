// The slash-style option syntax of the command-line parser.

#include "compiler/base/shell/MscStyleParser.h"

#include <iostream>

namespace QOR::SHL {

namespace {

bool beginsWith(const std::string &text, const std::string &prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

MscStyleParser::~MscStyleParser() = default;

bool MscStyleParser::parse(int argc, char **argv) {
    currentCategory_ = nullptr;
    return CommandLineParser::parse(argc, argv);
}

bool MscStyleParser::handleUnknownOption(const std::string &text) {
    std::cout << "warning, ignoring unknown option: '" << text << "'" << std::endl;
    return true;
}

void MscStyleParser::parseArgument(const std::string &word) { handleArgument(nullptr, word); }

bool MscStyleParser::isOption(const std::string &word) const {
    if (word.empty())
        return false;
    if (word[0] == '-')
        return true;
    return word[0] == '/' && readsAsOptions(word.substr(1));
}

// The walk of parseOption without its handlers: every piece of the text must be matched.
bool MscStyleParser::readsAsOptions(const std::string &optionText) const {
    const Parameter *savedCategory = currentCategory_;
    Span span(0, 0);
    const Parameter *option = nullptr;
    if (atFirstOptionWord())
        option = findFirstOption("/", optionText, modalEntries(), span);
    if (option == nullptr) {
        span = Span(0, 0);
        option = findFirstOption("/", optionText, options(), span);
    }
    bool matched = true;
    do {
        if (option == nullptr) {
            matched = false;
            break;
        }
        std::string argument;
        if (hasArgument(option) || hasOptionalArgument(option))
            extractArgument(argument, option, optionText, span, std::string());
        else if (hasModifier(option))
            argument = getModifier(optionText, span);
        else if (hasOptionalModifier(option))
            argument = getOptionalModifier(option, optionText, span);
        option = findNextOption("/", optionText, options(), span);
    } while (span.first != endOfWord);
    currentCategory_ = savedCategory;
    return matched;
}

void MscStyleParser::splitOptionString(const std::string &word, std::string &prefix,
                                       std::string &optionText) const {
    prefix = word.substr(0, 1);
    optionText = word.size() > 1 ? word.substr(1) : std::string();
}

const Parameter *MscStyleParser::findOption(const std::string &text, const EntryList &entries,
                                            Span &span) const {
    std::string categoryName = currentCategory_ ? currentCategory_->name : "";
    std::string full = categoryName + text;
    const Parameter *winner = nullptr;
    size_t winnerLength = 0;
    for (const Parameter *entry : entries) {
        if (isCategoryPrefix(entry))
            continue;
        std::string name = entry->name;
        // A match must use at least one character of the text, or the walk over the word
        // would never move on.
        if (name.size() <= categoryName.size() || name.size() <= winnerLength)
            continue;
        if (beginsWith(full, name) ||
            (isCaseInsensitive(entry) && beginsWith(full, toupper(name)))) {
            winner = entry;
            winnerLength = name.size();
        }
    }
    unsigned start = span.second;
    if (winner != nullptr)
        span = Span(start, start + static_cast<unsigned>(winnerLength - categoryName.size()));
    else
        span = Span(start, start + static_cast<unsigned>(text.size()));
    return winner;
}

const Parameter *MscStyleParser::findCategory(const std::string &text,
                                              const EntryList &entries) const {
    for (const Parameter *entry : entries) {
        if (!isCategoryPrefix(entry))
            continue;
        if (isCaseInsensitive(entry) ? beginsWith(toupper(text), toupper(entry->name))
                                     : beginsWith(text, entry->name))
            return entry;
    }
    return nullptr;
}

const Parameter *MscStyleParser::findFirstOption(const std::string &, const std::string &optionText,
                                                 const EntryList &entries, Span &span) const {
    currentCategory_ = nullptr;
    const Parameter *option = findOption(optionText, entries, span);
    currentCategory_ = findCategory(optionText, entries);
    return option;
}

const Parameter *MscStyleParser::findNextOption(const std::string &, const std::string &optionText,
                                                const EntryList &entries, Span &span) const {
    if (span.second >= optionText.size()) {
        span = Span(endOfWord, endOfWord);
        return nullptr;
    }
    return findOption(optionText.substr(span.second), entries, span);
}

int MscStyleParser::extractArgument(std::string &argument, const Parameter *,
                                    const std::string &optionText, Span &span,
                                    const std::string &candidate) const {
    int result = 0;
    if (span.second < optionText.size()) {
        argument = optionText.substr(span.second);
        if (argument[0] == ':')
            argument.erase(0, 1);
        result = 1;
    } else if (!candidate.empty()) {
        argument = candidate;
        result = 2;
    }
    span = Span(span.second, static_cast<unsigned>(optionText.size()));
    return result;
}

std::string MscStyleParser::getModifier(const std::string &optionText, Span &span) const {
    if (span.second < optionText.size() && optionText.size() - span.second == 1) {
        std::string modifier = optionText.substr(span.second, 1);
        span = Span(span.second, span.second + 1);
        return modifier;
    }
    return std::string();
}

std::string MscStyleParser::getOptionalModifier(const Parameter *option,
                                                const std::string &optionText, Span &span) const {
    if (span.second < optionText.size() && optionText.size() - span.second == 1) {
        std::string modifier = optionText.substr(span.second, 1);
        if (isEnumerator(modifier, option)) {
            span = Span(span.second, span.second + 1);
            return modifier;
        }
    }
    return getDefaultModifier(option);
}

} // namespace QOR::SHL
