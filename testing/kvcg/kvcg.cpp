// kvcg: builds compilation units from a script for the tests of the intermediate code, and writes
// each unit's high-code dump. A test program only; it is not installed. "kvcg -chip SCRIPT" runs
// the chip generator's script language instead (ChipMode.cpp).
//
// Usage: kvcg SCRIPT. The script holds one call per line; "#" starts a comment line. Words are
// split at blanks, "double quotes" group them. Operands: registers, types, specs and counts are
// decimal numbers; an expression is "-" for none, a number (interned in the current function's
// table), a label name (installed unbound unless it names a block already), "@K" for frame slot K
// (negative for parameter -K, 0 for the locals area; "@K/NAME" a slot of function NAME), or one of
// these followed by "+N", their sum with the number N. A generator line
// may end with "src=LINE,FILE,COLUMN" (a source position of the unit's table), "comment=N",
// "conv=N" (a call's convention) and "volatile". Query lines print their answers at once; the
// unit's dump follows at "unit" (which then starts a fresh unit) and at the end.
//
//   function NAME BIND [init] [stub]   a new function of the unit, a static constructor or a
//                                 call stub; the generator points at the end of its start block
//   label NAME                    the function's own label
//   block [NAME]                  a new block labelled NAME (else the unit's next label); the
//                                 generator points at its end
//   at BLOCK [N]                  the generator points before instruction N (from 1) of BLOCK, or
//                                 at its end; BLOCK may be "start" or "end"
//   push | pop                    save and restore the generator's insertion point
//   edge FROM TO [TYPE]           TYPE 1 normal (default), 2 abnormal, 3 impossible
//   deledge FROM TO | removeblock BLOCK | swap A B | kill BLOCK N (clears instruction N's marks)
//   copycfg                       the compacted copy replaces the function's graph
//   regbase K | newreg | maxreg | newlabel | findblock LABEL
//   extern NAME ISLABEL [DATA]
//   global|local|param NAME BIND SIZE ALIGN [volatile] [pointer] [memory] [reg=R] [data=D]
//   element KIND VALUE TYPE SPEC [TARGET]   appended to the last variable
//   debug root | debug child|sibling N KIND NAME | debug set N FIELD VALUE |
//   debug node N | debug back|front N (the last instruction made) | debug label N LABEL
//   lowcode | regtable | freetable | convertReg H | convertReg2 H | addRegMapping H L |
//   tempMap | tempMap2 | highReg L | getRegister MASK | returnReg R | insertFree R BANK |
//   freeAll | newRegister BANK
//   unit                          dump this unit and start a fresh one
//   any of the forty generator operations, by name, with its arguments in order
//   callRegImm|callLabelImm TYPE RESULT CALLEE ARG...   the calls with constant arguments, which
//                                 no generator operation makes: an ARG is TYPE:REG or TYPE:=EXPR
//   asm BLOCK N                   the text and substitutions of the inline assembly at
//                                 instruction N of BLOCK
//   sourcefile PATH | linefile PATH   a file of the unit's file table, read by the front end or
//                                 named only by #line; with a file table the dump carries the
//                                 source lines as comments
//   order | infinite | split      makeOrder (its count and the preorder, postorder and default
//                                 orders), findInfiniteLoops, splitCriticalEdges
//   dominators | postdominators   compute the tree and write dumpDominators
//   domdata fwd|post              compute the tree and write dumpDFSTree and dumpDomInfo
//   sets BLOCK GEN KILL           a block's GEN and KILL sets, "1,3" or "-", for dfa
//   dfa forward|backward or|and UNIVERSE   solve and write the sets, sweeps and propagations
//   eval|fold BLOCK N VALUE...    eval or fold the first operation of instruction N, each use's
//                                 value "u" (undefined), "v" (varying) or "=EXPR" (constant);
//                                 fold points the generator after the instruction
//   select                        the back end's instruction selection of the whole unit onto the
//                                 KV2103's generator (the dump then shows the chip's low code)
//   offsets                       the back end's frame offsets of the whole unit; prints each
//                                 function's parameters and locals with their offsets
//   passes LIST                   runs the comma-separated passes on every function of the unit,
//                                 in high code, or in the chip's low code after select: "ssa"
//                                 writes each function in pruned SSA form with its phi nodes and
//                                 the liveness of its SSA names, then leaves the form; "live" the
//                                 liveness of the registers; "sccp" and "dce" run constant
//                                 propagation and dead-code elimination; "tailrec" tail-
//                                 recursion elimination; "coalesce" copy coalescing; "pre" partial
//                                 redundancy elimination, "lvn" local value numbering and
//                                 "reassoc" reassociation, each alone. "kvcg -passes LIST SCRIPT"
//                                 runs the list on every unit before its dump.
//   highcode SWITCH...            the back end's high-code optimisation stage of the whole unit,
//                                 with the options of level 0 and these switches on: redundancy,
//                                 valueNumbering, reassociate, deadCode, constantProp, coalescing
//   code                          each function's blocks with their instructions, in block order
//   nodump                        the unit's dump is left out (the code lines say enough)
//   assembly [debug] [kind=K] [REG=COUNT]...   the unit's assembly text from the chip's writer
//                                 (after select and offsets), for the chip mode K (2 default) and
//                                 with these register-use counts in every function; the text
//                                 takes the place of the unit's dump, and a fresh unit starts

#include "compiler/base/files/FileTable.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/AssemblyWriter.h"
#include "compiler/chip/InstGenerator_KV2103.h"
#include "compiler/chip/ProcessorSpecificKV2103.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/ici/DataFlow.h"
#include "compiler/ici/Dominators.h"
#include "compiler/ici/HighCode.h"
#include "compiler/ici/InstGeneratorHighCode.h"
#include "compiler/ici/tests/TestLowCode.h"
#include "compiler/ici/tests/TestProcessor.h"
#include "compiler/lcg/Backend.h"
#include "compiler/lcg/Coalescing.h"
#include "compiler/lcg/ConstantPropagation.h"
#include "compiler/lcg/DeadCode.h"
#include "compiler/lcg/LiveVariables.h"
#include "compiler/lcg/LocalValueNumbering.h"
#include "compiler/lcg/PartialRedundancy.h"
#include "compiler/lcg/Reassociation.h"
#include "compiler/lcg/SSA.h"
#include "compiler/lcg/SSAOptimizationBase.h"
#include "compiler/lcg/TailRecursion.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace QOR;
using namespace QOR::ICI;

// Thrown when the script asks for something that cannot be done. While a line is carried out, run
// catches it and adds the line number, so the commands and helpers below give only the reason.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Cuts a line into words. A quote opens a group only at the start of a word; inside another word
// it is an ordinary character. So: block "a b" gives two words, block and a b, while a"b c" gives
// a"b and c". An empty pair of quotes gives an empty word, which callers have to reckon with.
std::vector<std::string> splitWords(const std::string &line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                // A backslash inside quotes is dropped and the character after it is taken as it
                // is, so a group can hold a quote. Outside quotes a backslash has no such meaning.
                if (line[i] == '\\' && i + 1 < line.size())
                    ++i;
                word += line[i++];
            }
            // The loop also ends at the end of the line, and only this test tells that from a
            // closing quote.
            if (i == line.size())
                throw ScriptError("unterminated quote");
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

// Reads a whole word as a number and keeps the low 32 bits. The prefix sets the base: "0x1F" is 31
// and "017" is 15. Callers that allow negative values cast the result back to int, so "-3" travels
// as 4294967293 and arrives as -3.
uint32_t number(const std::string &word) {
    // An empty word comes from quotes or from splitting, as in "4:" where nothing follows the
    // colon, and gets a message of its own.
    if (word.empty())
        throw ScriptError("a number is missing");
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(word, &used, 0);
    } catch (const std::exception &) {
        throw ScriptError("not a number: " + word);
    }
    // std::stoll stops at the first character it cannot use, so "12x" would pass as 12 without
    // this test.
    if (used != word.size())
        throw ScriptError("not a number: " + word);
    return uint32_t(value);
}

// One line's words, read in order, with the trailing options taken off first.
class Line {
public:
    // Takes options off the end of the line and stops at the first word that is not one. "nop
    // src=3,1,2 comment=7" leaves only "nop" as a word. An option standing before an ordinary
    // operand stays an operand. The command itself is not taken, as the loop needs more than one
    // word. When an option is given twice, the one further left is stored last and holds.
    explicit Line(std::vector<std::string> words) : words_(std::move(words)) {
        while (words_.size() > 1) {
            const std::string &last = words_.back();
            auto eq = last.find('=');
            if (last == "volatile") {
                // The value is a placeholder: commands ask for this option with has and do not
                // read its text.
                options_["volatile"] = "1";
            } else if (eq != std::string::npos && eq > 0 && last[0] != '"' &&
                       isOption(last.substr(0, eq))) {
                options_[last.substr(0, eq)] = last.substr(eq + 1);
            } else {
                break;
            }
            words_.pop_back();
        }
    }

