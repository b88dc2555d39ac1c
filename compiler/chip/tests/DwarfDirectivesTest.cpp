// The debug directives: LEB128 against the DWARF 2 standard's examples, line entries, the
// nesting of the entry tree, entries by kind, escaped file names, and a whole debug unit that the
// kit's assembler turns into an object llvm-dwarfdump verifies.

#include "compiler/chip/DwarfDirectives.h"
#include "compiler/chip/tests/WriterFixture.h"
#include "testing/Process.h"
#include "testing/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace QOR::ICI::KV::Testing {
namespace {

// Checks the text the debug writer makes, from single LEB128 numbers up to a whole debug unit. The
// Dwarf fixture switches debugging on and gives the unit a file table and a root entry; tests hang
// entries below that root with child() and compare pieces of the resulting text with literals.
// DebugFunctionUnit adds a two-block function over a source file on disk, and its two helpers
// extend the tree, so they have to run before written() makes the text. The last test hands such a
// text to the assembler and then to llvm-dwarfdump, which covers what comparing strings cannot.
TEST(Leb128, StandardExamples) {
    struct Case {
        int64_t value;
        bool isSigned;
        std::vector<uint8_t> bytes;
    };
    // Each byte carries seven bits, lowest first, with 0x80 set while more follow: 12857 is 100 *
    // 128 + 57, so 0x39 | 0x80 = 0xb9 comes first and then 0x64. A signed number also needs bit
    // 0x40 of its last byte to agree with its sign. That is why 127 takes a second byte 0 when
    // signed, while -128 becomes 0x80, 0x7f and -2 fits in 0x7e alone.
    const Case cases[] = {
        {2, false, {2}},
        {127, false, {127}},
        {128, false, {0x80, 1}},
        {129, false, {0x81, 1}},
        {130, false, {0x82, 1}},
        {12857, false, {0xb9, 0x64}},
        {2, true, {2}},
        {-2, true, {0x7e}},
        {127, true, {0xff, 0}},
        {-127, true, {0x81, 0x7f}},
        {128, true, {0x80, 1}},
        {-128, true, {0x80, 0x7f}},
        {129, true, {0x81, 1}},
        {-129, true, {0xff, 0x7e}},
        {-1, false, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 1}},
        {INT64_MIN, true, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7f}},
        {INT64_MAX, true, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0}},
    };
    for (const Case &c : cases) {
        // Ten bytes hold the longest case: 64 bits fill nine groups of seven and leave one bit for
        // a tenth byte, as the unsigned row for -1 shows.
        uint8_t buffer[10] = {};
        const std::size_t n = LCG::KV::LEB128Encode(buffer, uint64_t(c.value), c.isSigned);
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + n), c.bytes) << c.value;
    }
    std::ostringstream out;
    // Each byte comes out as a backslash and three octal digits: 0xb9 is 271, 0x64 is 144. The
    // plain 10 written afterwards shows that the stream is back in decimal; left in octal it would
    // print 12.
    LCG::KV::writeLEB128(out, 12857, false);
    LCG::KV::writeLEB128(out, uint64_t(-129), true);
    out << 10;
    EXPECT_EQ(out.str(), "\\271\\144\\377\\176"
                         "10");
}

// The root entry is made by its member initializer, before the constructor body runs, so the body
// can already hand it to the debug info.
class Dwarf : public WriterFixture, public ::testing::Test {
protected:
    Dwarf() {
        settings.debug = true;
        unit.getDebugInfo()->setFileTable(&files);
        unit.getDebugInfo()->setDebugEntryRoot(root);
    }

    // Appends entry as the last child of parent and returns it under its own type, so a test can
    // go on to fill in its fields. The first child is linked through its parent and each later one
    // behind the last sibling, which keeps entries in the order of the calls. Expected names
    // depend on that order: the root is 0 and further entries count on from 1 across all depths,
    // so A, A1 and B below become 1, 2 and 3.
    template <class Entry> Entry &child(DebugEntry &parent, Entry *entry) {
        GlobalDebugInfo &info = *unit.getDebugInfo();
        if (parent.firstChild == nullptr) {
            info.addDebugEntryChild(&parent, entry);
        } else {
            DebugEntry *last = parent.firstChild;
            while (last->nextSibling != nullptr)
                last = last->nextSibling;
            info.addDebugEntrySibling(last, entry);
        }
        return *entry;
    }
    MMF::Arena &entries() { return unit.getArena(); }

