/*
 * Initialises the locale, then hands every argument after the program name to runCli.
 */
#include "app/Startup.h"
#include "cli/Command.h"

#include <iostream>

int main(int argc, char** argv)
{
    azotrix::app::initialiseLocale();
    std::vector<std::string> words(argv + 1, argv + argc);
    return azotrix::cli::runCli(words, std::cout, std::cerr);
}