    const std::string &command() const { return words_[0]; }
    bool more() const { return next_ < words_.size(); }
    // Hands out the next operand and moves the cursor. The reference stays good as long as the
    // Line, so commands that need the text after further changes copy it into a string.
    const std::string &word() {
        if (!more())
            throw ScriptError("too few operands");
        return words_[next_++];
    }
    uint32_t num() { return number(word()); }
    // Takes the operands that are left and moves the cursor to the end, so done accepts the line.
    // Operands read after this call would be reported as too few.
    std::vector<std::string> rest() {
        std::vector<std::string> left(words_.begin() + std::ptrdiff_t(next_), words_.end());
        next_ = words_.size();
        return left;
    }
    // Called when a command has finished, to reject words it did not read.
    void done() const {
        if (more())
            throw ScriptError("too many operands");
    }
    bool has(const std::string &option) const { return options_.count(option) != 0; }
    // An option that was not given yields an empty string, the same as one given with no text
    // after the "=". Commands that have to tell the two apart use has.
    std::string option(const std::string &name) const {
        auto it = options_.find(name);
        return it == options_.end() ? std::string() : it->second;
    }

private:
    // Only these names are taken off as options. Other words with "=" stay operands, which
    // callRegImm needs for "4:=12" and assembly for "kind=3" and "5=2".
    static bool isOption(const std::string &name) {
        return name == "src" || name == "comment" || name == "conv" || name == "reg" ||
               name == "data";
    }

    std::vector<std::string> words_;
    std::size_t next_ = 1;
    std::map<std::string, std::string> options_;
};

// Runs a script against one current unit and one current function. execute sends each line to a
// generator operation or to a command method, and both work on the shared state: the unit, the
// function, the generator's insertion point, the last variable and the last instruction made. High
// code is made with the test processor; after "select" the passes work with the chip's processor
// and generator, which backEnd makes on first need.
class Driver {
public:
    Driver() : processor_(setupArena_) { newUnit(); }

    // Carries out the lines in order and then dumps the last unit, so a script needs no closing
    // "unit" line. A failing line ends the run before that dump.
    void run(std::istream &script) {
        std::string text;
        int lineNumber = 0;
        while (std::getline(script, text)) {
            ++lineNumber;
            std::vector<std::string> words = splitWords(text);
            if (words.empty() || words[0][0] == '#')
                continue;
            try {
                // The words are moved into a Line, which lives for this one command. References to
                // its words must not be kept beyond it.
                Line line(std::move(words));
                execute(line);
            } catch (const ScriptError &error) {
                throw ScriptError("line " + std::to_string(lineNumber) + ": " + error.what());
            } catch (const ExceptionInvalidParameter &) {
                throw ScriptError("line " + std::to_string(lineNumber) +
                                  ": an expression of the wrong kind");
            }
        }
        dumpUnit();
    }

private:
    // Starts an empty unit and clears what belongs to the former one. The sets and debug entries
    // hold pointers into that unit, so they may not carry over; files_ goes back to null so that
    // the next file line makes a table for the new unit. The pass list and the back end stay as
    // they are, since they serve the whole run.
    void newUnit() {
        unit_ = CompilationUnit::CreateCU(Testing::runChunks());
        selected_ = false;
        files_ = nullptr;
        sets_.clear();
        function_ = nullptr;
        lastVariable_ = nullptr;
        entries_.clear();
        noDump_ = false;
    }

    // The pass list from the command line runs first, so the dump shows the code after the passes.
    // It runs even when "nodump" was given, since the passes print lines of their own.
    void dumpUnit() {
        if (!passList_.empty())
            passesCommand(passList_);
        if (noDump_)
            return;
        unit_->dumpAll(std::cout);
        std::cout.flush();
    }

    // The gate for everything that needs a function: graph and table go through it, so a command
    // given too early ends in "no function" and not in a null pointer.
    Function &function() {
        if (function_ == nullptr)
            throw ScriptError("no function");
        return *function_;
    }
    CFG &graph() { return *function().getCFG(); }
    ExprTab &table() { return *function().exprTable(); }

    // Finds a block by its label's name in the current function. "start" and "end" are tested
    // first, so a label with one of these names cannot be reached through here. The name is looked
    // up with findExpr, where 0 means not found, so a mistyped name is reported and not installed
    // as a new label.
    Block *block(const std::string &name) {
        if (name == "start")
            return graph().getStartBlock();
        if (name == "end")
            return graph().getEndBlock();
        Expr label = table().findExpr(name.c_str());
        Block *found = label != 0 ? graph().findBlockByLabel(label) : nullptr;
        if (found == nullptr)
            throw ScriptError("no block " + name);
        return found;
    }

    // Turns one operand word into an expression of the current function's table, with 0 for "-".
    // The tests go from the outside in: the sum is split first, then a frame slot, a number, and
    // what is left is a label.
    Expr expr(const std::string &word) {
        if (word == "-")
            return 0;
        // The search starts at position 1, so a leading "+" does not split the word. "@2+8"
        // becomes the sum of frame slot 2 and the number 8. This has to come before the "@" case,
        // where "2+8" would be refused as a number.
        auto plus = word.find('+', 1);
        if (plus != std::string::npos)
            return table().installSum(expr(word.substr(0, plus)),
                                      table().installNumber(word.substr(plus + 1).c_str()));
        if (word[0] == '@') {
            auto slash = word.find('/');
            Function *owner = nullptr;
            if (slash != std::string::npos) {
                // The loop does not stop at the first match, so of two functions with the same
                // name the later one is taken.
                for (Function *f : unit_->getFunctions())
                    if (f->getName() == word.substr(slash + 1))
                        owner = f;
                if (owner == nullptr)
                    throw ScriptError("no function " + word.substr(slash + 1));
            }
            // Cuts out the slot number between "@" and the slash. For "@3/f" the slash is at 2, so
            // one character is taken, "3". Without a slash the length is huge and substr stops at
            // the end of the word, so "@12" gives "12". The cast to int brings back the sign of
            // parameter slots such as "@-1".
            return table().installLocalOffset(int(number(word.substr(1, slash - 1))), owner);
        }
        if ((word[0] >= '0' && word[0] <= '9') || (word[0] == '-' && word.size() > 1))
            return table().installNumber(word.c_str());
        return table().installLabel(word.c_str(), nullptr);
    }

    Expr source(const Line &line) {
        std::string text = line.option("src");
        if (text.empty())
            return 0;
        int l = 0, f = 0, c = 0;
        // sscanf returns the number of values it read, so "12,1" gives 2 and is refused.
        if (std::sscanf(text.c_str(), "%d,%d,%d", &l, &f, &c) != 3)
            throw ScriptError("src=LINE,FILE,COLUMN expected");
        return unit_->exprTable()->installSourceLine(l, f, c);
    }
    unsigned comment(const Line &line) {
        return line.has("comment") ? number(line.option("comment")) : 0;
    }

    // "TYPE:REG" words.
    static ParamList params(const std::vector<std::string> &words) {
        // "4:102" becomes type 4 and register 102. Both halves go through number, so an empty or
        // malformed half is an error too.
        ParamList list;
        for (const std::string &word : words) {
            auto colon = word.find(':');
            if (colon == std::string::npos)
                throw ScriptError("TYPE:REG expected: " + word);
            list.emplace_back(number(word.substr(0, colon)), number(word.substr(colon + 1)));
        }
        return list;
    }

    // Sets the arena, block and position of the generator together. The arena is that of the
    // current function's graph, so the target block has to belong to that function.
    void pointAt(Block &target, InstIterator position) {
        generator_.setParameters(graph().getArena(), target, position);
    }

