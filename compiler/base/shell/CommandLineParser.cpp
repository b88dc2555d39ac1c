// The table-driven command-line parser: the walk over the words, the option checks, the
// default handlers and the text operations.

#include "compiler/base/shell/CommandLineParser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <locale>

#include <sys/stat.h>

namespace QOR::SHL {

namespace {

constexpr const char *kBlanks = " \t\r\n\b";

bool isSpaceInLocale(char c) { return std::isspace(c, std::locale()); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The scan shared by isInteger and isReal: leading white space, then digits (and, for a real
// number, one point); the first other character must be white space.
bool scanNumber(const std::string &text, bool allowPoint) {
    size_t at = 0;
    while (at < text.size() && isSpaceInLocale(text[at]))
        ++at;
    bool pointSeen = false;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (isDigit(c))
            continue;
        if (allowPoint && c == '.' && !pointSeen) {
            pointSeen = true;
            continue;
        }
        return isSpaceInLocale(c);
    }
    return true;
}

void eraseFirst(CommandLineParser::EntryList &list, const Parameter *entry) {
    auto it = std::find(list.begin(), list.end(), entry);
    if (it != list.end())
        list.erase(it);
}

} // namespace

CommandLineParser::CommandLineParser(const Parameter *table, unsigned count) : count_(count) {
    acceptParameters(table);
}

CommandLineParser::~CommandLineParser() = default;

void CommandLineParser::acceptParameters(const Parameter *table) {
    for (const Parameter *entry = table; entry != nullptr && entry->name != nullptr; ++entry) {
        EntryList &list = isArgument(entry) ? arguments_ : isModal(entry) ? modals_ : options_;
        list.insert(list.begin(), entry);
    }
}

void CommandLineParser::help(std::ostream &) const {}

void CommandLineParser::printHeader(std::ostream &) const {}

void CommandLineParser::printFooter(std::ostream &) const {}

bool CommandLineParser::note(bool handlerResult) {
    if (!handlerResult)
        error_ = true;
    return handlerResult;
}

void CommandLineParser::init() {
    modalOption_ = nullptr;
    firstWord_ = true;
    argumentCount_ = 0;
    required_.clear();
    seen_.clear();
    words_.clear();
    optionsFiles_.clear();
    currentOrigin_ = -1;
    programName_ = defaultProgramName;
    error_ = false;
}

void CommandLineParser::setProgramName(const std::string &name) {
    size_t slash = name.rfind('\\');
    programName_ = slash == std::string::npos ? name : name.substr(slash + 1);
}

bool CommandLineParser::parse(int argc, char **argv) {
    init();
    if (argc > 0 && argv != nullptr) {
        if (argv[0] != nullptr)
            setProgramName(argv[0]);
        for (int i = 1; i < argc; ++i)
            if (argv[i] != nullptr)
                words_.push_back({argv[i], -1});
    }
    return doParse();
}

bool CommandLineParser::doParse() {
    buildRequiredList(required_);
    if (!handleStartOfParsing())
        return false;

    // Handlers may append words, so the end is tested afresh and words are copied before use.
    for (size_t at = 0; at < words_.size(); ++at) {
        std::string word = words_[at].text;
        currentOrigin_ = words_[at].origin;
        if (isOption(word)) {
            std::string next = at + 1 < words_.size() ? words_[at + 1].text : std::string();
            bool consumed = false;
            parseOption(word, next, consumed);
            if (consumed)
                ++at;
        } else {
            ++argumentCount_;
            if (modalOption_ != nullptr && hasProgramSingleArgument(modalOption_) &&
                argumentCount_ > 1)
                note(handleExtraArgument(word));
            else
                parseArgument(word);
        }
    }
    currentOrigin_ = -1;

    removeIncompatible(required_, seen_);
    if (!required_.empty())
        note(handleMissedOptions(required_));
    if (modalOption_ != nullptr && !hasProgramNoArgument(modalOption_) && argumentCount_ == 0)
        note(handleMissedArgument(nullptr));
    if (!error_)
        handleEndOfParsing();
    return !error_;
}

void CommandLineParser::parseOption(const std::string &word, const std::string &next,
                                    bool &nextConsumed) {
    std::string prefix, text;
    splitOptionString(word, prefix, text);

    Span span(0, 0);
    const Parameter *option = nullptr;
    if (firstWord_) {
        option = findFirstOption(prefix, text, modals_, span);
        firstWord_ = false;
    }
    if (option == nullptr) {
        span = Span(0, 0);
        option = findFirstOption(prefix, text, options_, span);
    }

    do {
        if (option == nullptr) {
            unsigned first = std::min<unsigned>(span.first, static_cast<unsigned>(text.size()));
            unsigned last = std::min<unsigned>(span.second, static_cast<unsigned>(text.size()));
            note(handleUnknownOption(text.substr(first, last > first ? last - first : 0)));
            return;
        }
        std::string argument;
        if (hasArgument(option) || hasOptionalArgument(option)) {
            std::string candidate = !next.empty() && !isOption(next) ? next : std::string();
            if (extractArgument(argument, option, text, span, candidate) == 2)
                nextConsumed = true;
        } else if (hasModifier(option)) {
            argument = getModifier(text, span);
        } else if (hasOptionalModifier(option)) {
            argument = getOptionalModifier(option, text, span);
        }
        if (checkOption(option, argument)) {
            seen_.push_back(option);
            handleOption(option, argument);
        } else if (error_) {
            return;
        }
        option = findNextOption(prefix, text, options_, span);
    } while (span.first != endOfWord);
}

bool CommandLineParser::checkOption(const Parameter *option, const std::string &argument) {
    if (isModal(option)) {
        if (modalOption_ != nullptr && !isCompatible(modalOption_, option)) {
            note(handleIncompatibleOptions(modalOption_, option));
            return false;
        }
        // The chosen modal option is no longer missing, whether or not its entry is marked
        // required.
        modalOption_ = option;
        eraseFirst(required_, option);
    }
    if (isRequired(option))
        removeFromRequiredList(required_, option);

    bool empty = argument.empty();
    bool takesArgument = hasArgument(option) || hasOptionalArgument(option);
    bool takesModifier = hasModifier(option) || hasOptionalModifier(option);
    bool wrong = (empty && hasArgument(option)) ||
                 (!empty && takesArgument && hasIntegerArgument(option) && !isInteger(argument)) ||
                 (hasRealArgument(option) && !isReal(argument)) ||
                 (hasEnumeratedArgument(option) && !isEnumerator(argument, option)) ||
                 (empty && hasModifier(option)) ||
                 (!empty && takesModifier && !isEnumerator(argument, option));
    if (wrong) {
        note(handleWrongOption(option, argument));
        return false;
    }
    if (const Parameter *earlier = findIncompatible(option, seen_)) {
        note(handleIncompatibleOptions(earlier, option));
        return false;
    }
    return true;
}

void CommandLineParser::buildRequiredList(EntryList &required) const {
    required.clear();
    required.insert(required.end(), modals_.begin(), modals_.end());
    for (const Parameter *entry : options_)
        if (isRequired(entry))
            required.push_back(entry);
}

void CommandLineParser::removeIncompatible(EntryList &required, const EntryList &seen) {
    std::erase_if(required, [&](const Parameter *entry) {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const Parameter *given) { return !isCompatible(entry, given); });
    });
}

