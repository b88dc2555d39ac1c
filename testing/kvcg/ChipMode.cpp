// kvcg's chip mode: sends each script line to the chip's instruction generator and prints the
// chip instructions it made, then the unit's dump.
//
// Usage: kvcg -chip SCRIPT. One call per line; "#" starts a comment line; words split at blanks.
// Registers and types are decimal numbers; an expression is "-" for none, a number (interned in
// the current function's table) or a label name. After each generator line the driver prints
// "> " and the line, then one line per operation it made: the mnemonic, its constants ("c:"),
// uses ("u:"), use-definitions ("ud:") and definitions ("d:"), a part selector ("p") for a
// constant load, and the assembler text; " || " joins the operations of one instruction word.
//
//   kind N                 the generator kind (2 default, 3, 4); starts a fresh unit
//   function NAME          a new function; the generator points at the end of its start block,
//                          and the graph's registers start at 101
//   regtable | freetable | insertFree REG BANK
//   nop | jumpToReg R | special | entry FRAME [TYPE:REG...]
//   callLabel TYPE RESULT LABEL [TYPE:REG...] | callReg TYPE RESULT REG [TYPE:REG...]
//   makeReturn TYPE REG | loadConst TYPE REG EXPR | copy TYPE DST SRC
//   makeAnd|makeOr|makeXor TYPE DST A B | andImm|orImm|xorImm TYPE DST SRC EXPR
//   add|sub|mul|div|mod|mulHigh TYPE DST A B | neg|makeNot TYPE DST SRC
//   addImm|subImm|mulImm|divImm|modImm|mulImmHigh TYPE DST SRC EXPR
//   LSL|LSR|ASR|ASL TYPE DST SRC CTYPE COUNT | LSLImm|LSRImm|ASRImm|ASLImm TYPE DST SRC EXPR
//   convert DTYPE DST SRC STYPE [WORDS BITS OFFSET SIGNED]   (with a bit field when given)
//   call21 NAME R A1 A2 | call21prim NAME R A1 A2 FLAGS | call41prim NAME R A1 A2 A3 A4 FLAGS
//   call22 TYPE NAME R1 R2 A1 A2 | call32 TYPE NAME R1 R2 A1 A2 A3 | call42 TYPE NAME R A B
//   call11 RTYPE NAME R ARG ATYPE ABANK | call12 RTYPE NAME R ARG
//   loadRegOffset|storeRegOffset SPEC TYPE REG BASETYPE BASE OFFSET VOLATILE
//   loadRegReg|storeRegReg SPEC TYPE REG BASETYPE BASE INDEXTYPE INDEX VOLATILE
//   compare|compareEQ|compareNE|compareGT|compareLT|compareGE|compareLE TYPE DST A B
//   branchEQ|branchNE|branchGT|branchGE|branchLT|branchLE TYPE REG TAKEN OTHER
//   branch REG TAKEN OTHER | jumpToLabel LABEL | jumpToTable TYPE REG VALUE:LABEL...
//                          (VALUE "-" for the default target)
//   memoryCopy DST SRC WORDS | memoryZero DST WORDS | inlineAsm TEXT [NAME:EXPR...]
//
// An internal error of the generator or an operation it lacks ends the run with exit status 1.

#include "compiler/base/kernel/Unavailable.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/chip/Copies.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/ExprTab.h"
#include "compiler/ici/OpType.h"
#include "compiler/ici/tests/TestProcessor.h"
#include "compiler/tree/Fatal.h"

#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace QOR;
using namespace QOR::ICI;
using namespace QOR::ICI::KV;

// Thrown for an error in the script itself. The helpers that throw it know nothing of the line
// they are on; run catches it, puts "line N: " in front and throws it again, and kvcgChipMode
// turns it into exit status 1.
struct ChipScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Holds one chip unit with its processor and generator, and runs the script over them. run splits
// each line into words_ and execute carries it out; the handlers take their operands in order
// through word, num, expr and params, which all move the shared cursor next_. A handler that reads
// its operands in another order therefore gives them other meanings, and one that leaves a word
// unread makes execute reject the line.
class ChipDriver {
public:
    // Kind 2 is set up here, so a script without a "kind" line already has a unit and a generator.
    // It still needs a "function" line before it can generate code.
    ChipDriver() { newUnit(2); }

