// The harness of the template tests over real declarations: a unit goes through the front end
// in a child process, which then works on what the unit declared and reports what it sees as
// text that the parent compares.

#pragma once

#include "compiler/driver/tests/FrontEndChild.h"
#include "compiler/front/semantics/Tree2.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/TypeChains.h"

#include <cstring>
#include <functional>
#include <string>

namespace kvtest {

using namespace QOR::IRI;
using namespace QOR::FEC;

// The object of that name and kind in a block (the unit's global block when none is given).
inline SmallObject *find(TTT &tree, const char *name, ObModeE kind, BlockTables *block = nullptr) {
    if (block == nullptr)
        block = tree.getRootBlock();
    for (int i = 0; block != nullptr && i < GiveBlockSize(block); ++i) {
        SmallObject *o = GiveObjectByNum(i, block);
        if (o != nullptr && o->kind == kind && getObIdent(o) != nullptr &&
            std::strcmp(getObIdent(o), name) == 0)
            return o;
    }
    return nullptr;
}

// Runs the unit (under the GNU extensions when asked, which keep the bodies of class templates'
// members on the functions) and then work() on its tree in the child; answers what work()
// wrote, or the compilation's exit code and messages when it failed.
inline std::string inChild(const std::string &source, const std::function<std::string(TTT &)> &work,
                           bool gnu = false) {
    kvtest::ScratchDir dir("template-instances");
    kvtest::writeBytes(dir / "t.cpp", source + "\n");
    const int code = kvtest::compileTreeInChild(
        {"-P0", dir / "t.cpp"},
        [&](TTT &tree) {
            LockCurrentTTT lock(&tree);
            std::string out;
            try {
                out = work(tree);
            } catch (const Fatal &fatal) {
                out = "fatal " + std::to_string(fatal.GetCode()) + " " +
                      (fatal.GetText() != nullptr ? fatal.GetText() : "");
            } catch (const Btype &) {
                out = "typing abandoned";
            } catch (const std::exception &e) {
                out = std::string("exception ") + e.what();
            }
            kvtest::writeBytes(dir / "out.txt", out);
        },
        dir / "messages.txt",
        [gnu](QOR::KVCppStarterApp &app) { app.frontEndOptions().setGNUExtensions(gnu); });
    if (code != 0)
        return "exit " + std::to_string(code) + ": " + kvtest::readBytes(dir / "messages.txt");
    return kvtest::readBytes(dir / "out.txt");
}

inline Node *typeList(std::initializer_list<TPCODE> codes) {
    Node *list = CreateInitList(N_LIST);
    for (TPCODE code : codes)
        AddListNode(list, CreateTypeIdNode(getFundamentalType(code), false), false);
    return list;
}

} // namespace kvtest