    // The lines of the text that contain the given part.
    static std::string linesWith(const std::string &text, const std::string &part) {
        std::istringstream in(text);
        std::string line, kept;
        while (std::getline(in, line))
            if (line.find(part) != std::string::npos)
                kept += line + '\n';
        return kept;
    }

    DebugCompileUnit *root = new (unit.getArena()) DebugCompileUnit();
};

TEST_F(Dwarf, LineEntriesOnlyWhenTheLineMovesOnOrTheFileChanges) {
    files.add("/src/a.c");
    files.add("/src/a.h");
    LCG::KV::DwarfWriter writer(unit);
    std::ostringstream out;
    writer.generateDebugFunctionHeader(out, "_f");
    writer.generateDebugLine(out, 0);
    for (int number : {10, 10, 12, 11})
        writer.generateDebugLine(out, line(number));
    // A change of file is written whatever the line: 3 and 5 are both below 12. The directive
    // counts files from 1, so file index 1 appears as 2.
    writer.generateDebugLine(out, line(3, 1));
    writer.generateDebugLine(out, line(5, 0));
    writer.generateDebugFunctionHeader(out, "_g");
    writer.generateDebugLine(out, line(5, 0));
    EXPECT_EQ(out.str(), "<_f_debug_start>\n.debug_start_sequence;\n"
                         ".debug_line 10,1;\n.debug_line 12,1;\n.debug_line 3,2;\n"
                         ".debug_line 5,1;\n"
                         "<_g_debug_start>\n.debug_start_sequence;\n.debug_line 5,1;\n");
}

// A level's first child is opened by .debug_die_child, each further one by .debug_die, and
// .debug_die_endchild closes the level. The end is indented like the children it closes, so the
// end after A1 stands deeper than the start of B.
TEST_F(Dwarf, EntriesNestAsChildrenAndSiblings) {
    DebugNamespace &a = child(*root, new (entries()) DebugNamespace("A"));
    child(a, new (entries()) DebugNamespace("A1"));
    child(*root, new (entries()) DebugNamespace("B"));
    LCG::KV::DwarfWriter writer(unit);
    std::ostringstream out;
    // Writing the end of the unit is enough to get the whole tree; no function has to be written
    // first.
    writer.generateDebugFileEnder(out);
    EXPECT_EQ(linesWith(out.str(), ".debug_"), ".debug_root_die\n"
                                               "    .debug_die_child\n"
                                               "        .debug_die_child\n"
                                               "        .debug_die_endchild;\n"
                                               "    .debug_die\n"
                                               "    .debug_die_endchild;\n");
    EXPECT_NE(out.str().find("    .debug_die\n"
                             "        namespace_3, DW_TAG_KR_namespace,\n"
                             "        DW_AT_name, string, 'B';\n"
                             "\n\n"
                             "    .debug_die_endchild;\n\n"
                             "\n\t// End of debug information.\n\nend \".text\";\n"),
              std::string::npos)
        << out.str();
}