    // Stops at the first line that fails. The exception passes the dump below, so a failed run
    // prints the lines done so far and no dump.
    void run(std::istream &script) {
        std::string text;
        int lineNumber = 0;
        while (std::getline(script, text)) {
            // Blank and comment lines are counted too, so the number in a message is the line's
            // place in the script file.
            ++lineNumber;
            std::istringstream split(text);
            words_.clear();
            // Extraction with >> yields no empty words, which is why the test of words_[0][0]
            // below needs only the check that there is a first word.
            for (std::string word; split >> word;)
                words_.push_back(word);
            // Word 0 is the command, so the operands start at 1. The cursor has to be set back for
            // each line, as words_ is reused.
            next_ = 1;
            if (words_.empty() || words_[0][0] == '#')
                continue;
            // Both kinds of error caught here gain the line number. An IRI::Fatal is not caught
            // here and goes on to kvcgChipMode, which reports it as an internal error without a
            // line.
            try {
                execute(text);
            } catch (const ChipScriptError &error) {
                throw ChipScriptError("line " + std::to_string(lineNumber) + ": " + error.what());
            } catch (const ExceptionInvalidParameter &) {
                throw ChipScriptError("line " + std::to_string(lineNumber) +
                                      ": an expression of the wrong kind");
            }
        }
        // Dumps the unit that is current at the end of the script. A "kind" line replaces the unit
        // without dumping it, so the code made before that line shows only in the lines printed
        // after each command.
        unit_->dumpAll(std::cout);
        std::cout.flush();
    }

private:
    // The processor is made first because the generator takes a pointer to it. The new generator
    // is handed no register tables, so "regtable" and "freetable" lines belong after the "kind"
    // line. Clearing function_ makes generator lines fail with "no function to generate into"
    // until a "function" line comes, instead of adding to a function of the former unit.
    void newUnit(OperationKind kind) {
        processor_ = std::make_unique<ProcessorSpecificKV2103>(arena_, kind);
        generator_ = std::make_unique<InstGenerator_KV2103>(kind, processor_.get());
        unit_ = CompilationUnit::CreateCU(Testing::runChunks());
        function_ = nullptr;
    }

    // Takes the next operand and moves the cursor on. For "add 1 101 102 103" the cursor goes from
    // 1 to 5, which equals the word count, so the check at the end of execute passes. The returned
    // reference points into words_ and holds until the next line is split.
    const std::string &word() {
        if (next_ >= words_.size())
            throw ChipScriptError("too few operands");
        return words_[next_++];
    }
    // Reads an operand as a 32-bit value. Base 0 lets the prefix choose the base, so "0x10" is 16
    // and "010" is 8. A negative or larger value is reduced modulo 2 to the 32nd: "-1" becomes
    // 4294967295. The whole word has to be a number: "12a" uses 2 of its 3 characters and is
    // rejected.
    uint32_t num() {
        const std::string &w = word();
        std::size_t used = 0;
        long long value = 0;
        try {
            value = std::stoll(w, &used, 0);
        } catch (const std::exception &) {
            // No digits or a value too large for long long end here. Setting used to 0 makes the
            // comparison below fail, so both cases give the same message as trailing characters
            // do.
            used = 0;
        }
        if (used != w.size() || w.empty())
            throw ChipScriptError("not a number: " + w);
        return uint32_t(value);
    }
    // Expressions are interned per function, so an operand that is an expression needs a current
    // function. The numbers it yields mean nothing in another function's table.
    ExprTab &table() {
        if (function_ == nullptr)
            throw ChipScriptError("no function");
        return *function_->exprTable();
    }
    Expr expr() { return exprOf(word()); }
    // Takes all the words that are left, so a handler has to read its other operands before it
    // calls this. "4:102" becomes type 4 and register 102; a line with no such words gives an
    // empty list.
    ParamList params() {
        ParamList list;
        while (next_ < words_.size()) {
            const std::string &w = word();
            auto colon = w.find(':');
            if (colon == std::string::npos)
                throw ChipScriptError("TYPE:REG expected: " + w);
            list.emplace_back(std::stoul(w.substr(0, colon)), std::stoul(w.substr(colon + 1)));
        }
        return list;
    }