    // Generator operations are looked up first, so a command may not share its name with one. The
    // remaining commands are matched one by one, and a name that none of them takes ends in
    // lowCodeCommand, which has the last word on whether it is known.
    void execute(Line &line) {
        const std::string &c = line.command();
        auto it = generatorOps().find(c);
        if (it != generatorOps().end()) {
            // Until a "function" line has pointed the generator somewhere there is no block to
            // insert into.
            if (generator_.getBlock() == nullptr)
                throw ScriptError("no block to generate into");
            // Kept for "debug back" and "debug front", which attach the instruction made last to a
            // variable.
            last_ = it->second(*this, line);
            line.done();
            return;
        }
        if (c == "function")
            functionCommand(line);
        else if (c == "label")
            function().setFuncLabel(table().installLabel(line.word().c_str(), nullptr));
        else if (c == "block")
            blockCommand(line);
        else if (c == "at")
            atCommand(line);
        else if (c == "push")
            generator_.pushParameters();
        else if (c == "pop")
            generator_.popParameters();
        else if (c == "edge") {
            // The two declarators are evaluated one after the other, so FROM is read before TO. As
            // arguments of one call their order would not be fixed.
            Block *from = block(line.word()), *to = block(line.word());
            graph().addEdge(from, to, line.more() ? EdgeType(line.num()) : edgeNormal);
        } else if (c == "deledge") {
            Block *from = block(line.word()), *to = block(line.word());
            graph().deleteEdge(from, to);
        } else if (c == "removeblock") {
            bool removed = graph().removeBlock(block(line.word()));
            std::cout << "removeBlock: " << removed << '\n';
        } else if (c == "swap") {
            // The first number gets a statement of its own for the same reason as the edge's
            // blocks: argument order is not fixed in C++.
            int a = int(line.num());
            graph().swapBlocks(a, int(line.num()));
        } else if (c == "kill")
            killCommand(line);
        else if (c == "copycfg")
            copyCommand();
        else if (c == "regbase")
            graph().setRegisterBase(int(line.num()));
        else if (c == "newreg")
            std::cout << "getNewRegister: " << graph().getNewRegister() << '\n';
        else if (c == "maxreg")
            std::cout << "getMaxRegister: " << graph().getMaxRegister() << '\n';
        else if (c == "newlabel")
            std::cout << "createNewLabel: " << unit_->createNewLabel() << '\n';
        else if (c == "findblock")
            findBlockCommand(line);
        else if (c == "asm")
            asmCommand(line);
        else if (c == "extern")
            externCommand(line);
        else if (c == "global" || c == "local" || c == "param")
            variableCommand(line);
        else if (c == "element")
            elementCommand(line);
        else if (c == "debug")
            debugCommand(line);
        else if (c == "unit") {
            // The dump has to come before newUnit, which drops the unit and also takes back a
            // "nodump" given for it.
            dumpUnit();
            newUnit();
        } else if (c == "sourcefile" || c == "linefile")
            fileCommand(line);
        else if (c == "order")
            orderCommand();
        else if (c == "infinite")
            graph().findInfiniteLoops();
        else if (c == "split")
            graph().splitCriticalEdges(generator_);
        else if (c == "dominators" || c == "postdominators") {
            // The one flag chooses both the tree that is computed and the tree that is dumped, so
            // the dump does not show a tree this command has not just computed.
            bool forward = c == "dominators";
            if (forward)
                graph().calculateDominators();
            else
                graph().calculatePostDominators();
            graph().dumpDominators(std::cout, forward);
        } else if (c == "domdata")
            domDataCommand(line);
        else if (c == "sets")
            setsCommand(line);
        else if (c == "dfa")
            dfaCommand(line);
        else if (c == "eval" || c == "fold")
            evalCommand(line, c == "fold");
        else if (c == "select") {
            // From here on the unit holds the chip's low code. selected_ tells passesCommand and
            // ssaDump to use the chip's generator and processor; it stays set until the next unit.
            std::cout << "instructionSelection: " << backEnd().instructionSelection(unit_) << '\n';
            selected_ = true;
        } else if (c == "passes")
            passesCommand(line.word());
        else if (c == "highcode")
            highCodeCommand(line);
        else if (c == "code")
            codeCommand();
        else if (c == "nodump")
            noDump_ = true;
        else if (c == "offsets")
            offsetsCommand();
        else if (c == "assembly")
            assemblyCommand(line);
        else if (!lowCodeCommand(line))
            throw ScriptError("unknown command " + c);
        // Reached by the commands above but not by generator operations, which check and return
        // earlier. The check follows the command, so its output may already be written when too
        // many operands are reported.
        line.done();
    }

    // Makes a function in the unit's arena, so the unit and not the driver keeps it, and makes it
    // the current one. Later lines for blocks, labels, locals and expressions refer to it until
    // another "function" line; there is no way back to an earlier function.
    void functionCommand(Line &line) {
        std::string name = line.word();
        auto bind = FunctionBind(line.num());
        MMF::Arena &arena = unit_->getArena();
        function_ = new (arena) Function(arena, name, bind, generator_);
        unit_->addNewFunction(function_);
        for (const std::string &flag : line.rest()) {
            if (flag == "init")
                function_->setInit(true);
            else if (flag == "stub")
                function_->setStub(true);
            else
                throw ScriptError("unknown function flag " + flag);
        }
        // Without this the generator would go on inserting into the block of the former function.
        Block *start = graph().getStartBlock();
        pointAt(*start, start->instructionList().end());
    }

    void blockCommand(Line &line) {
        // A block without a name takes the unit's next label, so unnamed blocks and "newlabel"
        // draw on the same sequence.
        std::string name = line.more() ? line.word() : unit_->createNewLabel();
        Block *created = graph().createEmptyBlock(generator_);
        // The label is installed together with its block, and the block is given the label. Only a
        // block with a label can be named by later lines, since block searches by label.
        created->addBlockLabel(table().installLabel(name.c_str(), created));
        pointAt(*created, created->instructionList().end());
    }

    // Moves the insertion point. In a block of 3 instructions "at B 3" inserts before the third
    // and "at B" after it; 0 and 4 are errors, so the end is reached only by leaving N out.
    void atCommand(Line &line) {
        Block *target = block(line.word());
        InstIterator position = target->instructionList().end();
        if (line.more()) {
            uint32_t n = line.num();
            if (n < 1 || n > target->instructionList().size())
                throw ScriptError("no such instruction");
            position = std::next(target->instructionList().begin(), std::ptrdiff_t(n - 1));
        }
        pointAt(*target, position);
    }

    // Instruction N, from 1, of the block the line names next.
    Instruction &instruction(Line &line) {
        // Counts as "at" does, from 1 to the size of the block. The iterator points at a pointer,
        // hence the double dereference.
        Block *target = block(line.word());
        uint32_t n = line.num();
        if (n < 1 || n > target->instructionList().size())
            throw ScriptError("no such instruction");
        return **std::next(target->instructionList().begin(), std::ptrdiff_t(n - 1));
    }

    void killCommand(Line &line) {
        for (Operation *operation : instruction(line).operationList())
            operation->setCritical(false);
    }

    void asmCommand(Line &line) {
        // Only the first operation of the instruction is looked at, and only the high-code form of
        // inline assembly is recognised. For any other operation the cast gives null and the
        // command fails.
        auto *inline_ =
            dynamic_cast<const HC::AsmInlineOperation *>(instruction(line).firstOperation());
        if (inline_ == nullptr)
            throw ScriptError("no inline assembly there");
        std::cout << "inline text: \"" << inline_->getInlineText() << '"';
        for (const InlineAsmSubst &subst : *inline_->getSubstTable()) {
            std::cout << ", " << subst.name << " = " << subst.value << '(';
            table().dumpExpr(std::cout, subst.value);
            std::cout << ')';
        }
        std::cout << '\n';
    }

    // The insertion point of the old graph goes with it: the generator is pointed at the end
    // of the copy's start block.
    void copyCommand() {
        // The copy is put in place before the old graph is discarded, since replaceCFG hands back
        // the old one. GEN and KILL sets are kept by block pointer, so "sets" lines for the new
        // graph belong after this command.
        CFG *copy = CFG::CopyCFG(Testing::runChunks(), graph());
        CFG::discard(function().replaceCFG(copy));
        Block *start = copy->getStartBlock();
        pointAt(*start, start->instructionList().end());
    }

    void findBlockCommand(Line &line) {
        Expr label = table().findExpr(line.word().c_str());
        // A query and not a lookup for use: a label that is unknown or names no block prints
        // "none" here, where block would end the run.
        Block *found = label != 0 ? graph().findBlockByLabel(label) : nullptr;
        std::cout << "findBlockByLabel:";
        if (found == nullptr)
            std::cout << " none";
        else
            found->dumpBlockName(std::cout);
        std::cout << '\n';
    }

    void fileCommand(Line &line) {
        // The table is made with the first file line of a unit and only then given to its debug
        // information, so a unit without such lines has none. The unit gets a plain pointer;
        // fileTables_ owns the table and keeps it after the unit is replaced.
        if (files_ == nullptr) {
            fileTables_.push_back(std::make_unique<FTB::FileTable>());
            files_ = fileTables_.back().get();
            unit_->getDebugInfo()->setFileTable(files_);
        }
        int index = files_->add(line.word());
        // Both commands add the file, but only "sourcefile" marks it as read.
        if (line.command() == "sourcefile")
            (*files_)[index].markRead();
    }

    // The member pointer chooses which of the graph's orders is written. Blocks are counted from
    // 1. The order has to be computed beforehand, which orderCommand does by calling makeOrder
    // before anything is listed.
    static void writeOrder(const char *name, CFG &g, Block *(CFG::*at)(int) const) {
        std::cout << name << ':';
        for (int i = 1; i <= g.blocksCount(); ++i)
            ((g).*at)(i)->dumpBlockName(std::cout);
        std::cout << '\n';
    }

    void orderCommand() {
        std::cout << "makeOrder: " << graph().makeOrder() << '\n';
        writeOrder("preorder", graph(), &CFG::blockPreorder);
        writeOrder("postorder", graph(), &CFG::blockPostOrder);
        writeOrder("blockOrder", graph(), &CFG::blockOrder);
    }

    void domDataCommand(Line &line) {
        std::string which = line.word();
        if (which != "fwd" && which != "post")
            throw ScriptError("fwd or post expected");
        // The dominator data is handed to the lambda and printed there; nothing of it is kept once
        // computeDominators returns.
        computeDominators(graph(), which == "fwd", [](const DominatorData &data) {
            data.dumpDFSTree(std::cout);
            data.dumpDomInfo(std::cout);
        });
    }

