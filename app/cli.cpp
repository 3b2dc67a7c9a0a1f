#include "app/cli.hpp"

#include <cstdio>

namespace app {

int run_cli(int, char**) {
    std::fputs("alibi: nothing here yet\n", stderr);
    return 2;
}

}  // namespace app
