#include "cli/linesprint.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char *ModuleName = "bidlark-cli-commands.so";

// The folder of this program, with a trailing "/"; empty when unknown.
std::string programFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::string();
    const std::string p(path, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/') + 1);
}

// Loads the commands module (beside the program in a build, in <libdir>/bidlark when
// installed) and runs the command line there.
int runModule(int argc, char *argv[])
{
    const std::string folder = programFolder();
    std::string error;
    for (const std::string &path :
         {folder + ModuleName, folder + BIDLARK_CLI_MODULE_DIR + "/" + ModuleName}) {
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error += (error.empty() ? "" : "; ") + std::string(dlerror());
            continue;
        }
        using Entry = int (*)(int, char **);
        if (auto entry = reinterpret_cast<Entry>(dlsym(module, "bidlark_cli_main")))
            return entry(argc, argv);
        error = dlerror();
        break;
    }
    std::fprintf(stderr, "bidlark-cli: cannot load the commands: %s\n", error.c_str());
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // "lines FILE" only reads a file: it runs here, with Qt Core alone, no application object
    // and no text stream, so that the process holds little more than a piece of the page.
    if (const char *file = bidlark::cli::linesFileArgument(argc, argv)) {
        const int rc = bidlark::cli::printLinesOfFile(file);
        if (rc >= 0)
            return rc;
    }
    return runModule(argc, argv);
}