void CommandLineParser::removeFromRequiredList(EntryList &required, const Parameter *option) {
    eraseFirst(required, option);
    for (const Parameter *entry : options_)
        if (!isCompatible(entry, option))
            std::erase(required, entry);
}

const Parameter *CommandLineParser::findIncompatible(const Parameter *option,
                                                     const EntryList &list) const {
    for (const Parameter *entry : list)
        if (!isCompatible(entry, option))
            return entry;
    return nullptr;
}

void CommandLineParser::appendWords(const std::vector<std::string> &words) {
    for (const std::string &word : words)
        words_.push_back({word, currentOrigin_});
}

void CommandLineParser::appendToCommandLine(const std::string &text) {
    std::vector<std::string> words;
    splitStringLikeCommandLine(text, words);
    appendWords(words);
}

bool CommandLineParser::appendFileToCommandLine(const std::string &fileName) {
    auto fail = [&](const std::string &what, int errorNumber) {
        std::cerr << "error: " << what << " options file '" << fileName << "'";
        if (errorNumber != 0)
            std::cerr << ": " << std::strerror(errorNumber);
        std::cerr << std::endl;
        error_ = true;
        return false;
    };

    struct stat status;
    if (::stat(fileName.c_str(), &status) != 0)
        return fail("cannot open", errno);
    if (S_ISDIR(status.st_mode))
        return fail("cannot open", EISDIR);
    auto device = static_cast<uint64_t>(status.st_dev);
    auto inode = static_cast<uint64_t>(status.st_ino);
    for (int at = currentOrigin_; at >= 0; at = optionsFiles_[static_cast<size_t>(at)].parent) {
        const OptionsFile &reading = optionsFiles_[static_cast<size_t>(at)];
        if (reading.device == device && reading.inode == inode) {
            std::cerr << "error: options file '" << fileName
                      << "' is already being read: the options files name each other in a cycle"
                      << std::endl;
            error_ = true;
            return false;
        }
    }

    std::ifstream in(fileName);
    if (!in.is_open())
        return fail("cannot open", errno);

    optionsFiles_.push_back({fileName, device, inode, currentOrigin_});
    int savedOrigin = currentOrigin_;
    currentOrigin_ = static_cast<int>(optionsFiles_.size()) - 1;
    std::string line;
    while (in.good() && std::getline(in, line)) {
        std::string words = space(line);
        if (!words.empty() && words[0] != '#')
            appendToCommandLine(words);
    }
    bool readError = in.bad();
    currentOrigin_ = savedOrigin;
    if (readError)
        return fail("cannot read", 0);
    return true;
}