    // "1,3" gives 1 and 3, and "-" gives the empty list. An empty item, as in "1,,3", reaches
    // number as an empty word and is an error.
    static std::vector<unsigned> members(const std::string &word) {
        std::vector<unsigned> list;
        if (word == "-")
            return list;
        std::stringstream items(word);
        std::string item;
        while (std::getline(items, item, ','))
            list.push_back(number(item));
        return list;
    }

    void setsCommand(Line &line) {
        Block *b = block(line.word());
        // GEN is read before KILL in a statement of its own. A second "sets" line for the same
        // block replaces the first and does not add to it.
        std::vector<unsigned> gen = members(line.word());
        sets_[b] = {gen, members(line.word())};
    }

    void dfaCommand(Line &line);
    void evalCommand(Line &line, bool fold);
    void passesCommand(const std::string &list);
    void highCodeCommand(Line &line);
    void codeCommand();
    void ssaDump(Function *f, bool registersOnly);

public:
    // The passes run on every unit before its dump.
    void setPassList(const std::string &list) { passList_ = list; }

private:
    // A generic back end over the KV2103's description and generator, made on first use.
    LCG::Backend &backEnd() {
        // The processor, the low-code generator and the back end are made together, in this order,
        // as each takes pointers to those before it. They are kept for all later units. Callers
        // that need only chipProcessor_ or chipLowCode_ call this first, because the two are null
        // until then.
        if (backend_ == nullptr) {
            chipProcessor_ = std::make_unique<KV::ProcessorSpecificKV2103>(setupArena_, 2);
            chipLowCode_ = std::make_unique<KV::InstGenerator_KV2103>(2, chipProcessor_.get());
            backend_ = std::make_unique<LCG::Backend>(Testing::runChunks(), chipProcessor_.get(),
                                                      &generator_, chipLowCode_.get(), nullptr,
                                                      sink_, nullptr);
        }
        return *backend_;
    }

    void offsetsCommand() {
        // The offsets are replaced before the list is written, so the expressions shown are the
        // new ones. Variables are numbered from 1 in both tables.
        std::cout << "replaceLocalOffsets: " << backEnd().replaceLocalOffsets(unit_) << '\n';
        for (Function *f : unit_->getFunctions()) {
            const ExprTab &t = *f->exprTable();
            auto show = [&](const char *kind, VarTable *variables) {
                for (int i = 1; i <= variables->numVariables(); ++i) {
                    Variable *v = variables->getVariable(i);
                    std::cout << kind << ' ' << i << ' ' << v->getName() << ": ";
                    t.dumpExpr(std::cout, v->getOffset());
                    std::cout << '\n';
                }
            };
            std::cout << "function " << f->getName() << '\n';
            show("param", f->paramVarTable());
            show("local", f->localVarTable());
        }
    }

    // Writes the unit with the chip's writer and starts a fresh one. The order of the tests on
    // each word matters: "debug" has no "=", "kind=" would not pass as a register number, and only
    // then is the left side read as a register.
    void assemblyCommand(Line &line) {
        // Called for its effect alone: it makes chipProcessor_, which the writer below takes by
        // reference.
        backEnd();
        LCG::KV::OutputSettings settings;
        int kind = 2;
        // One count for each of the registers 0 to 60. "5=3" sets the count of register 5 to 3,
        // while "61=1" is past the end and gives "no register 61".
        std::vector<int> usage(61, 0);
        for (const std::string &word : line.rest()) {
            const std::size_t equals = word.find('=');
            if (word == "debug")
                settings.debug = true;
            else if (equals == std::string::npos)
                throw ScriptError("debug, kind=K or REG=COUNT expected: " + word);
            else if (word.compare(0, equals, "kind") == 0)
                kind = int(number(word.substr(equals + 1)));
            else if (uint32_t reg = number(word.substr(0, equals)); reg < usage.size())
                usage[reg] = int(number(word.substr(equals + 1)));
            else
                throw ScriptError("no register " + word.substr(0, equals));
        }
        // The lambda holds its own copy of the counts and hands the same ones to the writer for
        // each function it asks about.
        LCG::KV::AssemblyWriter writer(std::cout, *chipProcessor_, kind, settings,
                                       [usage](Function &, std::vector<int> &u) { u = usage; });
        writer.write(*unit_);
        // dumpUnit is not called, as the assembly text takes the place of the dump.
        newUnit();
    }

    void externCommand(Line &line) {
        std::string name = line.word();
        bool isLabel = line.num() != 0;
        // The last operand may be left out and then counts as 0.
        int data = line.more() ? int(line.num()) : 0;
        unit_->addExternRefs(ExternalReference(name, isLabel, data));
    }

    // Makes a variable, puts it into the table its command names and remembers it for "element".
    // Plain flag words are read first and the options taken off the end of the line after them.
    void variableCommand(Line &line) {
        const std::string kind = line.command();
        std::string name = line.word();
        auto bind = VariableBind(line.num());
        int size = int(line.num()), alignment = int(line.num());
        MMF::Arena &arena = unit_->getArena();
        auto *variable = new (arena) Variable(arena, name, bind, size, alignment);
        for (const std::string &flag : line.rest()) {
            // Flags switch a property on, except "memory", which switches the register property
            // off.
            if (flag == "pointer")
                variable->setPointer(true);
            else if (flag == "volatile")
                variable->setVolatile(true);
            else if (flag == "memory")
                variable->setRegister(false);
            else
                throw ScriptError("unknown variable flag " + flag);
        }
        // The word "volatile" can arrive in two ways. At the end of the line it was taken off as
        // an option and is found here; in "volatile pointer" the last word is no option, so it
        // stays an operand and the loop above sees it.
        if (line.has("volatile"))
            variable->setVolatile(true);
        if (line.has("reg"))
            variable->setVariableReg(number(line.option("reg")));
        if (line.has("data"))
            variable->setPlatformData(number(line.option("data")));
        // Only the chosen arm of the conditional is evaluated, so a global needs no current
        // function, while a local or parameter does.
        VarTable *into = kind == "global"  ? unit_->globalVarTable()
                         : kind == "local" ? function().localVarTable()
                                           : function().paramVarTable();
        // The index in the table also gives the frame slot: local 2 gets slot 2 and parameter 2
        // gets slot -2, the same slots that "@2" and "@-2" name in an expression. Slot 0 is left
        // for the locals area. Globals get no such offset.
        int index = into->newVariable(variable);
        if (kind != "global")
            variable->setOffset(
                table().installLocalOffset(kind == "local" ? index : -index, nullptr));
        lastVariable_ = variable;
    }

    // Works on the variable made last, so it has to follow that variable's line within the same
    // unit.
    void elementCommand(Line &line) {
        if (lastVariable_ == nullptr)
            throw ScriptError("no variable");
        auto kind = InitKind(line.num());
        std::string value = line.word();
        Type type = line.num();
        Spec spec = line.num();
        // The target is optional and passed on as an empty string when the line does not give one.
        std::string target = line.more() ? line.word() : std::string();
        std::vector<InitElement> elements{InitElement(value, type, spec, kind, target, false)};
        lastVariable_->setInit(elements);
    }

    // Finds an entry by the number the script uses for it: 0 for the root, otherwise the number
    // the entry carries after it was added.
    DebugEntry &entry(uint32_t n) {
        auto it = entries_.find(n);
        if (it == entries_.end())
            throw ScriptError("no debug entry " + std::to_string(n));
        return *it->second;
    }

    // Finds an entry and checks its kind. The dynamic_cast goes through a pointer so that a wrong
    // kind gives null, and so a script error and not a std::bad_cast.
    template <class T> T &entryAs(uint32_t n) {
        T *typed = dynamic_cast<T *>(&entry(n));
        if (typed == nullptr)
            throw ScriptError("debug entry " + std::to_string(n) + " is of another kind");
        return *typed;
    }

    // Makes an entry of the kind named, in the unit's arena. It is not yet linked to anything and
    // has no place in entries_; debugCommand does both. For kinds without a name, such as "block"
    // or "modifier", a name on the line is read and ignored.
    DebugEntry *makeEntry(const std::string &kind, const std::string &name) {
        MMF::Arena &arena = unit_->getArena();
        if (kind == "unit")
            return new (arena) DebugCompileUnit();
        if (kind == "namespace")
            return new (arena) DebugNamespace(name);
        if (kind == "variable")
            return new (arena) DebugVariable(name);
        if (kind == "function")
            return new (arena) DebugFunction(name, name);
        if (kind == "block")
            return new (arena) DebugLexicalBlock(arena);
        if (kind == "basetype")
            return new (arena) DebugBaseType(name);
        if (kind == "modifier")
            return new (arena) DebugTypeModifier();
        if (kind == "enum")
            return new (arena) DebugEnum(arena, name);
        if (kind == "class")
            return new (arena) DebugClass(name);
        if (kind == "functionmember")
            return new (arena) DebugFunctionMember(name);
        if (kind == "member")
            return new (arena) DebugMember(name);
        if (kind == "base")
            return new (arena) DebugBaseClassMember(name);
        if (kind == "functiontype")
            return new (arena) DebugFunctionType();
        if (kind == "typedef")
            return new (arena) DebugTypedef(name);
        if (kind == "label")
            return new (arena) DebugLabel(name);
        if (kind == "memberptr")
            return new (arena) DebugMemberPtr();
        throw ScriptError("unknown debug entry kind " + kind);
    }

