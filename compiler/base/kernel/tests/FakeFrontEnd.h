// A stand-in for the front end around the numbered diagnostics.
//
// It answers positions from small tables (nodes and tokens are opaque addresses here), shows
// messages through the compiler's own sink into a string, keeps held diagnostics as the
// parser's trial record would, and ends a compilation by throwing FakeFatal.

#pragma once

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/DiagnosticsHost.h"
#include "compiler/base/shell/ReportMessage.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace QOR::FEC::testing {

struct FakeFatal {};

struct HeldMessage {
    int32_t type;
    int32_t code;
    std::string file;
    int32_t line;
    int32_t col;
    std::string text;
};

class FakeFrontEnd : public DiagnosticsHost {
public:
    FakeFrontEnd() : sink_(out) {}

    bool treeExists = true;
    std::vector<std::string> files{"/src/t.cpp", "/src/t.h"};
    FTB::SourcePos scanner{0, 3, 4};
    std::map<const IRI::Node *, FTB::SourcePos> nodes;
    std::map<const Lexem *, FTB::SourcePos> lexems;
    std::ostringstream out;
    std::vector<HeldMessage> held;
    std::vector<std::string> treeMessages;

    void setTranslator(SHL::MessageTranslator *translator) { sink_.setTranslator(translator); }

    bool hasCurrentTree() const override { return treeExists; }
    int32_t numFileNames() const override { return static_cast<int32_t>(files.size()); }
    const char *fileName(int32_t index) const override {
        return files[static_cast<size_t>(index)].c_str();
    }
    FTB::SourcePos nodePosition(const IRI::Node *node) const override { return nodes.at(node); }
    FTB::SourcePos lexemPosition(const Lexem *lexem) const override { return lexems.at(lexem); }
    FTB::SourcePos scannerPosition() const override { return scanner; }

    void handleMessage(SHL::MessageType type, int32_t code, const char *file, int32_t line,
                       int32_t col, const char *format, va_list args) override {
        sink_.report(type, code, file, line, col, format, args);
    }
    void postponeError(int32_t type, int32_t code, const char *file, int32_t line, int32_t col,
                       const char *text) override {
        held.push_back({type, code, file, line, col, text});
    }
    bool pendingErrors() const override {
        for (const HeldMessage &message : held)
            if (message.type >= SHL::mtError)
                return true;
        return false;
    }
    [[noreturn]] void abandonCompilation() override { throw FakeFatal(); }
    void treeMessage(int32_t level, const char *text) override {
        treeMessages.push_back(std::to_string(level) + ":" + text);
    }

    // Shows the held messages as a committed trial does, in the order they were held.
    void commit() {
        std::vector<HeldMessage> messages;
        messages.swap(held);
        for (const HeldMessage &m : messages)
            MakePostponedError(static_cast<SHL::MessageType>(m.type), ErrorCode(m.code),
                               m.file.c_str(), m.line, m.col, m.text.c_str());
    }

    std::string take() {
        std::string text = out.str();
        out.str("");
        return text;
    }

private:
    KVReportMessage sink_;
};

} // namespace QOR::FEC::testing
