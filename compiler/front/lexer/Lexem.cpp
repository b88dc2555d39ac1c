// Lexem records: creation in tree memory, copying with the ownership rule, field access, the
// printable names of the codes, the source spelling and the debug dump.
//
// The spelling and the dump are built in buffers that grow with the text, so a long literal
// never writes past them; each result stays valid until the next call of the same function.

#include "compiler/front/lexer/Lexem.h"

#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/Ident.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TreeMemory.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace QOR::FEC {

namespace {

// One row per printable code. The rows are never searched: lexemName and fixedSpelling compute an
// index from the code, so the position of a row matters as much as its contents.
struct CodeName {
    int32_t code;
    const char *name;
};

// The definition list is expanded with the unnamed macro producing nothing, so an unnamed code
// takes no row and cannot shift the rows after it. Tokens fill the first rows and lexem codes
// follow directly.
constexpr CodeName namedCodes[] = {
#define LEXEM_CODE(code, name, printable) {code, printable},
#define LEXEM_CODE_UNNAMED(code, name)
#include "compiler/front/lexer/LexemCodes.def"
#undef LEXEM_CODE
#undef LEXEM_CODE_UNNAMED
};

// 417 - 258 + 1 gives 160 token rows and 10528 - 10380 + 1 gives 149 lexem rows, so the table must
// have 309 rows for the build to pass.
constexpr int32_t tokenCount = LAST_TOKEN_CODE - FIRST_TOKEN_CODE + 1;
constexpr int32_t lexemNameCount = LAST_NAMED_LEXEM_CODE - FIRST_LEXEM_CODE + 1;
static_assert(std::size(namedCodes) == tokenCount + lexemNameCount);

// Being constexpr, this runs during compilation. A gap, duplicate or swap in the list stops the
// build instead of making index lookups return a neighbour's name.
constexpr bool tablesInOrder() {
    for (int32_t i = 0; i < tokenCount; ++i)
        if (namedCodes[i].code != FIRST_TOKEN_CODE + i)
            return false;
    for (int32_t i = 0; i < lexemNameCount; ++i)
        if (namedCodes[tokenCount + i].code != FIRST_LEXEM_CODE + i)
            return false;
    return true;
}
static_assert(tablesInOrder(), "LexemCodes.def must list every named code once, in order");

// Codes whose spelling is "<unknown>": grammar-only tokens and lexical codes without a source
// form.
bool spellsUnknown(int32_t code) {
    // These ranges are bare numbers, so renumbering tokens in the definition list means revisiting
    // them by hand; the compiler will not notice a shift.
    if ((code >= 279 && code <= 349) || (code >= 364 && code <= 371) ||
        (code >= 380 && code <= 382) || (code >= 384 && code <= 405))
        return true;
    switch (code) {
    case 411:
    case 413:
    case 414:
    case 417:
    case LEX_RESTRICT:
    case LEX__COMPLEX:
    case LEX_ELLIPSIS:
    case LEX_ENUM:
    case LEX_ERROR:
    case LEX_NO_LEXEM:
    case LEX_NEW_FILE:
    case LEX_END_SUSPENDED:
    case LEX_ANGLED:
        return true;
    default:
        break;
    }
    // The three ranges rely on the numeric order of the enumerators: a code inserted between two
    // endpoints is classed as unknown too.
    return (code >= LEX__EXCEPT && code <= LEX___LEAVE) ||
           (code >= LEX__IMAGINARY && code <= LEX___PUBLISHED) ||
           (code >= LEX___THREAD && code <= LEX_COMMENT_PASTE);
}

// For these codes lexemText reads an unowned, non-null id as an identifier record, so a code
// belongs here only if its shared id is such a record.
bool isAlternativeWordCode(int32_t code) {
    switch (code) {
    case TOK_AMP:
    case TOK_TILDE:
    case TOK_NOT:
    case TOK_ANDAND:
    case TOK_OROR:
    case TOK_OR:
    case TOK_XOR:
    case LEX_AND_ASSIGN:
    case LEX_OR_ASSIGN:
    case LEX_XOR_ASSIGN:
    case LEX_NE:
        return true;
    default:
        return false;
    }
}

// The two 64-bit literal codes depend on a feature switch read at each call, so the same lexem can
// spell differently after the switch changes. Codes without a suffix give an empty string, which
// callers append without a test.
const char *numberSuffix(int32_t code) {
    switch (code) {
    case LEX_UNSIGNED_INTEGER_LITERAL:
        return "u";
    case LEX_LONG_INTEGER_LITERAL:
    case LEX_LONG_DOUBLE_FLOAT_LITERAL:
        return "l";
    case LEX_LONG_UNSIGNED_INTEGER_LITERAL:
        return "ul";
    case LEX_FLOAT_LITERAL:
        return "f";
    case LEX_LONG_LONG_LITERAL:
        return getFeature(featureIntSuffixes) ? "i64" : "ll";
    case LEX_UNSIGNED_LONG_LONG_LITERAL:
        return getFeature(featureIntSuffixes) ? "ui64" : "ull";
    default:
        return "";
    }
}

// The prefix and quote of a converted literal; null for any other code.
bool literalDelimiters(int32_t code, const char *&prefix, char &quote) {
    quote = '"';
    switch (code) {
    case LEX_CHARACTER:
        prefix = "", quote = '\'';
        return true;
    case LEX_STRING:
        prefix = "";
        return true;
    case LEX_WIDE_CHARACTER:
        prefix = "L", quote = '\'';
        return true;
    case LEX_WIDE_STRING:
        prefix = "L";
        return true;
    case LEX_CHAR16_CHARACTER:
        prefix = "u", quote = '\'';
        return true;
    case LEX_CHAR32_CHARACTER:
        prefix = "U", quote = '\'';
        return true;
    case LEX_UTF8_STRING:
        prefix = "u8";
        return true;
    case LEX_UTF16_STRING:
        prefix = "u";
        return true;
    case LEX_UTF32_STRING:
        prefix = "U";
        return true;
    default:
        return false;
    }
}

// The units of a converted literal as text: bytes as they are, wider units as UTF-8.
void appendUnits(std::string &out, const Lexem *lexem) {
    int32_t count = lexem->len;
    // A string's len counts its terminator, a character literal's does not. A string of len 3
    // therefore yields two units, while a character of len 1 yields one.
    if (isStringCode(lexem->code) && count > 0)
        --count; // the terminating unit
    char utf8[4];
    for (int32_t i = 0; i < count; ++i) {
        uint32_t unit;
        if (lexem->code == LEX_CHAR16_CHARACTER || lexem->code == LEX_UTF16_STRING)
            unit = lexemId16(lexem)[i];
        else if (lexem->code == LEX_CHAR32_CHARACTER || lexem->code == LEX_UTF32_STRING)
            unit = lexemId32(lexem)[i];
        else if (lexem->code == LEX_WIDE_CHARACTER || lexem->code == LEX_WIDE_STRING) {
            // A wide unit below 256 is a byte of the source.
            unit = lexemId32(lexem)[i];
            // The byte goes out unchanged, not as UTF-8: a wide unit 0xE9 adds the single byte
            // 0xE9, whereas the same value in a char32_t literal goes through cnvToUTF8.
            if (unit < 0x100) {
                out += static_cast<char>(unit);
                continue;
            }
        } else {
            out += lexemId(lexem)[i];
            continue;
        }
        // Values below 0x80 are the same single byte in UTF-8, so the conversion is needed only
        // above that.
        if (unit < 0x80)
            out += static_cast<char>(unit);
        else
            out.append(utf8, static_cast<size_t>(cnvToUTF8(unit, utf8)));
    }
}

// The synthetic lexems of stored bodies hold a tree object rather than a record or a text.
bool holdsTreeObject(int32_t code) {
    // verbalizeLexem asks this before it reads an unowned id as an identifier record; a new code
    // whose id is some other object must be added here, or the dump would read that object as an
    // XSYM.
    return code == TOK_SUSP_BODY || code == TOK_NEXT_SUSP_BODY ||
           (code >= TOK_SUSP_DEFAULT && code <= TOK_END_SUSP_MEM_INIT) ||
           (code >= TOK_NODE_PROPERTY_INIT && code <= TOK_NEXT_DECLSPEC_PROP) ||
           code == LEX_END_SUSPENDED || code >= 40000;
}

const char *textOrEmpty(const Lexem *lexem) {
    return lexem->id != nullptr ? static_cast<const char *>(lexem->id) : "";
}

} // namespace

