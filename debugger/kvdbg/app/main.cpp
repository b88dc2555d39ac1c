// kvdbg: the windowed source-level debugger.
//
//   kvdbg [PROGRAM]
//
// Connects the default target, loads PROGRAM when it is given and shows the debugger's main
// window; the settings live in the registry store under $XDG_CONFIG_HOME/korvane.
#include "debugger/kvdbg/app/KvDbgApp.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    std::vector<std::string> args;
    for (const QString &arg : QApplication::arguments().mid(1))
        args.push_back(arg.toStdString());
    CKvDbgApp app;
    SetApp(&app);
    if (!app.InitInstance(args))
        return 1;
    const int result = application.exec();
    app.ExitInstance();
    SetApp(nullptr);
    return result;
}
