// The front end's services to the lexical layer: the process-wide line, level and feature
// state and the calls that reach the one front-end object.

#include "compiler/base/kernel/FrontEndServices.h"

namespace QOR::FEC {

// Static calls from the lexical layer are passed on to virtual hooks of one registered object,
// which its constructor records and its destructor clears. The line and level setters store the
// new value before calling the hook, so the hook can read it from the static members. The
// forwarding calls need a live registered object, while the feature switches are plain static data
// and work without one.
FrontEndServices *FrontEndServices::services = nullptr;
const char *FrontEndServices::currLineBuf = nullptr;
int32_t FrontEndServices::currentLine = 0;
int32_t FrontEndServices::currentLevel = 0;
bool FrontEndServices::features[featureCount] = {};

FrontEndServices::FrontEndServices() {
    if (services == nullptr)
        services = this;
}

// Destroying an object that was not registered changes nothing. After the registered one goes, no
// other live object takes its place; the next one constructed does.
FrontEndServices::~FrontEndServices() {
    if (services == this)
        services = nullptr;
}

bool FrontEndServices::handlePragma(const char *, bool &keep) {
    keep = true;
    return true;
}

void FrontEndServices::openModule(const char *fileName, int32_t moduleType) {
    services->handleOpenModule(fileName, moduleType);
}

void FrontEndServices::closeModule() { services->handleCloseModule(); }

std::string FrontEndServices::handleFindModule(const char *, int32_t) { return ""; }

std::string FrontEndServices::findModule(const char *fileName, int32_t moduleType) {
    return services->handleFindModule(fileName, moduleType);
}

bool FrontEndServices::processPragma(const char *text, bool &keep) {
    return services->handlePragma(text, keep);
}

void FrontEndServices::setCurrentLine(int32_t line, const char *text) {
    currentLine = line;
    currLineBuf = text;
    services->handleCurrentLine();
}

void FrontEndServices::setCurrentLevel(int32_t level) {
    currentLevel = level;
    services->handleCurrentLevel();
}

// Switches are only turned on here, so successive lists add up. Numbers outside the table are
// skipped: with 217 features, 216 is set while 217 and -1 are ignored.
void FrontEndServices::addFeatures(const int32_t *list, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (list[i] >= 0 && list[i] < featureCount)
            features[list[i]] = true;
}

void setFeature(int32_t feature, bool on) { FrontEndServices::setFeature(feature, on); }

} // namespace QOR::FEC