    // Set-up commands are carried out here, and any other name is tried as a generator command.
    // The check for words left over comes last, after the command has done its work, so a line
    // with too many operands may have printed its code before the run ends.
    void execute(const std::string &text) {
        const std::string &c = words_[0];
        if (c == "kind") {
            newUnit(OperationKind(num()));
        } else if (c == "function") {
            // The function is placed in the unit's arena, so it is not deleted by the driver and
            // function_ is a plain pointer into the unit.
            MMF::Arena &arena = unit_->getArena();
            function_ = new (arena) Function(arena, word(), fbGlobal, *generator_);
            unit_->addNewFunction(function_);
            CFG &graph = *function_->getCFG();
            graph.setRegisterBase(100);
            Block *start = graph.getStartBlock();
            // The insertion point is the end of the start block's list, so generated instructions
            // are appended. The printing loop further down depends on this when it finds the new
            // instructions by their count.
            generator_->setParameters(graph.getArena(), *start, start->instructionList().end());
        } else if (c == "regtable") {
            // The driver owns the table and the generator gets a plain pointer to it, so a new
            // table has to be handed over at once, as the assignment has just destroyed the one
            // before.
            regTable_ = std::make_unique<RegTable>(arena_);
            generator_->setRegTable(regTable_.get());
        } else if (c == "freetable") {
            freeTable_ = std::make_unique<RegFreeTable>(arena_);
            generator_->setFreeTable(freeTable_.get());
        } else if (c == "insertFree") {
            if (freeTable_ == nullptr)
                throw ChipScriptError("no free-register table");
            // The register is read in a statement of its own because C++ does not fix the order in
            // which the arguments of a call are evaluated. Two reads in one call could swap
            // register and bank. The handlers below follow the same rule and leave at most one
            // read inside a call.
            Reg reg = num();
            freeTable_->insertFreeReg(reg, num());
        } else {
            if (function_ == nullptr)
                throw ChipScriptError("no function to generate into");
            Block &block = *generator_->getBlock();
            // The list's length before generating is the index of the first new instruction. With
            // 3 instructions present and 2 added, printing starts at index 3 and ends at the
            // generator's insertion point, after index 4.
            std::size_t before = block.instructionList().size();
            // A false result means that no handler knew the name, and in that case no operand has
            // been read.
            if (!generate(c))
                throw ChipScriptError("unknown command " + c);
            // The line is echoed only once its code is made, so a line that fails leaves no "> "
            // line in the output.
            std::cout << "> " << text << '\n';
            auto it = std::next(block.instructionList().begin(), std::ptrdiff_t(before));
            for (; it != generator_->getIter(); ++it)
                printInstruction(**it);
        }
        if (next_ < words_.size())
            throw ChipScriptError("too many operands");
    }

    // Writes one instruction word on one line, operation by operation. A list of constants or
    // registers that is empty leaves out its tag as well, so an operation without uses has no "u:"
    // part.
    void printInstruction(const Instruction &instruction) {
        bool first = true;
        for (const Operation *op : instruction.operationList()) {
            std::cout << (first ? "" : " || ") << op->details()->getOpcode();
            // Constant 0 stands for no expression and has no text in the table, so it is written
            // as "-".
            for (int i = 0; i < op->numConsts(); ++i)
                std::cout << (i == 0 ? " c:" : ",")
                          << (op->constExpr(i) == 0 ? "-" : expr2str(op->constExpr(i), table()));
            // The reader parameter is auto because the three lambdas passed below have different
            // types. Uses 102 and 103 come out as " u:102,103": the tag replaces the comma before
            // the first one.
            auto regs = [](const char *tag, int count, auto reg) {
                for (int i = 0; i < count; ++i)
                    std::cout << (i == 0 ? tag : ",") << reg(i);
            };
            regs(" u:", op->numUses(), [op](int i) { return op->useReg(i); });
            regs(" ud:", op->numUseDefs(), [op](int i) { return op->useDefReg(i); });
            regs(" d:", op->numDefs(), [op](int i) { return op->defReg(i); });
            if (auto *set = dynamic_cast<const SetConst *>(op))
                std::cout << " p" << set->getPartLoad();
            std::cout << " | ";
            // The static_cast is not checked at run time. It relies on each operation in the block
            // being an AsmOperation, as made by the chip generator; putting another kind of
            // operation into the block would break it.
            static_cast<const AsmOperation *>(op)->outString(std::cout, processor_.get(), table());
            first = false;
        }
        std::cout << '\n';
    }