bool CommandLineParser::handleOption(const Parameter *option, const std::string &argument) {
    std::cout << "encountered option: '" << option->name << "'" << std::endl;
    if (!argument.empty())
        std::cout << "     with argument: '" << argument << "'" << std::endl;
    return true;
}

bool CommandLineParser::handleArgument(const Parameter *, const std::string &word) {
    std::cout << "encountered argument: '" << word << "'" << std::endl;
    return true;
}

bool CommandLineParser::handleStartOfParsing() { return true; }

bool CommandLineParser::handleWrongOption(const Parameter *option, const std::string &argument) {
    const char *name = option->name;
    bool empty = argument.empty();
    if (hasModifier(option) || hasOptionalModifier(option)) {
        if (empty && hasModifier(option))
            std::cerr << "error: option '" << name << "' must have a modifier" << std::endl;
        else if (!empty && !isEnumerator(argument, option))
            std::cerr << "error: option '" << name << "' must have one of "
                      << (option->values ? option->values : "") << " as modifier" << std::endl;
        return false;
    }
    if (hasArgument(option) && empty)
        std::cerr << "error: option '" << name << "' must have an argument" << std::endl;
    else if (!hasArgument(option) && !hasOptionalArgument(option) && !empty)
        std::cerr << "error: option '" << name << "' must have no argument" << std::endl;
    else if (hasIntegerArgument(option) && !isInteger(argument))
        std::cerr << "error: type mismatch; option '" << name << "' must have integer as argument"
                  << std::endl;
    else if (hasRealArgument(option) && !isReal(argument))
        std::cerr << "error: type mismatch; option '--" << name
                  << "' must have real number as argument" << std::endl;
    else if (hasEnumeratedArgument(option) && !isEnumerator(argument, option))
        std::cerr << "error: type mismatch; option '" << name << "' must have one of "
                  << (option->values ? option->values : "") << " as argument" << std::endl;
    return false;
}

bool CommandLineParser::handleUnknownOption(const std::string &text) {
    std::cerr << "error, unknown option: '" << text << "'" << std::endl;
    return false;
}

