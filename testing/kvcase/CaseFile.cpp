// Parser of the case files; the format is described in CaseFile.h.
#include "testing/kvcase/CaseFile.h"

#include <charconv>
#include <sstream>

namespace kvcase {

namespace {

// The text cut into lines, with one cursor that parseCases and readBlock share: a block read by
// one is skipped by the other. A trailing carriage return is dropped, so files with CRLF ends give
// the same marks, words and block bodies as files with LF.
struct Lines {
    std::vector<std::string> lines;
    size_t next = 0;

    explicit Lines(const std::string &text) {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }
    bool atEnd() const { return next >= lines.size(); }
    // Because next is zero-based and already past the line just read, it equals that line's
    // 1-based number: after lines[0] is read, next is 1.
    int number() const { return static_cast<int>(next); } // 1-based number of the last line read
};

// Callers count on this not returning. The node branch, for one, indexes words[0] right after its
// size check.
[[noreturn]] void fail(int line, const std::string &what) {
    throw CaseFileError("line " + std::to_string(line) + ": " + what);
}

// The keyword and the rest of a statement line.
std::pair<std::string, std::string> splitStatement(const std::string &line) {
    size_t end = line.find(' ');
    if (end == std::string::npos)
        return {line, ""};
    size_t rest = line.find_first_not_of(' ', end);
    return {line.substr(0, end), rest == std::string::npos ? "" : line.substr(rest)};
}

// Takes "[PATH] [<<MARK]" apart; answers the mark, "end" by default.
std::string takeMark(std::string &argument) {
    // For "out.txt <<EOF" the mark is "EOF" and the argument shrinks to "out.txt". The blanks
    // before "<<" must go too, or they would become part of the path, and "stdin <<EOF" would seem
    // to have an argument.
    size_t at = argument.find("<<");
    if (at == std::string::npos)
        return "end";
    std::string mark = argument.substr(at + 2);
    argument.erase(at);
    while (!argument.empty() && argument.back() == ' ')
        argument.pop_back();
    if (mark.empty() || mark.find(' ') != std::string::npos)
        throw CaseFileError("bad block mark '" + mark + "'");
    return mark;
}

// Takes lines as they stand, comments and statements included, until one equals the mark exactly;
// an indented mark is still content. The cursor ends up past the mark, and a block closed at once
// gives an empty string. If the text runs out, the error names the line that opened the block.
std::string readBlock(Lines &in, const std::string &mark, int startLine) {
    std::string text;
    while (true) {
        if (in.atEnd())
            fail(startLine, "block not closed by '" + mark + "'");
        const std::string &line = in.lines[in.next++];
        if (line == mark)
            return text;
        text += line;
        text += '\n';
    }
}

int parseNumber(const std::string &text, int line) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: the error code catches empty, non-numeric and out-of-range text,
    // while the end pointer catches a tail, as in "12x", where 12 is read without error.
    if (error != std::errc() || end != text.data() + text.size())
        fail(line, "not a number: '" + text + "'");
    return value;
}

std::string requirePath(const std::string &path, int line) {
    // The runner joins these paths to the work directory with the filesystem "/" operator, where
    // an absolute right side would replace the directory. The ".." test is on plain text, so
    // "a..b" is refused as well.
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos)
        fail(line, "a path must be relative to the work directory: '" + path + "'");
    return path;
}

} // namespace

std::vector<std::string> splitWords(const std::string &line) {
    std::vector<std::string> words;
    std::string word;
    // inWord is kept apart from word so that "" gives an empty argument instead of none. Quotes
    // may also sit inside a word: a"b c"d is the single word ab cd.
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // A backslash escapes only a quote or another backslash; before other characters it
            // stays in the word.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                word += line[++i];
            else if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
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
        throw CaseFileError("unterminated quote in '" + line + "'");
    if (inWord)
        words.push_back(word);
    return words;
}

std::vector<Case> parseCases(const std::string &text, const std::string &defaultName) {
    Lines in(text);
    std::vector<Case> cases;
    // Makes the unnamed first case on demand, when a statement other than "case" comes first.
    // Later calls return the newest case.
    auto current = [&]() -> Case & {
        if (cases.empty()) {
            cases.emplace_back();
            cases.back().name = defaultName;
            cases.back().line = in.number();
        }
        return cases.back();
    };

    while (!in.atEnd()) {
        std::string line = in.lines[in.next++];
        // Taken before a block is read, since readBlock moves the cursor on and errors must name
        // the statement's own line.
        int lineNo = in.number();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        auto [keyword, rest] = splitStatement(line.substr(first));

        if (keyword == "case") {
            if (rest.empty())
                fail(lineNo, "a case needs a name");
            cases.emplace_back();
            cases.back().name = rest;
            cases.back().line = lineNo;
        } else if (keyword == "run") {
            Case &c = current();
            c.command = splitWords(rest);
            if (c.command.empty())
                fail(lineNo, "run names no tool");
        } else if (keyword == "env") {
            // Splits at the first "=", so A=b=c gives A the value b=c, and "A=" gives it an empty
            // one.
            size_t eq = rest.find('=');
            if (eq == std::string::npos || eq == 0)
                fail(lineNo, "env needs NAME=VALUE");
            current().env.emplace_back(rest.substr(0, eq), rest.substr(eq + 1));
        } else if (keyword == "exit") {
            current().exitCode = parseNumber(rest, lineNo);
        } else if (keyword == "timeout") {
            current().timeoutSeconds = parseNumber(rest, lineNo);
        } else if (keyword == "absent") {
            current().absentFiles.push_back(requirePath(rest, lineNo));
        } else if (keyword == "node") {
            std::vector<std::string> words = splitWords(rest);
            if (words.size() < 2)
                fail(lineNo, "node needs a path and a kind");
            Case &c = current();
            c.nodePath = requirePath(words[0], lineNo);
            c.nodeKinds.assign(words.begin() + 1, words.end());
            for (const std::string &kind : c.nodeKinds)
                if (kind != "device" && kind != "fifo" && kind != "link" && kind != "readonly")
                    fail(lineNo, "unknown node kind '" + kind + "'");
        } else if (keyword == "limit") {
            current().fileSizeLimit = parseNumber(rest, lineNo);
        } else if (keyword == "file" || keyword == "stdin" || keyword == "stdout" ||
                   keyword == "stderr" || keyword == "expect") {
            std::string argument = rest;
            std::string mark;
            try {
                mark = takeMark(argument);
            } catch (const CaseFileError &e) {
                // takeMark knows no line number, so its error is thrown again with one.
                fail(lineNo, e.what());
            }
            bool named = keyword == "file" || keyword == "expect";
            if (named)
                requirePath(argument, lineNo);
            else if (!argument.empty())
                fail(lineNo, keyword + " takes no argument");
            // Fetched before readBlock, so that a case created here records the statement's line
            // and not the block's last.
            Case &c = current();
            std::string body = readBlock(in, mark, lineNo);
            if (keyword == "file")
                c.inputs.emplace_back(argument, body);
            else if (keyword == "expect")
                c.expectedFiles.emplace_back(argument, body);
            else if (keyword == "stdin")
                c.stdinText = body;
            else if (keyword == "stdout")
                c.expectedStdout = body;
            else
                c.expectedStderr = body;
        } else {
            fail(lineNo, "unknown statement '" + keyword + "'");
        }
    }
    // Checked only at the end, because "run" may stand anywhere among a case's statements.
    for (const Case &c : cases)
        if (c.command.empty())
            throw CaseFileError("case '" + c.name + "' has no run line");
    if (cases.empty())
        throw CaseFileError("no case in the file");
    return cases;
}

} // namespace kvcase
