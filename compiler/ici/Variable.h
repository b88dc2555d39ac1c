// Variables and their static images: the unit's global and static data and each function's
// parameters and locals, the numbered tables that hold them, and the initialiser elements whose
// concatenation is a variable's initial value.
//
// Operations refer to locals and parameters by their table numbers through frame-slot
// expressions; tables only grow, so a number never changes. The platform data of a variable is
// a 32-bit word (a section stamp with bit 31 as a flag), kept unsigned so that bit 31 is never
// sign-extended.

#pragma once

#include "compiler/base/memory/Allocator.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/ici/CFG.h"
#include "compiler/ici/Handles.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QOR::ICI {

class DebugVariable;

enum VariableBind : int {
#define VARIABLE_BIND(enumerator, code, name) enumerator = code,
#include "compiler/ici/VariableBinds.def"
#undef VARIABLE_BIND
};

enum InitKind : int {
#define INIT_KIND(enumerator, code, name) enumerator = code,
#include "compiler/ici/InitKinds.def"
#undef INIT_KIND
};

// One element of a static image: the value's text with its operand type and memory spec, and
// for a reference the name of its target. An element takes 32 bytes: a value of up to 21
// characters with no target sits in the element itself; a longer one, or one with a target, in
// a block of texts that the element owns, or that the arena of the list holding it keeps.
class InitElement {
public:
    InitElement(std::string_view value, Type type, Spec spec, InitKind kind)
        : InitElement(value, type, spec, kind, std::string_view(), false) {}
    InitElement(std::string_view value, Type type, Spec spec, InitKind kind,
                std::string_view target, bool flag);
    InitElement(const InitElement &other);
    InitElement(InitElement &&other) noexcept;
    InitElement &operator=(const InitElement &other);
    InitElement &operator=(InitElement &&other) noexcept;
    ~InitElement() { release(); }

    std::string_view value() const {
        const Texts *t = texts();
        return t != nullptr ? std::string_view(t->chars(), t->valueLength)
                            : std::string_view(text_, length_);
    }
    std::string getValue() const { return std::string(value()); }
    Type getType() const { return type_; }
    Spec getSpec() const { return spec_; }
    InitKind getKind() const { return InitKind(kind_); }
    std::string getTarget() const {
        const Texts *t = texts();
        return t != nullptr ? std::string(t->chars() + t->valueLength, t->targetLength)
                            : std::string();
    }
    bool getFlag() const { return flag_; }

    void dump(std::ostream &out) const;

private:
    friend class InitList;
    // The value's characters, then the target's.
    struct Texts {
        uint32_t valueLength;
        uint32_t targetLength;
        const char *chars() const { return reinterpret_cast<const char *>(this + 1); }
    };
    static constexpr std::size_t kInPlace = 21;
    static constexpr uint8_t kOwned = 0xfe;
    static constexpr uint8_t kInArena = 0xff;

    // The block of texts, or null when the value sits in place.
    Texts *texts() const {
        if (length_ != kOwned && length_ != kInArena)
            return nullptr;
        Texts *t = nullptr;
        std::memcpy(&t, text_, sizeof t);
        return t;
    }
    void setTexts(std::string_view value, std::string_view target, MMF::Arena *arena);
    void release();
    // Moves an owned block of texts into the arena, which keeps it as long as the list.
    void keepTextsIn(MMF::Arena &arena);

    Type type_;
    Spec spec_;
    uint8_t kind_;
    bool flag_;
    uint8_t length_ = 0;
    char text_[kInPlace];
};

static_assert(sizeof(InitElement) == 32, "an element of a static image stays 32 bytes");

// The elements of a variable's image in order, in blocks taken from the variable's arena: no
// links per element, nothing moved as the image grows. Arena memory is never given back, so the
// elements are never destroyed, as for everything else a variable holds.
class InitList {
    struct Block {
        Block *next;
        std::size_t count;
        std::size_t capacity;
        InitElement *items() { return reinterpret_cast<InitElement *>(this + 1); }
        const InitElement *items() const { return reinterpret_cast<const InitElement *>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(InitElement) == 0);

public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = InitElement;
        using difference_type = std::ptrdiff_t;
        using pointer = const InitElement *;
        using reference = const InitElement &;

        const_iterator() = default;
        reference operator*() const { return block_->items()[index_]; }
        pointer operator->() const { return &**this; }
        const_iterator &operator++() {
            if (++index_ == block_->count) {
                block_ = block_->next;
                index_ = 0;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator &other) const {
            return block_ == other.block_ && index_ == other.index_;
        }

    private:
        friend class InitList;
        const_iterator(const Block *block, std::size_t index) : block_(block), index_(index) {}
        const Block *block_ = nullptr;
        std::size_t index_ = 0;
    };

    explicit InitList(MMF::Arena &arena) : arena_(&arena) {}
    InitList(const InitList &) = delete;
    InitList &operator=(const InitList &) = delete;

    void push_back(const InitElement &element) {
        (new (slot()) InitElement(element))->keepTextsIn(*arena_);
    }
    void push_back(InitElement &&element) {
        (new (slot()) InitElement(std::move(element)))->keepTextsIn(*arena_);
    }

