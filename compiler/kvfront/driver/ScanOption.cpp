// kvfront's getopt-style command-line scanner.

#include "compiler/kvfront/driver/ScanOption.h"

#include "compiler/kvfront/driver/Messages.h"

#include <cstring>

namespace kvfront {

// Each call takes one letter from the word at OptIndex, and OptPosition keeps the place inside a
// cluster between calls: -ab yields a, then b. Whichever branch uses up a word steps to the next
// before it returns, since the following call reads the letter at OptPosition without testing for
// the terminator.
int OptIndex = 1;
int OptPosition = 0;
const char *OptArgument = nullptr;
int OptLetter = 0;

namespace {

void nextWord() {
    ++OptIndex;
    OptPosition = 0;
}

} // namespace

int ScanOption(int argc, char *const argv[], const char *options) {
    OptArgument = nullptr;
    if (OptPosition == 0) {
        if (OptIndex >= argc)
            return -1;
        const char *word = argv[OptIndex];
        if (word[0] != '-' || word[1] == '\0')
            return -1;
        if (std::strcmp(word, "--") == 0) {
            OptIndex = argc;
            return -1;
        }
        OptPosition = 1;
    }
    const char *word = argv[OptIndex];
    int letter = static_cast<unsigned char>(word[OptPosition++]);
    bool wordEnds = word[OptPosition] == '\0';
    // A colon in options marks an argument and is no letter, so -: is refused before strchr could
    // match a marker.
    const char *spec = letter == ':' ? nullptr : std::strchr(options, letter);
    if (spec == nullptr) {
        Warning(411, nullptr, argv[0], letter);
        OptLetter = letter;
        if (wordEnds)
            nextWord();
        return '?';
    }
    if (spec[1] != ':') {
        if (wordEnds)
            nextWord();
        return letter;
    }
    if (spec[2] == ':') {
        OptArgument = wordEnds ? nullptr : word + OptPosition;
        nextWord();
        return letter;
    }
    if (!wordEnds) {
        OptArgument = word + OptPosition;
        nextWord();
        return letter;
    }
    nextWord();
    if (OptIndex >= argc) {
        Warning(412, nullptr, argv[0], letter);
        OptLetter = letter;
        return options[0] == ':' ? ':' : '?';
    }
    // The next word is taken whole even when it begins with '-': with "o:", the words -o -g give
    // the argument "-g".
    OptArgument = argv[OptIndex];
    nextWord();
    return letter;
}

void ResetScanOption() {
    OptIndex = 1;
    OptPosition = 0;
    OptArgument = nullptr;
    OptLetter = 0;
}

} // namespace kvfront
