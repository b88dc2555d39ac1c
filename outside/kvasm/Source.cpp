// Reading the source: lines, the preprocessor's #line directives, comments, INCLUDE and import.
//
// Every line is cut into tokens (the encoder's tokenizer, with the DWARF directives' texts in
// single quotes as strings: what lies between the quotes, as it stands) and each token keeps the
// file and line that the #line directives of kvcpp say it came from. `INCLUDE "file";` reads a file
// in its place, `import from M;` reads the module file M.asm once; both are looked for beside the
// including file, then in the -I directories.

#include "outside/kvasm/Kvasm.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace kvasm {

namespace {

constexpr int kMaxDepth = 32;

struct Reader {
    const Options &options;
    Source &source;
    Diagnostics &diagnostics;
    std::set<std::string> imported;
    bool ok = true;
    // Set by includes nested too deeply, which ends the reading: a text that includes itself
    // twice would otherwise be read again at every level, twice as often at each.
    bool abandoned = false;

    int position(const std::string &file, int line) {
        if (!source.positions.empty() && source.positions.back().file == file &&
            source.positions.back().line == line)
            return static_cast<int>(source.positions.size() - 1);
        source.positions.push_back({file, line});
        return static_cast<int>(source.positions.size() - 1);
    }

    std::string find(const std::string &name, const std::string &from) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (fs::path(name).is_absolute())
            return fs::is_regular_file(name, ec) ? name : "";
        const fs::path beside = fs::path(from).parent_path() / name;
        if (fs::is_regular_file(beside, ec))
            return beside.string();
        for (const std::string &dir : options.includeDirs) {
            const fs::path candidate = fs::path(dir) / name;
            if (fs::is_regular_file(candidate, ec))
                return candidate.string();
        }
        return "";
    }

    // A "#line N "file"" or "# N "file"" directive; false for any other # line.
    static bool lineDirective(const std::string &text, int &line, std::string &file) {
        std::istringstream in(text);
        std::string word;
        in >> word;
        if (word == "#line" || word == "#") {
            if (!(in >> line))
                return false;
        } else if (word.size() > 1 && word[0] == '#' &&
                   std::isdigit(static_cast<unsigned char>(word[1]))) {
            line = std::stoi(word.substr(1));
        } else {
            return false;
        }
        std::string rest;
        std::getline(in, rest);
        const size_t open = rest.find('"');
        const size_t close = rest.rfind('"');
        if (open != std::string::npos && close > open)
            file = rest.substr(open + 1, close - open - 1);
        return true;
    }

    // The line without its "//" comment (outside strings of either quote).
    static std::string withoutComment(const std::string &text) {
        char quote = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (quote) {
                if (text[i] == quote)
                    quote = 0;
            } else if (text[i] == '"' || text[i] == '\'') {
                quote = text[i];
            } else if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
                return text.substr(0, i);
            }
        }
        return text;
    }

    // The tokens of a line; a text in single quotes is a string token of its characters.
    static bool tokenizeLine(const std::string &text, std::vector<mnemonic::Token> &tokens,
                             std::string &error) {
        size_t from = 0;
        bool inString = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"')
                inString = !inString;
            if (inString || text[i] != '\'')
                continue;
            if (!mnemonic::tokenize(std::string_view(text).substr(from, i - from), tokens, error))
                return false;
            const size_t close = text.find('\'', i + 1);
            if (close == std::string::npos) {
                error = "string without its closing quote";
                return false;
            }
            tokens.push_back({mnemonic::Token::String, text.substr(i + 1, close - i - 1)});
            from = close + 1;
            i = close;
        }
        return mnemonic::tokenize(std::string_view(text).substr(from), tokens, error);
    }

    void read(const std::string &path, int depth, const Position *from) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (from)
                diagnostics.error(*from, "cannot open '" + path + "'");
            else
                diagnostics.error("cannot open '" + path + "'");
            ok = false;
            return;
        }
        std::string file = path;
        int line = 0;
        for (std::string text; !abandoned && std::getline(in, text);) {
            ++line;
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            const size_t first = text.find_first_not_of(" \t");
            if (first != std::string::npos && text[first] == '#') {
                int next = 0;
                std::string named = file;
                if (!lineDirective(text.substr(first), next, named)) {
                    diagnostics.error({file, line}, "preprocessor directive left in the source");
                    ok = false;
                    continue;
                }
                file = named;
                line = next - 1;
                continue;
            }
            std::vector<mnemonic::Token> tokens;
            std::string error;
            if (!tokenizeLine(withoutComment(text), tokens, error)) {
                diagnostics.error({file, line}, error);
                ok = false;
                continue;
            }
            const int at = position(file, line);
            // INCLUDE "file" and import from M, each with an optional ';'.
            if (!tokens.empty() && tokens[0].kind == mnemonic::Token::Word &&
                (tokens[0].text == "INCLUDE" || tokens[0].text == "import")) {
                const bool include = tokens[0].text == "INCLUDE";
                size_t n = tokens.size();
                if (n > 1 && tokens[n - 1].text == ";" &&
                    tokens[n - 1].kind == mnemonic::Token::Punct)
                    --n;
                std::string name;
                if (include && n == 2 && tokens[1].kind == mnemonic::Token::String)
                    name = tokens[1].text;
                else if (!include && n == 3 && tokens[1].text == "from" &&
                         tokens[2].kind == mnemonic::Token::Word)
                    name = tokens[2].text;
                const Position here{file, line};
                if (name.empty()) {
                    diagnostics.error(here, include ? "INCLUDE needs a file name in double quotes"
                                                    : "import needs the form 'import from NAME;'");
                    ok = false;
                    continue;
                }
                if (depth >= kMaxDepth) {
                    diagnostics.error(here, "includes nested too deeply");
                    ok = false;
                    abandoned = true;
                    continue;
                }
                const std::string wanted = include ? name : name + ".asm";
                const std::string found = find(wanted, path);
                if (found.empty()) {
                    diagnostics.error(here, include ? "cannot find '" + name + "'"
                                                    : "cannot find module '" + name + "'");
                    ok = false;
                    continue;
                }
                if (!include && !imported.insert(name).second)
                    continue;
                read(found, depth + 1, &here);
                continue;
            }
            for (mnemonic::Token &t : tokens)
                source.tokens.push_back({std::move(t), at});
        }
    }
};

} // namespace

void Diagnostics::error(const Position &where, const std::string &text) {
    out_ << where.file << ':' << where.line << ": error: " << text << '\n';
    ++count_;
}

void Diagnostics::error(const std::string &text) {
    out_ << "kvasm: error: " << text << '\n';
    ++count_;
}

bool readSource(const std::string &path, const Options &options, Source &source,
                Diagnostics &diagnostics) {
    Reader reader{options, source, diagnostics, {}};
    reader.read(path, 0, nullptr);
    return reader.ok;
}

} // namespace kvasm