// Characters that could end a quoted name or its line come out as octal escapes: the single quote
// as 047, the line break as 012, the double quote as 042. A backslash in a path becomes a slash.
TEST_F(Dwarf, HeadFramesFilesAndUnitEntry) {
    // The first file's directory becomes source directory 1 and the file is listed by its bare
    // name; the second lies elsewhere, so its whole path is written, though still with directory
    // number 1.
    files.add("/work/dir'x/ma\nin.c");
    files.add("/inc\\sub/h\"q.h");
    const std::string text = written();
    EXPECT_EQ(text.substr(0, 22), "import from dwarf_ct;\n");
    EXPECT_NE(text.find("\nbegin \".text\"\n\nDWARF_V2_CONST();\n"
                        "\n.debug_frame_cie        'kr v1', 1, 1, 1, DW_FRAME_RA_COL,\n"
                        "        {\n"
                        "                {DW_CFA_same_value, DW_FRAME_AR0,  0},\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("                {DW_CFA_undefined,  DW_FRAME_AR5,  0},\n"
                        "                {DW_CFA_same_value, DW_FRAME_AR6,  0},\n"),
              std::string::npos);
    EXPECT_NE(text.find("                {DW_CFA_same_value, DW_FRAME_GR6,  0},\n"
                        "                {DW_CFA_undefined,  DW_FRAME_GR7,  0},\n"
                        "                {DW_CFA_def_cfa,    DW_FRAME_FP,       0},\n"
                        "                {DW_CFA_offset,     DW_FRAME_RA_COL,  -4}\n"
                        "        };\n\n"
                        "\n.debug_frame_cie        'kr v1', 2, 1, 1, DW_FRAME_RA_COL,\n"),
              std::string::npos);
    // The first frame record cannot match here, since it lists GR6 as DW_CFA_same_value. This is
    // what sets record 2 apart for a function whose rules start from it.
    EXPECT_NE(text.find("                {DW_CFA_undefined,  DW_FRAME_GR6,  0},\n"
                        "                {DW_CFA_undefined,  DW_FRAME_GR7,  0},\n"),
              std::string::npos);
    // No name can end the quoted text or the line it stands in.
    EXPECT_NE(text.find("        };\n\n"
                        ".debug_source_directory 1,'/work/dir\\047x';\n"
                        ".debug_source_file 1,1,'ma\\012in.c',0,0;\n"
                        ".debug_source_file 2,1,'/inc/sub/h\\042q.h',0,0;\n"
                        "\n\nend \".text\";\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(".debug_root_die\n"
                        "    compile_unit_0, DW_TAG_compile_unit,\n"
                        "    DW_AT_name, string, 'ma\\012in.c',\n"
                        "    DW_AT_comp_dir, string, '/work/dir\\047x',\n"
                        "    DW_AT_stmt_list, uconst, 0,\n"
                        "    DW_AT_identifier_case, uconst, DW_ID_case_sensitive,\n"
                        "    DW_AT_language, uconst, DW_LANG_C_plus_plus,\n"
                        "    DW_AT_producer, string, 'Korchip C++ Compiler';\n"),
              std::string::npos)
        << text;
}

// The backslash in the label becomes a dot, and the entry's name, its address and the
// .debug_pubname line have to agree on _N.v, or a reference would name something the text does not
// define. The public name 'N::v' puts the enclosing namespace before the variable's own name.
TEST_F(Dwarf, GlobalsUseTheConvertedLabelEverywhere) {
    DebugNamespace &space = child(*root, new (entries()) DebugNamespace("N"));
    DebugBaseType &type = child(*root, new (entries()) DebugBaseType("int"));
    type.encoding = bteSigned;
    // Sizes are counted in words and written in bytes: 1 becomes DW_AT_byte_size 4.
    type.size = 1;
    DebugVariable &variable = child(space, new (entries()) DebugVariable("v"));
    variable.object = &global("_N\\v", vbGlobal, 1);
    variable.variableKind = dvkGlobal;
    variable.type = type.number;
    const std::string text = written();
    EXPECT_NE(text.find("            variable__N.v, DW_TAG_variable,\n"
                        "            DW_AT_name, string, 'v',\n"
                        "            DW_AT_type, ref, type_2,\n"
                        "            DW_AT_location, locdesc, {DW_OP_addr, _N.v, 0},\n"
                        "            DW_AT_declaration, flag, 0,\n"
                        "            DW_AT_external, flag, 1;\n"
                        "        .debug_pubname 'N::v', variable__N.v;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("        type_2, DW_TAG_base_type,\n"
                        "        DW_AT_encoding, uconst, 5,\n"
                        "        DW_AT_byte_size, uconst, 4,\n"
                        "        DW_AT_name, string, 'int';\n"),
              std::string::npos)
        << text;
}