    void debugCommand(Line &line) {
        GlobalDebugInfo &info = *unit_->getDebugInfo();
        std::string what = line.word();
        if (what == "root") {
            DebugEntry *root = new (unit_->getArena()) DebugCompileUnit();
            info.setDebugEntryRoot(root);
            // The root is filed under 0, so "debug child 0 ..." hangs an entry below it. This has
            // to come first, as each child or sibling needs an entry that already exists.
            entries_[0] = root;
        } else if (what == "child" || what == "sibling") {
            DebugEntry &anchor = entry(line.num());
            std::string kind = line.word();
            DebugEntry *created = makeEntry(kind, line.more() ? line.word() : std::string());
            if (what == "child")
                info.addDebugEntryChild(&anchor, created);
            else
                info.addDebugEntrySibling(&anchor, created);
            // Filed only after the entry has been added to the debug information, and under the
            // number it carries then. Scripts have to use that number to refer to it.
            entries_[created->number] = created;
        } else if (what == "set") {
            setField(line);
        } else if (what == "node") {
            entryAs<DebugVariable>(line.num()).startNewNode();
        } else if (what == "back" || what == "front") {
            DebugVariable &variable = entryAs<DebugVariable>(line.num());
            // last_ is empty until a generator operation has run. Commands such as "split" or
            // "fold" do not set it.
            if (!last_)
                throw ScriptError("no instruction made yet");
            if (what == "back")
                variable.insertOpBack(*last_);
            else
                variable.insertOpFront(*last_);
        } else if (what == "element") {
            DebugEnum &enumeration = entryAs<DebugEnum>(line.num());
            std::string name = line.word();
            enumeration.elements.emplace_back(name, line.word());
        } else if (what == "label") {
            DebugLexicalBlock &lexical = entryAs<DebugLexicalBlock>(line.num());
            // The label is looked up or installed in the current function's table, so this form
            // needs a function as well as a lexical block.
            lexical.blocks.push_back(expr(line.word()));
        } else {
            throw ScriptError("unknown debug command " + what);
        }
    }

    // The numeric fields the dumps show, by the dump's own words.
    void setField(Line &line) {
        // Sets one field of an entry. A name declared in the condition of an if stays in scope in
        // the else branches after it, so m, b and l can be tested again for their second field
        // without another cast. The same word may serve two kinds: "kind" sets the variable kind
        // of a variable and the class kind of a class. A field that does not fit the entry falls
        // through to the error.
        uint32_t n = line.num();
        std::string field = line.word();
        int value = int(line.num());
        DebugEntry &e = entry(n);
        if (auto *m = dynamic_cast<DebugTypeModifier *>(&e); m && field == "modifier")
            m->modifier = TypeModifier(value);
        else if (m && field == "type")
            m->modifiedType = unsigned(value);
        else if (auto *v = dynamic_cast<DebugVariable *>(&e); v && field == "kind")
            v->variableKind = DebugVariableKind(value);
        else if (auto *b = dynamic_cast<DebugBaseType *>(&e); b && field == "encoding")
            b->encoding = BaseTypeEncoding(value);
        else if (b && field == "size")
            b->size = value;
        else if (auto *k = dynamic_cast<DebugClass *>(&e); k && field == "kind")
            k->classKind = DebugClassKind(value);
        else if (auto *l = dynamic_cast<DebugLexicalBlock *>(&e); l && field == "low")
            l->lowPC = unsigned(value);
        else if (l && field == "high")
            l->highPC = unsigned(value);
        else
            throw ScriptError("no field " + field + " of debug entry " + std::to_string(n));
    }

    // Handles the commands on the test generator for low code, and returns false for a name it
    // does not know. Each of these but "lowcode" itself needs a "lowcode" line before it; without
    // one the result is false as well and the line is reported as an unknown command.
    bool lowCodeCommand(Line &line) {
        const std::string &c = line.command();
        if (c == "lowcode") {
            // Each "lowcode" line makes a new generator over the test processor. It has not been
            // given any register tables, so "regtable" and "freetable" lines follow it.
            lowCode_ = std::make_unique<Testing::TestLowCode>(&processor_);
            Block *start = graph().getStartBlock();
            lowCode_->setParameters(graph().getArena(), *start, start->instructionList().end());
            return true;
        }
        if (lowCode_ == nullptr)
            return false;
        Testing::TestLowCode &low = *lowCode_;
        auto answer = [](const std::string &what, bool ok, std::initializer_list<Reg> regs) {
            std::cout << what << ": " << (ok ? "true" : "false");
            for (Reg r : regs)
                std::cout << ' ' << r;
            std::cout << '\n';
        };
        // These receive results by reference. They start at 0, so a call that fails without
        // setting them prints 0 and not a stray value.
        Reg high = 0, first = 0, second = 0;
        if (c == "regtable") {
            regTable_ = std::make_unique<RegTable>(setupArena_);
            low.setRegTable(regTable_.get());
        } else if (c == "freetable") {
            freeTable_ = std::make_unique<RegFreeTable>(setupArena_);
            low.setFreeTable(freeTable_.get());
        } else if (c == "convertReg") {
            high = line.num();
            // The call needs a statement of its own. Inside the arguments of answer, the value of
            // first could be read before convertReg has set it.
            bool ok = low.convertReg(high, first);
            answer("convertReg " + std::to_string(high), ok, {first});
        } else if (c == "convertReg2") {
            high = line.num();
            bool ok = low.convertReg2(high, first, second);
            answer("convertReg2 " + std::to_string(high), ok, {first, second});
        } else if (c == "addRegMapping") {
            high = line.num();
            // The high register is read before the call, which then holds the only remaining read
            // of the line.
            answer("addRegMapping", low.addRegMapping(high, line.num()), {});
        } else if (c == "tempMap") {
            bool ok = low.getNewTempRegMap(high, first);
            answer("getNewTempRegMap", ok, {high, first});
        } else if (c == "tempMap2") {
            bool ok = low.getNewTempRegMap2(high, first, second);
            answer("getNewTempRegMap2", ok, {high, first, second});
        } else if (c == "highReg") {
            bool ok = low.getNewHighReg(high, line.num());
            answer("getNewHighReg", ok, {high});
        } else if (c == "newRegister") {
            std::cout << "getNewRegister: " << low.getNewRegister(line.num()) << '\n';
        } else if (c == "getRegister") {
            std::cout << "getRegister: " << freeTable().getRegister(line.num()) << '\n';
        } else if (c == "returnReg") {
            low.returnReg(line.num());
        } else if (c == "insertFree") {
            Reg reg = line.num();
            freeTable().insertFreeReg(reg, line.num());
        } else if (c == "freeAll") {
            freeTable().freeAllRegs();
        } else {
            return false;
        }
        return true;
    }

    // The commands that work on the table directly come through here, so they need a "freetable"
    // line first.
    RegFreeTable &freeTable() {
        if (freeTable_ == nullptr)
            throw ScriptError("no free-register table");
        return *freeTable_;
    }

    using GeneratorOp = std::function<InstIterator(Driver &, Line &)>;
    // The table is one for all drivers, so an operation gets the driver as an argument and does
    // not capture it. As a member function it can use the driver's private parts, such as
    // generator_.
    static const std::map<std::string, GeneratorOp> &generatorOps();

    // Declared before processor_, because the constructor hands this arena to the processor and
    // members are initialised in the order of their declaration. It serves the register tables and
    // the chip's processor too, so these outlast single units.
    MMF::Arena setupArena_{Testing::runChunks()};
    Testing::TestProcessor processor_;
    HC::InstGenerator_HighCode generator_;
    // Messages of the passes go to standard output on both streams, so they stand in order among
    // the lines the driver prints.
    SHL::DefaultReportMessage sink_{std::cout, std::cout};
    std::unique_ptr<KV::ProcessorSpecificKV2103> chipProcessor_;
    std::unique_ptr<KV::InstGenerator_KV2103> chipLowCode_;
    std::unique_ptr<LCG::Backend> backend_;
    // Holds for the current unit only; newUnit clears it.
    bool noDump_ = false;
    bool selected_ = false;
    std::string passList_;
    CompilationUnit *unit_ = nullptr;
    Function *function_ = nullptr;
    Variable *lastVariable_ = nullptr;
    std::map<uint32_t, DebugEntry *> entries_;
    // An iterator has no empty value of its own, so the optional tells whether an instruction has
    // been made.
    std::optional<InstIterator> last_;
    std::unique_ptr<Testing::TestLowCode> lowCode_;
    std::unique_ptr<RegTable> regTable_;
    std::unique_ptr<RegFreeTable> freeTable_;
    // Every unit's file table lives as long as the units do.
    std::vector<std::unique_ptr<FTB::FileTable>> fileTables_;
    FTB::FileTable *files_ = nullptr;
    std::map<Block *, std::pair<std::vector<unsigned>, std::vector<unsigned>>> sets_;
};

