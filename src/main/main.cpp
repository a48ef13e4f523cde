#include "main/program.h"

int main(int, char**) {
    return kovarel::run_program();
}