// Membership also means that len includes a terminating unit, which appendUnits relies on when it
// drops the last one.
bool isStringCode(int32_t code) {
    return code == LEX_STRING || code == LEX_WIDE_STRING || code == LEX_UTF8_STRING ||
           code == LEX_UTF16_STRING || code == LEX_UTF32_STRING;
}

// Token 300 is row 42, and lexem code 10380 is row 160, the first after the tokens. Codes 10529 to
// 10533 lie past the last named one and give "UNKNOWN", so the result is never null.
const char *lexemName(int code) {
    if (code >= FIRST_TOKEN_CODE && code <= LAST_TOKEN_CODE)
        return namedCodes[code - FIRST_TOKEN_CODE].name;
    if (code >= FIRST_LEXEM_CODE && code <= LAST_NAMED_LEXEM_CODE)
        return namedCodes[tokenCount + code - FIRST_LEXEM_CODE].name;
    return "UNKNOWN";
}

namespace {

// Lexems and their short texts are recycled: a compilation makes and drops lexems by the
// million, and tree memory takes no block back. The cells are tree memory of the current tree;
// the free lists are forgotten when another tree becomes current, and a cell released while a
// tree other than the lists' own is current is left alone.
class LexemCells {
public:
    void *takeLexem() { return take(lexems_, sizeof(Lexem)); }
    void giveLexem(void *cell) { give(lexems_, cell); }
    // A request is rounded up to its size class: 20 bytes take a 32-byte cell. Above 128 bytes the
    // block comes straight from tree memory at its exact size and is not recycled.
    void *takeText(int32_t bytes) {
        int k = textClass(bytes);
        return k < 0 ? IRI::Malloc(static_cast<unsigned>(bytes))
                     : take(texts_[k], static_cast<size_t>(textBytes[k]));
    }
    // The byte count must fall in the class the cell was taken from, otherwise a small cell could
    // later be handed out as a larger one. Lexem keeps ownedBytes for this purpose.
    void giveText(void *cell, int32_t bytes) {
        if (int k = textClass(bytes); k >= 0)
            give(texts_[k], cell);
    }

private:
    // The link is written over the released cell's own first bytes, so a free list needs no extra
    // memory, but a released lexem or text must not be read again.
    struct FreeCell {
        FreeCell *next;
    };
    // The sizes must stay ascending, because textClass takes the first that fits. Adding one also
    // means changing the loop bound and the length of texts_.
    static constexpr int32_t textBytes[] = {16, 32, 64, 128};