// A client of the solver over the script's sets: counts the sweeps (transfers of the first block)
// and the propagations.
template <class Base> class ScriptFlow : public Base {
public:
    using Sets = std::map<Block *, std::pair<std::vector<unsigned>, std::vector<unsigned>>>;

    // Keeps a reference to the driver's map and copies nothing, so the map has to outlive the
    // solver object.
    ScriptFlow(CFG *graph, const Sets &sets) : Base(graph), sets_(sets) {}

    void initGenKill(Block *block, SHL::VectorSet &gen, SHL::VectorSet &kill) override {
        gen.clear();
        kill.clear();
        // Both sets are emptied first, so a block without a "sets" line takes part with empty GEN
        // and KILL sets.
        auto found = sets_.find(block);
        if (found == sets_.end())
            return;
        for (unsigned n : found->second.first)
            gen.insertNum(n);
        for (unsigned n : found->second.second)
            kill.insertNum(n);
    }
    bool transfer(int i) override {
        // The transfer of block 1 is counted once per sweep, so a flow that settles after two
        // passes over the graph and one more to confirm it counts 3. The work itself stays with
        // the base class.
        if (i == 1)
            ++sweeps;
        return Base::transfer(i);
    }
    // Only counts the calls. The script's sets have nothing to propagate into the code.
    void propagate(Block *) override { ++propagations; }

    int sweeps = 0;
    int propagations = 0;

private:
    const Sets &sets_;
};

void Driver::dfaCommand(Line &line) {
    std::string direction = line.word(), confluence = line.word();
    unsigned universe = line.num();
    CFG &g = graph();
    // The bit sets live in this arena and end with this call, which is why the blocks' annotations
    // have to be taken off again at the end.
    MMF::Arena work(Testing::runChunks());
    // A deque, because adding at its end does not move the elements already there. The blocks keep
    // pointers to these annotations; in a growing vector they would come to point at freed memory.
    std::deque<LCG::AnnotationDFA> annotations;
    for (int i = 1; i <= g.blocksCount(); ++i) {
        Block *b = g.getBlockByNum(i);
        LCG::AnnotationDFA *sets = &annotations.emplace_back();
        sets->in = new (work) SHL::VectorSet(work, universe);
        sets->out = new (work) SHL::VectorSet(work, universe);
        sets->gen = new (work) SHL::VectorSet(work, universe);
        sets->kill = new (work) SHL::VectorSet(work, universe);
        b->setAnnotation(sets);
    }
    // Takes the solver as auto&& because the four calls below pass temporaries of four different
    // classes. The counts are read after dfa has run.
    auto solve = [&](auto &&flow) {
        flow.dfa();
        flow.dump(std::cout);
        std::cout << "sweeps: " << flow.sweeps << ", propagations: " << flow.propagations << '\n';
    };
    if (direction == "forward" && confluence == "or")
        solve(ScriptFlow<LCG::ForwardOrDataFlow>(&g, sets_));
    else if (direction == "forward" && confluence == "and")
        solve(ScriptFlow<LCG::ForwardAndDataFlow>(&g, sets_));
    else if (direction == "backward" && confluence == "or")
        solve(ScriptFlow<LCG::BackwardOrDataFlow>(&g, sets_));
    else if (direction == "backward" && confluence == "and")
        solve(ScriptFlow<LCG::BackwardAndDataFlow>(&g, sets_));
    else
        throw ScriptError("forward|backward or|and expected");
    // The sets go with the work arena; the script's blocks carry no annotation otherwise.
    for (int i = 1; i <= g.blocksCount(); ++i)
        g.getBlockByNum(i)->setAnnotation(nullptr);
}

// Tries the constant folding of one operation. The values on the line stand for its uses in order.
// eval changes the list of values and the result is printed from it; fold may rewrite the
// instruction and answers whether it did.
void Driver::evalCommand(Line &line, bool fold) {
    Block *b = block(line.word());
    uint32_t n = line.num();
    if (n < 1 || n > b->instructionList().size())
        throw ScriptError("no such instruction");
    // N is counted from 1, so the iterator moves N - 1 steps from the beginning.
    auto at = std::next(b->instructionList().begin(), std::ptrdiff_t(n - 1));
    Operation *operation = (*at)->firstOperation();
    std::vector<CnsValue> values;
    for (const std::string &word : line.rest()) {
        if (word == "u")
            values.push_back(CnsValue{CnsUndefined, 0});
        else if (word == "v")
            values.push_back(CnsValue{CnsVarying, 0});
        else if (word.size() > 1 && word[0] == '=')
            values.push_back(CnsValue{CnsConstant, expr(word.substr(1))});
        else
            throw ScriptError("u, v or =EXPR expected: " + word);
    }
    const TypesTable &types = *processor_.getTypesTable();
    if (fold) {
        // fold is given the generator, pointed right after the instruction. Saving and restoring
        // the insertion point around it means that the script's next generator line goes where it
        // would have gone without the fold.
        generator_.pushParameters();
        pointAt(*b, std::next(at));
        bool rewritten =
            operation->fold(values, generator_, (*at)->operationList().begin(), &table(), types);
        generator_.popParameters();
        std::cout << "fold: " << rewritten << '\n';
        return;
    }
    operation->eval(values, &table(), types);
    std::cout << "eval:";
    for (const CnsValue &value : values) {
        // The state is written as its number; only a constant has an expression to show after it.
        std::cout << ' ' << value.state;
        if (value.state == CnsConstant) {
            std::cout << '(';
            table().dumpExpr(std::cout, value.value);
            std::cout << ')';
        }
    }
    std::cout << '\n';
}

