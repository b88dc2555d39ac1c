// One token of the front end with its code, value and source position, and the operations that
// create, copy, query, spell and release it.
//
// Lexems live in tree memory and are released wholesale with the tree; the cells of lexems and
// short texts released one by one are reused. A lexem owns its `id` only
// while `owned` is set (a text or code-unit array allocated for it); identifier and keyword
// records and tree objects in `id` are shared and never released through a lexem.

#pragma once

#include "compiler/base/files/FileTable.h"
#include "compiler/front/lexer/LexemCodes.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string_view>

namespace QOR::IRI {
struct XSYM;
class TAllocTTT;
} // namespace QOR::IRI

namespace QOR::FEC {

// Marks in the `add` word.
constexpr int32_t ADD_DIGRAPH = 1;        // a punctuator written as a digraph
constexpr int32_t ADD_SIZE_I8 = 2;        // an integer literal with suffix i8
constexpr int32_t ADD_SIZE_I16 = 5;       // an integer literal with suffix i16
constexpr int32_t ADD_INSERTED = 1 << 15; // a lexem inserted by the token layer
constexpr int32_t ADD_NO_REPLACE = 1;     // an identifier the preprocessor must not replace again
// A converted number that spells as its text alone, without the suffix of its code: the line
// number that __LINE__ gives is a long literal but reads as a plain decimal constant.
constexpr int32_t ADD_PLAIN_SPELLING = 1 << 14;

struct Lexem {
    int32_t code = 0;
    // Text, identifier record, converted code units or tree object, by code.
    void *id = nullptr;
    // Text length plus one, code-unit count, -1 for a deferred string, the character of an
    // ILLEGAL lexem, or 0 for a shared `id`.
    int32_t len = 0;
    FTB::SourcePos pos{-1, -1, -1};
    bool spaces = false;
    int32_t add = 0;
    // The user-defined-literal suffix: its first character inside the text before conversion,
    // the literal operator's identifier record after.
    void *ud = nullptr;
    // `id` was allocated for this lexem (text or code units) and is copied and released with it.
    bool owned = false;
    // The bytes of an owned `id`, so that a copy takes all of its code units.
    int32_t ownedBytes = 0;

    Lexem() = default;
    explicit Lexem(int code) : code(code) {}
    Lexem(int code, int file, long line, int col)
        : code(code), pos(file, static_cast<int32_t>(line), col) {}
    // With a text, a copy of it in tree memory becomes `id` and `len` its length plus one.
    Lexem(int code, const char *text, int file, long line, int col);
    // Copies code, `len`, position, `spaces`, `add` and `ud`; an owned `id` is duplicated (a
    // text suffix pointer moves along into the copy), a shared one taken over.
    Lexem(const Lexem &other);
    Lexem &operator=(const Lexem &) = delete;
    ~Lexem();

    // Lexems placed in tree memory reuse the cells of released ones (deleteLexem).
    static void *operator new(std::size_t size, IRI::TAllocTTT &);
    static void operator delete(void *cell, IRI::TAllocTTT &) noexcept;

    // Makes `id` an owned copy of `bytes` bytes at `data`.
    void setOwned(const void *data, int32_t bytes);
    // Makes `id` an owned copy of text (with its terminator) and `len` its length plus one.
    void setText(const char *text);
    // The same for the `length` characters at text, which need no terminator.
    void setText(const char *text, size_t length);
    // Makes `id` a shared value (record or tree object); `len` is left as it is.
    void setShared(void *value);
};

Lexem *createLexem();
Lexem *createLexem(int code);
Lexem *createLexem(int code, int file, long line, int col);
Lexem *createLexem(const Lexem *other);
void deleteLexem(Lexem *lexem);

int32_t &lexemCode(Lexem *lexem);
int32_t lexemCode(const Lexem *lexem);
char *&lexemId(Lexem *lexem);
const char *lexemId(const Lexem *lexem);
IRI::XSYM *&lexemXId(Lexem *lexem);
const IRI::XSYM *lexemXId(const Lexem *lexem);
char16_t *&lexemId16(Lexem *lexem);
const char16_t *lexemId16(const Lexem *lexem);
char32_t *&lexemId32(Lexem *lexem);
const char32_t *lexemId32(const Lexem *lexem);
const char *lexemIdent(const Lexem *lexem);
int32_t &lexemLen(Lexem *lexem);
int32_t lexemLen(const Lexem *lexem);
FTB::SourcePos &lexemPos(Lexem *lexem);
const FTB::SourcePos &lexemPos(const Lexem *lexem);
int32_t &lexemFile(Lexem *lexem);
int32_t lexemFile(const Lexem *lexem);
int32_t &lexemLine(Lexem *lexem);
int32_t lexemLine(const Lexem *lexem);
int32_t &lexemCol(Lexem *lexem);
int32_t lexemCol(const Lexem *lexem);
bool &lexemSpaces(Lexem *lexem);
bool lexemSpaces(const Lexem *lexem);
int32_t &lexemAdd(Lexem *lexem);
int32_t lexemAdd(const Lexem *lexem);
char *&lexemUdId(Lexem *lexem);
const char *lexemUdId(const Lexem *lexem);
IRI::XSYM *&lexemUdXId(Lexem *lexem);
const IRI::XSYM *lexemUdXId(const Lexem *lexem);

// The source spelling of a lexem. The result stays valid until the next call.
const char *lexemText(const Lexem *lexem);
// True for the codes of string literals, of every width.
bool isStringCode(int32_t code);
// lexemText with the length that the owned text of an identifier or number knows, so that its
// end is not searched for (such a text holds no zero byte before its end).
inline std::string_view lexemSpelling(const Lexem *lexem) {
    if ((lexem->code == LEX_IDENTIFIER || lexem->code == LEX_PP_NUMBER) && lexem->owned &&
        lexem->len > 0 && lexem->len <= lexem->ownedBytes) {
        const auto *id = static_cast<const char *>(lexem->id);
        const auto length = static_cast<size_t>(lexem->len - 1);
        if (id[length] == '\0')
            return std::string_view(id, length);
    }
    return lexemText(lexem);
}
// A one-line debug description; with `full` also the value's tab, the position and " SPACES".
// The result stays valid until the next call.
const char *verbalizeLexem(Lexem *lexem, bool full);

// The nodes of lexem lists: every lexem passes through several lists, so released nodes are kept
// for the next ones instead of going back to the heap. Single-threaded, as the front end is.
template <class T> class LexemListAllocator {
public:
    using value_type = T;
    LexemListAllocator() = default;
    template <class U> LexemListAllocator(const LexemListAllocator<U> &) {}

    T *allocate(std::size_t n) {
        if (n != 1 || free_ == nullptr)
            return std::allocator<T>().allocate(n);
        FreeNode *node = free_;
        free_ = node->next;
        return reinterpret_cast<T *>(node);
    }
    void deallocate(T *p, std::size_t n) {
        if (n != 1) {
            std::allocator<T>().deallocate(p, n);
            return;
        }
        auto *node = reinterpret_cast<FreeNode *>(p);
        node->next = free_;
        free_ = node;
    }
    template <class U> bool operator==(const LexemListAllocator<U> &) const { return true; }
    template <class U> bool operator!=(const LexemListAllocator<U> &) const { return false; }

private:
    static_assert(sizeof(T) >= sizeof(void *));
    struct FreeNode {
        FreeNode *next;
    };
    static inline FreeNode *free_ = nullptr;
};

// The lists of lexems the preprocessor and the scanner's text services pass around.
using LexemList = std::list<Lexem *, LexemListAllocator<Lexem *>>;

} // namespace QOR::FEC