    // Any number but 0 counts as true.
    bool flag() { return num() != 0; }

    // Addition, subtraction, negation, shifts, multiplication, division and conversions.
    bool generateArithmetic(const std::string &c) {
        using Binary =
            InstIterator (InstGenerator_KV2103::*)(Type, Reg, Reg, Reg, Expr, unsigned) const;
        using Immediate =
            InstIterator (InstGenerator_KV2103::*)(Type, Reg, Reg, Expr, Expr, unsigned) const;
        using ShiftForm =
            InstIterator (InstGenerator_KV2103::*)(Type, Reg, Reg, Type, Reg, Expr, unsigned) const;
        using ShiftImm = InstIterator (InstGenerator_KV2103::*)(Type, Reg, Reg, Type, Expr, Expr,
                                                                unsigned) const;
        using Unary = InstIterator (InstGenerator_KV2103::*)(Type, Reg, Reg, Expr, unsigned) const;
        // The tables group the commands by the signature of the generator method, so each group
        // needs one piece of operand reading. A new command of a known form takes only a table
        // entry. They are static because they are the same for each call.
        static const std::map<std::string, Binary> binary = {
            {"add", &InstGenerator_KV2103::add}, {"sub", &InstGenerator_KV2103::sub},
            {"mul", &InstGenerator_KV2103::mul}, {"div", &InstGenerator_KV2103::div},
            {"mod", &InstGenerator_KV2103::mod}, {"mulHigh", &InstGenerator_KV2103::mulHigh}};
        static const std::map<std::string, Immediate> immediate = {
            {"addImm", &InstGenerator_KV2103::addImm},
            {"subImm", &InstGenerator_KV2103::subImm},
            {"mulImm", &InstGenerator_KV2103::mulImm},
            {"divImm", &InstGenerator_KV2103::divImm},
            {"modImm", &InstGenerator_KV2103::modImm},
            {"mulImmHigh", &InstGenerator_KV2103::mulImmHigh}};
        static const std::map<std::string, ShiftForm> shift = {{"LSL", &InstGenerator_KV2103::LSL},
                                                               {"LSR", &InstGenerator_KV2103::LSR},
                                                               {"ASR", &InstGenerator_KV2103::ASR},
                                                               {"ASL", &InstGenerator_KV2103::ASL}};
        static const std::map<std::string, ShiftImm> shiftImm = {
            {"LSLImm", &InstGenerator_KV2103::LSLImm},
            {"LSRImm", &InstGenerator_KV2103::LSRImm},
            {"ASRImm", &InstGenerator_KV2103::ASRImm},
            {"ASLImm", &InstGenerator_KV2103::ASLImm}};
        static const std::map<std::string, Unary> unary = {
            {"neg", &InstGenerator_KV2103::neg}, {"makeNot", &InstGenerator_KV2103::makeNot}};
        InstGenerator_KV2103 &g = *generator_;
        if (auto it = binary.find(c); it != binary.end()) {
            // Each declarator in a declaration is evaluated fully before the next, so reading
            // several operands in one declaration keeps their order, which reading them as call
            // arguments would not.
            Type type = num();
            Reg dst = num(), a = num(), b = num();
            (g.*it->second)(type, dst, a, b, 0, 0);
        } else if (auto it = immediate.find(c); it != immediate.end()) {
            Type type = num();
            Reg dst = num(), source = num();
            (g.*it->second)(type, dst, source, expr(), 0, 0);
        } else if (auto it = shift.find(c); it != shift.end()) {
            // The count has a type of its own: "LSL 1 101 102 2 103" shifts register 102 into 101
            // in type 1, by register 103 taken in type 2.
            Type type = num();
            Reg dst = num(), source = num();
            Type countType = num();
            (g.*it->second)(type, dst, source, countType, num(), 0, 0);
        } else if (auto it = shiftImm.find(c); it != shiftImm.end()) {
            // The immediate forms have no operand for the count's type, so 1 is passed for it.
            Type type = num();
            Reg dst = num(), source = num();
            (g.*it->second)(type, dst, source, 1, expr(), 0, 0);
        } else if (auto it = unary.find(c); it != unary.end()) {
            Type type = num();
            Reg dst = num();
            (g.*it->second)(type, dst, num(), 0, 0);
        } else if (c == "convert") {
            Type dstType = num();
            Reg dst = num(), source = num();
            Type srcType = num();
            Spec spec = 0;
            // The bit field is all or nothing: one extra word starts the reading, and fewer than
            // four end in "too few operands". The field is installed in the processor's table and
            // convert gets the number of that entry. Without a field the spec stays 0.
            if (next_ < words_.size()) {
                int words = int(num()), bits = int(num()), offset = int(num());
                spec = processor_->getMemorySpecTable()->installSpec(
                    MemorySpec(words, bits, offset, flag(), false, false, 0));
            }
            g.convert(spec, dstType, dst, source, srcType, 0, 0);
        } else {
            // No operand has been read at this point, so generate can go on and match the name
            // itself.
            return false;
        }
        return true;
    }