    static int textClass(int32_t bytes) {
        for (int k = 0; k < 4; ++k)
            if (bytes <= textBytes[k])
                return k;
        return -1;
    }
    // Zero stands for having no current tree; give refuses cells in that state.
    static uint64_t currentSerial() {
        IRI::TTT *tree = IRI::TTT::get_ttt();
        return tree != nullptr ? tree->serial() : 0;
    }
    void *take(FreeCell *&list, size_t bytes) {
        // This check has to come before list is used. The parameter refers to one of these
        // members, so clearing them empties it as well, and no cell of the previous tree can be
        // handed out.
        if (uint64_t serial = currentSerial(); serial != serial_) {
            lexems_ = nullptr;
            for (FreeCell *&texts : texts_)
                texts = nullptr;
            serial_ = serial;
        }
        // The full class size is allocated, not the size requested, so that the cell can later
        // serve any text of its class.
        if (list == nullptr)
            return IRI::Malloc(static_cast<unsigned>(bytes));
        FreeCell *cell = list;
        list = cell->next;
        return cell;
    }
    // Unlike take, this never switches the lists to a new tree; a cell that arrives after a tree
    // change but before the next take is simply dropped. Each cell may be given once only, since a
    // second time would link it to itself.
    void give(FreeCell *&list, void *cell) {
        if (cell == nullptr || currentSerial() != serial_ || serial_ == 0)
            return;
        auto *free = static_cast<FreeCell *>(cell);
        free->next = list;
        list = free;
    }

