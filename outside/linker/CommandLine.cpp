// The linker's command line, as kvcc builds it:
//
//   linker [-q] [-o<program>] [-l<dir>]... [-m<map>] [-d1] [-stack<words>] [@file]... FILE...
//
// "@file" stands for the words of that file, read in place (blanks and line ends separate them,
// "double quotes" group a word with blanks); a command file may name another, eight deep at most.
// "-stack<words>" sets the stack's size (decimal, or hexadecimal after "0x"). Every other option
// kvcc can forward ("-c<file>", "-heap...", "-r", ...) and compressed inputs (".elz") are
// refused as not provided.

#include "outside/linker/Linker.h"

#include <fstream>
#include <iterator>

namespace kvlink {

namespace {

constexpr int kMaxCommandFileDepth = 8;

bool beginsWith(const std::string &text, const char *prefix) { return text.rfind(prefix, 0) == 0; }

std::vector<std::string> commandFileWords(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw LinkError("cannot read the command file '" + path + "'");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && static_cast<unsigned char>(c) <= ' ') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        throw LinkError("command file '" + path + "': a quote is not closed");
    if (inWord)
        words.push_back(word);
    return words;
}

// The words of "-stack<n>": n decimal or, after "0x", hexadecimal; even (a call stores a pair)
// and not 0.
uint32_t stackWords(const std::string &arg) {
    const std::string number = arg.substr(6);
    const bool hex =
        number.size() > 2 && (number[1] == 'x' || number[1] == 'X') && number[0] == '0';
    const std::string digits = hex ? number.substr(2) : number;
    const char *allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of(allowed) != std::string::npos)
        throw LinkError("option '" + arg + "' needs a number of words");
    const unsigned long words = std::stoul(digits, nullptr, hex ? 16 : 10);
    if (words == 0 || words % 2 != 0)
        throw LinkError("option '" + arg + "': the stack's size must be even and not 0");
    return static_cast<uint32_t>(words);
}

void parseWords(const std::vector<std::string> &args, Options &options, int depth) {
    for (const std::string &arg : args) {
        if (beginsWith(arg, "@")) {
            if (depth >= kMaxCommandFileDepth)
                throw LinkError("command files nested more than " +
                                std::to_string(kMaxCommandFileDepth) + " deep at '" + arg + "'");
            parseWords(commandFileWords(arg.substr(1)), options, depth + 1);
        } else if (arg == "-q") {
            // kvcc always asks for quiet: the linker prints nothing but errors anyway.
        } else if (beginsWith(arg, "-o")) {
            if (arg.size() == 2)
                throw LinkError("option '-o' needs a file name");
            options.output = arg.substr(2);
        } else if (beginsWith(arg, "-l")) {
            if (arg.size() == 2)
                throw LinkError("option '-l' needs a directory");
            options.searchDirs.push_back(arg.substr(2));
        } else if (beginsWith(arg, "-m")) {
            if (arg.size() == 2)
                throw LinkError("option '-m' needs a file name");
            options.map = arg.substr(2);
        } else if (arg == "-d1") {
            options.debug = true;
        } else if (beginsWith(arg, "-stack")) {
            options.stackWords = stackWords(arg);
        } else if (beginsWith(arg, "-") && arg.size() > 1) {
            throw LinkError("option '" + arg + "' is not provided");
        } else if (arg.size() >= 4 && arg.compare(arg.size() - 4, 4, ".elz") == 0) {
            throw LinkError("'" + arg + "': compressed objects are not provided");
        } else {
            options.inputs.push_back(arg);
        }
    }
}

} // namespace

Options parseCommandLine(const std::vector<std::string> &args) {
    Options options;
    parseWords(args, options, 0);
    return options;
}

} // namespace kvlink