// These entries are named by a count of their own: the function type is entry 1, so entry numbers
// would have given 2 and 3.
TEST_F(Dwarf, UnspecifiedParametersAreNumberedInOrder) {
    DebugFunctionType &type = child(*root, new (entries()) DebugFunctionType());
    for (int i = 0; i < 2; ++i)
        child(type, new (entries()) DebugVariable("")).variableKind = dvkUnspecifiedParameters;
    const std::string text = written();
    EXPECT_EQ(linesWith(text, "unspecified_"),
              "            unspecified_1, DW_TAG_unspecified_parameters,\n"
              "            unspecified_2, DW_TAG_unspecified_parameters,\n");
}

TEST_F(Dwarf, EnumerationsAndArrays) {
    DebugEnum &empty = child(*root, new (entries()) DebugEnum(entries(), "E"));
    DebugEnum &colours = child(*root, new (entries()) DebugEnum(entries(), ""));
    // An enumerator's name joins the number of its enumeration and its place in the list, so blue
    // is enum_2_1. Elements take no entry numbers, which is why the array made next is entry 3.
    colours.elements.emplace_back("red", "0");
    colours.elements.emplace_back("blue", "4");
    DebugTypeModifier &array = child(*root, new (entries()) DebugTypeModifier());
    array.modifier = tmArray;
    array.modifiedType = empty.number;
    // Three words give 12 bytes in the array's record, while the count in its subrange stays at 3
    // elements.
    array.byteSize = 3;
    array.arraySize = 3;
    const std::string text = written();
    EXPECT_NE(text.find("        type_1, DW_TAG_enumeration_type,\n"
                        "        DW_AT_name, string, 'E',\n"
                        "        DW_AT_byte_size, uconst, 4,\n"
                        "        DW_AT_declaration, flag, 1;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("        type_2, DW_TAG_enumeration_type,\n"
                        "        DW_AT_byte_size, uconst, 4;\n"
                        "        .debug_die_child\n"
                        "            enum_2_0, DW_TAG_enumerator,\n"
                        "            DW_AT_name, string, 'red',\n"
                        "            DW_AT_const_value, string, '0';\n"
                        "        .debug_die\n"
                        "            enum_2_1, DW_TAG_enumerator,\n"
                        "            DW_AT_name, string, 'blue',\n"
                        "            DW_AT_const_value, string, '4';\n"
                        "        .debug_die_endchild;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("        type_3, DW_TAG_array_type,\n"
                        "        DW_AT_byte_size, uconst, 12,\n"
                        "        DW_AT_type, ref, type_1;\n"
                        "        .debug_die_child\n"
                        "            subrange_3, DW_TAG_subrange_type,\n"
                        "            DW_AT_count, uconst, 3;\n"
                        "        .debug_die_endchild;\n"),
              std::string::npos)
        << text;
}

// The block and word offset of the operations of one comment number: the first such operation
// of the highest- or lowest-numbered block, after the words of the instructions before it.
TEST_F(Dwarf, CodeReferencesByCommentNumber) {
    Function &f = function("_f");
    Block &first = block(f, {"L1"});
    Block &second = block(f, {"L2", "L3"});
    MMF::Arena &arena = code(f);
    add(first, {new (arena) LeftCopy(arena, ar0, gr0, typeInt, bankAny, 0, 7)});
    add(second, {new (arena) SetConst(arena, ar0, typeInt, bankAny, f.exprTable()->installNumber(1),
                                      0, 0, false)});
    add(second, {new (arena) Pseudo(arena, ar0, 0, 0)});
    // An instruction may hold several operations; the second one here carries comment 7, which
    // makes this the instruction to find. The two instructions before it take 2 words together, so
    // the offset is 2.
    add(second, {new (arena) LeftCopy(arena, ar0, gr0, typeInt, bankAny, 0, 0),
                 new (arena) RightCopy(arena, gr0, gr7, 0, 7)});
    // A later match in the same block, which must not win over the one before it.
    add(second, {new (arena) LeftCopy(arena, ar0, gr0, typeInt, bankAny, 0, 7)});
    std::string label;
    int offset = -1;
    ASSERT_TRUE(LCG::KV::findHighCodeRef(f, 7, label, offset));
    EXPECT_EQ(label, "L2");
    EXPECT_EQ(offset, 2);
    ASSERT_TRUE(LCG::KV::findLowCodeRef(f, 7, label, offset));
    EXPECT_EQ(label, "L1");
    EXPECT_EQ(offset, 0);
    EXPECT_FALSE(LCG::KV::findLowCodeRef(f, 8, label, offset));
}