    uint64_t serial_ = 0;
    FreeCell *lexems_ = nullptr;
    FreeCell *texts_[4] = {};
};

LexemCells &cells() {
    static LexemCells instance;
    return instance;
}

} // namespace

// Only an object of exactly Lexem's size fits the recycled cells; another size, as from a derived
// type, gets its own block.
void *Lexem::operator new(std::size_t size, IRI::TAllocTTT &) {
    return size == sizeof(Lexem) ? cells().takeLexem() : IRI::Malloc(static_cast<unsigned>(size));
}

// The language calls this form only when a constructor throws inside the matching new expression.
// Ordinary release goes through deleteLexem.
void Lexem::operator delete(void *cell, IRI::TAllocTTT &) noexcept { cells().giveLexem(cell); }

Lexem::Lexem(int code, const char *text, int file, long line, int col)
    : code(code), pos(file, static_cast<int32_t>(line), col) {
    if (text != nullptr)
        setText(text);
}

// Neither owned nor ownedBytes is in the initializer list, so both start at their defaults. That
// keeps setOwned below from releasing the source's text, which id points to at that moment.
Lexem::Lexem(const Lexem &other)
    : code(other.code), id(other.id), len(other.len), pos(other.pos), spaces(other.spaces),
      add(other.add), ud(other.ud) {
    if (!other.owned)
        return;
    // The size comes from ownedBytes because len may count units: three char32_t units are 12
    // bytes.
    setOwned(other.id, other.ownedBytes);
    // A suffix pointer into the source's text moves to the same place in the copy.
    const char *from = static_cast<const char *>(other.id);
    const char *suffix = static_cast<const char *>(other.ud);
    // For the text "12_km" the suffix lies at offset 2, so the copy's ud becomes its own id plus
    // 2. A ud outside the text, such as an identifier record, stays shared.
    if (suffix >= from && suffix < from + other.ownedBytes)
        ud = static_cast<char *>(id) + (suffix - from);
}

Lexem::~Lexem() {
    if (owned)
        cells().giveText(id, ownedBytes);
}

// Leaves len and ud alone, so a caller that changes the contents must bring them up to date. Zero
// bytes still take a one-byte request, giving a non-null id, and 0 and 1 fall in the same size
// class on release.
void Lexem::setOwned(const void *data, int32_t bytes) {
    void *copy = cells().takeText(bytes > 0 ? bytes : 1);
    if (bytes > 0)
        std::memcpy(copy, data, static_cast<size_t>(bytes));
    // The old text is released only after the copy, so data may point into the current id.
    if (owned)
        cells().giveText(id, ownedBytes);
    id = copy;
    owned = true;
    ownedBytes = bytes;
}

void Lexem::setText(const char *text) { setText(text, std::strlen(text)); }

// "abc" has length 3, so bytes, ownedBytes and len all become 4. As in setOwned, the old text is
// given back last, which lets a lexem be set to a part of its own text.
void Lexem::setText(const char *text, size_t length) {
    const auto bytes = static_cast<int32_t>(length + 1);
    auto *copy = static_cast<char *>(cells().takeText(bytes));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    if (owned)
        cells().giveText(id, ownedBytes);
    id = copy;
    owned = true;
    ownedBytes = bytes;
    len = bytes;
}