// Each operation reads its operands in the order of its parameters; the source line and the
// comment come from the options.
const std::map<std::string, Driver::GeneratorOp> &Driver::generatorOps() {
    using L = Line;
    using D = Driver;
    // Built once, by a lambda called on the spot. Later calls return the same map, which execute
    // searches for each line.
    static const std::map<std::string, GeneratorOp> ops = [] {
        std::map<std::string, GeneratorOp> m;
        // source and comment read only the options and do not move the cursor, so they may stand
        // in the call beside one operand read, whatever order the compiler chooses. Operations
        // with more operands read the others into variables first.
        m["nop"] = [](D &d, L &l) { return d.generator_.nop(d.source(l), d.comment(l)); };
        m["entry"] = [](D &d, L &l) {
            // The frame register comes first, because rest takes all the words after it.
            Reg frame = l.num();
            return d.generator_.entry(frame, params(l.rest()), d.source(l), d.comment(l));
        };
        // Builds one operation for both calls; the flag is captured by value, as the outer lambda
        // has returned long before the operation runs.
        auto call = [](bool byLabel) {
            return [byLabel](D &d, L &l) {
                Type type = l.num();
                Reg result = l.num();
                // The callee stays text until the kind of call is known: for callLabel it becomes
                // an expression, for callReg a register number.
                std::string callee = l.word();
                ParamList args = params(l.rest());
                // The convention is cut to 16 bits by the cast, so 65537 would arrive as 1.
                // Without "conv=" it is 0.
                auto convention = (unsigned short)(l.has("conv") ? number(l.option("conv")) : 0);
                if (byLabel)
                    return d.generator_.callLabel(type, result, d.expr(callee), args, d.source(l),
                                                  convention, d.comment(l));
                return d.generator_.callReg(type, result, number(callee), args, d.source(l),
                                            convention, d.comment(l));
            };
        };
        m["callReg"] = call(false);
        m["callLabel"] = call(true);
        m["makeReturn"] = [](D &d, L &l) {
            Type type = l.num();
            return d.generator_.makeReturn(type, l.num(), d.source(l), d.comment(l));
        };
        m["jumpToReg"] = [](D &d, L &l) {
            return d.generator_.jumpToReg(l.num(), d.source(l), d.comment(l));
        };
        m["loadConst"] = [](D &d, L &l) {
            Spec spec = l.num();
            Type type = l.num();
            Reg dst = l.num();
            return d.generator_.loadConst(spec, type, dst, d.expr(l.word()), d.source(l),
                                          d.comment(l));
        };
        // Load and store read the same operands and differ only in the method called. Volatile is
        // no operand here but the trailing option.
        auto regReg = [](bool load) {
            return [load](D &d, L &l) {
                Spec spec = l.num();
                Type type = l.num();
                Reg reg = l.num();
                Type baseType = l.num();
                Reg base = l.num();
                Type indexType = l.num();
                Reg index = l.num();
                bool isVolatile = l.has("volatile");
                if (load)
                    return d.generator_.loadRegReg(spec, type, reg, baseType, base, indexType,
                                                   index, d.source(l), isVolatile, d.comment(l));
                return d.generator_.storeRegReg(spec, type, reg, baseType, base, indexType, index,
                                                d.source(l), isVolatile, d.comment(l));
            };
        };
        m["loadRegReg"] = regReg(true);
        m["storeRegReg"] = regReg(false);
        auto regOffset = [](bool load) {
            return [load](D &d, L &l) {
                Spec spec = l.num();
                Type type = l.num();
                Reg reg = l.num();
                Type baseType = l.num();
                Reg base = l.num();
                // The offset is an expression and not a number, so a frame slot such as "@1" can
                // be given directly.
                Expr offset = d.expr(l.word());
                bool isVolatile = l.has("volatile");
                if (load)
                    return d.generator_.loadRegOffset(spec, type, reg, baseType, base, offset,
                                                      d.source(l), isVolatile, d.comment(l));
                return d.generator_.storeRegOffset(spec, type, reg, baseType, base, offset,
                                                   d.source(l), isVolatile, d.comment(l));
            };
        };
        m["loadRegOffset"] = regOffset(true);
        m["storeRegOffset"] = regOffset(false);
        m["jumpToLabel"] = [](D &d, L &l) {
            return d.generator_.jumpToLabel(d.expr(l.word()), d.source(l), d.comment(l));
        };
        m["jumpToTable"] = [](D &d, L &l) {
            Type type = l.num();
            Reg index = l.num();
            JumpTargetList targets;
            for (const std::string &word : l.rest()) {
                auto colon = word.find(':');
                if (colon == std::string::npos)
                    throw ScriptError("VALUE:LABEL expected: " + word);
                std::string value = word.substr(0, colon);
                // The value "0" becomes the null expression 0 and not an interned number, the same
                // result that "-" gives. Any other value is interned in the function's table.
                targets.emplace_back(value == "0" ? 0 : d.expr(value),
                                     d.expr(word.substr(colon + 1)));
            }
            return d.generator_.jumpToTable(type, index, targets, d.source(l), d.comment(l));
        };
        using Binary = InstIterator (InstGenerator::*)(Type, Reg, Reg, Reg, Expr, unsigned) const;
        // Makes the table entry for one method with two source registers. The member pointer is
        // captured, so the comparisons, arithmetic and logic share one piece of operand reading:
        // TYPE DST A B.
        auto binary = [](Binary op) {
            return [op](D &d, L &l) {
                Type type = l.num();
                Reg dst = l.num(), a = l.num(), b = l.num();
                return (d.generator_.*op)(type, dst, a, b, d.source(l), d.comment(l));
            };
        };
        m["compareEQ"] = binary(&InstGenerator::compareEQ);
        m["compareNE"] = binary(&InstGenerator::compareNE);
        m["compareGT"] = binary(&InstGenerator::compareGT);
        m["compareLT"] = binary(&InstGenerator::compareLT);
        m["compareGE"] = binary(&InstGenerator::compareGE);
        m["compareLE"] = binary(&InstGenerator::compareLE);
        m["add"] = binary(&InstGenerator::add);
        m["sub"] = binary(&InstGenerator::sub);
        m["mul"] = binary(&InstGenerator::mul);
        m["div"] = binary(&InstGenerator::div);
        m["mod"] = binary(&InstGenerator::mod);
        m["makeAnd"] = binary(&InstGenerator::makeAnd);
        m["makeOr"] = binary(&InstGenerator::makeOr);
        m["makeXor"] = binary(&InstGenerator::makeXor);
        m["branch"] = [](D &d, L &l) {
            Reg condition = l.num();
            // The two targets are read in separate statements, since swapping them would turn the
            // branch around.
            Expr ifTrue = d.expr(l.word());
            Expr ifFalse = d.expr(l.word());
            return d.generator_.branch(condition, ifTrue, ifFalse, d.source(l), d.comment(l));
        };
        using Shift =
            InstIterator (InstGenerator::*)(Type, Reg, Reg, Type, Reg, Expr, unsigned) const;
        // The amount has a type of its own, read between the value and the amount's register.
        auto shift = [](Shift op) {
            return [op](D &d, L &l) {
                Type type = l.num();
                Reg dst = l.num(), value = l.num();
                Type amountType = l.num();
                Reg amount = l.num();
                return (d.generator_.*op)(type, dst, value, amountType, amount, d.source(l),
                                          d.comment(l));
            };
        };
        m["LSL"] = shift(&InstGenerator::LSL);
        m["LSR"] = shift(&InstGenerator::LSR);
        m["ASR"] = shift(&InstGenerator::ASR);
        m["ASL"] = shift(&InstGenerator::ASL);
        using Unary = InstIterator (InstGenerator::*)(Type, Reg, Reg, Expr, unsigned) const;
        // The copy shares the signature of negation and complement, so it is made here too.
        auto unary = [](Unary op) {
            return [op](D &d, L &l) {
                Type type = l.num();
                Reg dst = l.num(), a = l.num();
                return (d.generator_.*op)(type, dst, a, d.source(l), d.comment(l));
            };
        };
        m["neg"] = unary(&InstGenerator::neg);
        m["makeNot"] = unary(&InstGenerator::makeNot);
        m["copy"] = unary(&InstGenerator::copy);
        m["convert"] = [](D &d, L &l) {
            Spec spec = l.num();
            Type type = l.num();
            Reg dst = l.num(), source = l.num();
            Type sourceType = l.num();
            return d.generator_.convert(spec, type, dst, source, sourceType, d.source(l),
                                        d.comment(l));
        };
        m["convertSpec"] = [](D &d, L &l) {
            Spec spec = l.num();
            Type type = l.num();
            Reg dst = l.num(), source = l.num();
            Type sourceType = l.num();
            // The last operand is what sets this operation apart from convert: a spec for the
            // source beside the one for the destination.
            Spec sourceSpec = l.num();
            return d.generator_.convertSpec(spec, type, dst, source, sourceType, sourceSpec,
                                            d.source(l), d.comment(l));
        };
        m["memoryCopy"] = [](D &d, L &l) {
            Reg dst = l.num(), source = l.num();
            return d.generator_.memoryCopy(dst, source, d.expr(l.word()), d.source(l),
                                           d.comment(l));
        };
        m["inlineAsm"] = [](D &d, L &l) {
            std::string text = l.word();
            std::vector<InlineAsmSubst> substitutions;
            for (const std::string &word : l.rest()) {
                auto colon = word.find(':');
                if (colon == std::string::npos)
                    throw ScriptError("NAME:EXPR expected: " + word);
                // Split at the first colon, so the name cannot hold one. The text of the assembly
                // is a single word and has to be quoted when it contains blanks.
                substitutions.emplace_back(word.substr(0, colon), d.expr(word.substr(colon + 1)));
            }
            return d.generator_.inlineAsm(text, substitutions, d.source(l), d.comment(l));
        };
        // Builds the call operation directly and hands it to the generator, because the
        // generator's own call methods take only registers as arguments.
        auto callImm = [](bool byLabel) {
            return [byLabel](D &d, L &l) {
                Type type = l.num();
                Reg result = l.num();
                std::string callee = l.word();
                ParamExList args;
                for (const std::string &word : l.rest()) {
                    auto colon = word.find(':');
                    if (colon == std::string::npos)
                        throw ScriptError("TYPE:REG or TYPE:=EXPR expected: " + word);
                    // "4:=12" is an argument of type 4 with the constant expression 12, and
                    // "4:102" is register 102 in type 4. The "=" after the colon is all that tells
                    // them apart.
                    Type argType = number(word.substr(0, colon));
                    std::string value = word.substr(colon + 1);
                    if (!value.empty() && value[0] == '=')
                        args.push_back(ParamEx::expr(argType, d.expr(value.substr(1))));
                    else
                        args.push_back(ParamEx::reg(argType, number(value)));
                }
                auto convention = (unsigned short)(l.has("conv") ? number(l.option("conv")) : 0);
                // The operation is made in the arena the generator uses for its instructions, so
                // it needs no delete. ConstOperand marks a callee that is an expression, as
                // against the plain register number in the other arm.
                MMF::Arena &arena = *d.generator_.getInstrArena();
                Operation *call =
                    byLabel ? static_cast<Operation *>(new (arena) HC::CallOperation(
                                  arena, d.source(l), type, result,
                                  HC::ConstOperand{d.expr(callee)}, args, convention, d.comment(l)))
                            : new (arena)
                                  HC::CallOperation(arena, d.source(l), type, result,
                                                    number(callee), args, convention, d.comment(l));
                // Inserts the operation at the generator's current position and returns its place,
                // so execute can keep it as the last instruction like that of any other operation.
                return d.generator_.generateInstruction(call);
            };
        };
        m["callRegImm"] = callImm(false);
        m["callLabelImm"] = callImm(true);
        m["memoryZero"] = [](D &d, L &l) {
            Reg address = l.num();
            return d.generator_.memoryZero(address, d.expr(l.word()), d.source(l), d.comment(l));
        };
        return m;
    }();
    return ops;
}

} // namespace

