// kvcc: builds a chip program from C, C++ and assembler sources with one command.
//
// Exit status: 0 when every tool run succeeded, 1 after help or usage, 255 after an error of
// the command line (or when nothing could be run), otherwise the number of failed tool runs,
// capped at 255 so that no count of failures reads as success. A build stopped by SIGINT,
// SIGTERM or SIGHUP removes its temporary files and ends by that signal.
#include "tools/driver/SWDriver.h"
#include "tools/driver/ToolRunner.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <iostream>

int main(int argc, char **argv) {
    int result = 0;
    int signal = 0;
    {
        kvcc::SWDriver driver(std::cout);
        try {
            result = driver.parseArguments(argc, argv);
            if (result == 0)
                result = driver.buildArguments();
            if (result == 0)
                result = driver.executeCommands();
        } catch (const kvcc::Interrupted &interrupted) {
            signal = interrupted.signal;
        } catch (const std::exception &error) {
            std::cout << "kvcc: error: " << error.what() << "\n";
            result = -1;
        }
    }
    std::cout.flush();
    if (signal != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return 128 + signal;
    }
    if (result < 0)
        return 255;
    return std::min(result, 255);
}