// A function with a lexical block over its last block: the block ends at the function's end.
class DebugFunctionUnit : public Dwarf {
protected:
    // Builds the tree and the code that the tests below share. Entry numbers follow from the order
    // here: int is 1, g is 2, f is 3 and the lexical block is 4, and the expected texts name
    // type_1 and lexical_block_4. The helpers also find int as root->firstChild, so it has to stay
    // the first entry.
    DebugFunctionUnit() {
        std::filesystem::create_directories(scratch / "src");
        // The line numbers given to the code match this source: the opening brace on 3 for the
        // entry, the return statement on 4 and the closing brace on 5.
        kvtest::writeBytes(scratch / "src/t.c", "int g;\nint f(void)\n{\n  return g;\n}\n");
        files.add(scratch / "src/t.c");
        files[0].markRead();
        DebugBaseType &type = child(*root, new (entries()) DebugBaseType("int"));
        type.encoding = bteSigned;
        type.size = 1;
        DebugVariable &variable = child(*root, new (entries()) DebugVariable("g"));
        variable.object = &global("_g", vbGlobal, 1);
        variable.variableKind = dvkGlobal;
        variable.type = type.number;

        f = &function("_f");
        Block &entryBlock = block(*f, {"L1"});
        Block &body = block(*f, {"L2"});
        MMF::Arena &arena = code(*f);
        // With a frame of 2 words and ar1 in use, the prologue is push ar6, ar6 = ar7, ar7 += 2
        // and push ar1: five words in all, because the addition takes two.
        add(entryBlock, {new (arena) Entry(arena, f->exprTable()->installNumber(2), line(3), 0)});
        add(entryBlock,
            {new (arena) Jump(arena, f->exprTable()->installLabel("L2", &body), line(3), 0)});
        add(body, {new (arena) LeftCopy(arena, ar0, gr0, typeInt, bankAny, line(4), 0)});
        add(body, {new (arena) Return(arena, typeInt, bankAny, gr7, 0, line(5), 0)});
        DebugFunction &entry = child(*root, new (entries()) DebugFunction("f", "_f"));
        function_ = &entry;
        entry.function = f;
        entry.isExtern = true;
        entry.returnType = type.number;
        DebugLexicalBlock &scope = child(entry, new (entries()) DebugLexicalBlock(entries()));
        scope.lowPC = scope.highPC = 1;
        scope.blocks.push_back(f->exprTable()->findExpr("L2"));
        scope_ = &scope;
        usage[2] = 1; // ar1
    }

    // Records whose entry or label is missing: a static member the unit neither defines nor
    // uses, a variable and a function type of a type without an entry (type 0, an rvalue
    // reference), and a lexical block whose code is all gone.
    void entriesWithoutTargets() {
        DebugClass &counter = child(*root, new (entries()) DebugClass("counter"));
        counter.classKind = dctStructure;
        counter.size = 1;
        // The two static members are built alike, but the unit defines a label for the first
        // alone, so just that one can be given an address.
        for (const char *name : {"defined", "declared"}) {
            DebugMember &member = child(counter, new (entries()) DebugMember(name));
            member.type = root->firstChild->number;
            member.isStatic = true;
            member.addressName = std::string("_int._counter.8.8") + name;
        }
        global("_int._counter.8.8defined", vbGlobal, 1);
        // No type is set, so it stays 0, which is the root's number and not that of a type entry.
        child(*function_, new (entries()) DebugVariable("r")).variableKind = dvkLocal;
        child(*root, new (entries()) DebugFunctionType());
        DebugLexicalBlock &gone = child(*scope_, new (entries()) DebugLexicalBlock(entries()));
        // The label is known to the function's table but has a null block, so no code stands at
        // it.
        gone.blocks.push_back(f->exprTable()->installLabel("L9", nullptr));
    }