// Each pass of the list over the unit, in order; the generator and processor are the chip's once
// the unit went through selection.
void Driver::passesCommand(const std::string &list) {
    // The passes run in the order of the list, each on the result of the one before: "sccp,dce"
    // removes what the constant propagation left dead. An unknown name is found only when its turn
    // comes, after the earlier passes have run.
    std::stringstream names(list);
    std::string pass;
    while (std::getline(names, pass, ',')) {
        InstGenerator *generator = &generator_;
        ProcessorSpecific *processor = &processor_;
        // High code belongs to the driver's own generator and the test processor, selected code to
        // the chip's pair. Mixing them would hand a pass code of one kind and the description of
        // another.
        if (selected_) {
            backEnd();
            generator = chipLowCode_.get();
            processor = chipProcessor_.get();
        }
        if (pass == "ssa" || pass == "live") {
            // These two print an analysis function by function, while the other passes take the
            // unit as a whole.
            for (Function *f : unit_->getFunctions())
                ssaDump(f, pass == "live");
        } else if (pass == "sccp") {
            std::cout << "constantPropagation: "
                      << LCG::ConstantPropagation(unit_, generator, sink_, processor, selected_)
                             .doOptimization()
                      << '\n';
        } else if (pass == "dce") {
            std::cout << "deadCodeElimination: "
                      << LCG::DeadCodeElimination(unit_, generator, sink_, processor, selected_)
                             .doOptimization()
                      << '\n';
        } else if (pass == "coalesce") {
            LCG::CoalesceRegisters(unit_, generator, sink_, processor, selected_).doOptimization();
            std::cout << "coalesceRegisters: 1\n";
        } else if (pass == "pre") {
            std::cout << "partialRedudancyElimination: "
                      << LCG::PartialRedudancyElimination(unit_, generator, sink_, processor)
                             .doOptimization()
                      << '\n';
        } else if (pass == "lvn") {
            std::cout
                << "localValueNumbering: "
                << LCG::LocalValueNumbering(unit_, generator, sink_, processor).doOptimization()
                << '\n';
        } else if (pass == "reassoc") {
            std::cout << "reassociation: "
                      << LCG::Reassociation(unit_, generator, sink_, processor).doOptimization()
                      << '\n';
        } else if (pass == "tailrec") {
            std::cout << "tailRecursionElimination: "
                      << LCG::TailRecursionElimination(unit_, generator, processor).doOptimization()
                      << '\n';
        } else {
            throw ScriptError("unknown pass " + pass);
        }
    }
}

namespace {

// The generic back end with its high-code stage open to the driver.
class StageBackend : public LCG::Backend {
public:
    using LCG::Backend::Backend;
    bool highCode(ICI::CompilationUnit *unit, Options &chosen) {
        // The option block belongs to the caller and lives only as long as its call, so the
        // pointer is set for the one stage and cleared right after it.
        options = &chosen;
        bool result = highCodeOptimization(unit);
        options = nullptr;
        return result;
    }
};

} // namespace

// Starts from the options of level 0 and switches on what the line names, so each optimisation can
// be tested alone or with chosen others. The map takes a name to the member it sets, so a new
// switch needs only an entry there.
void Driver::highCodeCommand(Line &line) {
    LCG::Backend::Options options(0, false);
    const std::map<std::string, bool LCG::Backend::Options::*> switches = {
        {"redundancy", &LCG::Backend::Options::redundancy},
        {"valueNumbering", &LCG::Backend::Options::valueNumbering},
        {"reassociate", &LCG::Backend::Options::reassociate},
        {"deadCode", &LCG::Backend::Options::deadCode},
        {"constantProp", &LCG::Backend::Options::constantProp},
        {"coalescing", &LCG::Backend::Options::coalescing},
    };
    for (const std::string &name : line.rest()) {
        auto found = switches.find(name);
        if (found == switches.end())
            throw ScriptError("unknown switch " + name);
        options.*(found->second) = true;
    }
    // Called to make chipLowCode_, which the stage below takes. The stage itself is a new object
    // for each command and works with the test processor, unlike the back end kept by the driver.
    backEnd();
    StageBackend stage(Testing::runChunks(), &processor_, &generator_, chipLowCode_.get(), nullptr,
                       sink_, nullptr);
    std::cout << "highCodeOptimization: " << stage.highCode(unit_, options) << '\n';
}

void Driver::codeCommand() {
    for (Function *f : unit_->getFunctions()) {
        CFG *cfg = f->getCFG();
        // blockOrder below reads the order that makeOrder computes, so it is computed anew here in
        // case blocks or edges have changed.
        cfg->makeOrder();
        std::cout << "code of " << f->getName() << ":\n";
        for (int i = 1; i <= cfg->blocksCount(); ++i) {
            Block *b = cfg->blockOrder(i);
            b->dumpBlockName(std::cout);
            std::cout << '\n';
            b->dumpInstructions(std::cout, nullptr);
        }
    }
}

// One function's liveness over its registers, or its SSA form: the code with SSA names, the phi
// nodes of every block and the liveness of the names.
void Driver::ssaDump(Function *f, bool registersOnly) {
    CFG *cfg = f->getCFG();
    // Holds the SSA form and the bit sets. It has to outlive leaveSSA at the end, so it is
    // declared before anything that uses it.
    MMF::Arena arena(Testing::runChunks());
    // The two generators are different classes, so one arm is cast to the common base to give the
    // conditional a type. The chip's generator exists once selected_ is set, as "select" has made
    // it.
    InstGenerator &generator = selected_ ? *chipLowCode_ : static_cast<InstGenerator &>(generator_);
    cfg->makeOrder();
    std::cout << (registersOnly ? "liveness of " : "SSA form of ") << f->getName() << ":\n";
    LCG::SSA *ssa = nullptr;
    if (!registersOnly) {
        ssa = LCG::enterSSA(arena, cfg, generator, &sink_,
                            LCG::ssaPruned | LCG::ssaBuildUseDef | LCG::ssaBuildDefUse);
        // Without an SSA form there is nothing to dump or to leave, so the function is reported
        // with "build: 0" and the caller goes on with the next one.
        if (ssa == nullptr) {
            std::cout << "build: 0\n";
            return;
        }
        // The code is dumped while it is in SSA form; after leaveSSA the names and phi nodes would
        // no longer be there to show.
        cfg->dumpAll(std::cout, nullptr);
        ssa->dumpPhiNodes(std::cout);
    }
    // The size of the bit sets: the highest register number for plain liveness, the number of SSA
    // definitions otherwise. A function with neither gets 1, so that no set is made with size 0.
    unsigned universe = registersOnly ? unsigned(cfg->getMaxRegister()) : ssa->ssaDefCount();
    if (universe == 0)
        universe = 1;
    // Made in full size at once, so its elements do not move while the blocks point at them. Used
    // only for registers. Blocks count from 1 and the vector from 0, hence i - 1.
    std::vector<LCG::AnnotationDFA> plain(std::size_t(cfg->blocksCount()));
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        Block *b = cfg->getBlockByNum(i);
        // In SSA form the blocks already carry the annotation of that form, and the liveness sets
        // are put into it. Replacing it would lose what leaveSSA still needs, so setAnnotation is
        // called only for plain registers.
        LCG::AnnotationDFA *sets =
            registersOnly ? &plain[std::size_t(i - 1)]
                          : static_cast<LCG::AnnotationDFA *>(&LCG::SSA::annotation(b));
        sets->in = new (arena) SHL::VectorSet(arena, universe);
        sets->out = new (arena) SHL::VectorSet(arena, universe);
        sets->gen = new (arena) SHL::VectorSet(arena, universe);
        sets->kill = new (arena) SHL::VectorSet(arena, universe);
        if (registersOnly)
            b->setAnnotation(sets);
    }
    {
        // The block ends the solver's life before the sets it worked on are taken away below.
        LCG::LiveVariables live(cfg, ssa, universe);
        live.dfa();
        live.dump(std::cout);
    }
    for (int i = 1; i <= cfg->blocksCount(); ++i) {
        auto *sets = static_cast<LCG::AnnotationDFA *>(cfg->getBlockByNum(i)->getAnnotation());
        // The set pointers are cleared in both modes, since the sets go with the arena. The
        // annotation itself is taken off only for registers, where it lies in the local vector;
        // the SSA form's own stays for leaveSSA.
        sets->in = sets->out = sets->gen = sets->kill = nullptr;
        if (registersOnly)
            cfg->getBlockByNum(i)->setAnnotation(nullptr);
    }
    if (ssa != nullptr)
        LCG::leaveSSA(ssa, 0);
}

int kvcgChipMode(const char *path);

// Chooses the mode and returns the exit status: 2 for a wrong command line or a script that cannot
// be opened, 1 for a failed run, 0 otherwise.
int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "-chip")
        return kvcgChipMode(argv[2]);
    std::string passList;
    if (argc == 4 && std::string(argv[1]) == "-passes") {
        passList = argv[2];
        // Skips the option and its list, so the code below sees the same two arguments in both
        // forms. For "kvcg -passes sccp,dce t.txt" argc goes from 4 to 2 and argv[1] is then
        // t.txt.
        argv += 2;
        argc -= 2;
    }
    if (argc != 2) {
        std::cerr << "usage: kvcg [-passes LIST] SCRIPT\n";
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::cerr << "kvcg: cannot open " << argv[1] << '\n';
        return 2;
    }
    try {
        // The driver and its units live until the process ends, as a compilation run's do.
        static Driver *driver = new Driver();
        // Set before the run, because dumpUnit reads the list at each "unit" line and at the end.
        driver->setPassList(passList);
        driver->run(script);
    } catch (const std::exception &error) {
        // Sends out what the script has printed so far, so that the message comes after it when
        // both streams share one destination.
        std::cout.flush();
        std::cerr << "kvcg: " << argv[1] << ": " << error.what() << '\n';
        return 1;
    }
    return 0;
}
