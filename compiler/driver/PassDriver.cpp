// The front-end pass driver.
//
// The driver is the one place where the front end's exceptions are caught. Every way out deletes
// the preprocessor, restores the C locale and answers the result word made from the counted
// diagnostics, so a Fatal that carries a code is always reported and always counts as fatal.

#include "compiler/driver/PassDriver.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/DiagnosticsHost.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/base/numeric/f80.h"
#include "compiler/base/numeric/x64.h"
#include "compiler/driver/FrontEnd.h"
#include "compiler/front/lexer/LexanPre.h"
#include "compiler/front/lexer/Lexer.h"
#include "compiler/front/parser/ExtendedLexan.h"
#include "compiler/front/parser/Parser.h"
#include "compiler/front/preprocessor/Preprocessor.h"
#include "compiler/front/semantics/Conv.h"
#include "compiler/front/semantics/ExpressionTyping.h"
#include "compiler/front/semantics/Lambdas.h"
#include "compiler/front/semantics/Semantics.h"
#include "compiler/front/semantics/TreeType.h"
#include "compiler/front/semantics/Types.h"
#include "compiler/tree/BlockTables.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/FileNames.h"
#include "compiler/tree/NodeOps.h"
#include "compiler/tree/ObjectRelations.h"
#include "compiler/tree/TTT.h"
#include "compiler/tree/TypeElem.h"
#include "compiler/tree/Verbalize.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <unistd.h>

