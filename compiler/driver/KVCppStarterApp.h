// kvcpp's application: the front-end shell plus code generation.
//
// The phase option chooses what a compilation writes after a front end without errors: a module
// file (phase 0), a high-code text dump (phase 1) or chip assembly text (phase 2 and above, the
// default 99).

#pragma once

#include "compiler/base/shell/ReportMessage.h"
#include "compiler/driver/FeStarterApp.h"
#include "compiler/driver/PassDriver.h"

#include <cstdint>

namespace QOR::LCG::KV {
class BackendFactory_KV2103;
}

namespace QOR {

class KVCppStarterApp : public FeStarterApp {
public:
    static const char optPhase[], optOptLevel[], optDebugInfo[], optException[], optRTTI[],
        optInline[], optNologo[], opt2104[], opt2105[];
    static const SHL::Parameter options[];

    explicit KVCppStarterApp(LCG::KV::BackendFactory_KV2103 *factory);
    ~KVCppStarterApp() override;

    void logo(std::ostream &out) override;
    // The whole compilation; answers 0 on success and 1 when the front end reported errors or
    // code generation failed.
    int run(IRI::TTT *tree) override;

    uint32_t phase() const { return phase_; }
    int32_t optimizationLevel() const { return optLevel_; }
    bool debug() const { return debug_; }
    bool exceptions() const { return exceptions_; }
    bool rtti() const { return rtti_; }
    bool inlineSubstitution() const { return inline_; }
    bool nologo() const { return nologo_; }
    bool kv2104() const { return kv2104_; }
    bool kv2105() const { return kv2105_; }
    // The chip mode code generation selects: -2104 wins over -2105.
    int32_t chipMode() const;

protected:
    bool handleOption(const SHL::Parameter *option, const std::string &argument) override;
    bool handleEndOfParsing() override;
    void printHeader(std::ostream &out) const override;

private:
    struct Compilation;
    static const Pass<Compilation> passes[];

    // The passes of the table; each answers whether the ones after it run.
    static bool runFrontEnd(Compilation &c);
    static bool storeModule(Compilation &c);
    static bool generateHighCode(Compilation &c);
    static bool dumpHighCode(Compilation &c);
    static bool generateChipCode(Compilation &c);

    LCG::KV::BackendFactory_KV2103 *factory_;
    uint32_t phase_ = 99;
    int32_t optLevel_ = 0;
    bool debug_ = false;
    bool exceptions_ = false;
    bool rtti_ = false;
    bool inline_ = false;
    bool nologo_ = false;
    bool kv2104_ = false;
    bool kv2105_ = false;
    KVReportMessage sink_;
};

} // namespace QOR
