// The stand-ins for the front end around a scanner that reads real files: the diagnostics host
// that takes its positions from the lexems and the scanner, and the module services that open
// the sources on an include-file stack. No test framework is needed, so the fuzz targets share
// them with the tests.

#pragma once

#include "compiler/base/kernel/CurrentFileStack.h"
#include "compiler/base/kernel/FrontEndServices.h"
#include "compiler/base/kernel/tests/FakeFrontEnd.h"
#include "compiler/front/lexer/Lexan.h"
#include "compiler/front/lexer/ScannerState.h"
#include "compiler/tree/TTT.h"

#include <functional>
#include <string>

namespace QOR::FEC::testing {

// Positions come from the lexems and the scanner themselves.
class ScannerHost : public FakeFrontEnd {
public:
    FTB::SourcePos lexemPosition(const Lexem *lexem) const override { return lexem->pos; }
    FTB::SourcePos scannerPosition() const override { return currPos(); }
    std::string take() {
        std::string text = out.str();
        out.str("");
        return text;
    }
};

// A front end whose modules are files on an include-file stack, as the compiler's own.
class FileFrontEnd : public FrontEndServices {
public:
    void handleOpenModule(const char *name, int32_t type) override {
        if (type == mainModule) {
            delete fileStack;
            fileStack =
                new FrontEndFileStack(name, *IRI::TTT::get_ttt()->getFileNames(), "", includeAtEnd);
            fileStack->setUserPaths(userPaths);
        } else if (onlyHeaders) {
            if (!onlyHeaders(name))
                throw FST::FileNotFoundException(name);
            fileStack->includeUserFile(name);
        } else if (type == systemHeader)
            fileStack->includeSystemFile(name);
        else
            fileStack->includeUserFile(name);
    }
    std::string handleFindModule(const char *name, int32_t type) override {
        if (fileStack == nullptr || (onlyHeaders && !onlyHeaders(name)))
            return "";
        return type == systemHeader && !onlyHeaders ? fileStack->findSystemFile(name)
                                                    : fileStack->findUserFile(name);
    }
    void handleCloseModule() override {
        fileStack->decludeFile();
        if (fileStack->size() < 0) {
            delete fileStack;
            fileStack = nullptr;
        }
    }
    // The files to include after the main source.
    std::string includeAtEnd;
    // The -I directories, separated by ";".
    std::string userPaths;
    // When set, the only headers there are: a name it refuses is a missing file, and one it takes
    // is searched as a user header, in quotes or in angle brackets alike.
    std::function<bool(const std::string &)> onlyHeaders;
};

} // namespace QOR::FEC::testing