    // The first link after the arithmetic in a chain of handlers: what is not matched here goes to
    // generateCall and from there to generateMemoryAndControl, whose false result travels back to
    // execute as an unknown command.
    bool generate(const std::string &c) {
        if (generateArithmetic(c))
            return true;
        InstGenerator_KV2103 &g = *generator_;
        if (c == "nop") {
            g.nop(0, 0);
        } else if (c == "special") {
            g.special(nullptr);
        } else if (c == "jumpToReg") {
            g.jumpToReg(num(), 0, 0);
        } else if (c == "entry") {
            // The frame register has to be read before params, which takes the rest of the line.
            Reg frame = num();
            g.entry(frame, params(), 0, 0);
        } else if (c == "callLabel" || c == "callReg") {
            Type type = num();
            Reg result = num();
            // The two calls differ in how the callee word is read: as an expression, such as a
            // label, or as a register number. In both cases it comes before the parameters.
            if (c == "callLabel") {
                Expr callee = expr();
                g.callLabel(type, result, callee, params(), 0, 0, 0);
            } else {
                Reg callee = num();
                g.callReg(type, result, callee, params(), 0, 0, 0);
            }
        } else if (c == "makeReturn") {
            Type type = num();
            g.makeReturn(type, num(), 0, 0);
        } else if (c == "loadConst") {
            Type type = num();
            Reg dst = num();
            g.loadConst(0, type, dst, expr(), 0, 0);
        } else if (c == "copy") {
            Type type = num();
            Reg dst = num();
            g.copy(type, dst, num(), 0, 0);
        } else if (c == "makeAnd" || c == "makeOr" || c == "makeXor") {
            Type type = num();
            Reg dst = num(), a = num(), b = num();
            // These are pointers to members of a base class, which can be called on the chip
            // generator. The three methods share one signature, so the conditional has a single
            // type.
            auto op = c == "makeAnd"  ? &InstGenerator::makeAnd
                      : c == "makeOr" ? &InstGenerator::makeOr
                                      : &InstGenerator::makeXor;
            (g.*op)(type, dst, a, b, 0, 0);
        } else if (c == "andImm" || c == "orImm" || c == "xorImm") {
            Type type = num();
            Reg dst = num(), a = num();
            Expr imm = expr();
            auto op = c == "andImm"  ? &InstGenerator_LowCode::andImm
                      : c == "orImm" ? &InstGenerator_LowCode::orImm
                                     : &InstGenerator_LowCode::xorImm;
            (g.*op)(type, dst, a, imm, 0, 0);
        } else {
            return generateCall(c);
        }
        return true;
    }