// The old text must go back before id is overwritten, as nothing else points to it. Clearing owned
// then keeps the destructor from releasing the shared value.
void Lexem::setShared(void *value) {
    if (owned)
        cells().giveText(id, ownedBytes);
    id = value;
    owned = false;
    ownedBytes = 0;
}

Lexem *createLexem() { return new (IRI::AllocTTT) Lexem(); }
Lexem *createLexem(int code) { return new (IRI::AllocTTT) Lexem(code); }
Lexem *createLexem(int code, int file, long line, int col) {
    return new (IRI::AllocTTT) Lexem(code, file, line, col);
}
// Dereferences its argument, so other must not be null.
Lexem *createLexem(const Lexem *other) { return new (IRI::AllocTTT) Lexem(*other); }
void deleteLexem(Lexem *lexem) {
    if (lexem == nullptr)
        return;
    // The destructor runs first because it still needs id and ownedBytes; giving back the cell
    // overwrites its beginning with the list link.
    lexem->~Lexem();
    cells().giveLexem(lexem);
}

int32_t &lexemCode(Lexem *lexem) { return lexem->code; }
int32_t lexemCode(const Lexem *lexem) { return lexem->code; }
// Assigning through this reference changes id but not owned or ownedBytes. On a lexem that owns
// its text, use setText, setOwned or setShared instead, so that the old text is released and the
// marks stay true.
char *&lexemId(Lexem *lexem) { return reinterpret_cast<char *&>(lexem->id); }
const char *lexemId(const Lexem *lexem) { return static_cast<const char *>(lexem->id); }
IRI::XSYM *&lexemXId(Lexem *lexem) { return reinterpret_cast<IRI::XSYM *&>(lexem->id); }
const IRI::XSYM *lexemXId(const Lexem *lexem) { return static_cast<const IRI::XSYM *>(lexem->id); }
char16_t *&lexemId16(Lexem *lexem) { return reinterpret_cast<char16_t *&>(lexem->id); }
const char16_t *lexemId16(const Lexem *lexem) { return static_cast<const char16_t *>(lexem->id); }
char32_t *&lexemId32(Lexem *lexem) { return reinterpret_cast<char32_t *&>(lexem->id); }
const char32_t *lexemId32(const Lexem *lexem) { return static_cast<const char32_t *>(lexem->id); }
// Valid only when id holds an identifier record; on an owned text it would read characters as a
// record. A null id gives null.
const char *lexemIdent(const Lexem *lexem) {
    return lexem->id != nullptr ? lexemXId(lexem)->text : nullptr;
}
int32_t &lexemLen(Lexem *lexem) { return lexem->len; }
int32_t lexemLen(const Lexem *lexem) { return lexem->len; }
FTB::SourcePos &lexemPos(Lexem *lexem) { return lexem->pos; }
const FTB::SourcePos &lexemPos(const Lexem *lexem) { return lexem->pos; }
int32_t &lexemFile(Lexem *lexem) { return lexem->pos.file; }
int32_t lexemFile(const Lexem *lexem) { return lexem->pos.file; }
int32_t &lexemLine(Lexem *lexem) { return lexem->pos.line; }
int32_t lexemLine(const Lexem *lexem) { return lexem->pos.line; }
int32_t &lexemCol(Lexem *lexem) { return lexem->pos.col; }
int32_t lexemCol(const Lexem *lexem) { return lexem->pos.col; }
bool &lexemSpaces(Lexem *lexem) { return lexem->spaces; }
bool lexemSpaces(const Lexem *lexem) { return lexem->spaces; }
int32_t &lexemAdd(Lexem *lexem) { return lexem->add; }
int32_t lexemAdd(const Lexem *lexem) { return lexem->add; }
// This view and the XSYM one below share the single ud pointer; which of them applies depends on
// whether the literal has been converted.
char *&lexemUdId(Lexem *lexem) { return reinterpret_cast<char *&>(lexem->ud); }
const char *lexemUdId(const Lexem *lexem) { return static_cast<const char *>(lexem->ud); }
IRI::XSYM *&lexemUdXId(Lexem *lexem) { return reinterpret_cast<IRI::XSYM *&>(lexem->ud); }
const IRI::XSYM *lexemUdXId(const Lexem *lexem) {
    return static_cast<const IRI::XSYM *>(lexem->ud);
}