    // Entries of every other kind the C part of the tree makes, for the assembler to read.
    void moreEntries() {
        const unsigned intType = root->firstChild->number;
        MMF::Arena &arena = unit.getArena();
        // Adds a variable of type int below the function. Its object says where it lives: the
        // three calls give a register, a word of the frame and a static label, so the assembler
        // reads three forms of location.
        auto local = [&](const char *name, DebugVariableKind kind, Variable *object) {
            DebugVariable &v = child(*function_, new (entries()) DebugVariable(name));
            v.variableKind = kind;
            v.type = intType;
            v.object = object;
        };
        auto *p = new (arena) Variable(arena, "p", vbLocal, 1, 1);
        p->setVariableReg(10);
        local("p", dvkParameter, p);
        auto *memory = new (arena) Variable(arena, "m", vbLocal, 1, 1);
        memory->setRegister(false);
        memory->setOffset(f->exprTable()->installNumber(1));
        local("m", dvkLocal, memory);
        local("s", dvkStatic, &global("L5__static__s", vbStatic, 1));
        DebugTypeModifier &pointer = child(*root, new (entries()) DebugTypeModifier());
        pointer.modifier = tmPointer;
        pointer.modifiedType = intType;
        pointer.byteSize = 1;
        DebugTypeModifier &constant = child(*root, new (entries()) DebugTypeModifier());
        constant.modifier = tmConst;
        constant.modifiedType = pointer.number;
        DebugTypeModifier &array = child(*root, new (entries()) DebugTypeModifier());
        array.modifier = tmArray;
        array.modifiedType = intType;
        array.byteSize = 3;
        array.arraySize = 3;
        DebugEnum &colours = child(*root, new (entries()) DebugEnum(entries(), "colour"));
        colours.elements.emplace_back("red", "0");
        colours.elements.emplace_back("blue", "1");
        DebugClass &point = child(*root, new (entries()) DebugClass("point"));
        point.classKind = dctStructure;
        point.size = 2;
        for (const char *name : {"x", "y"}) {
            DebugMember &member = child(point, new (entries()) DebugMember(name));
            member.type = intType;
            // child() has already attached the member, so the comparison is true for x and false
            // for y: offsets 0 and 1 in a structure of 2 words.
            member.offset = point.firstChild == &member ? 0 : 1;
        }
        child(*root, new (entries()) DebugTypedef("number")).baseType = intType;
        DebugFunctionType &signature = child(*root, new (entries()) DebugFunctionType());
        signature.returnType = intType;
        child(signature, new (entries()) DebugVariable("")).variableKind = dvkUnspecifiedParameters;
        child(*function_, new (entries()) DebugLabel("out")).label = "L2";
    }

    kvtest::ScratchDir scratch{"kvdwarf"};
    Function *f = nullptr;
    DebugFunction *function_ = nullptr;
    DebugLexicalBlock *scope_ = nullptr;
};

TEST_F(DebugFunctionUnit, FunctionDirectives) {
    const std::string text = written();
    EXPECT_NE(text.find("\nglobal _f : label;\n<_f>\n<_f_debug_start>\n.debug_start_sequence;\n\n"
                        "<L1>\n.debug_line 3,1;\n"),
              std::string::npos)
        << text;
    // The 1 after .debug_frame_fde refers to the first common frame record, in which gr6 keeps its
    // value.
    EXPECT_NE(text.find(".debug_end_sequence;\n<_f_debug_end>\n"
                        ".debug_frame_fde        1, _f_debug_start, _f_debug_end - "
                        "_f_debug_start,\n        {\n//\t Setup frame pointer\n"),
              std::string::npos)
        << text;
    // The epilogue starts at its own label: its rules reach it from the function's label past
    // the prologue's five words.
    EXPECT_NE(text.find("\n<_f_debug_epilogue1>\n\tpop ar1,gr1;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t{DW_CFA_advance_loc,   _f_debug_epilogue1 - _f - 5, 0},\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("                {DW_CFA_nop,   0, 0}\n        };\n\n"
                        ".debug_arange _f_debug_start, _f_debug_end - _f_debug_start;\n\n"
                        "\n\t//end of function\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("            lexical_block_4, DW_TAG_lexical_block,\n"
                        "            DW_AT_low_pc, addr, L2,\n"
                        "            DW_AT_high_pc, addr, _f_debug_end;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    .debug_pubname 'f', function__f;\n"), std::string::npos) << text;
}

