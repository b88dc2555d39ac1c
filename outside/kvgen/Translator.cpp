// The top level of the translation: sections and data definitions, function heads, frames and
// parameters, and the statement records of a body (labels, jumps, conditional jumps, returns and
// switch tables), which become the blocks and edges of each function's graph.

#include "outside/kvgen/Translator.h"

#include "compiler/ici/CFG.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/Variable.h"

#include <algorithm>
#include <cstdlib>

namespace kvgen {

using namespace QOR;
using namespace QOR::ICI;

namespace {

// Walks the items once and fills the compilation unit. translate handles the file level and hands
// a function head to function, which takes the items up to the function's end and passes them one
// by one to statement; codeDirective serves both levels. Data items collect in data_ until a new
// label, a section change, a common block or a function head. In a body, block_ is the block being
// filled and is null after a jump or return, while labelBlock makes a label's block at its first
// mention, so jumps may go forward. Names referred to are settled in finishUnit, once the
// definitions are known.
constexpr Type kInt = 1, kLong = 3, kFloat = 7, kDouble = 8, kPointer = 10;
constexpr unsigned short kConvention = 1;

// The directive's only field as a number.
int64_t field(const IcItem &item, std::size_t i, const char *what) {
    // A missing field is reported by the directive's code and the field's meaning: a bare &9;
    // gives "directive &9; lacks its label".
    if (i >= item.fields.size())
        throw IcError(item.line, std::string("directive &") + std::to_string(item.code) +
                                     "; lacks its " + what);
    return icNumber(item.fields[i], item.line, what);
}

// The name or text of a directive whose field is the rest of its line.
std::string text(const IcItem &item) {
    std::string t = item.rest;
    // The final ';' is the record's separator. It is cut before the unescaping, so a ';' written
    // as \073 at the end of a name stays.
    if (!t.empty() && t.back() == ';' && item.code != 30)
        t.pop_back();
    return icUnescape(t);
}

// A code label number: "L" and the number.
std::string labelName(int64_t number) { return "L" + std::to_string(number); }

// The largest label number the file uses, in code labels and in "L<n>" names.
int64_t largestLabel(const std::vector<IcItem> &items) {
    int64_t largest = 0;
    auto name = [&](const std::string &n) {
        // At most ten digits are accepted after the L, which keeps atoll in range. L12 counts as
        // 12; Loop or a lone L doesn't count.
        if (n.size() > 1 && n.size() < 12 && n[0] == 'L' &&
            std::all_of(n.begin() + 1, n.end(), [](char c) { return c >= '0' && c <= '9'; }))
            largest = std::max<int64_t>(largest, std::atoll(n.c_str() + 1));
    };
    for (const IcItem &item : items) {
        if (item.kind != IcKind::Directive)
            continue;
        // Labels in conditional-jump trees are not looked at: function demands a &9; for the
        // labels it meets, and those are counted here.
        if ((item.code == 9 || item.code == 11 || item.code == 20 || item.code == 21) &&
            !item.fields.empty())
            largest = std::max(largest, icNumber(item.fields[0], item.line, "label"));
        else if (item.code == 13 && item.fields.size() > 1)
            largest = std::max(largest, icNumber(item.fields[1], item.line, "label"));
        else if (item.code == 10 || item.code == 29)
            name(text(item));
    }
    return largest;
}

} // namespace

Translator::Translator(ICI::CompilationUnit &unit, ICI::ProcessorSpecific &processor,
                       ICI::InstGenerator &generator)
    : unit_(unit), processor_(processor), gen_(generator) {
    ICI::MemorySpecTable *specs = processor.getMemorySpecTable();
    // The place in the array encodes the choice: the second argument goes 8, 16 within a pair, and
    // the fourth is true for the first pair and false for the second.
    narrowSpecs_[0] = specs->installSpec(ICI::MemorySpec(1, 8, 0, true, true, false, 0));
    narrowSpecs_[1] = specs->installSpec(ICI::MemorySpec(1, 16, 0, true, true, false, 0));
    narrowSpecs_[2] = specs->installSpec(ICI::MemorySpec(1, 8, 0, false, true, false, 0));
    narrowSpecs_[3] = specs->installSpec(ICI::MemorySpec(1, 16, 0, false, true, false, 0));
}

// Valid between the creation of the function in function() and the reset at its end; outside a
// function function_ is null.
ICI::ExprTab &Translator::exprs() { return *function_->exprTable(); }

void Translator::translate(const std::vector<IcItem> &items) {
    // The back end names its own blocks from the unit's counter: it starts past kvfront's.
    for (int64_t n = largestLabel(items); n > 0; --n)
        unit_.createNewLabel();
    bool leading = false;
    // The cases move the index themselves, because a function head takes a whole run of items and
    // not one.
    for (std::size_t at = 0; at < items.size();) {
        const IcItem &item = items[at];
        switch (item.kind) {
        case IcKind::Line:
            ++at;
            break;
        case IcKind::Directive:
            if (item.code == 18)
                leading = true;
            directive(item, at, items);
            break;
        case IcKind::RawText:
            // An empty line in the file reads as an empty raw text and may stand between
            // functions; text with content needs a block to go into.
            if (!item.rest.empty())
                throw IcError(item.line, "inline assembly outside a function is not supported");
            ++at;
            break;
        case IcKind::Frame:
            throw IcError(item.line, "frame record outside a function");
        case IcKind::FunctionEnd:
            throw IcError(item.line, "function end outside a function");
        case IcKind::Tree:
            throw IcError(item.line, "operand record outside a function");
        }
    }
    // Tested after the loop, so &18; is accepted at any place at file level. A file with no items
    // passes.
    if (!items.empty() && !leading)
        throw IcError(items.front().line, "the leading record &18; is missing");
    finishUnit();
}

void Translator::directive(const IcItem &item, std::size_t &at, const std::vector<IcItem> &items) {
    switch (item.code) {
    case 13:
        // function returns the index after the function's end, so the step at the bottom must be
        // skipped.
        at = function(items, at);
        return;
    case 9:
    case 11:
    case 14:
    case 19:
    case 20:
    case 21:
    case 22:
    case 25:
        throw IcError(item.line,
                      "code directive &" + std::to_string(item.code) + "; outside a function");
    case 62:
        // Kept for the next function head, which uses it up. Without this record before its head,
        // a function counts as returning nothing.
        returnCode_ = int32_t(field(item, 0, "return type"));
        haveReturnType_ = true;
        break;
    default:
        codeDirective(item);
        break;
    }
    ++at;
}

void Translator::codeDirective(const IcItem &item) {
    switch (item.code) {
    case 1:
        // Holds for the next data label; startData then sets it back to 1.
        alignment_ = int32_t(field(item, 0, "alignment"));
        if (alignment_ < 1 || alignment_ > 64)
            throw IcError(item.line, "bad alignment " + std::to_string(alignment_));
        break;
    case 2:
        // A section change closes the open data object, so an item that follows without a label
        // starts a new one and isn't added to the old.
        section_ = Section::Code;
        data_ = nullptr;
        break;
    case 3:
        section_ = Section::Data;
        data_ = nullptr;
        break;
    case 4:
        section_ = Section::Bss;
        data_ = nullptr;
        break;
    case 10:
        startData(text(item), item.line);
        break;
    case 5:
    case 6:
    case 7:
    case 16:
    case 29:
    case 30:
    case 50:
    case 51:
        addData(item);
        break;
    case 17: {
        // A common block: the linker merges it with the other units' blocks of the name.
        int64_t words = field(item, 0, "size");
        if (item.fields.size() < 2 || words < 0)
            throw IcError(item.line, "malformed common block");
        std::string name = icUnescape(item.fields[1]);
        if (variables_.count(name) != 0)
            throw IcError(item.line, "data object " + name + " defined twice");
        MMF::Arena &arena = unit_.getArena();
        // A size of 0 still gets one word. The object lives in the unit's arena, so it is not
        // deleted here.
        auto *v = new (arena)
            ICI::Variable(arena, name, ICI::vbCommon, int(std::max<int64_t>(words, 1)), alignment_);
        v->setRegister(false);
        unit_.globalVarTable()->newVariable(v);
        variables_[name] = v;
        data_ = nullptr;
        break;
    }
    case 18:
        break;
    case 33:
        // The format of the records that follow: kvgen reads format 1.
        if (field(item, 0, "format") != 1)
            throw IcError(item.line, "intermediate-code format " + item.fields[0] +
                                         " is not known (kvgen reads format 1)");
        break;
    case 24:
        // Has to come before the definition of the name: startData and function look in globals_
        // when they create the object, and a later record doesn't change its binding.
        globals_.insert(text(item));
        break;
    case 80: {
        int64_t kind = field(item, 0, "symbol class");
        std::size_t semicolon = item.rest.find(';');
        if (kind < 0 || kind > 3 || semicolon == std::string::npos)
            throw IcError(item.line, "malformed symbol record");
        // The name is the whole rest after the first ';', so "2;_f" gives _f the class 2. A second
        // record for the same name replaces the first.
        symbols_[icUnescape(item.rest.substr(semicolon + 1))] = int(kind);
        break;
    }
    case 37:
    case 56:
    case 58:
    case 68:
        // Stabs: kvgen writes no debug information.
        break;
    default:
        throw IcError(item.line, "unknown directive &" + std::to_string(item.code) + ";");
    }
}

void Translator::startData(const std::string &name, int line) {
    if (section_ != Section::Data && section_ != Section::Bss)
        throw IcError(line, "data label " + name + " outside a data section");
    if (name.empty())
        throw IcError(line, "data label without a name");
    // Data and functions share one set of names, so a clash between the two is refused as well.
    if (variables_.count(name) != 0 || functions_.count(name) != 0)
        throw IcError(line, "data object " + name + " defined twice");
    MMF::Arena &arena = unit_.getArena();
    ICI::VariableBind bind = globals_.count(name) != 0 ? ICI::vbGlobal : ICI::vbStatic;
    // Created with size 0; addData raises the size with the items that follow.
    data_ = new (arena) ICI::Variable(arena, name, bind, 0, alignment_);
    data_->setRegister(false);
    unit_.globalVarTable()->newVariable(data_);
    variables_[name] = data_;
    alignment_ = 1;
}

ICI::Variable *Translator::dataVariable(int line) {
    // Data without a label of its own (the headers of run-time type records) still takes its
    // place in the section: it becomes an object of a new local name.
    if (data_ == nullptr)
        startData(unit_.createNewLabel(), line);
    return data_;
}

void Translator::addData(const IcItem &item) {
    if (section_ != Section::Data && section_ != Section::Bss)
        throw IcError(item.line, "data item outside a data section");
    ICI::Variable *v = dataVariable(item.line);
    // The initial values and the size must grow together, so the caller gives the number of words
    // that goes with the type.
    auto add = [&](const std::string &value, Type type, int words) {
        v->addInit(ICI::InitElement(value, type, 0, ICI::ikData));
        v->setSize(v->getSize() + words);
    };
    if (section_ == Section::Bss && item.code != 16)
        throw IcError(item.line, "initialised data in the uninitialised section");
    switch (item.code) {
    case 5:
        // A value without '-' is printed as unsigned, so 18446744073709551615 stays itself and
        // doesn't turn into -1. An empty field takes the first branch, where field throws the
        // error.
        add(item.fields.empty() || item.fields[0].empty() || item.fields[0][0] == '-'
                ? std::to_string(field(item, 0, "value"))
                : std::to_string(uint64_t(field(item, 0, "value"))),
            kLong, 2);
        break;
    case 6:
    case 7:
        // Cut to 32 bits, so 4294967295 and -1 give the same word.
        add(std::to_string(int32_t(field(item, 0, "value"))), kInt, 1);
        break;
    case 50:
    case 51: {
        std::string value = item.fields.empty() ? "" : item.fields[0];
        char *end = nullptr;
        // strtod serves as a check that the whole text is a number; the text itself is passed on,
        // so no digits are lost here.
        std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0')
            throw IcError(item.line, "bad floating value '" + value + "'");
        add(value, item.code == 50 ? kFloat : kDouble, item.code == 50 ? 1 : 2);
        break;
    }
    case 16: {
        int64_t words = field(item, 0, "size");
        if (words < 0 || words > 0x100000)
            throw IcError(item.line, "bad size " + std::to_string(words));
        // Uninitialised data needs just the size, while the data section gets one zero element per
        // word; the limit of 0x100000 words bounds that loop.
        if (section_ == Section::Bss)
            v->setSize(v->getSize() + int(words));
        else
            for (int64_t i = 0; i < words; ++i)
                add("0", kInt, 1);
        break;
    }
    case 29: {
        std::string target = text(item);
        int64_t offset = 0;
        // "_tab+8" gives the name _tab and the offset 8. The last '+' is taken, one at the very
        // start belongs to the name, and a non-number after it is an error.
        std::size_t plus = target.rfind('+');
        if (plus != std::string::npos && plus > 0) {
            offset = icNumber(target.substr(plus + 1), item.line, "address offset");
            target.resize(plus);
        }
        if (target.empty())
            throw IcError(item.line, "address item without a name");
        // Noted as not a label for now; a symbol record or another reference may still make it one
        // in finishUnit.
        noteReference(target, false);
        v->addInit(
            ICI::InitElement(std::to_string(offset), kPointer, 0, ICI::ikReference, target, true));
        v->setSize(v->getSize() + 1);
        break;
    }
    case 30:
        // One character per word, then the terminating zero the record leaves out.
        for (unsigned char c : icUnescape(item.rest))
            add(std::to_string(unsigned(c)), kInt, 1);
        add("0", kInt, 1);
        break;
    }
}

void Translator::noteReference(const std::string &name, bool isLabel) {
    // Once a name has been used as a label it stays one, whatever the order of its references. A
    // new name starts as false.
    references_[name] = references_[name] || isLabel;
}

void Translator::finishUnit() {
    for (const auto &[name, isLabel] : references_) {
        // Names defined in this unit, common blocks included, need no external reference. This can
        // be known only after the last item, since a reference may come before its definition.
        if (variables_.count(name) != 0 || functions_.count(name) != 0)
            continue;
        auto symbol = symbols_.find(name);
        // Symbol classes 1 and 2 make the name a label, even where the references themselves
        // didn't show it.
        bool label =
            isLabel || (symbol != symbols_.end() && (symbol->second == 1 || symbol->second == 2));
        unit_.addExternRefs(ICI::ExternalReference(name, label, 0));
    }
}

std::size_t Translator::function(const std::vector<IcItem> &items, std::size_t at) {
    const IcItem &head = items[at];
    if (head.fields.size() < 4)
        throw IcError(head.line, "malformed function head");
    // The three numbers are read just to check them; their values are not used here.
    field(head, 0, "function number");
    field(head, 1, "exit label");
    field(head, 2, "-p flag");
    // The name is taken from the raw rest because it may hold ';' itself. In "1;2;0;_f" the third
    // ';' is at 5, so the name starts at 6. The four fields checked above guarantee that the three
    // separators exist.
    std::size_t third = head.rest.find(';', head.rest.find(';', head.rest.find(';') + 1) + 1);
    std::string name = icUnescape(head.rest.substr(third + 1));
    if (name.empty())
        throw IcError(head.line, "function head without a name");
    if (functions_.count(name) != 0 || variables_.count(name) != 0)
        throw IcError(head.line, "function " + name + " defined twice");
    // The end is found before anything is created, so a nested head or a missing end is reported
    // before the function enters the unit.
    std::size_t end = at + 1;
    while (end < items.size() && items[end].kind != IcKind::FunctionEnd) {
        if (items[end].kind == IcKind::Directive && items[end].code == 13)
            throw IcError(items[end].line, "function head inside function " + name);
        ++end;
    }
    if (end == items.size())
        throw IcError(head.line, "function " + name + " has no end record");

    MMF::Arena &arena = unit_.getArena();
    isMain_ = name == "__main" || name == "_main";
    ICI::FunctionBind bind = globals_.count(name) != 0 || isMain_ ? ICI::fbGlobal : ICI::fbLocal;
    // Must be set before the first call of exprs(), which reads the table of this function.
    function_ = new (arena) ICI::Function(arena, name, bind, gen_);
    unit_.addNewFunction(function_);
    function_->setFuncLabel(exprs().installLabel(name.c_str(), nullptr));
    function_->setCallingConvention(kConvention);
    // kvfront's static-initialisation function: the start-up runs it through the ".init"
    // section, as it runs kvcpp's.
    function_->setInit(name == "_ctor000000" || name == "ctor000000");
    functions_.insert(name);
    // The last rule wins: no &62; means void, an address result becomes a plain pointer, and a
    // main function returns an int whatever its record said.
    result_ = haveReturnType_ ? typeInfo(returnCode_, head.line) : TypeInfo{};
    if (!haveReturnType_)
        result_.isVoid = true;
    if (result_.isAddress)
        result_ = TypeInfo{kPointer, 0, false, false, true};
    if (isMain_)
        result_ = TypeInfo{kInt, 0, false, false, false};
    haveReturnType_ = false;
    section_ = Section::Code;
    data_ = nullptr;

    ICI::CFG &graph = *function_->getCFG();
    ICI::Block *first = graph.createEmptyBlock(gen_);
    first->addBlockLabel(exprs().installLabel(unit_.createNewLabel().c_str(), first));
    // The start block gets an edge to the first real block, which then becomes current, so that
    // the entry code below has a place to go.
    graph.addEdge(graph.getStartBlock(), first, ICI::edgeNormal);
    setBlock(first);
    frame_ = newRegister();
    gen_.entry(frame_, ICI::ParamList(), 0, 0);

    // One variable stands for the whole local frame. Its size of 1 is provisional and is set after
    // the body, when the need is known.
    locals_ = new (arena) ICI::Variable(arena, "__frame", ICI::vbLocal, 1, 2);
    locals_->setRegister(false);
    int k = function_->localVarTable()->newVariable(locals_);
    locals_->setOffset(exprs().installLocalOffset(k, nullptr));
    frameWords_ = 0;
    highestLocal_ = 0;
    // Must run before the statements, so that the parameters exist when the trees that access them
    // are translated.
    collectParameters(items, at + 1, end);

    for (std::size_t i = at + 1; i < end; ++i)
        statement(items[i]);
    if (inTable_)
        throw IcError(items[end].line, "switch table without its end &22;");
    // A block still open at the end means control can run off the body, so a return is added.
    if (block_ != nullptr)
        returnFrom(items[end].line);
    for (const auto &[number, line] : firstUse_)
        if (placed_.count(number) == 0)
            throw IcError(line, "label " + labelName(number) + " is never defined");
    // The larger of the frame records' size and highestLocal_, and at least one word.
    locals_->setSize(std::max({frameWords_, highestLocal_, 1}));

    // The state of the function is cleared because labels, parameters and pending values must not
    // reach the next one.
    function_ = nullptr;
    block_ = nullptr;
    parameters_.clear();
    labels_.clear();
    placed_.clear();
    firstUse_.clear();
    haveReturnValue_ = haveSwitch_ = false;
    section_ = Section::Code;
    return end + 1;
}

void Translator::scanSlots(const IcNode &node, std::map<int32_t, int32_t> &slots) {
    // Negative offsets are the parameters' side of the frame; the other slots are left to the
    // frame variable.
    if ((node.op == 95 || node.op == 112) && node.value < 0) {
        int32_t type = node.type;
        // Takes away bits 4 and 5 and moves the higher ones down. Type 21 (16 + 5) becomes 5, two
        // words by the test below, while 85 becomes 21, one word.
        if (node.op == 112)
            type = ((type >> 6) << 4) | (type & 15); // what the address points to
        int base = type & 15;
        int32_t words = (type & 48) == 0 && (base == 5 || base == 7 || base == 15) ? 2 : 1;
        int32_t &known = slots[int32_t(node.value)];
        // The widest access decides, since one slot may be reached with different types.
        known = std::max(known, words);
    }
    for (const auto &kid : node.kids)
        scanSlots(*kid, slots);
}

void Translator::collectParameters(const std::vector<IcItem> &items, std::size_t from,
                                   std::size_t to) {
    std::map<int32_t, int32_t> slots;
    for (std::size_t i = from; i < to; ++i)
        if (items[i].kind == IcKind::Tree)
            scanSlots(*items[i].tree, slots);
    // Parameters are found by their use alone: a function that touches none gets none declared.
    if (slots.empty())
        return;
    const int32_t lowest = slots.begin()->first;
    MMF::Arena &arena = unit_.getArena();
    // From the first parameter (-5) down: a word is the last word of a two-word parameter
    // whose slot lies below it, the slot of a one-word parameter, or a word no access names.
    for (int32_t word = -5; word >= lowest;) {
        int32_t words = 1;
        // With slots -6 (two words) and -7 (one word), word -5 sees -6 below it and gives top -6,
        // named __param6; the next word is -7, which gives __param7 and ends the loop.
        auto below = slots.find(word - 1);
        if (below != slots.end() && below->second == 2)
            words = 2;
        int32_t top = word - words + 1;
        auto *v = new (arena)
            ICI::Variable(arena, "__param" + std::to_string(-top), ICI::vbLocal, words, words);
        v->setRegister(false);
        int k = function_->paramVarTable()->newVariable(v);
        // The table's number goes in negated for a parameter and as it is for the frame variable,
        // which keeps the two apart.
        v->setOffset(exprs().installLocalOffset(-k, nullptr));
        parameters_.push_back(Parameter{top, words, v});
        word -= words;
    }
}

void Translator::statement(const IcItem &item) {
    switch (item.kind) {
    case IcKind::Line:
        return;
    case IcKind::RawText:
        ensureBlock();
        gen_.inlineAsm(item.rest, {}, 0, 0);
        return;
    case IcKind::Frame: {
        int64_t bits = icNumber(item.fields[1], item.line, "frame size");
        // Bits are rounded up to 32-bit words: 40 bits give 71 / 32 = 2. With several frame
        // records the largest counts.
        frameWords_ = std::max(frameWords_, int32_t((bits + 31) / 32));
        return;
    }
    case IcKind::FunctionEnd:
        return;
    case IcKind::Directive:
        if (inTable_ && item.code != 20 && item.code != 21 && item.code != 22)
            throw IcError(item.line,
                          "directive &" + std::to_string(item.code) + "; inside a switch table");
        switch (item.code) {
        case 9:
            placeLabel(field(item, 0, "label"), item.line);
            return;
        case 11:
            ensureBlock();
            // The label may not have been placed yet; labelBlock then makes its block, and the
            // check at the function's end demands the definition.
            jumpTo(labelBlock(field(item, 0, "label"), item.line));
            block_ = nullptr;
            return;
        case 14:
            return;
        case 19:
            if (!haveSwitch_)
                throw IcError(item.line, "switch table without a switch value");
            if (field(item, 0, "case count") < 0)
                throw IcError(item.line, "negative case count");
            inTable_ = true;
            switchTargets_.clear();
            // -1 means no default; it can't clash with a label, since labelBlock refuses numbers
            // below 1.
            switchDefault_ = -1;
            return;
        case 20:
        case 21:
        case 22:
            if (!inTable_)
                throw IcError(item.line, "switch table record outside a switch table");
            if (item.code == 20) {
                switchDefault_ = field(item, 0, "label");
                labelBlock(switchDefault_, item.line);
            } else if (item.code == 21) {
                ICI::Block *target = labelBlock(field(item, 0, "label"), item.line);
                int64_t value = field(item, 1, "case value");
                // Cut to 32 bits like the switch value, which was converted to kInt.
                switchTargets_.emplace_back(
                    exprs().installNumber(std::to_string(int32_t(value)).c_str()),
                    target->getFirstLabel());
            } else {
                ICI::Block *after = nullptr;
                ICI::Block *fallback;
                if (switchDefault_ >= 0) {
                    fallback = labelBlock(switchDefault_, item.line);
                } else {
                    // Without a default, an unmatched value goes on after the table, so a new
                    // block is made for it and becomes current below.
                    after = newBlock();
                    fallback = after;
                }
                // The fallback goes in last, after the cases, with 0 in place of a value.
                switchTargets_.emplace_back(0, fallback->getFirstLabel());
                gen_.jumpToTable(switchValue_.type, switchValue_.reg, switchTargets_, 0, 0);
                // Cases often share a label, and the set makes one edge for each target block and
                // not one for each case.
                std::set<ICI::Block *> targets;
                for (const ICI::JumpTarget &t : switchTargets_)
                    targets.insert(exprs().getBlockLabel(t.label));
                for (ICI::Block *t : targets)
                    function_->getCFG()->addEdge(block_, t, ICI::edgeNormal);
                inTable_ = haveSwitch_ = false;
                block_ = nullptr;
                if (after != nullptr)
                    setBlock(after);
            }
            return;
        case 25:
            returnFrom(item.line);
            return;
        case 13:
        case 62:
            throw IcError(item.line, "function head inside a function");
        default:
            codeDirective(item);
            return;
        }
    case IcKind::Tree:
        break;
    }
    if (inTable_)
        throw IcError(item.line, "operand record inside a switch table");
    const IcNode &tree = *item.tree;
    ensureBlock();
    switch (tree.op) {
    case 109: {
        const IcNode &target = *tree.kids[1];
        // A constant with a name isn't a plain number, so it can't serve as a label.
        if (target.op != 4 || !target.name.empty())
            throw IcError(target.line, "the conditional jump's label must be a constant");
        ICI::Block *destination = labelBlock(target.value, target.line);
        ICI::Block *next = newBlock();
        // The jump is taken when the condition is false.
        branchOnCondition(*tree.kids[0], next, destination);
        setBlock(next);
        return;
    }
    case 120:
        // The value is only kept here; returnFrom uses it at the next &25; or at the end of the
        // body. It is converted now, so that it already has the function's type there.
        returnValue_ = evaluate(*tree.kids[0]);
        if (!result_.isVoid)
            returnValue_ = convert(returnValue_, result_);
        haveReturnValue_ = true;
        return;
    case 108:
        // Kept for the next &19; table, which refuses to start without it and uses it up.
        switchValue_ = convert(evaluate(*tree.kids[0]), TypeInfo{kInt, 0, false, false, false});
        haveSwitch_ = true;
        return;
    default:
        evaluate(tree);
        return;
    }
}

void Translator::setBlock(ICI::Block *block) {
    block_ = block;
    // Puts the generator's insertion point at the end of the block, so whatever is generated next
    // is appended there. A null block leaves the generator as it was.
    if (block != nullptr)
        gen_.setParameters(function_->getCFG()->getArena(), *block, block->instructionList().end());
}

ICI::Block *Translator::newBlock() {
    ICI::Block *block = function_->getCFG()->createEmptyBlock(gen_);
    // The new block isn't current yet; the caller has to pass it to setBlock.
    block->addBlockLabel(exprs().installLabel(unit_.createNewLabel().c_str(), block));
    return block;
}

void Translator::ensureBlock() {
    // Code after a jump or a return that no label starts is never reached; it still gets a
    // block of its own.
    if (block_ == nullptr)
        setBlock(newBlock());
}

ICI::Block *Translator::labelBlock(int64_t number, int line) {
    if (number <= 0)
        throw IcError(line, "bad label number " + std::to_string(number));
    auto found = labels_.find(number);
    if (found != labels_.end())
        return found->second;
    ICI::Block *block = function_->getCFG()->createEmptyBlock(gen_);
    block->addBlockLabel(exprs().installLabel(labelName(number).c_str(), block));
    labels_[number] = block;
    // The line of the first mention is kept for the error about a label that is never defined.
    firstUse_.emplace(number, line);
    return block;
}

void Translator::placeLabel(int64_t number, int line) {
    ICI::Block *block = labelBlock(number, line);
    if (!placed_.insert(number).second)
        throw IcError(line, "label " + labelName(number) + " defined twice");
    // Control falls into the label from the open block, which needs an explicit jump and its edge
    // in the graph.
    if (block_ != nullptr)
        jumpTo(block);
    setBlock(block);
}

void Translator::jumpTo(ICI::Block *target) {
    // Needs a current block. The instruction and the edge go together, and the caller must then
    // change or clear block_, because nothing may follow the jump.
    gen_.jumpToLabel(target->getFirstLabel(), 0, 0);
    function_->getCFG()->addEdge(block_, target, ICI::edgeNormal);
}

void Translator::branchOn(Reg test, ICI::Block *ifTrue, ICI::Block *ifFalse) {
    gen_.branch(test, ifTrue->getFirstLabel(), ifFalse->getFirstLabel(), 0, 0);
    function_->getCFG()->addEdge(block_, ifTrue, ICI::edgeNormal);
    function_->getCFG()->addEdge(block_, ifFalse, ICI::edgeNormal);
}

void Translator::returnFrom(int) {
    ensureBlock();
    if (result_.isVoid) {
        gen_.makeReturn(0, 0, 0, 0);
    } else {
        // A return without a value in a function that has a result gives 0 of the result's type.
        Value value =
            haveReturnValue_ ? returnValue_ : Value{number(result_.type, 0), result_.type, 0};
        gen_.makeReturn(value.type, value.reg, 0, 0);
    }
    // A kept value serves one return; a later one without its own value falls back to 0.
    haveReturnValue_ = false;
    function_->getCFG()->addEdge(block_, function_->getCFG()->getEndBlock(), ICI::edgeNormal);
    block_ = nullptr;
}

} // namespace kvgen
