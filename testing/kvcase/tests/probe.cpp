// A stand-in tool for the runner's own cases: it does what its arguments say, in order.
//   --arg TEXT       print TEXT on a line      --env NAME     print the variable's value
//   --cat FILE       copy FILE to stdout       --stdin        copy stdin to stdout
//   --write FILE T   write T and a newline*    --err TEXT     print TEXT on stderr
//   --exit N         end with code N           --sleep S      sleep S seconds
//   --pwd            print the directory       --abort        end by SIGABRT
//   --remove FILE    remove FILE
// * A write that fails prints "cannot write FILE" on stderr.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char **argv) {
    std::cout << "argv0 " << argv[0] << "\n";
    for (int i = 1; i < argc; ++i) {
        std::string op = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (op == "--arg") {
            std::cout << "[" << next() << "]\n";
        } else if (op == "--env") {
            const char *v = std::getenv(next().c_str());
            std::cout << (v ? v : "<unset>") << "\n";
        } else if (op == "--cat") {
            std::ifstream in(next());
            std::cout << in.rdbuf();
        } else if (op == "--stdin") {
            std::cout << std::cin.rdbuf();
        } else if (op == "--write") {
            std::string file = next();
            std::ofstream out(file);
            out << next() << "\n";
            if (!out.flush())
                std::cerr << "cannot write " << file << "\n";
        } else if (op == "--err") {
            std::cerr << next() << "\n";
        } else if (op == "--exit") {
            std::cout.flush();
            return std::atoi(next().c_str());
        } else if (op == "--sleep") {
            sleep(static_cast<unsigned>(std::atoi(next().c_str())));
        } else if (op == "--pwd") {
            char dir[4096];
            std::cout << (getcwd(dir, sizeof dir) ? dir : "?") << "\n";
        } else if (op == "--remove") {
            std::remove(next().c_str());
        } else if (op == "--abort") {
            std::cout.flush();
            std::abort();
        }
    }
    return 0;
}
