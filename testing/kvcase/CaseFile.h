// Case files of the command-line tests.
//
// A case file holds one or more cases; each runs one installed tool in a fresh work directory
// and states what must come out. Lines:
//
//   # text                    a comment (outside blocks)
//   case NAME                 starts a new case (the first case may omit it)
//   run TOOL ARG...           the command; TOOL is taken from the kit's bin directory, the
//                             arguments are split at blanks, "double quotes" group them
//   env NAME=VALUE            an environment variable of the run
//   exit N                    the expected exit code (default 0)
//   timeout SECONDS           how long the run may take (default 60)
//   file PATH [<<MARK]        an input file in the work directory; its lines follow
//   stdin [<<MARK]            the standard input of the run
//   stdout [<<MARK]           the expected standard output
//   stderr [<<MARK]           the expected standard error
//   expect PATH [<<MARK]      a file the run must leave, with this content
//   absent PATH               a file the run must not leave
//   node PATH KIND...         a node at PATH that the run must leave as it was: "device" (a
//                             character device; skipped where it cannot be made), "fifo",
//                             "link" (to a file in another directory) or "readonly"; with
//                             several kinds the case runs once for each
//   limit BYTES               the size a file of the run may grow to (SIGXFSZ ignored), so
//                             that a longer write fails
//
// A block's lines run up to a line holding only MARK ("end" when no mark is given); every line
// of a block ends with a newline. Standard output and error that a case does not state must be
// empty. "$WORK" and "$KIT" in arguments and variables stand for the work directory and the kit
// directory; in what a tool prints and writes, those directories are shown as "$WORK" and "$KIT"
// before it is compared.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kvcase {

struct Case {
    std::string name;
    int line = 0; // line of the case's first statement, for messages
    std::vector<std::string> command;
    std::vector<std::pair<std::string, std::string>> env;
    int exitCode = 0;
    int timeoutSeconds = 60;
    std::vector<std::pair<std::string, std::string>> inputs;
    std::optional<std::string> stdinText;
    std::string expectedStdout;
    std::string expectedStderr;
    std::vector<std::pair<std::string, std::string>> expectedFiles;
    std::vector<std::string> absentFiles;
    std::string nodePath;
    std::vector<std::string> nodeKinds;
    long fileSizeLimit = -1;
};

struct CaseFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads every case of the text; `defaultName` names a first case without "case".
std::vector<Case> parseCases(const std::string &text, const std::string &defaultName);

// Splits a command line at blanks; "double quotes" group, \" and \\ escape inside them.
std::vector<std::string> splitWords(const std::string &line);

} // namespace kvcase
