/*
 * Hands the command line to run_cli and returns its exit status.
 */
#include "app/cli.hpp"

int main(int argc, char** argv) { return app::run_cli(argc, argv); }