namespace QOR::FEC {

IRI::SmallObject *ArrayCtorIterator = nullptr;
IRI::SmallObject *ArrayCopyIterator = nullptr;
IRI::SmallObject *ArrayDtorIterator = nullptr;

namespace {

void deletePreprocessor() {
    delete prepro;
    prepro = nullptr;
}

void finish() {
    // A fatal diagnostic may have unwound the parse with trials open: nothing they hold stays.
    AbandonTrials();
    deletePreprocessor();
    std::setlocale(LC_ALL, "C");
}

// Reports a diagnostic whose report throws Fatal, and swallows that Fatal.
template <class Report> void reportSwallowing(Report report) {
    try {
        report();
    } catch (const IRI::Fatal &) {
    }
}

void routeAt(int32_t type, int32_t code, const char *file, int32_t line, int32_t col,
             const char *format, ...) {
    va_list args;
    va_start(args, format);
    RouteMessage(type, code, file, line, col, format, args);
    va_end(args);
}

// The front-end steps run under it turn memory exhaustion into errorNoMemory and a Fatal.
template <class Steps> void guarded(Steps steps) {
    try {
        steps();
    } catch (const std::bad_alloc &) {
        MakeError(errorNoMemory, nullptr);
        throw IRI::Fatal();
    }
}

void openMainSource(const char *sourceFileName) {
    try {
        const char *name = sourceFileName != nullptr ? sourceFileName : optSrcFile();
        openSource(name, FrontEnd::mainModule, nullptr);
        prepro->genStartLineDirective();
        readLine(false);
    } catch (const IRI::Fatal &fatal) {
        if (fatal.GetCode() != 0)
            FatalError(fatal.GetCode(), fatal.GetText() != nullptr ? fatal.GetText() : "");
        throw;
    }
}

// The front end's passes over the unit once its main source is open: the parse, then, when it
// counted no error, the postponed instantiations and the typing passes (each of those stops the
// ones after it by counting an error), the completion of arrays in any case, and the check of
// references on a tree without errors.
struct FrontEndUnit {
    bool checking = false; // the parse counted no error: the typing passes run
};

bool parse(FrontEndUnit &) {
    PassNo1 = 1;
    PassNo = 1;
    guarded([] {
        InitNames();
        IRI::makeFundamentalTypes();
        StartExtLexan();
        GlobalVirtualSupport();
        CreateMallocFunction();
        CreateFreeFunction();
        IRI::TypeElem *intType = IRI::getFundamentalType(IRI::TP_INT);
        ArrayCtorIterator = CreateRunTimeFun(NameArrayCtorIt, intType);
        ArrayCopyIterator = CreateRunTimeFun(NameArrayCopyIt, intType);
        ArrayDtorIterator = CreateRunTimeFun(NameArrayDtorIt, intType);
        yyparse();
        leaveSourceEnd();
    });
    return true;
}

bool instantiate(FrontEndUnit &unit) {
    unit.checking = !wereErrors(false);
    if (unit.checking) {
        PassNo1 = 2;
        PassNo = 2;
        guarded(InstantiateSuspendedFunction);
    }
    return true;
}

bool typeDeclarations(FrontEndUnit &unit) {
    if (unit.checking)
        guarded([] {
            IRI::Node *root = IRI::TTT::get_ttt()->getRoot();
            IRI::for_all_depth = 0;
            IRI::for_all(root, pass1, false);
            IRI::for_all(root, pass1a, false);
        });
    return true;
}

bool typeBodies(FrontEndUnit &unit) {
    if (unit.checking && !wereErrors(false))
        guarded([] { IRI::for_trunk(IRI::TTT::get_ttt()->getRoot(), pass2i); });
    return true;
}

bool checkInline(FrontEndUnit &unit) {
    if (unit.checking && !wereErrors(false))
        guarded(checkInlineFunctions);
    return true;
}

bool completeArrayTypes(FrontEndUnit &) {
    if (FrontEnd::getFeature(featureCompleteArrays))
        completeArrays();
    return true;
}

bool checkReferences(FrontEndUnit &) {
    if (!wereErrors(false))
        IRI::for_all(IRI::TTT::get_ttt()->getRoot(), passRefs, false);
    return true;
}

const Pass<FrontEndUnit> frontEndPasses[] = {
    {"parse", nullptr, parse},
    {"instantiation", nullptr, instantiate},
    {"declaration typing", nullptr, typeDeclarations},
    {"body typing", nullptr, typeBodies},
    {"inline functions", nullptr, checkInline},
    {"array completion", nullptr, completeArrayTypes},
    {"references", nullptr, checkReferences},
};

// A preprocess-only run needs no semantics, parser or code tables: the modules it uses are reset,
// and the lexems are pulled through the primary feed, which writes them out, up to the end.
bool preprocessOnly() { return optPreprocess() && !optCompile(); }

void initPreprocessModules() {
    InitWords();
    IRI::InitBlocks();
    InitErrors();
    InitLexanPre();
}

void preprocessSource() {
    SHL::ActivityScope phase(SHL::Activity::phase, "preprocessing");
    PassNo1 = 1;
    PassNo = 1;
    guarded([] {
        InitNames();
        for (;;) {
            Lexem *lexem = PrimaryLexem(false);
            const bool end = lexem->code == LEX_EOF;
            deleteLexem(lexem);
            if (end)
                break;
        }
    });
}

// A failed preprocess-only run leaves no output file that it created.
void dropFailedOutput(int result) {
    if (preprocessOnly() && FrontEnd::hasErrors(result))
        preprocessor_output.abandon();
}

// Marks the front end's run for the fault handler, on every way out.
struct FrontEndRun {
    FrontEndRun() { SHL::Activity::frontEnd.store(true); }
    ~FrontEndRun() { SHL::Activity::frontEnd.store(false); }
};

// Async-signal-safe text output for the fault handler.
void writeText(const char *text) {
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t written = ::write(STDOUT_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void writeNumber(int32_t value, int digits) {
    char text[16];
    int at = sizeof text - 1;
    text[at] = '\0';
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : value;
    do {
        text[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        --digits;
    } while ((magnitude != 0 || digits > 0) && at > 1);
    if (value < 0)
        text[--at] = '-';
    writeText(text + at);
}

} // namespace

namespace {

// The declarator types reach the token layer above them through these hooks.
void InitTokenLayerHooks() {
    tokenLayerHooks = {GetNewState, SetTypeSpec,
                       [](uint64_t value) {
                           // The empty identifier is classified as a type name of the
                           // decltype's type.
                           InsertIdentifier("");
                           InsertedType = reinterpret_cast<IRI::SmallObject *>(InsertedDecltype);
                           InsertedValue = value;
                       },
                       &WasPtrToMemb, &WasFriend};
}

// Every front-end module's reset, in the order they run.
void (*const moduleResets[])() = {
    InitWords,       InitTypes2,         InitAccessRights,  IRI::InitBlocks,   InitConstExpression,
    InitContext,     InitGenClassOffset, InitTypes,         InitExtendedLexan, InitTokenLayerHooks,
    InitErrors,      InitLexanPre,       InitRunTime,       InitTemplates,     InitCompareTypes,
    InitTree2,       InitTreeType,       InitPass2,         InitLookUp,        InitGenSwitch,
    InitGenLabel,    InitGenBlock,       InitGenStackFrame, InitDeducing,      InitData,
    InitCtorsDtors,  InitLambdas,        InitClassEnum,     InitDeclaration1,  InitSpecifiers,
    initMulticore,   initSpecialFuns,    InitAmbiguity,     InitSuspended,     InitExpressionTyping,
    InitConversions,
};

} // namespace

void InitModules() {
    for (void (*reset)() : moduleResets)
        reset();
}

void ReportUnavailable(const SubsystemUnavailable &absence) {
    ++ErrStatistics.fatals;
    LastMessage.fatals = errorNotImplemented;
    DiagnosticsHost &host = diagnosticsHost();
    FTB::SourcePos pos = host.scannerPosition();
    const char *file = nullptr;
    if (host.hasCurrentTree() && pos.file >= 0 && pos.file < host.numFileNames())
        file = host.fileName(pos.file);
    if (file == nullptr)
        pos = FTB::SourcePos(0, 0, 0);
    routeAt(SHL::mtFatal, errorNotImplemented, file != nullptr ? file : "command line", pos.line,
            pos.col, "%s", absence.what());
}

void FatalMemoryError(int signal) {
    // Only reads and write(2) here: the faulting code may hold any lock or half-built object.
    // In the front end the tree's current position is where the parse or the typing is; code
    // generation names its function instead, and the position is then the main source alone.
    FTB::SourcePos pos(0, 0, 0);
    if (SHL::Activity::frontEnd.load()) {
        const FTB::SourcePos *at = IRI::CurrentPosPtr();
        pos = at != nullptr ? *at : FTB::SourcePos(currFileName(), currFileLine(), currLineCol());
    }
    const char *file = "command line";
    if (IRI::TTT::get_ttt() != nullptr && pos.file >= 0 && pos.file < IRI::numFileNames())
        file = IRI::getFileName(pos.file);
    else
        pos = FTB::SourcePos(0, 0, 0);
    writeText(file);
    if (pos.line != 0) {
        writeText(" (");
        writeNumber(pos.line, 1);
        if (pos.col != 0) {
            writeText(", ");
            writeNumber(pos.col, 1);
        }
        writeText(")");
    }
    writeText(": fatal ");
    writeNumber(errorMemoryFault, 4);
    writeText(signal == SIGBUS ? ": bus error" : ": segmentation fault");
    if (const char *phase = SHL::Activity::phase.load()) {
        writeText(" in phase '");
        writeText(phase);
        writeText("'");
    }
    if (const char *function = SHL::Activity::function.load()) {
        writeText(", function '");
        writeText(function);
        writeText("'");
    }
    writeText("\n");
    ::_exit(1);
}

void Kvfront_terminate() { std::exit(1); }

int FrontEndHeader(const Options *options, IRI::TTT *tree, const char *sourceFileName) {
    IRI::LockCurrentTTT lock(tree);
    FrontEndRun running;
    setOptions(options);
    const bool preprocessing = preprocessOnly();
    try {
        if (preprocessing)
            initPreprocessModules();
        else
            InitModules();
        // Set for every unit: a C unit compiled earlier in the same process leaves it off.
        IRI::setCPPLikeVerbalization(!FrontEnd::getFeature(featureCVerbalization));
        IRI::getCurrentClass = CurrentClass;
        IRI::f80_control = 1;
        x64_control = 1;
        std::set_terminate(Kvfront_terminate);
        if (!preprocessing)
            StartTables();
        prepro = new Preprocessor();
        preprocessorInit(prepro);
        openMainSource(sourceFileName);
        if (!wereErrors(false)) {
            std::signal(SIGSEGV, FatalMemoryError);
            std::signal(SIGBUS, FatalMemoryError);
            if (preprocessing)
                preprocessSource();
            else {
                FrontEndUnit unit;
                runPasses(frontEndPasses, unit);
            }
        }
        finish();
        const int result = makeErrorLevel();
        dropFailedOutput(result);
        return result;
    } catch (const IRI::Fatal &fatal) {
        // Every Fatal that still carries a code is reported, whatever was reported before it.
        if (fatal.GetCode() != 0)
            reportSwallowing([&] {
                FatalError(fatal.GetCode(), fatal.GetText() != nullptr ? fatal.GetText() : "");
            });
        finish();
        const int result = makeErrorLevel();
        dropFailedOutput(result);
        return result;
    } catch (const SubsystemUnavailable &absence) {
        ReportUnavailable(absence);
        finish();
        const int result = makeErrorLevel();
        dropFailedOutput(result);
        return result;
    } catch (...) {
        finish();
        if (wereErrors(false)) {
            reportSwallowing([] { MakeError(errorUnableAfterErrors); });
            dropFailedOutput(errorUnableAfterErrors * 256 + FrontEnd::fatalError);
            return errorUnableAfterErrors * 256 + FrontEnd::fatalError;
        }
        reportSwallowing([] { MakeError(errorInternalProgram); });
        dropFailedOutput(errorInternalProgram * 256 + FrontEnd::fatalError);
        throw;
    }
}

} // namespace QOR::FEC