namespace {

// The spelling of a code that spells the same for every lexem (a punctuator or keyword by its
// name, "<unknown>" for codes without a source form), looked up in a table made once; null for
// the codes of literals, whose spelling is their value.
const char *fixedSpelling(int32_t code) {
    // Built on the first call, in the same row order as namedCodes. Rows of literals are skipped
    // and keep the null they were initialized with, which sends the caller on to its literal
    // handling.
    static const auto table = [] {
        std::array<const char *, tokenCount + lexemNameCount> spellings{};
        for (int32_t i = 0; i < tokenCount + lexemNameCount; ++i) {
            const int32_t c = namedCodes[i].code;
            const char *prefix;
            char quote;
            if (!literalDelimiters(c, prefix, quote))
                spellings[static_cast<size_t>(i)] = spellsUnknown(c) ? "<unknown>" : lexemName(c);
        }
        return spellings;
    }();
    if (code >= FIRST_TOKEN_CODE && code <= LAST_TOKEN_CODE)
        return table[static_cast<size_t>(code - FIRST_TOKEN_CODE)];
    if (code >= FIRST_LEXEM_CODE && code <= LAST_NAMED_LEXEM_CODE)
        return table[static_cast<size_t>(tokenCount + code - FIRST_LEXEM_CODE)];
    return nullptr;
}

} // namespace