bool CommandLineParser::handleMissedOptions(const EntryList &missed) {
    std::cerr << "error: missed option" << (missed.size() >= 2 ? "s" : "") << ": " << std::endl;
    for (const Parameter *entry : missed)
        std::cerr << "\t'" << entry->name << "'" << std::endl;
    return false;
}

bool CommandLineParser::handleIncompatibleOptions(const Parameter *earlier,
                                                  const Parameter *later) {
    std::cerr << "error: option '" << later->name << "' is incompatible with option '"
              << earlier->name << "'" << std::endl;
    return false;
}

bool CommandLineParser::handleMissedArgument(const Parameter *) {
    std::cout << "error: expected program's argument(s)." << std::endl;
    return false;
}

bool CommandLineParser::handleExtraArgument(const std::string &word) {
    std::cout << "error: encountered extra argument: '" << word << "'" << std::endl;
    return false;
}

bool CommandLineParser::isInteger(const std::string &text) { return scanNumber(text, false); }

bool CommandLineParser::isReal(const std::string &text) { return scanNumber(text, true); }

bool CommandLineParser::isEnumerator(const std::string &text, const Parameter *entry) {
    if (entry == nullptr || entry->values == nullptr)
        return false;
    std::string values = entry->values;
    std::string joined = ".";
    size_t start = 0;
    while (true) {
        size_t bar = values.find('|', start);
        joined += strip(values.substr(start, bar == std::string::npos ? bar : bar - start));
        joined += '.';
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return joined.find("." + text + ".") != std::string::npos;
}

std::string CommandLineParser::strip(const std::string &text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string CommandLineParser::space(const std::string &text) {
    std::string out;
    size_t at = 0;
    while (true) {
        size_t start = text.find_first_not_of(kBlanks, at);
        if (start == std::string::npos)
            break;
        size_t end = text.find_first_of(kBlanks, start);
        if (!out.empty())
            out += ' ';
        out += text.substr(start, end == std::string::npos ? end : end - start);
        if (end == std::string::npos)
            break;
        at = end;
    }
    return out;
}

std::string CommandLineParser::toupper(const std::string &text) {
    std::string out = text;
    const auto &facet = std::use_facet<std::ctype<char>>(std::locale());
    facet.toupper(out.data(), out.data() + out.size());
    return out;
}

std::string CommandLineParser::getDefaultModifier(const Parameter *entry) const {
    if (entry->values == nullptr || entry->values[0] == '\0')
        return std::string();
    return std::string(1, entry->values[0]);
}

// Words are cut at blanks outside quotes; a quoted text, with the characters glued before its
// opening quote, is one word without its quotes; characters after a closing quote begin a new
// word. There are no escape characters. The text of a quote that is never closed, with the
// characters glued before it, becomes the last word.
void CommandLineParser::splitStringLikeCommandLine(const std::string &text,
                                                   std::vector<std::string> &words) {
    constexpr size_t none = std::string::npos;
    size_t at = 0;
    bool inside = false;
    size_t wordStart = none;
    size_t openQuote = none;
    while (true) {
        size_t stop = inside ? text.find('"', at) : text.find_first_of(" \t\"", at);
        if (stop == none)
            break;
        std::string word;
        if (text[stop] == '"' && !inside) {
            wordStart = stop > at ? at : none;
            openQuote = stop;
            inside = true;
        } else if (text[stop] == '"') {
            if (wordStart != none)
                word = text.substr(wordStart, openQuote - wordStart);
            word += text.substr(openQuote + 1, stop - openQuote - 1);
            wordStart = none;
            inside = false;
        } else {
            word = text.substr(at, stop - at);
        }
        if (!word.empty())
            words.push_back(word);
        at = stop + 1;
    }
    if (inside) {
        std::string word;
        if (wordStart != none)
            word = text.substr(wordStart, openQuote - wordStart);
        word += text.substr(openQuote + 1);
        if (!word.empty())
            words.push_back(word);
    } else if (at < text.size()) {
        words.push_back(text.substr(at));
    }
}

} // namespace QOR::SHL
