// Entry point: parse the command line, then hand the run to the platform runner.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cli.h"
#include "platform/language.h"
#include "platform/paths.h"
#include "platform/runner.h"

int main(int argc, char** argv) {
    // Must come before parsing: the flag errors built there and the usage text printed below are
    // translated texts, so the language has to be settled first.
    platform::useLanguageFromEnvironment(platform::executableDir(argc > 0 ? argv[0] : nullptr));
    const std::vector<std::string> args(argv + 1, argv + argc);
    const platform::CliResult cli = platform::parseCommandLine(args);
    switch (cli.action) {
        case platform::CliAction::Help:
            std::fputs(platform::usageText().c_str(), stdout);
            return platform::kExitOk;
        case platform::CliAction::Version:
            std::printf("%s\n", platform::versionText().c_str());
            return platform::kExitOk;
        case platform::CliAction::Error:
            // Errors go to stderr with their own exit status, which keeps them apart from
            // requested output on stdout.
            std::fprintf(stderr, "%s\n", cli.error.c_str());
            return platform::kExitUsage;
        // Only this action leaves the switch; the others have already returned.
        case platform::CliAction::Run:
            break;
    }
    return platform::run(cli.options, argc > 0 ? argv[0] : nullptr);
}