// The result may be a constant, the lexem's own text or the static buffer, so it should also not
// outlive the lexem. verbalizeLexem has a separate buffer, and the two do not disturb each other.
const char *lexemText(const Lexem *lexem) {
    static std::string text;
    const int32_t code = lexem->code;
    if (code == LEX_IDENTIFIER) // the most frequent, first
        return lexem->len == 0 && lexem->id != nullptr ? lexemIdent(lexem) : textOrEmpty(lexem);
    const bool digraph = lexem->add != 0;
    // An alternative operator word holds the record of the word it was written as.
    if (isAlternativeWordCode(code) && lexem->id != nullptr && !lexem->owned)
        return lexemIdent(lexem);
    // These cases come before the table because its printable names can differ from the source
    // form: LEX_THREAD_LOCAL is listed as "__property" but must spell "thread_local".
    switch (code) {
    case TOK_LBRACE:
        return digraph ? "<%" : "{";
    case TOK_RBRACE:
        return digraph ? "%>" : "}";
    case TOK_LBRACKET:
        return digraph ? "<:" : "[";
    case TOK_RBRACKET:
        return digraph ? ":>" : "]";
    case LEX_STARTING_HASH:
    case LEX_INNER_HASH:
        return digraph ? "%:" : "#";
    case LEX_PASTE:
        return digraph ? "%:%:" : "##";
    case LEX_PRIVATE_INSERTED:
        return "private";
    case LEX_PUBLIC_INSERTED:
        return "public";
    case LEX_SUSP_LBRACE:
        return "{";
    case LEX_SUSP_COLON:
        return ":";
    case LEX_SUSP_TRY:
        return "try";
    case LEX_SUSP_RBRACE:
        return "}";
    case LEX_THREAD_LOCAL:
        return "thread_local";
    case LEX_NULLPTR:
        return "nullptr";
    case LEX_NEW_LINE:
        return "\n";
    case LEX_EOF:
        return "EOF";
    case LEX_COMMENT:
    case LEX_PP_NUMBER:
    case LEX_PP_STRING:
    case LEX_PP_CHARACTER:
        return textOrEmpty(lexem);
    case LEX_INTEGER_LITERAL:
    case LEX_UNSIGNED_INTEGER_LITERAL:
    case LEX_LONG_INTEGER_LITERAL:
    case LEX_LONG_UNSIGNED_INTEGER_LITERAL:
    case LEX_FLOAT_LITERAL:
    case LEX_DOUBLE_FLOAT_LITERAL:
    case LEX_LONG_DOUBLE_FLOAT_LITERAL:
        // A line number 42 held as a long literal would otherwise come out as "42l".
        if (lexem->add & ADD_PLAIN_SPELLING)
            return textOrEmpty(lexem);
        text.assign(textOrEmpty(lexem)).append(numberSuffix(code));
        return text.c_str();
    case LEX_LONG_LONG_LITERAL:
    case LEX_UNSIGNED_LONG_LONG_LITERAL:
        if (!getFeature(featureLongLong))
            return "<unknown>";
        // With the text "5", the unsigned code gives "5ui64" or "5ull", depending on the integer
        // suffix feature.
        text.assign(textOrEmpty(lexem)).append(numberSuffix(code));
        return text.c_str();
    case LEX_ILLEGAL:
        if (lexem->id != nullptr && *lexemId(lexem) != '\0')
            return lexemId(lexem);
        // Without a text, len is the character itself, not a length: 64 gives "@".
        text.assign(1, static_cast<char>(lexem->len));
        return text.c_str();
    default:
        break;
    }
    const char *prefix;
    char quote;
    // Null here means a literal or a code outside both named ranges; the test below tells these
    // apart.
    if (const char *fixed = fixedSpelling(code))
        return fixed;
    if (literalDelimiters(code, prefix, quote)) {
        // This must come before appendUnits, which expects a converted array; a deferred string
        // has len -1 and still holds its source text, quotes included.
        if (lexem->len < 0) // conversion deferred: still the source spelling
            return textOrEmpty(lexem);
        // A LEX_UTF16_STRING with the units h, i and zero has len 3 and becomes u"hi". A null id
        // leaves just the prefix and an empty pair of quotes.
        text.assign(prefix).append(1, quote);
        if (lexem->id != nullptr)
            appendUnits(text, lexem);
        text.append(1, quote);
        return text.c_str();
    }
    return "<unknown>"; // every named code but a literal's has its fixed spelling
}

const char *verbalizeLexem(Lexem *lexem, bool full) {
    static std::string text;
    text.clear();
    // For this code len is a number to print, so a len of 3 gives "par3".
    if (lexem->code == 40002)
        text.append("par").append(std::to_string(lexem->len));
    else if (lexem->code != LEX_IDENTIFIER || full)
        text.append(lexemName(lexem->code));
    if (lexem->id != nullptr) {
        if (full)
            text += '\t';
        // The count is taken from len, so the copy does not stop at a zero byte inside the string.
        // A len of -1, 0 or 1 adds nothing.
        if (lexem->code == LEX_STRING) // every unit but the terminating one
            text.append(lexemId(lexem), static_cast<size_t>(lexem->len > 1 ? lexem->len - 1 : 0));
        else if (lexem->owned)
            text.append(lexemId(lexem));
        else if (!holdsTreeObject(lexem->code))
            text.append(lexemIdent(lexem));
    } else if (full) {
        // Stands in for the missing value, so the position fields still follow after tabs.
        text.append("\t\t");
    }
    if (full) {
        // Two ints of at most 11 characters and 12 fixed ones need 35 bytes with the terminator.
        // The file name has no such limit and is therefore appended to the string instead.
        char where[64];
        std::snprintf(where, sizeof where, "\t\tL=%03d  P=%03d  F=", lexem->pos.line,
                      lexem->pos.col);
        text.append(where);
        const char *file = IRI::getFileName(lexem->pos.file);
        text.append(file != nullptr ? file : "");
        if (lexem->spaces)
            text.append(" SPACES");
    }
    return text.c_str();
}

} // namespace QOR::FEC