    // Keeps the first count elements and forgets the rest; their blocks stay in the arena and
    // take the next elements.
    void truncate(std::size_t count);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const InitElement &front() const { return first_->items()[0]; }
    const InitElement &back() const { return last_->items()[last_->count - 1]; }
    const_iterator begin() const { return const_iterator(first_, 0); }
    const_iterator end() const { return const_iterator(); }

private:
    // Room for one more element at the end, counted as held.
    void *slot();

    MMF::Arena *arena_;
    Block *first_ = nullptr;
    Block *last_ = nullptr;
    Block *spare_ = nullptr; // blocks given up by truncate, for the next elements
    std::size_t size_ = 0;
};
// The labels of the blocks a function entered, in order.
using DefinedBlockLog = ArenaVector<Expr>;

class Variable : public MMF::ArenaObject {
public:
    // A record of the back end's variable-location tracking.
    // A start record names the operation (by comment number) from which the variable lives in
    // reg; an end record names the operation at which the register holds something else.
    struct TravelBlock {
        unsigned comment = 0;
        Reg reg = 0;
    };

    Variable(MMF::Arena &arena, const std::string &name, VariableBind bind, int size,
             int alignment);

    std::string getName() const { return name_; }
    VariableBind getBind() const { return bind_; }
    int getSize() const { return size_; }
    void setSize(int size) { size_ = size; }
    int getAlignment() const { return alignment_; }
    void setAlignment(int alignment) { alignment_ = alignment; }

    bool isRegister() const { return register_; }
    void setRegister(bool isRegister) { register_ = isRegister; }
    Reg getVariableReg() const { return reg_; }
    void setVariableReg(Reg reg) { reg_ = reg; }
    Expr getOffset() const { return offset_; }
    void setOffset(Expr offset) { offset_ = offset; }

    const InitList &getInit() const { return init_; }
    // Appends the elements in order; nothing already held is replaced.
    template <class List> void setInit(const List &elements) {
        for (const InitElement &element : elements)
            init_.push_back(element);
    }
    void addInit(InitElement &&element) { init_.push_back(std::move(element)); }
    // Drops the elements after the first count, as when an image built in place is given up.
    void truncateInit(std::size_t count) { init_.truncate(count); }

    bool isVolatile() const { return volatile_; }
    void setVolatile(bool isVolatile) { volatile_ = isVolatile; }
    void setConst(bool isConst) { const_ = isConst; }
    bool isPointer() const { return pointer_; }
    void setPointer(bool isPointer) { pointer_ = isPointer; }
    void setArray(bool isArray) { array_ = isArray; }
    uint32_t getPlatformData() const { return platformData_; }
    void setPlatformData(uint32_t data) { platformData_ = data; }
    std::string getSegment() const { return segment_; }
    void setSegment(const std::string &segment) { segment_ = segment; }
    bool isPart() const { return bind_ == vbPart; }
    void setPartOffset(Expr offset) { partOffset_ = offset; }
    // The labels of the blocks that define the variable, duplicates kept, in the order they were
    // added. A variable defined in every block its function enters from some point on shares
    // the function's log of entered blocks from that point instead of holding copies.
    void addDefinedBlock(Expr label) { definedBlocks_.emplace_back(sharedEnd(), label); }
    void shareDefinedBlocks(const DefinedBlockLog *log);
    std::vector<Expr> getDefinedBlocks() const;
    std::size_t definedBlockCount() const;
    // Where the variable lived in registers, in the order the records were made.
    ArenaList<TravelBlock *> &travelList() { return travelBlocks_; }
    const ArenaList<TravelBlock *> &travelList() const { return travelBlocks_; }
    DebugVariable *getDebugVariable() const { return debugVariable_; }
    void setDebugVariable(DebugVariable *entry) { debugVariable_ = entry; }

    // The header line, then one line per initialiser element.
    void dump(std::ostream &out) const;

private:
    std::size_t sharedEnd() const { return sharedLog_ != nullptr ? sharedLog_->size() : 0; }

    // In the arena, as the variable's other lists are.
    ArenaList<TravelBlock *> travelBlocks_;
    DebugVariable *debugVariable_ = nullptr;
    VariableBind bind_;
    std::string name_;
    int size_;
    int alignment_;
    Reg reg_ = 0;
    Expr offset_ = 0;
    InitList init_;
    std::string segment_;
    bool volatile_ = false;
    bool register_ = true;
    bool const_ = false;
    // Each own label with the length the shared log had when it was added.
    ArenaList<std::pair<std::size_t, Expr>> definedBlocks_;
    const DefinedBlockLog *sharedLog_ = nullptr;
    std::size_t sharedFrom_ = 0;
    Expr partOffset_ = 0;
    int offsetHint_ = 0;
    uint32_t platformData_ = 0;
    bool pointer_ = false;
    bool array_ = false;
};

// Entry 0 is a null placeholder, so that variables are numbered from 1.
class VarTable : public MMF::ArenaObject {
public:
    explicit VarTable(MMF::Arena &arena) : variables_(arena) { variables_.push_back(nullptr); }

    int newVariable(Variable *variable) {
        variables_.push_back(variable);
        return numVariables();
    }
    int numVariables() const { return int(variables_.size()) - 1; }
    // i in 0 .. numVariables(); entry 0 is null.
    Variable *getVariable(int i) const { return variables_[std::size_t(i)]; }

    void dumpAll(std::ostream &out) const;

private:
    ArenaVector<Variable *> variables_;
};

} // namespace QOR::ICI
