// Lexem streams over owned lists, and the file stream over the scanner.

#include "compiler/front/preprocessor/CPP-input.h"

namespace QOR::FEC {

namespace {

ScannerServices *services = nullptr;

} // namespace

// The pointer is only stored, never deleted, so the replacement must outlive its installation.
// Passing the returned value back restores the earlier state, null included.
ScannerServices *setScannerServices(ScannerServices *replacement) {
    ScannerServices *old = services;
    services = replacement;
    return old;
}

ScannerServices *scannerServices() {
    return services != nullptr ? services : lexerScannerServices();
}

void freeLexemList(LexemList &list) {
    for (Lexem *lexem : list)
        deleteLexem(lexem);
    list.clear();
}

bool acceptLexem(Input *in, int32_t code) {
    Lexem *f = in->front();
    if (!f || f->code != code)
        return false;
    in->pop_front();
    deleteLexem(f);
    return true;
}

// Splicing moves the nodes, so each lexem keeps a single owner.
Input::Input(LexemList &list) { lexems.splice(lexems.end(), list); }

Input::~Input() { freeLexemList(lexems); }

Lexem *Input::front() { return lexems.empty() ? nullptr : lexems.front(); }

// Only unlinks the lexem; whoever took it from front() must delete it or hand it on.
void Input::pop_front() {
    if (!lexems.empty())
        lexems.pop_front();
}

void Input::pop_front(LexemList &list, int32_t stopCode) {
    for (Lexem *f = front(); f && f->code != stopCode && f->code != LEX_EOF; f = front()) {
        list.push_back(f);
        pop_front();
    }
}

void Input::push_front(Lexem *lexem) { lexems.push_front(lexem); }

void Input::push_front(LexemList &list) { lexems.splice(lexems.begin(), list); }

FileInput::~FileInput() { deleteLexem(scanned); }

Lexem *FileInput::front() {
    for (;;) {
        Lexem *f = front_lexem_or_comment();
        if (f->code != LEX_COMMENT)
            return f;
        pop_front();
        deleteLexem(f);
    }
}

Lexem *FileInput::front_lexem_or_comment() {
    if (!lexems.empty())
        return lexems.front();
    // The lexem is held until it is popped, so repeated calls to front() answer the same one
    // without advancing the scanner.
    if (scanned == nullptr)
        scanned = scannerServices()->nextLexem();
    return scanned;
}

void FileInput::pop_front() {
    // Lexems pushed back while one is held in scanned come before it, so the list is emptied
    // first.
    if (!lexems.empty())
        lexems.pop_front();
    else
        scanned = nullptr;
}

} // namespace QOR::FEC
