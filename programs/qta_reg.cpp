// qta_reg: multiple regression.
#include "modules/regression/regression_main.h"

int main() { qta::regression_main(); }
