// kvcpp's application: options, output file names, help header and the run sequence.

#include "compiler/app/driver/KVCppStarterApp.h"

#include "compiler/app/kernel/Diagnostics.h"
#include "compiler/app/kernel/PassDriver.h"
#include "compiler/app/kernel/Unavailable.h"
#include "compiler/app/memory/Memory.h"
#include "compiler/app/shell/Timer.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/hcg/HighCodeGenerator.h"
#include "compiler/ici/CodeGenForm.h"
#include "compiler/persist/ModuleFile.h"
#include "compiler/tree/Fatal.h"
#include "compiler/tree/TTT.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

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

    int32_t result = FeStarterApp::run(tree);
    bool generated = true;
    if (mode() == compileMode && !FEC::FrontEnd::hasErrors(result) && !opts.preprocessOnly()) {
        // A tree exception or a missing subsystem during generation or storing ends the run
        // here, reported, rather than as an unknown exception in main.
        try {
            if (phase_ == 0)
                storeModule(tree, result);
            else
                generated = generateCode(tree);
        } catch (const IRI::Fatal &fatal) {
            if (fatal.GetCode() != 0) {
                try {
                    FEC::FatalError(fatal.GetCode(),
                                    fatal.GetText() != nullptr ? fatal.GetText() : "");
                } catch (const IRI::Fatal &) {
                }
            }
            generated = false;
        } catch (const SubsystemUnavailable &absence) {
            FEC::ReportUnavailable(absence);
            generated = false;
        }
    }
    return FEC::FrontEnd::hasErrors(result) || !generated ? 1 : 0;
}

void KVCppStarterApp::storeModule(IRI::TTT *tree, int32_t frontEndResult) {
    const FrontEndForFS::Options &opts = frontEndOptions();
    std::unique_ptr<TUF::Module> module(new TUF::Module(tree, opts.moduleType() == 1 ? 1 : 0));
    module->addLabel(new TUF::ToolLabel(2, 0x10000, "", static_cast<uint32_t>(frontEndResult)));
    module->setName(FrontEndWithTTT::moduleName(opts.sourceFilename()).c_str());
    FrontEndWithTTT::store(module.get(), opts.outputFilename().c_str());
}

bool KVCppStarterApp::generateCode(IRI::TTT *tree) {
    const FrontEndForFS::Options &opts = frontEndOptions();
    // Declared in creation order, so they are released in the reverse order on every way out.
    std::unique_ptr<MMF::MemoryPool> memory(MMF::MemoryPool::createDefault());
    auto chunks = std::make_unique<MMF::ChunkPool>(*memory, true, kChunkSize);
    auto arena = std::make_unique<MMF::Arena>(*chunks);
    factory_->mode = chipMode();
    std::unique_ptr<HCG::Mangler> mangler(factory_->createMangler(tree));
    std::unique_ptr<HCG::PragmaHandler> pragmas(factory_->createPragmaHandler(mangler.get(), tree));
    std::unique_ptr<ICI::InstGenerator> highCode(factory_->createHighCodeInstGenerator());
    std::unique_ptr<ICI::ProcessorSpecific> processor(factory_->createProcessorSpecific(*arena));

    HCG::HighCodeGenerator::Options hcgOptions;
    hcgOptions.debugInfo = debug_;
    hcgOptions.exceptions = exceptions_;
    hcgOptions.rtti = rtti_;
    hcgOptions.inlineLevel = inline_ && (optLevel_ == 1 || optLevel_ == 2) ? optLevel_ : 0;
    auto generator = std::make_unique<HCG::HighCodeGenerator>(tree, *chunks, *mangler, *highCode,
                                                              *processor, *pragmas, hcgOptions);
    ICI::CompilationUnit *unit = generator->generate();
    unit->getDebugInfo()->setFileTable(tree->getFileNames());
    const char *outputName = opts.storeOutput() ? opts.outputFilename().c_str() : nullptr;

    if (phase_ == 1) {
        if (outputName == nullptr)
            return true;
        std::ofstream dump(outputName, std::ios::out | std::ios::trunc);
        if (!dump) {
            reportRun(SHL::mtError, FEC::errorOutputFile, nullptr, outputName);
            return false;
        }
        unit->dumpAll(dump);
        dump.close();
        if (!dump) {
            reportRun(SHL::mtError, FEC::errorOutputFile, nullptr, outputName);
            std::remove(outputName);
            return false;
        }
        return true;
    }

    std::unique_ptr<ICI::InstGenerator_LowCode> lowCode(
        factory_->createLowCodeInstGenerator(processor.get()));
    std::unique_ptr<LCG::Backend> backend(factory_->createBackend(
        *chunks, processor.get(), highCode.get(), lowCode.get(), outputName, sink_, mangler.get()));
    std::unique_ptr<LCG::Backend::Options> backendOptions(
        factory_->createBackendOptions(optLevel_, debug_));
    factory_->setLocale();
    bool succeeded = backend->generate(unit, backendOptions.get());
    backendOptions.reset();
    backend.reset();
    lowCode.reset();
    return succeeded;
}

} // namespace QOR