    bool generateCall(const std::string &c) {
        InstGenerator_KV2103 &g = *generator_;
        if (c == "call21") {
            std::string name = word();
            Reg r = num(), a1 = num(), a2 = num();
            g.generateCall21(name, r, a1, a2, 0, 0);
        } else if (c == "call21prim") {
            std::string name = word();
            Reg r = num(), a1 = num(), a2 = num();
            g.generateCall21Prim(name, r, a1, a2, flag(), 0, 0);
        } else if (c == "call41prim") {
            std::string name = word();
            Reg r = num(), a1 = num(), a2 = num(), a3 = num(), a4 = num();
            g.generateCall41Prim(name, r, a1, a2, a3, a4, flag(), 0, 0);
        } else if (c == "call22" || c == "call32") {
            Type type = num();
            std::string name = word();
            // Both calls start with the same four registers. The third argument of call32 is read
            // only in its own branch; for call22 such a word would be left over and rejected.
            Reg r1 = num(), r2 = num(), a1 = num(), a2 = num();
            if (c == "call22")
                g.generateCall22(type, name, r1, r2, a1, a2, 0, 0);
            else
                g.generateCall32(type, name, r1, r2, a1, a2, num(), 0, 0);
        } else if (c == "call42") {
            Type type = num();
            std::string name = word();
            Reg r = num(), a = num(), b = num();
            g.generateCall42(type, name, r, a, b, 0, 0);
        } else if (c == "call11") {
            Type resultType = num();
            std::string name = word();
            Reg r = num(), arg = num();
            Type argType = num();
            g.generateCall11(resultType, name, r, arg, argType, num(), 0, 0);
        } else if (c == "call12") {
            Type resultType = num();
            std::string name = word();
            Reg r = num();
            g.generateCall12(resultType, name, r, num(), 0, 0);
        } else {
            return generateMemoryAndControl(c);
        }
        return true;
    }

    // "-" for none, a number, or a label.
    Expr exprOf(const std::string &w) {
        // A lone "-" has to be tested before the number test. "-5" is longer than one character
        // and is interned as a number, while "L1" is installed as a label bound to no block.
        if (w == "-")
            return 0;
        if ((w[0] >= '0' && w[0] <= '9') || (w[0] == '-' && w.size() > 1))
            return table().installNumber(w.c_str());
        return table().installLabel(w.c_str(), nullptr);
    }
    // The rest of the line as PART:PART words.
    std::vector<std::pair<std::string, std::string>> pairs() {
        // Unlike params, the parts stay text, because they may be labels or "-" and are turned
        // into expressions by exprOf. "1:L2" gives "1" and "L2", split at the first colon.
        std::vector<std::pair<std::string, std::string>> list;
        while (next_ < words_.size()) {
            const std::string &w = word();
            auto colon = w.find(':');
            if (colon == std::string::npos)
                throw ChipScriptError("A:B expected: " + w);
            list.emplace_back(w.substr(0, colon), w.substr(colon + 1));
        }
        return list;
    }

