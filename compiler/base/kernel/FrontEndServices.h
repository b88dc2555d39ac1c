// The services the lexical layer asks of the front end: open, find and close a module, pass a
// pragma, tell the current line and brace level, and read the language-feature switches.
//
// The scanner and the preprocessor sit below the front-end kernel, so they reach it only
// through this interface; the kernel (FrontEnd) implements the hooks, and a test implements
// them for a lexer without the kernel. The first object built is the one the static
// operations call; it stays so until it is destroyed.

#pragma once

#include "compiler/base/kernel/FrontendFeatures.h"

#include <cstdint>
#include <string>

namespace QOR::FEC {

class FrontEndServices {
public:
    enum ModuleType : int32_t { mainModule = 0, systemHeader = 1, userHeader = 2 };

    FrontEndServices();
    FrontEndServices(const FrontEndServices &) = delete;
    FrontEndServices &operator=(const FrontEndServices &) = delete;
    virtual ~FrontEndServices();

    virtual void handleOpenModule(const char *fileName, int32_t moduleType) = 0;
    virtual void handleCloseModule() = 0;
    // The path under which handleOpenModule would open a header of that type now, without
    // opening it; the default knows none (an empty text).
    virtual std::string handleFindModule(const char *fileName, int32_t moduleType);
    // The default keeps the pragma for the parser.
    virtual bool handlePragma(const char *text, bool &keep);
    virtual void handleCurrentLevel() {}
    virtual void handleCurrentLine() {}

    static void openModule(const char *fileName, int32_t moduleType);
    static void closeModule();
    static std::string findModule(const char *fileName, int32_t moduleType);
    static bool processPragma(const char *text, bool &keep);
    static void setCurrentLine(int32_t line, const char *text);
    static void setCurrentLevel(int32_t level);

    static bool getFeature(int32_t feature) { return features[feature]; }
    static void setFeature(int32_t feature, bool on) { features[feature] = on; }
    static void addFeatures(const int32_t *list, int32_t count);

    static const char *currLineBuf;
    static int32_t currentLine;
    static int32_t currentLevel;
    static bool features[featureCount];

private:
    static FrontEndServices *services;
};

// Asked for once per lexem by the scanner and the preprocessor, so kept inline.
inline bool getFeature(int32_t feature) { return FrontEndServices::getFeature(feature); }
void setFeature(int32_t feature, bool on);

} // namespace QOR::FEC
