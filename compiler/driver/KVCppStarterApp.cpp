// kvcpp's application: options, output file names, help header and the run sequence.

#include "compiler/driver/KVCppStarterApp.h"

#include "compiler/base/kernel/Diagnostics.h"
#include "compiler/base/kernel/Unavailable.h"
#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/Timer.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/chip/SectionPragmas.h"
#include "compiler/driver/PassDriver.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/ici/CodeGenForm.h"
#include "compiler/persist/ModuleFile.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/TTT.h"
#include "tools/outfile/OutputFile.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <ostream>
#include <vector>

namespace QOR {

namespace {

constexpr uint32_t kAll = ~0u;
constexpr uint32_t kArgument = SHL::CommandLineParser::argumentFlag;
constexpr uint32_t kChunkSize = 40896;

constexpr const char *kHelpLines[] = {
    "-P<phase>    : 0 - FE, 1 - HCG, 2 - LCG",
    "-OPT<level>  : Optimization level. 0 - disable , 1 - low, 2 - high",
    "-debug       : Enable debug information",
    "-except      : Enable exception handling",
    "-rtti        : Enable RTTI",
    "-inline      : Enable inline substitution",
    "-nologo      : Supress copyright message",
    "-2104        : Generate code for KV2104",
};

// A diagnostic of the run itself, without a position, through the kernel's routing.
void reportRun(int32_t type, int32_t code, const char *format, ...) {
    va_list args;
    va_start(args, format);
    FEC::RouteMessage(type, code, nullptr, 0, 0, format, args);
    va_end(args);
}

} // namespace

const char KVCppStarterApp::optPhase[] = "P";
const char KVCppStarterApp::optOptLevel[] = "OPT";
const char KVCppStarterApp::optDebugInfo[] = "debug";
const char KVCppStarterApp::optException[] = "except";
const char KVCppStarterApp::optRTTI[] = "rtti";
const char KVCppStarterApp::optInline[] = "inline";
const char KVCppStarterApp::optNologo[] = "nologo";
const char KVCppStarterApp::opt2104[] = "2104";
const char KVCppStarterApp::opt2105[] = "2105";

const SHL::Parameter KVCppStarterApp::options[] = {
    {optPhase, kArgument, kAll, "level", "Specifies the compile level"},
    {optOptLevel, kArgument, kAll, "optimization", "Specifies the optimization level"},
    {optDebugInfo, 0, kAll, "debug info", "Enable debug info generation"},
    {optException, 0, kAll, "exception", "Enable exception handling"},
    {optRTTI, 0, kAll, "rtti", "Enable RTTI"},
    {optInline, 0, kAll, "inline", "Enable inline substitution"},
    {optNologo, 0, kAll, "nologo", "Supress copyright message"},
    {opt2104, 0, kAll, "2104", "Generate code for KV2104"},
    {opt2105, 0, kAll, "2105", "Generate code for KV2105"},
    {nullptr, 0, 0, nullptr, nullptr},
};

// The sink is handed to the shell by address before it is built; the shell only stores it.
KVCppStarterApp::KVCppStarterApp(LCG::KV::BackendFactory_KV2103 *factory)
    : FeStarterApp(&sink_, ""), factory_(factory), sink_(std::cout) {
    acceptParameters(options);
}

KVCppStarterApp::~KVCppStarterApp() = default;

void KVCppStarterApp::logo(std::ostream &) {}

int32_t KVCppStarterApp::chipMode() const {
    if (kv2104_)
        return LCG::KV::BackendFactory_KV2103::modeKV2104;
    if (kv2105_)
        return LCG::KV::BackendFactory_KV2103::modeKV2105;
    return LCG::KV::BackendFactory_KV2103::modeKV2103;
}

bool KVCppStarterApp::handleOption(const SHL::Parameter *option, const std::string &argument) {
    const char *name = option->name;
    if (name == optPhase)
        phase_ = static_cast<uint32_t>(std::atol(argument.c_str()));
    else if (name == optOptLevel)
        optLevel_ = static_cast<int32_t>(std::atol(argument.c_str()));
    else if (name == optDebugInfo)
        debug_ = true;
    else if (name == optException)
        exceptions_ = true;
    else if (name == optRTTI)
        rtti_ = true;
    else if (name == optInline)
        inline_ = true;
    else if (name == optNologo)
        nologo_ = true;
    else if (name == opt2104)
        kv2104_ = true;
    else if (name == opt2105) {
        kv2105_ = true;
        frontEndOptions().defines().emplace("__KV2105__", std::make_pair(std::string("1"), false));
    } else
        return FeStarterApp::handleOption(option, argument);
    return true;
}

bool KVCppStarterApp::handleEndOfParsing() {
    FrontEndForFS::Options &opts = frontEndOptions();
    opts.setStoreOutput(true);
    if (opts.outputFilename().empty() && !opts.preprocessOnly()) {
        std::string stem = FrontEndWithTTT::cutExtension(opts.sourceFilename());
        if (phase_ > 1)
            opts.setOutputFilename(stem + ".asm");
        else if (phase_ == 1)
            opts.setOutputFilename(stem + ".hcd");
    }
    return FeStarterApp::handleEndOfParsing();
}

void KVCppStarterApp::printHeader(std::ostream &out) const {
    if (!nologo_) {
        out << "C/C++ Compiler, Version 3.1 "
            << "for Arventa Korvane\n";
        out << "built on " << __DATE__ << " " << __TIME__ << "\n";
        out << "Copyright (c) Arventa. All rights reserved.\n";
    }
    for (const char *line : kHelpLines)
        out << line << '\n';
}

// One compilation: the tree, the front end's result and the code-generation objects. The objects
// are made by the passes in the order of the members and released in the reverse order when the
// compilation ends.
struct KVCppStarterApp::Compilation {
    Compilation(KVCppStarterApp &app, IRI::TTT *tree) : app(app), tree(tree) {}

