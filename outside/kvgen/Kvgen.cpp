// kvgen's run: the command line, the .ic file read whole, its translation into the kit's high
// code and the chip back end at its plain level, which writes the assembly text. The output file
// is written only when everything before succeeded.

#include "outside/kvgen/Kvgen.h"

#include "compiler/base/memory/Memory.h"
#include "compiler/base/shell/ReportMessage.h"
#include "compiler/chip/BackendFactory_KV2103.h"
#include "compiler/ici/CompilationUnit.h"
#include "compiler/tree/Fatal.h"
#include "outside/kvgen/IcReader.h"
#include "outside/kvgen/Translator.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace kvgen {

namespace {

constexpr const char *kUsage = "usage: kvgen [-q] [-B] [-O] [-g] FILE.ic -o<FILE.asm>";

// kvfront's static-finalisation function runs where the start-up runs the destructors of static
// objects: a ".init" call links it, as the node of one object, into the start-up's destructor
// list (`__addDtor`), after the unit's static initialisation. The node's object word is the node
// itself, since a node whose object is 0 stands for an array.
constexpr const char *kFinalisation = R"(
extern __addDtor : label;

nobits ".bss"
	local __kvgenFiniNode : word[3];
end ".bss";

begin ".text"
<__kvgenFini>
	ar5 = __kvgenFiniNode set;
	gr7 = ar5 set;
	[ar5++] = gr7;
	gr7 = _dtor000000 set;
	[ar5] = gr7;
	ar5 = __kvgenFiniNode set;
	push ar5;
	push ar5;
	call __addDtor;
	ar7 -= 2;
	return;
end ".text";

begin ".init"
	call __kvgenFini;
end ".init";
)";

// The translation and the back end for one file's items.
bool generate(const std::vector<IcItem> &items, const std::string &output, std::ostream &err) {
    static QOR::MMF::MemoryPool *memory = QOR::MMF::MemoryPool::createDefault();
    auto chunks = std::make_unique<QOR::MMF::ChunkPool>(*memory, true, 64 * 1024);
    QOR::MMF::Arena arena(*chunks);
    QOR::LCG::KV::BackendFactory_KV2103 factory;
    QOR::ICI::CompilationUnit *unit = QOR::ICI::CompilationUnit::CreateCU(*chunks);
    std::unique_ptr<QOR::ICI::ProcessorSpecific> processor(factory.createProcessorSpecific(arena));
    std::unique_ptr<QOR::ICI::InstGenerator> highCode(factory.createHighCodeInstGenerator());
    Translator translator(*unit, *processor, *highCode);
    translator.translate(items);

    std::unique_ptr<QOR::ICI::InstGenerator_LowCode> lowCode(
        factory.createLowCodeInstGenerator(processor.get()));
    std::ostringstream messages;
    QOR::SHL::DefaultReportMessage sink(messages, messages);
    std::unique_ptr<QOR::LCG::Backend> backend(factory.createBackend(
        *chunks, processor.get(), highCode.get(), lowCode.get(), output.c_str(), sink, nullptr));
    std::unique_ptr<QOR::LCG::Backend::Options> options(factory.createBackendOptions(0, false));
    factory.setLocale();
    const bool ok = backend->generate(unit, options.get());
    err << messages.str();
    bool failed = backend->outputFailed();
    if (ok && !failed && translator.defines("_dtor000000")) {
        std::ofstream out(output, std::ios::binary | std::ios::app);
        out << kFinalisation;
        out.close();
        failed = !out;
    }
    if (failed)
        err << "kvgen: error: cannot write " << output << "\n";
    return ok && !failed;
}

} // namespace

int runKvgen(int argc, char **argv, std::ostream &err) {
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // kvcc passes its own -B and -O and, for debug builds, -g: accepted, without effect.
        if (arg == "-q" || arg == "-B" || arg == "-O" || arg == "-g")
            continue;
        if (arg.rfind("-o", 0) == 0) {
            std::string path = arg.substr(2);
            if (path.empty() && i + 1 < argc)
                path = argv[++i];
            if (path.empty() || !output.empty()) {
                err << "kvgen: error: " << (path.empty() ? "-o needs a file" : "two -o options")
                    << "\n"
                    << kUsage << "\n";
                return 1;
            }
            output = path;
        } else if (arg.size() > 1 && arg[0] == '-') {
            err << "kvgen: error: unknown option " << arg << "\n" << kUsage << "\n";
            return 1;
        } else if (!input.empty()) {
            err << "kvgen: error: more than one input file\n" << kUsage << "\n";
            return 1;
        } else {
            input = arg;
        }
    }
    if (input.empty() || output.empty()) {
        err << "kvgen: error: " << (input.empty() ? "no input file" : "no output file (-o)") << "\n"
            << kUsage << "\n";
        return 1;
    }
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        err << "kvgen: error: cannot open " << input << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        std::vector<IcItem> items = readIc(text);
        return generate(items, output, err) ? 0 : 1;
    } catch (const IcError &e) {
        err << input << ":" << e.line() << ": error: " << e.what() << "\n";
    } catch (const QOR::IRI::Fatal &e) {
        err << "kvgen: error: " << input << ": the chip back end failed"
            << (e.GetText() != nullptr ? std::string(": ") + e.GetText() : std::string()) << "\n";
    } catch (const std::exception &e) {
        err << "kvgen: error: " << e.what() << "\n";
    } catch (...) {
        err << "kvgen: error: the code generator failed on " << input << "\n";
    }
    return 1;
}

} // namespace kvgen
