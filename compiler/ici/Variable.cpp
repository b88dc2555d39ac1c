// Variables: construction and the dump lines of variables and their initialiser elements.

#include "compiler/ici/Variable.h"

#include <algorithm>
#include <new>

namespace QOR::ICI {

namespace {

// The .def files list their codes densely from 0, in order.
constexpr const char *kBindNames[] = {
#define VARIABLE_BIND(enumerator, code, name) name,
#include "compiler/ici/VariableBinds.def"
#undef VARIABLE_BIND
};

constexpr const char *kKindNames[] = {
#define INIT_KIND(enumerator, code, name) name,
#include "compiler/ici/InitKinds.def"
#undef INIT_KIND
};

// N comes from the array itself, so the bound follows the .def file. A negative code is refused
// before the cast could turn it into a huge index.
template <std::size_t N>
const char *nameAt(const char *const (&names)[N], int code, const char *error) {
    return code >= 0 && std::size_t(code) < N ? names[code] : error;
}

const char *bindName(VariableBind bind) { return nameAt(kBindNames, bind, "ERROR TYPE"); }
const char *kindName(InitKind kind) { return nameAt(kKindNames, kind, "ERROR INIT KIND"); }

} // namespace

// length_ is both length and tag: 0 to 21 means characters in place, the two highest values mean
// that text_ holds a pointer. A value of 22 characters, or "a" with a target, goes to a block.
InitElement::InitElement(std::string_view value, Type type, Spec spec, InitKind kind,
                         std::string_view target, bool flag)
    : type_(type), spec_(spec), kind_(uint8_t(kind)), flag_(flag) {
    if (target.empty() && value.size() <= kInPlace) {
        length_ = uint8_t(value.size());
        if (!value.empty())
            std::memcpy(text_, value.data(), value.size());
    } else {
        setTexts(value, target, nullptr);
    }
}

// One allocation holds the two lengths and then the characters without terminators: "abc" with
// target "xy" gives 3, 2, abcxy. The old text_ is overwritten and not released, so a caller with
// an owned block must free it.
void InitElement::setTexts(std::string_view value, std::string_view target, MMF::Arena *arena) {
    const std::size_t size = sizeof(Texts) + value.size() + target.size();
    void *bytes = arena != nullptr ? arena->allocate(size, false) : ::operator new(size);
    auto *t = new (bytes) Texts{uint32_t(value.size()), uint32_t(target.size())};
    char *chars = reinterpret_cast<char *>(t + 1);
    if (!value.empty())
        std::memcpy(chars, value.data(), value.size());
    if (!target.empty())
        std::memcpy(chars + value.size(), target.data(), target.size());
    length_ = arena != nullptr ? kInArena : kOwned;
    // text_ has no pointer alignment, so the pointer is stored bytewise, as texts() reads it.
    std::memcpy(text_, &t, sizeof t);
}

// Only a heap block is freed; one in the arena stays there. Length 0 then makes the element an
// empty value in place, so a second release does nothing.
void InitElement::release() {
    if (length_ == kOwned)
        ::operator delete(texts());
    length_ = 0;
}

// InitList never destroys its elements, so a heap block left in one would never be freed. The old
// block goes last because value() still points into it during the copy.
void InitElement::keepTextsIn(MMF::Arena &arena) {
    if (length_ != kOwned)
        return;
    Texts *owned = texts();
    setTexts(value(), getTarget(), &arena);
    ::operator delete(owned);
}

InitElement::InitElement(const InitElement &other)
    : type_(other.type_), spec_(other.spec_), kind_(other.kind_), flag_(other.flag_) {
    // A copy owns its texts, wherever the original's are kept.
    if (other.texts() != nullptr) {
        setTexts(other.value(), other.getTarget(), nullptr);
    } else {
        // Only the characters in use are copied; the rest of text_ may never have been set.
        length_ = other.length_;
        std::memcpy(text_, other.text_, length_);
    }
}

InitElement::InitElement(InitElement &&other) noexcept
    : type_(other.type_), spec_(other.spec_), kind_(other.kind_), flag_(other.flag_),
      length_(other.length_) {
    // All of text_ is taken, be it characters or a pointer. Length 0 in the source then gives up
    // the block, so that only one destructor frees it.
    std::memcpy(text_, other.text_, sizeof text_);
    other.length_ = 0;
}

InitElement &InitElement::operator=(const InitElement &other) {
    if (this != &other) {
        // The copy is made first, so an allocation that throws leaves this element as it was.
        InitElement copy(other);
        *this = std::move(copy);
    }
    return *this;
}

InitElement &InitElement::operator=(InitElement &&other) noexcept {
    if (this != &other) {
        release();
        type_ = other.type_;
        spec_ = other.spec_;
        kind_ = other.kind_;
        flag_ = other.flag_;
        length_ = other.length_;
        std::memcpy(text_, other.text_, sizeof text_);
        other.length_ = 0;
    }
    return *this;
}

void InitElement::dump(std::ostream &out) const {
    const InitKind kind = getKind();
    out << '\t' << kindName(kind);
    if (kind == ikReference)
        out << ", " << getTarget() << ", value: ";
    out << ", " << value() << ", type: " << unsigned(type_) << ", memSpec: " << unsigned(spec_)
        << '\n';
}

// Returns raw memory that is already counted, so the caller must construct an element there at
// once, as push_back does.
void *InitList::slot() {
    if (last_ == nullptr || last_->count == last_->capacity) {
        Block *block = spare_;
        if (block != nullptr) {
            // A block given up by truncate is filled again.
            spare_ = block->next;
            block->next = nullptr;
            block->count = 0;
        } else {
            // Blocks double from 8 elements up to 2 KB in all, so that a short image stays short
            // and a long one fills the arena's chunks with little left over at the end of each.
            constexpr std::size_t kLargest = (2048 - sizeof(Block)) / sizeof(InitElement);
            // With 8-byte pointers the block header takes 24 bytes, so new blocks in a growing
            // list hold 8, 16, 32 and then 63 elements.
            const std::size_t capacity =
                last_ == nullptr ? 8 : std::min<std::size_t>(last_->capacity * 2, kLargest);
            void *bytes = arena_->allocate(sizeof(Block) + capacity * sizeof(InitElement), false);
            block = new (bytes) Block{nullptr, 0, capacity};
        }
        (last_ != nullptr ? last_->next : first_) = block;
        last_ = block;
    }
    ++size_;
    return last_->items() + last_->count++;
}

// With blocks holding 8, 16 and 5 elements, truncate(10) keeps the first, cuts the second to 2 and
// hands the third to spare_. A count of 0 hands over all of them.
void InitList::truncate(std::size_t count) {
    if (count >= size_)
        return;
    size_ = count;
    Block *kept = nullptr;
    Block *rest = first_;
    for (; rest != nullptr && count > 0; rest = rest->next) {
        kept = rest;
        if (count <= rest->count) {
            rest->count = count;
            count = 0;
        } else {
            count -= rest->count;
        }
    }
    // The blocks after the last one kept wait for the next elements.
    if (rest != nullptr) {
        Block *end = rest;
        while (end->next != nullptr)
            end = end->next;
        end->next = spare_;
        spare_ = rest;
    }
    // Iteration ends at a null next, so the last block kept must not lead on to the spare ones.
    if (kept != nullptr)
        kept->next = nullptr;
    else
        first_ = nullptr;
    last_ = kept;
}

Variable::Variable(MMF::Arena &arena, const std::string &name, VariableBind bind, int size,
                   int alignment)
    : travelBlocks_(arena), bind_(bind), name_(name), size_(size), alignment_(alignment),
      init_(arena), definedBlocks_(arena) {}

// Only labels logged from now on are shared: if the log has 4 entries here and 7 later, entries 4
// to 6 belong to the variable. Passing the same log again keeps the first starting point.
void Variable::shareDefinedBlocks(const DefinedBlockLog *log) {
    if (log == sharedLog_)
        return;
    if (sharedLog_ != nullptr) {
        // Moving to another log: what the old one gave becomes the variable's own.
        std::vector<Expr> held = getDefinedBlocks();
        definedBlocks_.clear();
        // Labels held so far get the new log's present length as their place, which puts them
        // before whatever it adds later.
        for (Expr label : held)
            definedBlocks_.emplace_back(log->size(), label);
    }
    sharedLog_ = log;
    sharedFrom_ = log != nullptr ? log->size() : 0;
}

// Merges both sources by time: an own label added when the log had 6 entries comes before entry 6.
// With sharing from 4 and a log of 8, that gives entries 4, 5, the label, 6, 7. One pass is enough
// while the log only grows, as own labels then lie in rising order.
std::vector<Expr> Variable::getDefinedBlocks() const {
    std::vector<Expr> labels;
    labels.reserve(definedBlockCount());
    auto own = definedBlocks_.begin();
    for (std::size_t i = sharedFrom_; i < sharedEnd(); ++i) {
        for (; own != definedBlocks_.end() && own->first <= i; ++own)
            labels.push_back(own->second);
        labels.push_back((*sharedLog_)[i]);
    }
    // Labels added after the log's last entry, or all of them when no log is shared.
    for (; own != definedBlocks_.end(); ++own)
        labels.push_back(own->second);
    return labels;
}

std::size_t Variable::definedBlockCount() const {
    return definedBlocks_.size() + (sharedEnd() - sharedFrom_);
}

void Variable::dump(std::ostream &out) const {
    out << std::dec << "Variable: " << name_ << ", " << bindName(bind_) << ", size:" << size_
        << ", align:" << alignment_;
    if (volatile_)
        out << ", volatile";
    if (register_)
        out << ", inReg";
    if (pointer_)
        out << ", pointer";
    out << ", reg: " << unsigned(reg_) << ",offset: " << unsigned(offset_)
        << ",offsetHint: " << unsigned(offsetHint_) << '\n';
    for (const InitElement &element : init_)
        element.dump(out);
}

void VarTable::dumpAll(std::ostream &out) const {
    // The bound is inclusive because numVariables() leaves out the null entry 0: three variables
    // sit at 1 to 3.
    for (int i = 1; i <= numVariables(); ++i)
        variables_[std::size_t(i)]->dump(out);
}

} // namespace QOR::ICI