    KVCppStarterApp &app;
    IRI::TTT *tree;
    int32_t frontEndResult = 0;
    bool generating = false; // past the front end: a failure is reported here
    bool failed = false;     // code generation or its output failed

    // The memory the compilation unit lives in stays until the process ends, as the tree does:
    // the unit's arena objects are never destroyed one by one, so what they own must stay
    // reachable. Only the pool is kept; the arenas and chunk pools of the run go with it.
    MMF::MemoryPool *memory = nullptr;
    std::unique_ptr<MMF::ChunkPool> chunks;
    std::unique_ptr<MMF::Arena> arena;
    std::unique_ptr<HCG::Mangler> mangler;
    std::unique_ptr<HCG::PragmaHandler> pragmas;
    std::unique_ptr<ICI::InstGenerator> highCode;
    std::unique_ptr<ICI::ProcessorSpecific> processor;
    std::unique_ptr<HCG::HighCodeGenerator> generator;
    ICI::CompilationUnit *unit = nullptr;
    std::unique_ptr<ICI::InstGenerator_LowCode> lowCode;
    std::unique_ptr<LCG::Backend> backend;
    std::unique_ptr<LCG::Backend::Options> backendOptions;

    // The output of the code generator, or none when the front end's options keep no output.
    const char *outputName() const {
        const FrontEndForFS::Options &opts = app.frontEndOptions();
        return opts.storeOutput() ? opts.outputFilename().c_str() : nullptr;
    }
};

// kvcpp's passes in order. Phase 0 (-P0) ends after the module file, phase 1 after the high-code
// dump; the back end writes the chip's assembly text.
const Pass<KVCppStarterApp::Compilation> KVCppStarterApp::passes[] = {
    {"front end", nullptr, runFrontEnd},
    {"module file", nullptr, storeModule},
    {"high-code generator", nullptr, generateHighCode},
    {"high-code dump", nullptr, dumpHighCode},
    {"back end", nullptr, generateChipCode},
};

int KVCppStarterApp::run(IRI::TTT *tree) {
    SHL::Timer timer;
    FrontEndForFS::Options &opts = frontEndOptions();
    if (opts.dialect() == 0)
        opts.setDialect(3);
    opts.setExceptions(exceptions_);
    opts.setGenRTTI(rtti_);
    if (tree == nullptr)
        tree = new IRI::TTT(); // lives until the process ends
    tree->set_ttt();

    Compilation compilation(*this, tree);
    // A tree exception or a missing subsystem during generation or storing ends the run here,
    // reported, rather than as an unknown exception in main.
    try {
        runPasses(passes, compilation);
    } catch (const IRI::Fatal &fatal) {
        if (!compilation.generating)
            throw;
        if (fatal.GetCode() != 0) {
            try {
                FEC::FatalError(fatal.GetCode(), fatal.GetText() != nullptr ? fatal.GetText() : "");
            } catch (const IRI::Fatal &) {
            }
        }
        compilation.failed = true;
    } catch (const SubsystemUnavailable &absence) {
        if (!compilation.generating)
            throw;
        FEC::ReportUnavailable(absence);
        compilation.failed = true;
    }
    return FEC::FrontEnd::hasErrors(compilation.frontEndResult) || compilation.failed ? 1 : 0;
}

bool KVCppStarterApp::runFrontEnd(Compilation &c) {
    c.frontEndResult = c.app.FeStarterApp::run(c.tree);
    c.generating = c.app.mode() == compileMode && !FEC::FrontEnd::hasErrors(c.frontEndResult) &&
                   !c.app.frontEndOptions().preprocessOnly();
    return c.generating;
}

bool KVCppStarterApp::storeModule(Compilation &c) {
    if (c.app.phase_ != 0)
        return true;
    const FrontEndForFS::Options &opts = c.app.frontEndOptions();
    std::unique_ptr<TUF::Module> module(new TUF::Module(c.tree, opts.moduleType() == 1 ? 1 : 0));
    module->addLabel(new TUF::ToolLabel(2, 0x10000, "", static_cast<uint32_t>(c.frontEndResult)));
    module->setName(FrontEndWithTTT::moduleName(opts.sourceFilename()).c_str());
    FrontEndWithTTT::store(module.get(), opts.outputFilename().c_str());
    return false;
}

bool KVCppStarterApp::generateHighCode(Compilation &c) {
    LCG::KV::BackendFactory_KV2103 &factory = *c.app.factory_;
    static auto *const keptMemory = new std::vector<MMF::MemoryPool *>();
    c.memory = MMF::MemoryPool::createDefault();
    keptMemory->push_back(c.memory);
    c.chunks = std::make_unique<MMF::ChunkPool>(*c.memory, true, kChunkSize);
    c.arena = std::make_unique<MMF::Arena>(*c.chunks);
    factory.mode = c.app.chipMode();
    c.mangler.reset(factory.createMangler(c.tree));
    c.pragmas.reset(factory.createPragmaHandler(c.mangler.get(), c.tree));
    if (auto *sections = dynamic_cast<LCG::KV::KVPragmaHandler *>(c.pragmas.get()))
        sections->setReportSink(&c.app.sink_);
    c.highCode.reset(factory.createHighCodeInstGenerator());
    c.processor.reset(factory.createProcessorSpecific(*c.arena));

    HCG::HighCodeGenerator::Options hcgOptions;
    hcgOptions.debugInfo = c.app.debug_;
    hcgOptions.exceptions = c.app.exceptions_;
    hcgOptions.rtti = c.app.rtti_;
    hcgOptions.inlineMode =
        c.app.inline_ && (c.app.optLevel_ == 1 || c.app.optLevel_ == 2) ? c.app.optLevel_ : 0;
    c.generator = std::make_unique<HCG::HighCodeGenerator>(
        c.tree, *c.chunks, *c.mangler, *c.highCode, *c.processor, *c.pragmas, hcgOptions);
    c.unit = c.generator->generate();
    c.unit->getDebugInfo()->setFileTable(c.tree->getFileNames());
    return true;
}

bool KVCppStarterApp::dumpHighCode(Compilation &c) {
    if (c.app.phase_ != 1)
        return true;
    const char *outputName = c.outputName();
    if (outputName == nullptr)
        return false;
    kvfile::OutputFile file;
    if (!file.open(outputName)) {
        reportRun(SHL::mtError, FEC::errorOutputFile, nullptr, outputName);
        c.failed = true;
        return false;
    }
    // The dump goes to the file as it is written, never held whole.
    kvfile::OutputFileBuffer buffer(file);
    std::ostream dump(&buffer);
    c.unit->dumpAll(dump);
    dump.flush();
    // A dump that could not be written goes only when this run created its file.
    if (!dump || !file.commit()) {
        reportRun(SHL::mtError, FEC::errorOutputFile, nullptr, outputName);
        file.abandon();
        c.failed = true;
    }
    return false;
}

bool KVCppStarterApp::generateChipCode(Compilation &c) {
    LCG::KV::BackendFactory_KV2103 &factory = *c.app.factory_;
    c.lowCode.reset(factory.createLowCodeInstGenerator(c.processor.get()));
    c.backend.reset(factory.createBackend(*c.chunks, c.processor.get(), c.highCode.get(),
                                          c.lowCode.get(), c.outputName(), c.app.sink_,
                                          c.mangler.get()));
    c.backendOptions.reset(factory.createBackendOptions(c.app.optLevel_, c.app.debug_));
    factory.setLocale();
    c.failed = !c.backend->generate(c.unit, c.backendOptions.get());
    // The back end has already removed what it wrote of a file it could not finish.
    if (c.backend->outputFailed())
        reportRun(SHL::mtError, FEC::errorOutputFile, nullptr, c.outputName());
    c.backendOptions.reset();
    c.backend.reset();
    c.lowCode.reset();
    return !c.failed;
}

} // namespace QOR