    bool generateMemoryAndControl(const std::string &c) {
        InstGenerator_KV2103 &g = *generator_;
        using Compare = InstIterator (InstGenerator::*)(Type, Reg, Reg, Reg, Expr, unsigned) const;
        using BranchOn =
            InstIterator (InstGenerator_LowCode::*)(Type, Reg, Expr, Expr, Expr, unsigned) const;
        // Looking the name up here and again with at(c) keeps the operand reading in one place for
        // the whole group.
        const std::map<std::string, Compare> compares = {
            {"compareEQ", &InstGenerator::compareEQ}, {"compareNE", &InstGenerator::compareNE},
            {"compareGT", &InstGenerator::compareGT}, {"compareLT", &InstGenerator::compareLT},
            {"compareGE", &InstGenerator::compareGE}, {"compareLE", &InstGenerator::compareLE}};
        const std::map<std::string, BranchOn> branches = {
            {"branchEQ", &InstGenerator_LowCode::branchEQ},
            {"branchNE", &InstGenerator_LowCode::branchNE},
            {"branchGT", &InstGenerator_LowCode::branchGT},
            {"branchGE", &InstGenerator_LowCode::branchGE},
            {"branchLT", &InstGenerator_LowCode::branchLT},
            {"branchLE", &InstGenerator_LowCode::branchLE}};
        if (c == "loadRegOffset" || c == "storeRegOffset") {
            Spec spec = num();
            Type type = num();
            Reg reg = num();
            Type baseType = num();
            Reg base = num();
            Expr offset = expr();
            bool isVolatile = flag();
            // Load and store take the same operands; the register is the one loaded or the one
            // stored.
            if (c == "loadRegOffset")
                g.loadRegOffset(spec, type, reg, baseType, base, offset, 0, isVolatile, 0);
            else
                g.storeRegOffset(spec, type, reg, baseType, base, offset, 0, isVolatile, 0);
        } else if (c == "loadRegReg" || c == "storeRegReg") {
            Spec spec = num();
            Type type = num();
            Reg reg = num();
            Type baseType = num();
            Reg base = num();
            Type indexType = num();
            Reg index = num();
            bool isVolatile = flag();
            if (c == "loadRegReg")
                g.loadRegReg(spec, type, reg, baseType, base, indexType, index, 0, isVolatile, 0);
            else
                g.storeRegReg(spec, type, reg, baseType, base, indexType, index, 0, isVolatile, 0);
        } else if (c == "compare" || compares.count(c) != 0) {
            Type type = num();
            Reg dst = num(), a = num(), b = num();
            if (c == "compare")
                g.compare(type, dst, a, b, 0, 0);
            else
                (g.*compares.at(c))(type, dst, a, b, 0, 0);
        } else if (branches.count(c) != 0) {
            Type type = num();
            Reg reg = num();
            Expr taken = expr();
            (g.*branches.at(c))(type, reg, taken, expr(), 0, 0);
        } else if (c == "branch") {
            Reg reg = num();
            Expr taken = expr();
            g.branch(reg, taken, expr(), 0, 0);
        } else if (c == "jumpToLabel") {
            g.jumpToLabel(expr(), 0, 0);
        } else if (c == "jumpToTable") {
            Type type = num();
            Reg selector = num();
            JumpTargetList targets;
            // pairs is called once, and the loop keeps its result alive to the end. A value "-"
            // becomes expression 0, which marks the default target.
            for (const auto &[value, label] : pairs())
                targets.emplace_back(exprOf(value), exprOf(label));
            g.jumpToTable(type, selector, targets, 0, 0);
        } else if (c == "memoryCopy") {
            Reg dst = num(), source = num();
            g.memoryCopy(dst, source, expr(), 0, 0);
        } else if (c == "memoryZero") {
            Reg dst = num();
            g.memoryZero(dst, expr(), 0, 0);
        } else if (c == "inlineAsm") {
            std::string text = word();
            std::vector<InlineAsmSubst> substitutions;
            for (const auto &[name, value] : pairs())
                substitutions.emplace_back(name, exprOf(value));
            g.inlineAsm(text, substitutions, 0, 0);
        } else {
            return false;
        }
        return true;
    }

    // Holds the processors and register tables of the whole run, not only of the current unit. As
    // the first member it would also be destroyed last, after the objects built on it.
    MMF::Arena arena_{Testing::runChunks()};
    std::unique_ptr<ProcessorSpecificKV2103> processor_;
    std::unique_ptr<InstGenerator_KV2103> generator_;
    std::unique_ptr<RegTable> regTable_;
    std::unique_ptr<RegFreeTable> freeTable_;
    CompilationUnit *unit_ = nullptr;
    Function *function_ = nullptr;
    std::vector<std::string> words_;
    std::size_t next_ = 1;
};

} // namespace

// Returns the exit status: 2 when the script cannot be opened, 1 when a line or the generator
// fails, 0 otherwise.
int kvcgChipMode(const char *path) {
    std::ifstream script(path);
    if (!script) {
        std::cerr << "kvcg: cannot open " << path << '\n';
        return 2;
    }
    try {
        // The driver and its units live until the process ends, as a compilation run's do.
        static ChipDriver *driver = new ChipDriver();
        driver->run(script);
    } catch (const IRI::Fatal &fatal) {
        // What was printed up to the failure is sent out before the message, so the two come in
        // the right order when both streams go to the same place.
        std::cout.flush();
        std::cerr << "kvcg: " << path
                  << ": internal error: " << (fatal.GetText() != nullptr ? fatal.GetText() : "")
                  << '\n';
        return 1;
    } catch (const std::exception &error) {
        std::cout.flush();
        std::cerr << "kvcg: " << path << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