// The counterpart to entriesWithoutTargets(): an attribute whose label or type entry is missing
// has to be left out, because the assembler could not resolve the name.
TEST_F(DebugFunctionUnit, RecordsNameOnlyWhatTheTextHas) {
    entriesWithoutTargets();
    const std::string text = written();
    EXPECT_NE(text.find("DW_AT_name, string, 'defined',\n"
                        "            DW_AT_type, ref, type_1,\n"
                        "            DW_AT_external, flag, 1,\n"
                        "            DW_AT_data_member_location, locdesc,"
                        "{ DW_OP_addr, _int._counter.8.8defined, 0};\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("DW_AT_name, string, 'declared',\n"
                        "            DW_AT_type, ref, type_1,\n"
                        "            DW_AT_external, flag, 1;\n"),
              std::string::npos)
        << text;
    // Searched for in the whole text, since an unset type could show up in the variable as well as
    // in the function type.
    EXPECT_EQ(text.find("type_0"), std::string::npos) << text;
    EXPECT_NE(text.find("DW_AT_name, string, 'r',\n            DW_AT_location"), std::string::npos)
        << text;
    EXPECT_NE(text.find(", DW_TAG_subroutine_type;\n"), std::string::npos) << text;
    // The block without code: an empty range where its enclosing block starts.
    EXPECT_NE(text.find(", DW_TAG_lexical_block,\n"
                        "                DW_AT_low_pc, addr, L2,\n"
                        "                DW_AT_high_pc, addr, L2;\n"),
              std::string::npos)
        << text;
}

// The kit's assembler reads the text and llvm-dwarfdump finds the object's DWARF sound.
TEST_F(DebugFunctionUnit, AssemblesToVerifiedDwarf) {
    // The assembler is found through the KORVANE variable. Without it, or without bin/kvasm below
    // it, the test is skipped and not failed.
    const char *kit = std::getenv("KORVANE");
    if (kit == nullptr || !std::filesystem::exists(std::string(kit) + "/bin/kvasm"))
        GTEST_SKIP() << "the kit's kvasm is not built";
    // Both helpers have to run before written() makes the text; together they put full records
    // beside ones with attributes left out.
    moreEntries();
    entriesWithoutTargets();
    kvtest::writeBytes(scratch / "t.asm", written());
    kvtest::RunOptions options;
    options.dir = scratch.path();
    const kvtest::Outcome assembled = kvtest::run(
        {std::string(kit) + "/bin/kvasm", "-I" + std::string(kit) + "/include", "t.asm", "-ot.o"},
        options);
    // An assertion and not an expectation, since the two runs below need t.o.
    ASSERT_EQ(assembled.exit, 0) << assembled.err << kvtest::readBytes(scratch / "t.asm");
    const kvtest::Outcome verified =
        kvtest::run({"/usr/bin/llvm-dwarfdump", "--verify", "t.o"}, options);
    EXPECT_EQ(verified.exit, 0) << verified.out << verified.err;
    const kvtest::Outcome lines =
        kvtest::run({"/usr/bin/llvm-dwarfdump", "--debug-line", "t.o"}, options);
    // An object can pass verification and still lack the source file, so the line table is
    // searched for its name.
    EXPECT_NE(lines.out.find("t.c"), std::string::npos) << lines.out;
}

} // namespace
} // namespace QOR::ICI::KV::Testing
