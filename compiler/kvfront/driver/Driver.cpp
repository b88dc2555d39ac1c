// kvfront's run, step by step.
//
// Fatal errors return to the latest of three recovery points, each with its own clean-up: before
// the output is open nothing needs undoing; in the first pass and the second the tables are freed
// and the output is closed with what was written. A pass that this build lacks ends the run the
// same way but removes the output, and so does a write failure at the close.

#include "compiler/kvfront/driver/Driver.h"

#include "compiler/kvfront/descriptors/TypeDescriptors.h"
#include "compiler/kvfront/driver/FileNames.h"
#include "compiler/kvfront/driver/IcWriter.h"
#include "compiler/kvfront/driver/MemPools.h"
#include "compiler/kvfront/driver/Messages.h"
#include "compiler/kvfront/driver/Passes.h"
#include "compiler/kvfront/driver/ScanOption.h"
#include "compiler/kvfront/driver/SymbolRecords.h"
#include "compiler/kvfront/driver/Unavailable.h"
#include "compiler/kvfront/driver/XOptions.h"
#include "compiler/kvfront/gen/Generation.h"
#include "compiler/kvfront/gen/Stabs.h"
#include "compiler/kvfront/lexparse/Source.h"
#include "compiler/kvfront/lifetime/Exceptions.h"
#include "compiler/kvfront/numbers/F80.h"
#include "compiler/kvfront/numbers/Folding.h"
#include "compiler/kvfront/tables/SyntaxTree.h"
#include "compiler/kvfront/tables/Tables.h"
#include "compiler/kvfront/tables/TypeCompare.h"
#include "compiler/kvfront/templates/Templates.h"

namespace kvfront {

int CompilerPass = 0;
int32_t OptionG = 0;
int32_t OptionP = 0;
const char *InputName = nullptr;
const char *PrimarySourceName = nullptr;

const char *const Banner = "kvfront: Korvane C++ front end, version 1.0";

namespace {

constexpr const char *Options = "VX:ao:pgm";

void startRun() {
    // A run starts from empty tables, an empty program and no function or conversion in hand
    // (a run abandoned inside a function leaves both behind). The names outlive a run, and their
    // declarations are keyed by block, so a block reusing a freed block's address would find the
    // earlier run's objects; a program left by a run that stopped after its first pass would be
    // generated again behind this run's own.
    ResetTables();
    ResetProgram();
    SetCurrentFunction(nullptr);
    ClearUserConversion();
    ResetMessages();
    ResetXOptions();
    ResetScanOption();
    ResetWriter();
    ResetTypeDescriptors();
    ResetStabs();
    FreeFileNames();
    SetCurrentFile(0);
    SetCurrentLine(0);
    CompilerPass = 0;
    OptionG = OptionP = 0;
    InputName = PrimarySourceName = nullptr;
    ResetCLinkage();
    f80status = 1;
    x64divmode = 1;
    InitPools();
    OutputFile = stdout;
}

// The end of a run before the output is open.
int endEarly() {
    CloseSource();
    FreeFileNames();
    ReleasePools();
    return 1;
}

// Reads the options and the operand; returns the -o path or none.
const char *scanCommandLine(int argc, char **argv) {
    const char *outputPath = nullptr;
    int letter;
    while ((letter = ScanOption(argc, argv, Options)) != -1) {
        switch (letter) {
        case 'V':
            PlainMessage(11, "%s", Banner);
            break;
        case 'X':
            if (!ParseXOption(OptArgument, XOptionTable))
                Error(179, nullptr, 'X');
            break;
        case 'a':
            break;
        case 'g':
            OptionG = 1;
            break;
        case 'o':
            if (outputPath != nullptr)
                Error(178, nullptr);
            outputPath = OptArgument;
            break;
        case 'p':
            OptionP = 1;
            break;
        default:
            Error(179, nullptr, letter);
            break;
        }
    }
    if (OptionG)
        XInline = 0;
    if (argc - OptIndex > 1)
        Error(180, nullptr);
    else if (argc - OptIndex == 1)
        InputName = argv[OptIndex];
    return outputPath;
}

void firstPass() {
    ReadUnit();
    DefineInstanceStatics();
    PlaceSupportDeclarations();
    CloseSource();
    PrimarySourceName = FileName(2) != nullptr ? FileName(2) : FileName(1);
    if (OptionG) {
        BuildStabsTypeTable(PrimarySourceName);
        WriteBufferedLines();
    }
    PutLeadingRecords();
    PutSymbolTable();
    SetFoldOptions(767);
}

// Closes the output after a fatal error: what was written stays, unless the run lacked a pass.
void closeAbandoned(bool passMissing) {
    if (passMissing)
        DiscardOutputFile();
    else
        CloseOutputFile();
}

int abandonFirstPass(bool passMissing) {
    CloseSource();
    FreeSyntaxTree();
    FreeFileNames();
    FreeScopeBlocks();
    closeAbandoned(passMissing);
    ReleaseAllBlocks();
    return 1;
}

int abandonSecondPass(bool passMissing) {
    FreeSyntaxTree();
    FreeFileNames();
    closeAbandoned(passMissing);
    FreeScopeBlocks();
    FreeBaseClassArray();
    ReleaseAllBlocks();
    return 1;
}

int run(int argc, char **argv) {
    const char *outputPath = scanCommandLine(argc, argv);
    if (ErrorCount != 0)
        return endEarly();

    try {
        OpenSource(InputName);
    } catch (const RunAbandoned &) {
        return 1;
    }
    if (ErrorCount != 0)
        return endEarly();
    if (outputPath != nullptr && !OpenOutputFile(outputPath)) {
        Error(85, nullptr, outputPath);
        return endEarly();
    }
    SetProfileFlag(OptionP);

    try {
        firstPass();
    } catch (const PassMissing &) {
        return abandonFirstPass(true);
    } catch (const RunAbandoned &) {
        return abandonFirstPass(false);
    }

    if (ErrorCount == 0) {
        FlushInstanceDefinitions();
        CompilerPass = 2;
        try {
            SecondPass();
        } catch (const PassMissing &) {
            return abandonSecondPass(true);
        } catch (const RunAbandoned &) {
            return abandonSecondPass(false);
        }
    }

    CloseOutputFile();
    FreeScopeBlocks();
    FreeSyntaxTree();
    FreeBaseClassArray();
    FreeFileNames();
    ReleasePools();
    return ErrorCount != 0 ? 1 : 0;
}

} // namespace

void ReadUnit() {
    CompilerPass = 1;
    // The parse folds in its own mode; a run before this one in the process left the second
    // pass's.
    SetFoldOptions(ParseFoldMode);
    InitTokenState();
    InitScopeDisplay();
    // A function instance defined while the second pass runs missed the symbol table and the
    // flattening of the program's lists.
    InstanceDefined = [](Object function) {
        if (CompilerPass != 2)
            return;
        PutFunctionSymbol(function, getStorage(function) == 3 || getInline(function) != 0);
        WalkTree(static_cast<Node *>(static_cast<void *>(getObjNode(function))), HoistDefinitions);
    };
    InitPredefinedNames();
    InitSupportObjects();
    DeclareExceptionSupport();
    ParseTranslationUnit();
}

int RunFrontEnd(int argc, char **argv) {
    startRun();
    try {
        return run(argc, argv);
    } catch (const RunAbandoned &) {
        // The error limit reached outside the recovery points: on the command line, or while
        // closing the output.
        DiscardOutputFile();
        return 1;
    }
}

} // namespace kvfront
